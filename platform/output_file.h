// output_file.h: how a file the library writes for the user (a plot file,
// an image, a colour table) reaches its name. A regular file is written
// under a temporary name in its folder and moved to its name only when it
// is complete, never over a file another process put there meanwhile; a
// device or a pipe is written as it stands. What is not a regular file is
// never removed or replaced.
#pragma once

#include <string>

namespace vk::platform {

// What stands at a name a file is about to take.
enum class OutputTarget {
  kNone,     // nothing: the name is free
  kRegular,  // a regular file
  kStream,   // a character device or a pipe (followed through a link): written in place
  kOther,    // a folder, socket, block device or link to one of these, a dangling link
};
OutputTarget output_target(const char* name);

// A file being written for a final name.
struct OutputFile {
  int fd = -1;
  bool in_place = false;  // a device or pipe written as it stands
  std::string temp;       // the temporary name beside the final one
};

// Opens a device or pipe for writing as it stands, without waiting for a
// reader of a pipe. False when it cannot be opened or is no longer one.
bool open_in_place(const char* name, OutputFile* out);

// Removes the stale temporary files that runs which ended before their
// files were complete left in the folder of name.
void sweep_stale_outputs(const char* name);

// Creates a temporary file in the folder of name, locked for as long as it
// is open (so that no other run takes it for a stale one). With reserve its
// name is the one every writer of name uses, so that name counts as taken
// while the file is written (is_pending); false with errno EEXIST when
// another writer holds it. False with errno set when the folder refuses.
bool create_beside(const char* name, OutputFile* out, bool reserve);

// A file for name is being written (under its reserved temporary name).
bool is_pending(const char* name);
std::string temporary_name_for(const char* name);

// Moves the finished temporary file to name, which it may replace only when
// replace is set and name is a regular file. Returns 0, EEXIST when name is
// taken (and may not be replaced), or another errno value; the temporary
// file stays for finish_output or discard_output in every case but 0. The
// descriptor stays open.
int move_into_place(OutputFile* out, const char* name, bool replace);

// Closes the descriptor and removes the temporary file, if one is left.
void discard_output(OutputFile* out);

// True when name is a temporary file of this kind (for tests and sweeps).
bool is_temporary_name(const char* base);

}  // namespace vk::platform
