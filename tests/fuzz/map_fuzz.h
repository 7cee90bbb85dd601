// map_fuzz.h: what the map file harnesses share: a receiver that traps on
// a point outside the range a reader promises or on unbalanced polygons,
// and the input as a file for the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "plot2d/map_data.h"

namespace vk::fuzz {

class CheckingReceiver : public MapReceiver {
 public:
  CheckingReceiver(float lon_min, float lon_max) : lon_min_(lon_min), lon_max_(lon_max) {}
  long points = 0;
  int open = 0;
  void begin(int, int level, int, float) override {
    if (open != 0 || level < 0 || level > 255) __builtin_trap();
    ++open;
  }
  void point(float lon, float lat, bool) override {
    if (open != 1 || !(lon >= lon_min_ && lon <= lon_max_ && lat >= -90.0f && lat <= 90.0f)) __builtin_trap();
    ++points;
  }
  void end() override {
    if (open != 1) __builtin_trap();
    --open;
  }

 private:
  float lon_min_, lon_max_;
};

// The input as a temporary file, read from its start; null when none can
// be made.
inline std::FILE* input_file(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::tmpfile();
  if (!f) return nullptr;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::rewind(f);
  return f;
}

}  // namespace vk::fuzz
