// output_file.cpp: temporary files beside their final names, moved into
// place without replacing; devices and pipes written as they stand.
#include "platform/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vk::platform {
namespace {

// The temporary files are hidden and carry this prefix, a random part and
// nothing else.
constexpr char kPrefix[] = ".velkor-part-";
constexpr int kPrefixLen = sizeof kPrefix - 1;
constexpr int kRandomLen = 12;

// The folder of name, with its slash ("" for the working folder).
std::string folder_of(const char* name) {
  const char* slash = std::strrchr(name, '/');
  return slash ? std::string(name, static_cast<std::size_t>(slash - name + 1)) : std::string();
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of runs that ended before they finished: a
// run holds a lock on its file while it writes, which the system drops when
// the run ends in any way.
void sweep_stale(const std::string& folder) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const int dir = ::dirfd(d);
  while (const struct dirent* e = ::readdir(d)) {
    if (!is_temporary_name(e->d_name)) continue;
    // Opened for writing only to hold its lock; a file this user may not
    // write is not this user's to remove.
    const int fd = ::openat(dir, e->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named))
      ::unlinkat(dir, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

// The part of the temporary name that reserves a final name: a hash of
// its base name, so that every writer of one name meets the same file.
void reserved_part(const char* name, char* out) {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const char* slash = std::strrchr(name, '/');
  std::uint64_t h = 14695981039346656037ull;
  for (const char* p = slash ? slash + 1 : name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  for (int i = 0; i < kRandomLen; ++i, h /= 36) out[i] = kDigits[h % 36];
  out[kRandomLen] = '\0';
}

void random_part(char* out) {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLen];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the system's random bytes, the process and a counter on the
    // stack's address still differ between runs; a taken name is retried.
    const unsigned long long seed = static_cast<unsigned long long>(::getpid()) * 2654435761ull ^
                                    reinterpret_cast<std::uintptr_t>(&bytes);
    for (int i = 0; i < kRandomLen; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  for (int i = 0; i < kRandomLen; ++i) out[i] = kDigits[bytes[i] % (sizeof kDigits - 1)];
  out[kRandomLen] = '\0';
}

}  // namespace

bool is_temporary_name(const char* base) {
  if (std::strncmp(base, kPrefix, kPrefixLen) != 0) return false;
  const char* rest = base + kPrefixLen;
  if (std::strlen(rest) != kRandomLen) return false;
  for (const char* p = rest; *p; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return false;
  return true;
}

OutputTarget output_target(const char* name) {
  struct stat st;
  if (::lstat(name, &st) != 0) return OutputTarget::kNone;
  if (S_ISREG(st.st_mode)) return OutputTarget::kRegular;
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return OutputTarget::kStream;
  if (S_ISLNK(st.st_mode) && ::stat(name, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
    return OutputTarget::kStream;
  return OutputTarget::kOther;
}

bool open_in_place(const char* name, OutputFile* out) {
  // Not blocking while it opens: a pipe without a reader is refused, not
  // waited for.
  const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    return false;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  out->fd = fd;
  out->in_place = true;
  out->temp.clear();
  return true;
}

std::string temporary_name_for(const char* name) {
  char part[kRandomLen + 1];
  reserved_part(name, part);
  return folder_of(name) + kPrefix + part;
}

bool is_pending(const char* name) {
  struct stat st;
  return ::lstat(temporary_name_for(name).c_str(), &st) == 0;
}

void sweep_stale_outputs(const char* name) { sweep_stale(folder_of(name)); }

bool create_beside(const char* name, OutputFile* out, bool reserve) {
  const std::string folder = folder_of(name);
  for (int attempt = 0; attempt < 16; ++attempt) {
    char part[kRandomLen + 1];
    if (reserve) reserved_part(name, part);
    else random_part(part);
    std::string temp = folder + kPrefix + part;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      // A reserved name another writer holds is for the caller to judge.
      if (errno == EEXIST && !reserve) continue;
      return false;
    }
    // Another run's sweep may take the new file for a stale one before it
    // is locked: the file is then gone, and another name is tried.
    struct stat held, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::lstat(temp.c_str(), &named) != 0 || !same_file(held, named)) {
      ::close(fd);
      continue;
    }
    out->fd = fd;
    out->in_place = false;
    out->temp = std::move(temp);
    return true;
  }
  errno = EEXIST;
  return false;
}

int move_into_place(OutputFile* out, const char* name, bool replace) {
  if (out->in_place || out->temp.empty()) return 0;
  const char* temp = out->temp.c_str();
  int err = 0;
  if (::renameat2(AT_FDCWD, temp, AT_FDCWD, name, RENAME_NOREPLACE) == 0) {
    out->temp.clear();
    return 0;
  }
  err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    // A file system without the no-replace move: a hard link takes the name
    // only when it is free.
    if (::link(temp, name) == 0) {
      ::unlink(temp);
      out->temp.clear();
      return 0;
    }
    err = errno;
    if (err == EPERM || err == EOPNOTSUPP) {
      // Nor hard links: the move itself, checked just before.
      if (output_target(name) != OutputTarget::kNone) {
        err = EEXIST;
      } else if (::rename(temp, name) == 0) {
        out->temp.clear();
        return 0;
      } else {
        err = errno;
      }
    }
  }
  if (err != EEXIST) return err;
  if (!replace || output_target(name) != OutputTarget::kRegular) return EEXIST;
  if (::rename(temp, name) != 0) return errno;
  out->temp.clear();
  return 0;
}

void discard_output(OutputFile* out) {
  if (out->fd >= 0) ::close(out->fd);
  out->fd = -1;
  if (!out->temp.empty()) ::unlink(out->temp.c_str());
  out->temp.clear();
}

}  // namespace vk::platform
