// file_dialog.cpp: the toolkit's file dialog, made of the standard
// controls: the folder shown above a list of its folders and a list of its
// files, a name field, a drop-down list of the filters, OK and Cancel.
//
// A double click or Enter in the folder list enters a folder (".." the one
// above); a click in the file list puts the name in the field, a double
// click or Enter there chooses the file; OK or Enter chooses what the field
// names (a folder named there is entered). The dialog never changes the
// process's current folder: paths are joined, not changed into.
//
// Folders are read bounded: at most kMostRead entries of one folder are
// read and at most kMostShown folders and kMostShown files (the first by
// name) are listed; names that are not valid UTF-8 are not listed, since
// the dialog's result is text.
#include "widget/file_dialog.h"

#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "widget/controls_adapter.h"
#include "widget/text_coding.h"
#include "widget/widget_state.h"

namespace vk {

namespace pf = platform;
namespace ct = controls;

namespace {

constexpr std::size_t kMostRead = 200000;
constexpr std::size_t kMostShown = 10000;
constexpr const char* kClassFileDialog = "velkor.filedialog";

// The control identifiers of the dialog (OK and Cancel as message boxes
// number them, so the dialog keys of the controls find them).
enum Control : int {
  kOk = ct::kIdOk,
  kCancel = ct::kIdCancel,
  kFolderLabel = 10,
  kFolderList,
  kFileList,
  kNameField,
  kFilterList,
};

struct Filter {
  WideString description;
  std::vector<std::string> masks;  // UTF-8, each matched on its own
};

struct FileDialogRecord {
  WidgetState* st = nullptr;
  bool save = false;
  std::string folder;  // absolute, without a closing '/' except the root
  std::vector<Filter> filters;
  int filter = 0;
  std::vector<std::string> folders, files;  // as listed
  pf::WindowId label = 0, folder_list = 0, file_list = 0, field = 0, filter_list = 0;
  int result = 0;  // 0 open, 1 chosen, 2 cancelled
  WideString chosen;
  // The last press in a list, for double clicks.
  pf::WindowId press_list = 0;
  int press_item = -1;
  std::chrono::steady_clock::time_point press_time{};
  pf::WindowProc list_proc = nullptr;
};

bool valid_utf8(const std::string& s) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) length = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) length = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) length = 4, cp = c & 0x07;
    else return false;
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    const bool overlong = (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parent_folder(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// An absolute folder without "." and ".." parts or doubled slashes.
std::string normal_folder(const std::string& path) {
  const std::string full = !path.empty() && path[0] == '/' ? path : join(pf::current_folder(), path);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= full.size()) {
    std::size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// The filter list: descriptions and masks ended by 0 units, the list by a
// second 0. Without any, every file.
std::vector<Filter> parse_filters(const std::u16string& list) {
  std::vector<WideString> texts;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find(u'\0', start);
    const WideString text = list.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (text.empty()) break;
    texts.push_back(text);
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  std::vector<Filter> filters;
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    Filter f;
    f.description = texts[i];
    const std::string masks = to_utf8(texts[i + 1]);
    std::size_t s = 0;
    while (s <= masks.size()) {
      std::size_t e = masks.find(';', s);
      if (e == std::string::npos) e = masks.size();
      std::string m = masks.substr(s, e - s);
      m.erase(0, m.find_first_not_of(' '));
      m.erase(m.find_last_not_of(' ') + 1);
      if (!m.empty()) f.masks.push_back(m);
      s = e + 1;
    }
    filters.push_back(std::move(f));
  }
  if (filters.empty()) filters.push_back({u"All Files (*.*)", {"*.*"}});
  return filters;
}

bool matches(const Filter& f, const std::string& name) {
  for (const std::string& m : f.masks) {
    if (m == "*.*" || m == "*") return true;
    if (fnmatch(m.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

bool name_before(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                 [&](char x, char y) { return lower(x) < lower(y); });
  const bool more = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                 [&](char x, char y) { return lower(x) < lower(y); });
  return less || (!more && a < b);
}

FileDialogRecord* record_of(pf::WindowId dialog) { return static_cast<FileDialogRecord*>(pf::window_data(dialog)); }

// The folders of folder and its files that the filter keeps, each sorted
// by name and cut to kMostShown; ".." first but for the root.
void list_entries(const std::string& folder, const Filter& filter, std::vector<std::string>* folders,
                  std::vector<std::string>* files) {
  std::vector<pf::FolderEntry> entries;
  bool cut = false;
  pf::list_folder(folder, kMostRead, &entries, &cut);
  folders->clear();
  files->clear();
  for (const pf::FolderEntry& e : entries) {
    if (!valid_utf8(e.name)) continue;
    if (e.folder) folders->push_back(e.name);
    else if (matches(filter, e.name)) files->push_back(e.name);
  }
  for (std::vector<std::string>* v : {folders, files}) {
    const std::size_t keep = std::min(v->size(), kMostShown);
    std::partial_sort(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(keep), v->end(), name_before);
    v->resize(keep);
  }
  if (folder != "/") folders->insert(folders->begin(), "..");
}

// Lists the record's folder in the two lists.
void fill_lists(FileDialogRecord& r) {
  list_entries(r.folder, r.filters[static_cast<std::size_t>(r.filter)], &r.folders, &r.files);
  pf::send_message(r.folder_list, ct::kLbResetContent, 0, 0);
  pf::send_message(r.file_list, ct::kLbResetContent, 0, 0);
  for (const std::string& s : r.folders) pf::send_message(r.folder_list, ct::kLbAddString, 0, reinterpret_cast<pf::LParam>(s.c_str()));
  for (const std::string& s : r.files) pf::send_message(r.file_list, ct::kLbAddString, 0, reinterpret_cast<pf::LParam>(s.c_str()));
  pf::send_message(r.label, pf::kMsgSetText, 0, reinterpret_cast<pf::LParam>(r.folder.c_str()));
}

void enter_folder(FileDialogRecord& r, const std::string& folder) {
  r.folder = folder;
  fill_lists(r);
}

void enter_selected_folder(FileDialogRecord& r) {
  const int i = list_selection(r.folder_list);
  if (i < 0 || i >= static_cast<int>(r.folders.size())) return;
  const std::string& name = r.folders[static_cast<std::size_t>(i)];
  enter_folder(r, name == ".." ? parent_folder(r.folder) : join(r.folder, name));
}

// Chooses what the name field names: a folder is entered; a file is the
// result when the kind allows it and its path fits the name buffer.
void choose(FileDialogRecord& r) {
  const std::string typed = to_utf8(control_text(r.field, kTextLimit + 1));
  if (typed.empty()) {
    pf::beep();
    return;
  }
  const std::string path = typed[0] == '/' ? typed : join(r.folder, typed);
  if (pf::is_folder(path)) {
    enter_folder(r, normal_folder(path));
    set_control_text(r.field, u"");
    return;
  }
  const char* caption = r.st->caption;
  if (!r.save && !pf::is_regular_file(path)) {
    qqwgerr("File not found", caption);
    return;
  }
  if (r.save && !pf::is_folder(parent_folder(path))) {
    qqwgerr("Folder not found", caption);
    return;
  }
  const WideString wide = from_utf8(path);
  if (wide.size() > static_cast<std::size_t>(kTextLimit)) {
    qqwgerr("File name too long", caption);
    return;
  }
  r.chosen = wide;
  r.result = 1;
}

void file_selected(FileDialogRecord& r) {
  const int i = list_selection(r.file_list);
  if (i >= 0 && i < static_cast<int>(r.files.size())) set_control_text(r.field, from_utf8(r.files[static_cast<std::size_t>(i)]));
}

// The lists' procedure in front of their own: a second press on the same
// item (headless at once, else within half a second) is a double click.
std::intptr_t list_proc(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  FileDialogRecord* r = record_of(pf::parent(w));
  if (!r) return pf::default_proc(w, code, wp, lp);
  const std::intptr_t result = r->list_proc(w, code, wp, lp);
  if (code != pf::kMsgLButtonDown) return result;
  const int item = list_selection(w);
  const auto now = std::chrono::steady_clock::now();
  const bool quick = pf::presenter_kind() == pf::PresenterKind::kHeadless ||
                     now - r->press_time < std::chrono::milliseconds(500);
  const bool twice = r->press_list == w && r->press_item == item && item >= 0 && quick;
  r->press_list = twice ? 0 : w;
  r->press_item = twice ? -1 : item;
  r->press_time = now;
  if (!twice) return result;
  if (w == r->folder_list) {
    enter_selected_folder(*r);
  } else {
    file_selected(*r);
    choose(*r);
  }
  return result;
}

std::intptr_t file_dialog_proc(pf::WindowId w, int code, pf::WParam wp, pf::LParam lp) {
  FileDialogRecord* r = record_of(w);
  if (!r) return code == pf::kMsgClose ? 0 : pf::default_proc(w, code, wp, lp);
  switch (code) {
    case pf::kMsgClose: r->result = 2; return 0;
    case pf::kMsgCommand:
      switch (pf::command_id(wp)) {
        case kOk: choose(*r); break;
        case kCancel: r->result = 2; break;
        case kFileList:
          if (pf::command_code(wp) == ct::kLbnSelChange) file_selected(*r);
          break;
        case kFilterList:
          if (pf::command_code(wp) == ct::kCbnSelChange) {
            r->filter = std::max(0, list_selection(r->filter_list));
            fill_lists(*r);
          }
          break;
        default: break;
      }
      return 0;
    default: return pf::default_proc(w, code, wp, lp);
  }
}

// Enter in a list: a folder is entered, a file chosen.
bool list_key(FileDialogRecord& r, const pf::Message& m) {
  if (m.code != pf::kMsgKeyDown || m.wparam != pf::kKeyReturn) return false;
  if (m.window == r.folder_list) {
    enter_selected_folder(r);
    return true;
  }
  if (m.window == r.file_list) {
    file_selected(r);
    choose(r);
    return true;
  }
  return false;
}

}  // namespace

std::u16string file_filter(const std::u16string& mask, bool user) {
  std::u16string list = user ? mask : u"Mask (" + mask + u")+" + mask + u"+All Files (*.*)+*.*";
  for (char16_t& c : list)
    if (c == u'+') c = 0;
  list.push_back(0);
  list.push_back(0);
  return list;
}

void list_dialog_folder(const std::string& folder, const std::u16string& filter_list, int filter,
                        std::vector<std::string>* folders, std::vector<std::string>* files) {
  const std::vector<Filter> filters = parse_filters(filter_list);
  const std::size_t k = filter >= 0 && static_cast<std::size_t>(filter) < filters.size() ? static_cast<std::size_t>(filter) : 0;
  list_entries(normal_folder(folder), filters[k], folders, files);
}

int qqwgfdlg(WidgetState* st, std::u16string* name, pf::WindowId owner) {
  if (!pf::class_registered(kClassFileDialog))
    pf::register_class({kClassFileDialog, file_dialog_proc, ct::kColourFace, pf::kCursorArrow});
  ct::register_controls();
  auto rec = std::make_shared<FileDialogRecord>();
  FileDialogRecord& r = *rec;
  r.st = st;
  r.save = st->file_type == 1;
  r.filters = parse_filters(st->file_request.filter);
  // The initial folder and name.
  const std::string given = to_utf8(*name);
  std::string field_text;
  if (!given.empty() && given.back() == '/') {
    r.folder = normal_folder(given);
  } else {
    const std::size_t slash = given.find_last_of('/');
    r.folder = slash == std::string::npos ? pf::current_folder() : normal_folder(given.substr(0, slash + 1));
    field_text = slash == std::string::npos ? given : given.substr(slash + 1);
  }
  if (!pf::is_folder(r.folder)) r.folder = pf::current_folder();

  // The layout in character units of the controls' font.
  int w = 0, h = 0;
  font_metrics(nullptr, &w, &h);
  const int m = h / 2, bh = 3 * h / 2;
  const int cw = 72 * w + 2 * m;
  const int list_w = (cw - 3 * m) / 2, list_h = 14 * h;
  const int y1 = m + h + m / 2, y2 = y1 + list_h + m, y3 = y2 + bh + m / 2, y4 = y3 + bh + m;
  const int ch = y4 + bh + m;
  const pf::Metrics metrics = pf::metrics();
  const int ow = cw + 2 * metrics.frame_width, oh = ch + 2 * metrics.frame_height + metrics.caption_height;
  int cx = metrics.screen_width / 2, cy = metrics.screen_height / 2;
  if (owner && pf::is_window(owner) && !st->file_request.topmost) {
    const pf::Rect o = pf::window_rect(pf::top_level(owner));
    cx = (o.left + o.right) / 2;
    cy = (o.top + o.bottom) / 2;
  }
  // Centred on its owner, but wholly on the screen where it fits.
  const int left = std::max(0, std::min(cx - ow / 2, metrics.screen_width - ow));
  const int top = std::max(0, std::min(cy - oh / 2, metrics.screen_height - oh));
  const WideString& title = st->file_request.title;
  const std::string caption = title.empty() ? (r.save ? "Save As" : "Open") : to_utf8(title);
  const pf::WindowId dialog =
      pf::create_window(kClassFileDialog, caption.c_str(), pf::kStyleOverlapped, left, top, ow, oh, 0, nullptr);
  if (!dialog) return 0;
  pf::set_window_data(dialog, rec);
  const std::uint32_t tab = pf::kStyleTabStop | pf::kStyleVisible;
  const std::uint32_t list_style = tab | pf::kStyleBorder | pf::kStyleVScroll | ct::kListNotify;
  ct::create_control(ct::kClassStatic, "Folder:", pf::kStyleVisible, m, m, 9 * w, h, dialog, 0xFFFF);
  r.label = ct::create_control(ct::kClassStatic, "", pf::kStyleVisible, m + 9 * w, m, cw - 2 * m - 9 * w, h, dialog, kFolderLabel);
  r.folder_list = ct::create_control(ct::kClassListBox, "", list_style, m, y1, list_w, list_h, dialog, kFolderList);
  r.file_list = ct::create_control(ct::kClassListBox, "", list_style, cw - m - list_w, y1, list_w, list_h, dialog, kFileList);
  const int label_w = 12 * w, field_x = m + label_w, field_w = cw - m - field_x;
  ct::create_control(ct::kClassStatic, "File name:", pf::kStyleVisible, m, y2 + (bh - h) / 2, label_w, h, dialog, 0xFFFF);
  r.field = ct::create_control(ct::kClassEdit, field_text.c_str(), tab | pf::kStyleBorder | ct::kEditAutoHScroll, field_x, y2,
                               field_w, bh, dialog, kNameField);
  ct::create_control(ct::kClassStatic, "Files of type:", pf::kStyleVisible, m, y3 + (bh - h) / 2, label_w, h, dialog,
                     0xFFFF);
  r.filter_list = ct::create_control(ct::kClassComboBox, "", tab | pf::kStyleBorder | ct::kComboDropDownList, field_x, y3,
                                     field_w, bh, dialog, kFilterList);
  const int button_w = 10 * w;
  ct::create_control(ct::kClassButton, r.save ? "Save" : "Open", tab | ct::kButtonDefault, cw - 2 * (m + button_w), y4,
                     button_w, bh, dialog, kOk);
  ct::create_control(ct::kClassButton, "Cancel", tab | ct::kButtonPush, cw - m - button_w, y4, button_w, bh, dialog,
                     kCancel);
  if (!r.label || !r.folder_list || !r.file_list || !r.field || !r.filter_list) {
    pf::destroy_window(dialog);
    return 0;
  }
  pf::send_message(r.field, ct::kEmLimitText, kTextLimit, 0);
  for (const Filter& f : r.filters) list_add(r.filter_list, f.description);
  list_select(r.filter_list, 0);
  r.list_proc = pf::set_window_proc(r.folder_list, list_proc);
  pf::set_window_proc(r.file_list, list_proc);
  fill_lists(r);

  const pf::WindowId owner_top = owner ? pf::top_level(owner) : 0;
  const bool owner_enabled = owner_top && pf::is_enabled(owner_top);
  const pf::WindowId old_focus = pf::focus_window();
  if (owner_enabled) pf::enable_window(owner_top, false);
  pf::show_window(dialog, true);
  pf::bring_to_front(dialog);
  pf::set_focus(r.field);
  pf::Message msg{};
  while (r.result == 0) {
    if (!pf::get_message(&msg)) {
      // Nobody answers (headless, the events used up), or the program's
      // quit, which is left for its own loop.
      if (msg.wparam != pf::kQuitNothingPending) pf::post_quit(static_cast<int>(msg.wparam));
      break;
    }
    const bool own = msg.window && pf::top_level(msg.window) == dialog;
    if (own && list_key(r, msg)) continue;
    if (own && ct::dialog_message(dialog, msg)) continue;
    pf::dispatch_message(msg);
    if (!pf::is_window(dialog)) break;
  }
  const bool chosen = r.result == 1;
  if (pf::is_window(dialog)) pf::destroy_window(dialog);
  if (owner_enabled && pf::is_window(owner_top)) pf::enable_window(owner_top, true);
  if (old_focus && pf::is_window(old_focus)) pf::set_focus(old_focus);
  if (chosen) *name = r.chosen;
  return chosen ? 1 : 0;
}

}  // namespace vk
