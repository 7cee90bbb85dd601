// folders.h: reading the entries of a folder, bounded, and the kinds of
// the paths a file dialog is given.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vk::platform {

struct FolderEntry {
  std::string name;  // the name's bytes as the file system holds them
  bool folder = false;
};

// The entries of a folder without "." and "..", in the order the file
// system gives them: at most `most` of them (*cut set when there were
// more). Links count as what they point to. False when the folder cannot
// be read.
bool list_folder(const std::string& path, std::size_t most, std::vector<FolderEntry>* out, bool* cut);
bool is_folder(const std::string& path);
bool is_regular_file(const std::string& path);
// The process's current folder ("/" when it cannot be had).
std::string current_folder();

}  // namespace vk::platform
