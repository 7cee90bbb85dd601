// images_support.h: helpers of the image-reader tests: the fixture files,
// PIL's decoding of them (the independent oracle), and byte-level copies
// for damaged variants.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "device/records.h"
#include "raster/image_memory.h"
#include "raster/raster.h"
#include "support/fresh_context.h"
#include "support/run_command.h"

namespace vk::test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline const fs::path kCorpus = fs::path(VELKOR_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
inline const fs::path kImageTests = fs::path(VELKOR_SOURCE_DIR) / "tests" / "images";

inline Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<fs::path> fixtures(const char* kind) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kCorpus / kind)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline Bytes from_hex(const std::string& hex) {
  Bytes b(hex.size() / 2);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return b;
}

// What PIL decodes a file to, with the readers' conversions applied.
struct Expected {
  int width = 0, height = 0;
  Bytes rgb;
  Bytes alpha;  // empty: no alpha kept
};

inline Expected pil_pixels(const fs::path& file) {
  const CommandResult run =
      run_command("/usr/bin/python3 " + quoted(kImageTests / "pil_pixels.py") + " " + quoted(file));
  Expected e;
  EXPECT_EQ(run.status, 0) << "PIL could not decode " << file;
  std::istringstream in(run.output);
  std::string rgb, alpha;
  in >> e.width >> e.height >> rgb >> alpha;
  e.rgb = from_hex(rgb);
  if (alpha != "-") e.alpha = from_hex(alpha);
  return e;
}

// A damaged copy of a fixture: the edit made to its bytes, and the status
// its reader gives in memory mode (0: the image is read all the same).
// readers_test.cpp runs every table of them (the suite Damaged).
struct Damage {
  const char* name;
  const char* file;  // below the corpus folder
  void (*edit)(Bytes&);
  int status;
};

class Damaged : public FreshContext, public ::testing::WithParamInterface<Damage> {};

inline std::string damage_name(const ::testing::TestParamInfo<Damage>& info) { return info.param.name; }

// A context at level 1 on which the readers run in memory mode.
inline PlotContext* reader_context() {
  PlotContext* ctx = qqgetctx(0, 3, "test");
  ctx->level = 1;
  return ctx;
}

// A reader context whose device is a raster of width x height pixels, to
// which the readers send their rows directly; null when it cannot be made.
// qqrfree(ctx) ends it.
inline PlotContext* raster_context(int width, int height) {
  PlotContext* ctx = reader_context();
  ctx->device_number = 604;
  if (!qqwalloc(ctx) || qqrinit(ctx, 2969, 2099, &width, &height, true, 0, 1) != 0) return nullptr;
  return ctx;
}

}  // namespace vk::test
