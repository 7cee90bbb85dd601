// bench_text: nanoseconds per glyph for 10,000 texts of 50 characters in the
// stroke font complx and in the outline font helve with its glyphs filled,
// drawn to a device that only counts what it gets. The peer measured in the
// same run is nlmess over the same texts: the text core without drawing.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "pen/pen.h"
#include "velorc.h"

namespace {

std::uint64_t g_lines = 0;

void count_line(vk::PlotContext*, float, float, int) { ++g_lines; }

constexpr vk::DeviceDriver kCounting = {.name = "counting", .line = count_line};

constexpr int kTexts = 10000;
constexpr int kLength = 50;

std::vector<std::string> make_texts() {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,;:()-+=";
  const int n = 72;
  std::vector<std::string> texts(kTexts);
  std::uint32_t seed = 12345;
  for (std::string& t : texts) {
    t.resize(kLength);
    for (char& c : t) {
      seed = seed * 1664525u + 1013904223u;
      c = (seed >> 24) % 9 == 0 ? ' ' : alphabet[(seed >> 8) % n];
    }
    t.front() = 'X';
    t.back() = 'y';
  }
  return texts;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void run(const char* what, const std::vector<std::string>& texts) {
  vk::PlotContext* ctx = vk::qqcurctx();
  g_lines = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kTexts; ++i) messag(texts[i].c_str(), 100, 100 + (i % 40) * 50);
  vk::qqflush(ctx);
  const double draw = seconds_since(t0);
  long long sum = 0;
  const auto t1 = std::chrono::steady_clock::now();
  for (const std::string& t : texts) sum += nlmess(t.c_str());
  const double measure = seconds_since(t1);
  const double glyphs = static_cast<double>(kTexts) * kLength;
  std::printf("%-22s %8.1f ns/glyph  (%llu device lines; nlmess %.1f ns/glyph, drawing %.1fx measuring; %lld)\n",
              what, draw * 1e9 / glyphs, static_cast<unsigned long long>(g_lines), measure * 1e9 / glyphs,
              measure > 0 ? draw / measure : 0.0, sum);
}

}  // namespace

int main() {
  char dir[] = "/tmp/bench_text_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  metafl("GKSV");
  velini();
  vk::PlotContext* ctx = vk::qqcurctx();
  if (!ctx || ctx->level != 1) return 1;
  ctx->device_driver = &kCounting;
  const std::vector<std::string> texts = make_texts();
  height(40);
  complx();
  run("complx", texts);
  helve();
  ctx->shaded_characters = 1;  // fill the outline glyphs
  ctx->shading_factor = 1;
  run("helve, filled", texts);
  ctx->shaded_characters = 0;
  run("helve, outlines", texts);
  ctx->device_driver = nullptr;
  velfin();
  if (chdir("/tmp") == 0) std::filesystem::remove_all(dir);
  return 0;
}
