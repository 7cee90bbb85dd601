// The file dialog without a display, driven through dwgfil in a temporary
// folder: entering a folder by double click and by Enter, filtering by the
// masks and by the filter list, choosing by click and OK, the Open and Save
// kinds, refusals, a folder of 100,000 entries, names that are not UTF-8,
// the current folder left alone, and a screenshot against its reference.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs_support.h"

namespace vk::test {
namespace {

namespace ct = controls;
namespace fs = std::filesystem;

std::string taken(char* s) {
  std::string text = s ? s : "<null>";
  std::free(s);
  return text;
}

// The controls of the open file dialog, in the order the dialog makes them.
struct FileDialogControls {
  pf::WindowId dialog = 0, folder_label = 0, folders = 0, files = 0, field = 0, filter = 0, ok = 0, cancel = 0;
};

FileDialogControls controls_of(pf::WindowId dialog) {
  FileDialogControls c;
  c.dialog = dialog;
  std::vector<pf::WindowId> statics, lists, buttons;
  for (pf::WindowId w : pf::children(dialog)) {
    const std::string cls = pf::window_class(w);
    if (cls == ct::kClassStatic) statics.push_back(w);
    if (cls == ct::kClassListBox) lists.push_back(w);
    if (cls == ct::kClassButton) buttons.push_back(w);
    if (cls == ct::kClassEdit) c.field = w;
    if (cls == ct::kClassComboBox) c.filter = w;
  }
  if (statics.size() >= 2) c.folder_label = statics[1];
  if (lists.size() == 2) c.folders = lists[0], c.files = lists[1];
  if (buttons.size() == 2) c.ok = buttons[0], c.cancel = buttons[1];
  return c;
}

std::vector<std::string> items_of(pf::WindowId list) {
  std::vector<std::string> items;
  const int n = static_cast<int>(pf::send_message(list, ct::kLbGetCount, 0, 0));
  for (int i = 0; i < n; ++i) {
    std::string s;
    pf::send_message(list, ct::kLbGetText, i, reinterpret_cast<pf::LParam>(&s));
    items.push_back(s);
  }
  return items;
}

class FileDialog : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    dir_ = fs::temp_directory_path() / ("velkor_file_dialog_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    for (const char* name : {"a.png", "B.PDF", "c.txt", "sub/inner.png"}) std::ofstream(dir_ / name) << "x";
    // A name that is not UTF-8.
    const std::string bad = (dir_ / "\xff\xfe.png").string();
    ::close(::open(bad.c_str(), O_CREAT | O_WRONLY, 0644));
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    EXPECT_EQ(fs::current_path(), cwd_);  // the dialog never changes it
    fs::remove_all(dir_);
    Dialogs::TearDown();
  }
  std::string folder() const { return dir_.string() + "/"; }

  // Clicks on an item of a list (clicks 2: a double click).
  static void click_item(pf::WindowId list, int item, int clicks = 1) {
    const int ih = static_cast<int>(pf::send_message(list, ct::kLbGetItemHeight, 0, 0));
    const pf::Rect r = child_rect(list);
    click_at(r.left + 10, r.top + 2 + item * ih + ih / 2, clicks);
  }
  static void click_on(pf::WindowId w) {
    const pf::Rect r = child_rect(w);
    click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  fs::path dir_, cwd_;
};

TEST_F(FileDialog, EntersAFolderFiltersAndChoosesByClickAndOk) {
  std::vector<std::string> folders, files, inner;
  std::string label, caption;
  probe([&] {
    const FileDialogControls c = controls_of(open_dialog());
    folders = items_of(c.folders);
    files = items_of(c.files);
    label = pf::title(c.folder_label);
    caption = pf::title(c.dialog);
    click_item(c.folders, 1, 2);  // "sub"
    probe([c, &inner] {
      inner = items_of(c.files);
      click_item(c.files, 0);
      click_on(c.ok);
    });
  });
  const std::string chosen = taken(dwgfil("Choose a plot", folder().c_str(), "*.png;*.pdf"));
  EXPECT_EQ(chosen, (dir_ / "sub" / "inner.png").string());
  EXPECT_EQ(dwgerr(), 0);
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
  EXPECT_EQ(files, (std::vector<std::string>{"a.png", "B.PDF"}));  // masks match either case; no bad name
  EXPECT_EQ(inner, std::vector<std::string>{"inner.png"});
  EXPECT_EQ(label, dir_.string());
  EXPECT_EQ(caption, "Choose a plot");
  EXPECT_TRUE(boxes().empty());
}

// A file widget's menu entry runs the dialog: the name chosen there is kept
// in the widget, shown in its field and read back, and its callback runs.
int file_widget_calls = 0;
void count_file_widget_call(int) { ++file_widget_calls; }

TEST_F(FileDialog, FileWidgetKeepsTheNameChosenThroughItsMenuEntry) {
  file_widget_calls = 0;
  wgini("VERT");
  const int f = wgfil(1, "Open data", folder().c_str(), "*.png");
  ASSERT_GT(f, 0);
  swgcbk(f, count_file_widget_call);
  reawgt();
  pf::Rect placed{};
  probe([&] {
    const FileDialogControls c = controls_of(open_dialog());
    placed = pf::window_rect(c.dialog);
    click_item(c.files, 0);  // "a.png"
    click_on(c.ok);
  });
  pf::send_message(pf::top_level(static_cast<pf::WindowId>(gwgxid(1))), pf::kMsgCommand, pf::make_command(f - 1, 0),
                   0);
  // Opened from a small form in the screen's corner, the dialog is centred
  // on it as far as the screen lets it: wholly on the screen.
  const pf::Metrics m = pf::metrics();
  EXPECT_GE(placed.left, 0);
  EXPECT_GE(placed.top, 0);
  EXPECT_LE(placed.right, m.screen_width);
  EXPECT_LE(placed.bottom, m.screen_height);
  char name[260] = "";
  gwgfil(f, name);
  EXPECT_EQ(std::string(name), (dir_ / "a.png").string());
  EXPECT_EQ(file_widget_calls, 1);
  EXPECT_TRUE(boxes().empty());
  state()->level = 0;
  state()->form_done = 1;
}

TEST_F(FileDialog, EnterInTheListsAndInTheField) {
  // Enter in the folder list enters "sub", ".." and Enter go back up, and a
  // name typed into the field is chosen with Enter.
  std::vector<std::string> in_sub;
  std::vector<std::string> after_up;
  probe([&] {
    const FileDialogControls c = controls_of(open_dialog());
    click_item(c.folders, 1);
    key(pf::kKeyReturn);
    probe([c, &after_up, &in_sub] {
      in_sub = items_of(c.files);
      click_item(c.folders, 0);
      key(pf::kKeyReturn);
      probe([c, &after_up] {
        after_up = items_of(c.files);
        pf::set_focus(c.field);
        type("c.txt");
        key(pf::kKeyReturn);
      });
    });
  });
  EXPECT_EQ(taken(dwgfil("Open", folder().c_str(), "*.*")), (dir_ / "c.txt").string());
  EXPECT_EQ(in_sub, std::vector<std::string>{"inner.png"});
  EXPECT_EQ(after_up, (std::vector<std::string>{"a.png", "B.PDF", "c.txt"}));
}

TEST_F(FileDialog, FilterListOfTheUserAndTheStandardOne) {
  swgopt("USER", "MASK");
  std::vector<std::string> descriptions, first, second;
  probe([&] {
    const FileDialogControls c = controls_of(open_dialog());
    first = items_of(c.files);
    pf::set_focus(c.filter);
    key(pf::kKeyDown);
    probe([c, &second] { second = items_of(c.files); });
  });
  EXPECT_EQ(taken(dwgfil("Open", folder().c_str(), "Images+*.png+Documents+*.pdf;*.txt")), folder());
  EXPECT_EQ(first, std::vector<std::string>{"a.png"});
  EXPECT_EQ(second, (std::vector<std::string>{"B.PDF", "c.txt"}));

  // The standard list: the mask, then every file.
  const std::u16string standard = file_filter(u"*.png", false);
  EXPECT_EQ(standard, std::u16string(u"Mask (*.png)\0*.png\0All Files (*.*)\0*.*\0\0", 40));
  EXPECT_EQ(file_filter(u"A+*.a", true), std::u16string(u"A\0*.a\0\0", 7));
}

TEST_F(FileDialog, CancelAndNoAnswerGiveThePresetBack) {
  probe([] { click_on(controls_of(open_dialog()).cancel); });
  EXPECT_EQ(taken(dwgfil("Open", "plot.png", "*.png")), "plot.png");
  EXPECT_EQ(dwgerr(), 1);
  key(pf::kKeyEscape);
  EXPECT_EQ(taken(dwgfil("Open", "plot.png", "*.png")), "plot.png");
  EXPECT_EQ(dwgerr(), 1);
  EXPECT_EQ(taken(dwgfil("Open", "plot.png", "*.png")), "plot.png");
  EXPECT_EQ(dwgerr(), 1);
}

TEST_F(FileDialog, OpenAndSaveKindsAndRefusals) {
  // Open: a missing file is refused and the dialog stays open.
  probe([&] {
    pf::set_focus(controls_of(open_dialog()).field);
    type("missing.png");
    key(pf::kKeyReturn);
    key(pf::kKeyEscape);
  });
  EXPECT_EQ(taken(dwgfil("Open", folder().c_str(), "*.png")), folder());
  EXPECT_EQ(boxes(), std::vector<std::string>{"dwgfil: >>>> File not found!"});
  // Save: a new name in the folder.
  boxes().clear();
  swgtyp("SAVE", "FIL");
  std::string caption;
  probe([&] {
    const FileDialogControls c = controls_of(open_dialog());
    caption = pf::title(c.ok);
    pf::set_focus(c.field);
    type("new.pdf");
    key(pf::kKeyReturn);
  });
  EXPECT_EQ(taken(dwgfil("", folder().c_str(), "*.pdf")), (dir_ / "new.pdf").string());
  EXPECT_EQ(caption, "Save");
  // A name longer than the buffer is refused, never cut.
  const std::string long_name(300, 'n');
  probe([&] {
    pf::set_focus(controls_of(open_dialog()).field);
    type(long_name.substr(0, 250));
    key(pf::kKeyReturn);
    key(pf::kKeyEscape);
  });
  EXPECT_EQ(taken(dwgfil("", folder().c_str(), "*.pdf")), folder());
  EXPECT_EQ(boxes(), std::vector<std::string>{"dwgfil: >>>> File name too long!"});
  boxes().clear();
  EXPECT_EQ(taken(dwgfil("", long_name.c_str(), "*.pdf")), "<null>");
  EXPECT_EQ(boxes(), std::vector<std::string>{"dwgfil: >>>> File name too long!"});
}

TEST_F(FileDialog, HugeFolderIsListedBounded) {
  const fs::path huge = dir_ / "huge";
  fs::create_directories(huge);
  for (int i = 0; i < 100000; ++i) {
    std::string leaf = "f";
    leaf += std::to_string(100000 + i);
    const std::string name = (huge / leaf).string();
    ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  std::vector<std::string> files;
  probe([&] { files = items_of(controls_of(open_dialog()).files); });
  EXPECT_EQ(taken(dwgfil("Open", (huge.string() + "/").c_str(), "*.*")), huge.string() + "/");
  ASSERT_EQ(files.size(), 10000u);  // the first ten thousand by name
  EXPECT_EQ(files.front(), "f100000");
  EXPECT_EQ(files.back(), "f109999");
}

TEST_F(FileDialog, Screenshot) {
  pf::Bitmap shown;
  probe([&] {
    const FileDialogControls c = controls_of(open_dialog());
    // The temporary folder's path differs from run to run: the label shows
    // a fixed name instead, so that the picture does not depend on it.
    pf::send_message(c.folder_label, pf::kMsgSetText, 0, reinterpret_cast<pf::LParam>("plots"));
    click_item(c.files, 0);
    probe([c, &shown] {
      pf::update_window(c.dialog);
      if (const pf::Bitmap* b = pf::headless_screen(c.dialog)) shown = *b;
    });
  });
  taken(dwgfil("Open", folder().c_str(), "*.png;*.pdf"));
  ASSERT_GT(shown.width, 0);
  expect_reference_picture(shown, "dialogs_file");
}

}  // namespace
}  // namespace vk::test
