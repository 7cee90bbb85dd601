// files_test.cpp: eight threads, each writing its own plot to every file
// device at once, give the same files as the same plots written one after
// another. Names follow the order in which the threads reach the file
// system, so files are matched by their content (Java plots by their
// content besides the class name, which is the file name).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "velorc.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

constexpr int kThreads = 8;
const char* const kDevices[] = {"GKSV", "HPGL", "POST", "EPS", "PS", "PDF", "SVG",
                                "JAVA", "TIFF", "PNG", "PPM", "BMP", "GIF"};

platform::LocalTime fixed_clock() { return {2026, 3, 4, 5, 6, 7}; }

// Plot number k: its own curve, colour and text, so that every plot
// differs from the others.
void plot(int k, const char* device) {
  metafl(device);
  page(2000, 1500);
  velini();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  float x[20], y[20];
  for (int i = 0; i < 20; ++i) x[i] = i * 0.5f, y[i] = static_cast<float>((i * (k + 3)) % 11);
  color(k % 2 ? "RED" : "BLUE");
  curve(x, y, 20);
  if (std::strcmp(device, "PDF") == 0 || std::strcmp(device, "PS") == 0 || std::strcmp(device, "SVG") == 0) {
    // Drawing for many content streams, which the PDF writer compresses on
    // threads of its own, and for PostScript and SVG files of many blocks.
    std::vector<float> px(100000), py(100000);
    for (int i = 0; i < 100000; ++i) px[i] = i * 1e-4f, py[i] = 5 + 4 * std::sin(i * 0.01f * (k + 1));
    curve(px.data(), py.data(), 100000);
  }
  char text[32];
  std::snprintf(text, sizeof text, "plot %d", k);
  messag(text, 300, 300);
  endgrf();
  velfin();
}

// The contents of the files in a folder, by extension.
std::map<std::string, std::multiset<std::string>> contents(const fs::path& dir) {
  std::map<std::string, std::multiset<std::string>> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string bytes;
    if (FILE* f = std::fopen(e.path().c_str(), "rb")) {
      char buf[8192];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
      std::fclose(f);
    }
    // A Java plot is a class named after its file: the one line that
    // follows the name.
    if (e.path().extension() == ".java") {
      const std::string head = "public class " + e.path().stem().string() + " ";
      if (const std::size_t at = bytes.find(head); at != std::string::npos)
        bytes.replace(at, head.size(), "public class NAME ");
    }
    out[e.path().extension().string()].insert(bytes);
  }
  return out;
}

void EightThreadsWriteTheFilesOfOneThreadBody() {
  // Messages of the threads interleave: keep them off the output.
  if (!std::freopen("/dev/null", "w", stdout)) std::exit(4);
  platform::set_clock(fixed_clock);
  char buf[] = "/tmp/velkor_threads_XXXXXX";
  if (!mkdtemp(buf)) std::exit(4);
  const fs::path root = buf;
  fs::create_directory(root / "parallel");
  fs::create_directory(root / "serial");

  thrini(kThreads);
  if (chdir((root / "parallel").c_str()) != 0) std::exit(4);
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k)
    threads.emplace_back([k] {
      for (const char* device : kDevices) plot(k, device);
      delglb();
    });
  for (std::thread& t : threads) t.join();

  if (chdir((root / "serial").c_str()) != 0) std::exit(4);
  std::thread([] {
    for (int k = 0; k < kThreads; ++k)
      for (const char* device : kDevices) plot(k, device);
    delglb();
  }).join();
  qqthrfin();

  const auto parallel = contents(root / "parallel");
  const auto serial = contents(root / "serial");
  bool same = parallel == serial && serial.size() == std::size(kDevices);  // one extension each
  for (const auto& [ext, files] : serial) same = same && files.size() == kThreads;
  fs::remove_all(root);
  std::exit(same ? 0 : 3);
}

TEST(ThreadsDeathTest, EightThreadsWriteTheFilesOfOneThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(EightThreadsWriteTheFilesOfOneThreadBody(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vk
