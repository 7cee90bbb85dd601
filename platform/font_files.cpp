// font_files.cpp: find_system_font through fontconfig's fc-list, started
// without a command processor; its output is read up to a bound.
#include "platform/font_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

extern char** environ;

namespace vk::platform {
namespace {

constexpr const char* kFcList = "/usr/bin/fc-list";
constexpr std::size_t kMaxListing = std::size_t{8} << 20;

// The installed TrueType fonts, one "file<TAB>families<TAB>styles" line
// each; empty when fc-list cannot run.
std::string list_fonts() {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the copy that adddup2 makes on
  // descriptor 1 stays open there.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The arguments go to the program as they stand, with no shell to interpret the braces and
  // percent signs.
  const char* const argv[] = {"fc-list", "--format", "%{file}\t%{family}\t%{style}\n", ":fontformat=TrueType",
                              nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, kFcList, &actions, nullptr, const_cast<char* const*>(argv), environ);
  // The parent's write end is closed next, before reading: while it was open, read would not
  // report the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  if (started == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Past the bound the output is still read but dropped, so that the child does not block on a
      // full pipe. The test comes before the append, so the text may pass the bound by less than
      // one buffer.
      if (out.size() < kMaxListing) out.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    // The child is waited for so that it does not stay behind as a zombie; a signal only repeats
    // the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(fds[0]);
  return out;
}

// Compares whole parts and ignores case: "sans" is found in "Serif,Sans" but not in "Sans Light".
bool names_one_of(const std::string& list, const char* name) {
  std::stringstream parts(list);
  std::string part;
  while (std::getline(parts, part, ','))
    if (strcasecmp(part.c_str(), name) == 0) return true;
  return false;
}

}  // namespace

bool find_system_font(const char* name, std::string* path) {
  if (!name || !*name) return false;
  return pick_listed_font(list_fonts(), name, path);
}

// A match on the file name, with or without ".ttf", ends the search at once. A match on the family
// is only remembered, since a later line may still match by file name.
bool pick_listed_font(const std::string& listing, const char* name, std::string* path) {
  if (!name || !*name) return false;
  std::stringstream lines(listing);
  std::string line, by_family;
  bool family_regular = false;
  const std::string with_ttf = std::string(name) + ".ttf";
  while (std::getline(lines, line)) {
    const std::size_t t1 = line.find('\t');
    // A line without a first tab carries npos on, so one test drops lines that lack either tab.
    const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    const std::string file = line.substr(0, t1);
    const std::size_t slash = file.rfind('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    if (strcasecmp(base.c_str(), name) == 0 || strcasecmp(base.c_str(), with_ttf.c_str()) == 0) {
      *path = file;
      return true;
    }
    if (names_one_of(line.substr(t1 + 1, t2 - t1 - 1), name)) {
      const std::string styles = line.substr(t2 + 1);
      const bool regular = names_one_of(styles, "Regular") || names_one_of(styles, "Book");
      // The first family match is kept until a regular style turns up: after Bold, a Regular
      // replaces it, and a later Book does not.
      if (by_family.empty() || (regular && !family_regular)) {
        by_family = file;
        family_regular = regular;
      }
    }
  }
  if (by_family.empty()) return false;
  *path = by_family;
  return true;
}

}  // namespace vk::platform
