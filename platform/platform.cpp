// platform.cpp: the host services of platform.h on Linux.
#include "platform/platform.h"

#include "platform/install_dir.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace vk::platform {
namespace {

// Process-wide by nature: the lock guards what contexts share, and the hooks
// belong to the host program, not to a plot.
std::recursive_mutex g_lock;
std::atomic<bool> g_lock_live{false};
std::atomic<ExitHook> g_exit_hook{nullptr};
std::atomic<MessageBoxSink> g_box_sink{nullptr};
std::atomic<ClockHook> g_clock{nullptr};

std::string store_path() {
  if (const char* p = std::getenv("VELKOR_REGISTRY"); p && *p) return p;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/velkor/registry";
}

// The store is a few dozen short lines: what is longer is not ours.
constexpr std::size_t kStoreLineMost = 4096;
constexpr std::size_t kStoreMost = std::size_t{1} << 20;

// The lines of the store file, without their line ends; none when the file
// is missing or is no regular file. Read bounded: a line longer than
// kStoreLineMost is skipped, and reading stops after kStoreMost bytes
// (*whole then false).
std::vector<std::string> store_lines(const std::string& path, bool* whole = nullptr) {
  std::vector<std::string> lines;
  if (whole) *whole = true;
  std::FILE* f = open_regular(path.c_str(), "r");
  if (!f) return lines;
  std::string line;
  bool too_long = false;
  std::size_t read = 0;
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (++read > kStoreMost) {
      if (whole) *whole = false;
      too_long = true;
      break;
    }
    if (c != '\n') {
      if (line.size() < kStoreLineMost) line += static_cast<char>(c);
      else too_long = true;
      continue;
    }
    if (!too_long) lines.push_back(line);
    line.clear();
    too_long = false;
  }
  if (!line.empty() && !too_long) lines.push_back(line);
  std::fclose(f);
  return lines;
}

}  // namespace

void lock_create() { g_lock_live = true; }
void lock_destroy() { g_lock_live = false; }
void lock_enter() { g_lock.lock(); }
void lock_leave() { g_lock.unlock(); }

std::uint64_t thread_id() {
  // A thread-local address is unique among the threads that live now.
  static thread_local char marker;
  return reinterpret_cast<std::uintptr_t>(&marker);
}

void set_exit_hook(ExitHook hook) { g_exit_hook = hook; }

void exit_process(int status) {
  std::fflush(stdout);
  if (ExitHook hook = g_exit_hook.load()) hook(status);
  std::exit(status);
}

void set_message_box_sink(MessageBoxSink sink) { g_box_sink = sink; }

int message_box(const char* text, const char* title, int style) {
  if (MessageBoxSink sink = g_box_sink.load()) return sink(text, title, style);
  std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
  return 1;
}

void set_clock(ClockHook hook) { g_clock = hook; }

LocalTime local_time() {
  if (ClockHook hook = g_clock.load()) return hook();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool store_read(const char* section, const char* key, std::string& value) {
  std::string current;
  for (const std::string& line : store_lines(store_path())) {
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos || current != section) continue;
    if (line.compare(0, eq, key) == 0 && eq == std::strlen(key)) {
      value = line.substr(eq + 1);
      return true;
    }
  }
  return false;
}

bool store_write(const char* section, const char* key, const char* value) {
  const std::string path = store_path();
  bool whole = true;
  const std::vector<std::string> lines = store_lines(path, &whole);
  // A file larger than any store is left as it is.
  if (!whole) return false;
  const std::string head = std::string("[") + section + "]";
  const std::string entry = std::string(key) + "=" + value;
  bool in_section = false, done = false;
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (!line.empty() && line.front() == '[') {
      if (in_section && !done) { out.push_back(entry); done = true; }
      in_section = (line == head);
    } else if (in_section && line.rfind(std::string(key) + "=", 0) == 0) {
      if (!done) { out.push_back(entry); done = true; }
      continue;
    }
    out.push_back(line);
  }
  if (!done) {
    if (!in_section) out.push_back(head);
    out.push_back(entry);
  }
  auto slash = path.rfind('/');
  if (slash != std::string::npos) {
    std::string dir = path.substr(0, slash);
    for (size_t i = 1; i <= dir.size(); ++i)
      if (i == dir.size() || dir[i] == '/') (void)::mkdir(dir.substr(0, i).c_str(), 0755);
  }
  std::ofstream f(path, std::ios::trunc);
  if (!f) return false;
  for (const auto& line : out) f << line << '\n';
  return static_cast<bool>(f);
}

const char* default_install_dir() {
  // Found once: the library's file does not move while it is loaded.
  static const std::string dir = find_install_dir(reinterpret_cast<const void*>(&default_install_dir));
  return dir.c_str();
}

}  // namespace vk::platform
