// Helpers of the IPE, WMF, EMF and PLY tests: those of the vector-output
// tests (a scratch folder with a fixed clock, files read whole, the
// independent readers) and the little-endian fields of the metafiles.
#pragma once

#include <cstdint>
#include <string>

#include "device/driver.h"
#include "device/primitives.h"
#include "vector/vector_support.h"

namespace vk::test {

inline unsigned u16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
inline std::int32_t s16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }
inline std::uint32_t u32(const std::string& b, std::size_t at) {
  return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
inline std::int32_t s32(const std::string& b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }

using PlotFilesTest = PlotFileTest;

}  // namespace vk::test
