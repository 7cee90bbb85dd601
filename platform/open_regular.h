// open_regular.h: the one way a file that a caller or a script names is
// opened for reading (alone or with writing). Only a regular file opens: a
// folder, a pipe or a device would read nothing sensible, never end, or wait
// for a writer that never comes. Every reader of the library and of the
// interpreter opens its files here; files opened only for writing take
// their own ways.
//
// The functions are inline because the interpreter calls them too, and the
// shared library exports only the public routines.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vk::platform {

// A descriptor of name opened with flags (O_RDONLY; O_RDWR, alone or with
// O_CREAT and O_TRUNC or O_APPEND) when it is a regular file, else -1. Size,
// when given, gets the file's size in bytes.
inline int open_regular_fd(const char* name, std::uint64_t* size, int flags = O_RDONLY) {
  if (!name || !*name) return -1;
  // Not blocking while it opens: a pipe without a writer would wait for one.
  const int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

// The open flags of a stream mode that reads: "r", "r+", "w+" and "a+", each
// with or without "b". -1 for a mode that only writes.
inline int open_flags_of_mode(const char* mode) {
  if (!mode) return -1;
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return update ? O_RDWR | O_CREAT | O_TRUNC : -1;
    case 'a': return update ? O_RDWR | O_CREAT | O_APPEND : -1;
    default: return -1;
  }
}

// The same as a stream of the mode (one that reads, see above), or null.
inline std::FILE* open_regular(const char* name, const char* mode, std::uint64_t* size = nullptr) {
  const int flags = open_flags_of_mode(mode);
  if (flags < 0) return nullptr;
  const int fd = open_regular_fd(name, size, flags);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

// Why name does not open for reading, for a warning: the system's reason,
// or that it is not a regular file.
inline const char* unreadable_reason(const char* name, char* buffer, std::size_t size) {
  struct stat st;
  int error = 0;
  if (!name || !*name) {
    error = ENOENT;
  } else if (::stat(name, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    return "not a regular file";
  } else if (::access(name, R_OK) != 0) {
    error = errno;
  } else {
    return "cannot be read";
  }
  // The GNU strerror_r: it returns its text, in the buffer or a constant.
  return strerror_r(error, buffer, size);
}

}  // namespace vk::platform
