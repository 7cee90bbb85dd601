// controls.h: the standard controls of the window layer, on which the widget
// toolkit builds its forms: static texts and images, buttons (push, default,
// check, radio, group box, owner-drawn), single- and multi-line edit fields,
// list boxes, drop-down lists, scroll bars, trackbars and progress bars;
// menu bars and popup menus; the message box.
//
// Controls are child windows of the window layer (platform/window.h) with a
// class name, style bits and a control identifier. They are driven by
// messages (send_message) and tell their parent what the user did with
// kMsgCommand: wparam = make_command(control identifier, notification),
// lparam = the control's window; scroll bars and trackbars send kMsgHScroll
// or kMsgVScroll with lparam = the control. Before painting, a control asks
// its parent for colours with kMsgCtlColor*; an owner-drawn button has its
// parent draw it with kMsgDrawItem.
//
// Every text given to or taken from a control is UTF-8 (const char* or
// std::string); positions inside a text (caret, selection, limits) count
// characters (code points), not bytes.
//
// Controls draw through the library's canvas into the composed client area
// of their top-level window (platform::begin_paint), with the system's fonts
// (platform/fonts.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace vk::controls {

using platform::LParam;
using platform::Rect;
using platform::WindowId;
using platform::WParam;

// ------------------------------------------------------------------ classes

// Class names of the controls; register_controls makes them known to the
// calling thread's window layer (any number of calls).
inline constexpr const char* kClassStatic = "static";
inline constexpr const char* kClassButton = "button";
inline constexpr const char* kClassEdit = "edit";
inline constexpr const char* kClassListBox = "listbox";
inline constexpr const char* kClassComboBox = "combobox";
inline constexpr const char* kClassScrollBar = "scrollbar";
inline constexpr const char* kClassTrackbar = "trackbar";
inline constexpr const char* kClassProgress = "progress";
void register_controls();

// Style bits of the classes (the high 16 bits of a window's style, plain
// numbers so that they combine with the window layer's kStyleVisible, kStyleDisabled, kStyleTabStop,
// kStyleGroup, kStyleBorder, kStyleHScroll, kStyleVScroll).
// static: the text's alignment, or an image (kMsgSetImage)
inline constexpr std::uint32_t kStaticLeft = 0;
inline constexpr std::uint32_t kStaticCenter = 0x10000;
inline constexpr std::uint32_t kStaticRight = 0x20000;
inline constexpr std::uint32_t kStaticAlignMask = 0x30000;
inline constexpr std::uint32_t kStaticImage = 0x40000;        // shows the image set with kMsgSetImage
inline constexpr std::uint32_t kStaticCenterImage = 0x80000;  // the image centred (else at the top left)
inline constexpr std::uint32_t kStaticNotify = 0x100000;      // a click sends kStnClicked

// button: one kind ...
inline constexpr std::uint32_t kButtonPush = 0;
inline constexpr std::uint32_t kButtonDefault = 0x10000;    // a push button with the heavy border of the default
inline constexpr std::uint32_t kButtonCheckBox = 0x20000;   // the parent sets the check state
inline constexpr std::uint32_t kButtonAutoCheck = 0x30000;  // a click toggles the check state
inline constexpr std::uint32_t kButtonRadio = 0x40000;      // the parent sets the check state
inline constexpr std::uint32_t kButtonAutoRadio = 0x50000;  // a click checks it and clears its group
inline constexpr std::uint32_t kButtonGroupBox = 0x60000;   // a frame with a title, no input
inline constexpr std::uint32_t kButtonOwnerDraw = 0x70000;  // the parent draws it (kMsgDrawItem)
inline constexpr std::uint32_t kButtonKindMask = 0xF0000;
// ... and the alignment of its text (push buttons centre, the others left
// by default) or an image in place of the text
inline constexpr std::uint32_t kButtonLeft = 0x100000;
inline constexpr std::uint32_t kButtonCenter = 0x200000;
inline constexpr std::uint32_t kButtonRight = 0x300000;
inline constexpr std::uint32_t kButtonAlignMask = 0x300000;
inline constexpr std::uint32_t kButtonImage = 0x400000;

// edit
inline constexpr std::uint32_t kEditMultiline = 0x10000;
inline constexpr std::uint32_t kEditAutoHScroll = 0x20000;  // scrolls sideways to the caret (else the text stops at the edge)
inline constexpr std::uint32_t kEditReadOnly = 0x80000;
inline constexpr std::uint32_t kEditPassword = 0x100000;    // shows '*' for every character
inline constexpr std::uint32_t kEditWantReturn = 0x200000;  // multi-line: Enter stays a new line in a dialog
// one line: the text centred or right-aligned while it fits the field (else
// it scrolls as a left-aligned one does)
inline constexpr std::uint32_t kEditCenter = 0x400000;
inline constexpr std::uint32_t kEditRight = 0x800000;

// listbox (scroll bars: kStyleVScroll, kStyleHScroll)
inline constexpr std::uint32_t kListNotify = 0x10000;         // sends kLbnSelChange
inline constexpr std::uint32_t kListNoSelection = 0x20000;    // shows items only
inline constexpr std::uint32_t kListKeepScrollBars = 0x40000; // scroll bars shown (disabled) when nothing is to scroll

// combobox: always a drop-down list (a field showing the selection and a
// list that opens below it)
inline constexpr std::uint32_t kComboDropDownList = 0;

// scrollbar, trackbar, progress
inline constexpr std::uint32_t kBarHorizontal = 0;
inline constexpr std::uint32_t kBarVertical = 0x10000;

// progress
inline constexpr std::uint32_t kProgressSmooth = 0x20000;  // one bar (else blocks)


// Creates a control: a child window of class cls with a text, style bits,
// position and size in the parent's client area and a control identifier.
// kStyleChild is added; 0 when the class or the parent is unknown.
WindowId create_control(const char* cls, const char* text, std::uint32_t style, int x, int y, int width,
                        int height, WindowId parent, int id);

// --------------------------------------------------------------- messages

// The controls' messages (with the window layer's kMsgSetText, kMsgGetText,
// kMsgGetTextLength, kMsgSetFont and kMsgGetFont, whose result is the
// control's ControlFont*, null for the standard font). Results of -1
// (kControlError) mean a refused request. A multi-line edit field starts a
// new line on Enter and follows the caret up and down; lines are not
// wrapped.
inline constexpr std::intptr_t kControlError = -1;

enum ControlMessage : int {
  // buttons
  kBmGetCheck = platform::kMsgControlFirst,  // result: kUnchecked, kChecked
  kBmSetCheck,      // wparam: kUnchecked, kChecked
  kBmGetState,      // result: 1 while shown pressed
  kBmSetState,      // wparam: 1 shown pressed, 0 released
  kBmClick,         // as a click: pressed, released, kBnClicked
  // static and button images: lparam a const platform::Bitmap* (copied;
  // null removes the image)
  kMsgSetImage,
  // edit
  kEmGetSel,        // wparam, lparam: int* start and end (either may be null); result start | end << 16
  kEmSetSel,        // wparam start, lparam end (end -1: to the end; start -1: no selection, caret kept)
  kEmReplaceSel,    // lparam: const char* replacing the selection (as typed: notifications follow)
  kEmLimitText,     // wparam: the most characters (0: the default limit of 32767)
  kEmGetLimitText,
  kEmSetReadOnly,   // wparam: 1 read-only
  kEmGetLineCount,
  // listbox
  kLbAddString,     // lparam: const char*; result: the new item's index
  kLbInsertString,  // wparam: index (-1: at the end), lparam: const char*; result: index
  kLbDeleteString,  // wparam: index; result: items left
  kLbGetText,       // wparam: index, lparam: std::string*; result: length
  kLbGetTextLen,    // wparam: index
  kLbGetCount,
  kLbResetContent,
  kLbSetCurSel,     // wparam: index, -1 none; no notification
  kLbGetCurSel,     // result: index or -1
  kLbSetTopIndex,   // wparam: the first item shown
  kLbGetTopIndex,
  kLbSetHorizontalExtent,  // wparam: the scrollable width in pixels
  kLbGetItemHeight,
  // combobox (a drop-down list)
  kCbAddString,
  kCbInsertString,
  kCbDeleteString,
  kCbGetLbText,
  kCbGetLbTextLen,
  kCbGetCount,
  kCbResetContent,
  kCbSetCurSel,
  kCbGetCurSel,
  kCbSetDroppedWidth,  // wparam: width in pixels of the opened list (0: the field's)
  kCbShowDropDown,     // wparam: 1 opens the list, 0 closes it
  kCbGetDroppedState,
  // scrollbar and trackbar. A scroll bar tells its parent the request
  // (kMsgHScroll or kMsgVScroll, wparam = request | position << 16,
  // lparam = the bar) and the parent sets the new position; a trackbar
  // moves first and then tells its parent, with its new position. A
  // vertical trackbar has its minimum at the top.
  kSbmSetRange,     // wparam minimum, lparam maximum
  kSbmGetRange,     // wparam, lparam: int* minimum and maximum
  kSbmSetPos,       // wparam: position (clamped); result: the old one
  kSbmGetPos,
  kSbmSetPage,      // wparam: page size (the step of a page click, the thumb's share)
  // progress (no input, no notifications)
  kPbmSetRange,     // wparam minimum, lparam maximum (above the minimum, else refused)
  kPbmSetPos,       // result: the old position
  kPbmGetPos,
  kPbmSetStep,
  kPbmStepIt,       // advances by the step, wrapping to the minimum past the maximum
  kPbmSetBarColour, // wparam: 0x00BBGGRR
};

enum CheckState : int { kUnchecked = 0, kChecked = 1 };

// Notification codes (the high word of kMsgCommand's wparam).
enum Notification : int {
  kBnClicked = 0,
  kStnClicked = 0,
  kLbnSelChange = 1,
  kCbnSelChange = 1,
  kCbnDropDown = 7,
  kCbnCloseUp = 8,
  kEnSetFocus = 0x100,
  kEnKillFocus = 0x200,
  kEnChange = 0x300,  // after the text changed and was shown
  kEnUpdate = 0x400,  // after the text changed, before it is shown
  kEnMaxText = 0x501,
};

// ------------------------------------------------------------ colours, fonts

// Colours 0x00BBGGRR of the controls' parts.
inline constexpr std::uint32_t kColourFace = platform::rgb(240, 240, 240);   // buttons, dialogs
inline constexpr std::uint32_t kColourWindow = platform::rgb(255, 255, 255); // fields, lists
inline constexpr std::uint32_t kColourText = platform::rgb(0, 0, 0);
inline constexpr std::uint32_t kColourGrayText = platform::rgb(109, 109, 109);
inline constexpr std::uint32_t kColourHighlight = platform::rgb(0, 120, 215);  // selection
inline constexpr std::uint32_t kColourHighlightText = platform::rgb(255, 255, 255);
inline constexpr std::uint32_t kColourLight = platform::rgb(255, 255, 255);   // 3-D edges
inline constexpr std::uint32_t kColourShadow = platform::rgb(160, 160, 160);
inline constexpr std::uint32_t kColourDarkShadow = platform::rgb(105, 105, 105);

// kMsgCtlColor*'s wparam: the colours the control is about to use; a parent
// that changes them returns nonzero.
struct ControlColours {
  std::uint32_t text;
  std::uint32_t background;
};

// A font of the controls (shared: a control keeps its own reference).
class ControlFont;
using ControlFontPtr = std::shared_ptr<ControlFont>;

struct FontInfo {
  int height = 0;            // the cell: ascent + descent
  int ascent = 0;
  int external_leading = 0;  // extra space between lines
  int average_width = 0;     // the average character width
};

// The standard font of the controls. With the window layer's headless
// presenter its metrics are the fixed ones of the headless profile (below).
ControlFontPtr standard_font();
// A font by face name ("Arial", "Courier New", "Times New Roman" or any
// fontconfig family), height in pixels (positive the cell, negative the em
// square) and weight; null when it cannot be had.
ControlFontPtr create_font(const char* face, int height, bool bold, bool italic);
FontInfo font_info(const ControlFont& font);
// The width in pixels of a UTF-8 text.
int text_width(const ControlFont& font, std::string_view text);
// kMsgSetFont's wparam for a font (0 for the standard font):
// send_message(w, kMsgSetFont, font_param(&f), 1). The control keeps a
// reference, so the caller may let its own go.
inline WParam font_param(const ControlFontPtr* font) { return reinterpret_cast<WParam>(font); }

// The headless profile: one fixed font and fixed sizes, so that layouts and
// screenshots are the same on every machine. The font is Liberation Sans
// (the metric-compatible Arial of the fonts-liberation package, found
// through platform::find_font) with a 16-pixel cell; the character sizes
// the layout reads are fixed here rather than measured, so that a different
// release of the font file moves no widget.
struct HeadlessProfile {
  static constexpr platform::Metrics kMetrics{1280, 1024, 32, 4, 4, 23, 23};
  static constexpr int kFontCell = 16;       // pixels: ascent 13 + descent 3
  static constexpr int kFontAscent = 13;
  static constexpr int kCharWidth = 7;       // the average character width
  static constexpr int kExternalLeading = 0;
};

// ----------------------------------------------------------- owner drawing

// Drawing in a window's paint target, in the window's client pixels (cut
// to the target's clip).
void paint_fill(const platform::PaintTarget& t, Rect r, std::uint32_t colour);
enum TextAlign : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };
// One line of text in the rectangle, aligned sideways and centred up and
// down; the standard font when font is null.
void paint_text(const platform::PaintTarget& t, Rect r, std::string_view text, const ControlFont* font,
                std::uint32_t colour, int align);
// A two-pixel 3-D border inside the rectangle: raised (light top left,
// shadow bottom right) or sunken.
void paint_edge(const platform::PaintTarget& t, Rect r, bool sunken);
// The dotted focus rectangle.
void paint_focus_rect(const platform::PaintTarget& t, Rect r);

// kMsgDrawItem's lparam.
enum DrawAction : int { kDrawEntire = 1, kDrawSelect = 2, kDrawFocus = 4 };
enum DrawState : int { kStateSelected = 1, kStateDisabled = 4, kStateFocus = 0x10 };
struct DrawItem {
  int control_id;
  WindowId window;
  int action;  // kDraw*
  int state;   // kState*
  Rect rect;   // the control's client rectangle
  platform::PaintTarget target;
};

// ------------------------------------------------------------------- menus

// Menus: a menu bar shown above a top-level window's client area, and
// popup menus, each a list of items: commands (a text and a command
// identifier), separators and popups (a text and a submenu). Choosing a
// command sends kMsgCommand with make_command(command, 0) and lparam 0 to
// the window that owns the menu. Menus are shared records: a window that
// shows a menu keeps a reference.
class Menu;
using MenuPtr = std::shared_ptr<Menu>;

MenuPtr create_menu();  // a menu bar or a popup: what it is follows from its use
// Items at a position (-1: at the end). False when the position is beyond
// the end or the submenu is null (or would contain the menu).
bool insert_menu_item(const MenuPtr& menu, int position, const char* text, int command);
bool insert_menu_separator(const MenuPtr& menu, int position);
bool insert_menu_popup(const MenuPtr& menu, int position, const char* text, const MenuPtr& popup);
int menu_item_count(const MenuPtr& menu);
// The command of the item at a position: -1 for a separator or a popup.
int menu_item_command(const MenuPtr& menu, int position);
// The position of the first item with this command, -1 when none.
int find_menu_command(const MenuPtr& menu, int command);
// Greys the first item with this command (on false: it cannot be chosen)
// or enables it again; false when the menu has no such item.
bool enable_menu_command(const MenuPtr& menu, int command, bool on);
bool menu_command_enabled(const MenuPtr& menu, int command);

// Shows a menu as the window's menu bar (null removes it): the bar takes
// platform::Metrics::menu_height rows above the client area, within the
// window's outer size. Redraw after changing the bar's items.
bool set_window_menu(WindowId window, const MenuPtr& bar);
void redraw_menu_bar(WindowId window);

// Opens a popup menu with its top left at a point of the owner's client
// area and runs it until an item is chosen (a click, or the arrow keys and
// Enter) or it is dismissed (Escape, a click outside it, the owner losing
// its messages). Returns the chosen command (also sent to the owner as
// kMsgCommand unless return_only), 0 when dismissed. Headless: the events
// come from the injected queue; when it runs dry the menu is dismissed.
int track_popup_menu(const MenuPtr& menu, int x, int y, WindowId owner, bool return_only);

// ------------------------------------------------------------- message box

enum MessageBoxKind : int {
  kBoxOk = 0,
  kBoxOkCancel = 1,
  kBoxYesNo = 4,
  kBoxKindMask = 0xF,
  kBoxDefaultSecond = 0x100,  // the second button is the default one
  kBoxTopmost = 0x40000,      // accepted: every box is raised above the other windows when it opens
};
enum DialogResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// A modal box with a text (line feeds start new lines), a caption and its
// buttons; the owner (0: none) takes no input meanwhile. Enter chooses the
// focused button (first the default one), Escape Cancel (or No, or OK),
// Tab and the arrows move between the buttons, Y and N answer a Yes/No
// box. Returns the button's kId*. Headless: answered by the injected
// events (window 0 reaches the box); when they run dry, the answer is
// Cancel, No, or OK for a box with OK alone.
int message_box(WindowId owner, const char* text, const char* caption, int kind);

// ------------------------------------------------------------ dialog keys

// The keys of a dialog window, for a modal loop to call before dispatching
// a message: Tab and Shift-Tab move the focus through the dialog's
// kStyleTabStop controls, the arrow keys within a group of radio buttons
// (checking an automatic one), Enter sends the dialog the command of the
// focused push button or else of its default button, Escape the command
// kIdCancel. True when the message was taken.
bool dialog_message(WindowId dialog, const platform::Message& msg);

}  // namespace vk::controls
