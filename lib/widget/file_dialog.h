// file_dialog.h: the toolkit's file dialog (qqwgfdlg), drawn from the
// standard controls: a folder list, a file list, a name field and a filter
// drop-down. File widgets (wgfil) and dwgfil run it.
//
// What a run needs reaches it three ways:
//  - the name buffer: in, the initial file name, or the initial folder when
//    it ends with '/' (the name field then starts empty); out, on success,
//    the chosen file's full path. At most kTextLimit (256) units: a longer
//    choice is refused with the toolkit's box and the buffer is kept.
//  - the state's file_request: the filter list and the dialog's title,
//    filled in by the caller before each run (`file_request =
//    FileRequest{file_filter(mask, st->mask_opt == 1), title}`), and the
//    hook flag that dwgfil sets for dialog_top TOP;
//  - the state's file_type (swgtyp "FIL"): 0 an Open dialog (the file must
//    exist), 1 a Save dialog (any name in an existing folder).
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace vk {

struct WidgetState;

struct FileRequest {
  // Pairs of a description and its masks ("PNG files", "*.png;*.pdf"),
  // each text ended by a 0 unit, the list by a second 0 unit. Empty: every
  // file is listed.
  std::u16string filter;
  // The dialog's caption; empty: "Open" or "Save As" by the kind.
  std::u16string title;
  // The dialog is centred on the screen and kept above every window.
  bool topmost = false;
};

// The filter list of a mask given to wgfil or dwgfil: with user false (the
// MASK option STAN) "Mask (" + mask + ")", mask, "All Files (*.*)", "*.*";
// with user true the mask itself, its '+' characters separating the texts.
std::u16string file_filter(const std::u16string& mask, bool user);

// What the dialog lists of a folder (made absolute and plain) under the
// filter of that index in the filter list (see FileRequest): its folders,
// ".." first but for the root, and the files the filter keeps, each sorted
// by name and cut to the dialog's bound.
void list_dialog_folder(const std::string& folder, const std::u16string& filter_list, int filter,
                        std::vector<std::string>* folders, std::vector<std::string>* files);

// Runs the file dialog owned by `owner` (0: none): 1 when a file was chosen
// (its path now in *name), else 0 (cancelled, closed, refused). The
// process's current folder is the same afterwards.
int qqwgfdlg(WidgetState* st, std::u16string* name, platform::WindowId owner);

}  // namespace vk
