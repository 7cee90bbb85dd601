// harness.h: what the fuzz harnesses share: a scratch folder that is the
// working folder, the input written there as a file, and a fresh plot
// context for each input.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "velorc.h"

namespace vk::fuzz {

// Folders that everyone may write into.
constexpr const char* kSharedFolders[] = {"/tmp", "/var/tmp", "/dev/shm", "/run/lock"};

inline bool below(const std::string& path, const char* folder) {
  const std::size_t n = std::strlen(folder);
  return path.compare(0, n, folder) == 0 && (path.size() == n || path[n] == '/');
}

// Confines a harness that runs scripts. Started as root, it gives itself
// fresh empty folders in place of those everyone may write into (a private
// mount namespace, gone with the process), keeps in them the folders its
// command line names (corpus, artifacts, dictionary), and goes on as the
// unprivileged user 65534: whatever names an input uses, the files it
// writes stay in places that vanish with the harness. Folders it must write
// into (a corpus that grows, artifacts) must be writable by that user.
inline void confine(int argc, char** argv) {
  if (geteuid() != 0) return;
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) std::abort();
  std::vector<std::pair<int, std::string>> kept;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg[0] == '-') {
      const std::size_t eq = arg.find('=');
      if (eq == std::string::npos) continue;
      arg = arg.substr(eq + 1);
    }
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(arg, ec);
    if (ec) continue;
    if (!std::filesystem::is_directory(path, ec)) path = path.parent_path();
    path = std::filesystem::weakly_canonical(path, ec);
    if (ec) continue;
    bool shared = false;
    for (const char* folder : kSharedFolders) shared = shared || below(path.string(), folder);
    if (!shared) continue;
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) kept.emplace_back(fd, path.string());
  }
  for (const char* folder : kSharedFolders) {
    struct stat st;
    if (stat(folder, &st) == 0 && S_ISDIR(st.st_mode) &&
        mount("velkor_fuzz", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=256m,mode=1777") != 0)
      std::abort();
  }
  for (const auto& [fd, path] : kept) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    if (mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) std::abort();
    ::close(fd);
  }
  if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) std::abort();
}

// The scratch folder, made on first use and left as the working folder.
inline const std::string& scratch() {
  static const std::string dir = [] {
    char buf[] = "/tmp/velkor_fuzz_XXXXXX";
    if (!mkdtemp(buf)) std::abort();
    if (chdir(buf) != 0) std::abort();
    setenv("VELKOR_HEADLESS", "1", 1);
    // Nothing may wait for a keyboard.
    if (!std::freopen("/dev/null", "r", stdin)) std::abort();
    static char made[sizeof buf];
    std::memcpy(made, buf, sizeof buf);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return std::string(buf);
  }();
  return dir;
}

// Removes what the last input left in the scratch folder.
inline void clear_scratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(scratch(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

// Writes the input as the file name in the scratch folder.
inline void write_input(const char* name, const std::uint8_t* data, std::size_t size) {
  scratch();
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

// Ends a plot left open and drops the calling thread's context, so the next routine starts from a
// new one.
inline void drop_context() {
  if (PlotContext* ctx = qqcurctx()) {
    if (ctx->level > 0) velfin();
    ctx->level = 0;
    delglb();
  }
}

// A new plot on a small page of the memory raster (image format as imgfmt).
inline void open_raster(const char* format = "INDEX") {
  drop_context();
  metafl("VIRT");
  PlotContext* ctx = qqctxany("fuzz");
  ctx->window_mode = 2;
  ctx->window_width = 160;
  ctx->window_height = 120;
  imgfmt(format);
  velini();
}

}  // namespace vk::fuzz
