// font_support.h: what the font tests share: the real fonts of the
// system's packages, a file's bytes, and a small TrueType font built to
// order (glyphs given as contours or components) for the cases real fonts
// do not show.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vk::test {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kLiberationSerif = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A TrueType font assembled from glyph records: character code k of
// `codes` maps to glyph `glyphs_of[k]` through one format-4 segment per
// code (idDelta), and loca is in the long form.
struct FontBuilder {
  std::vector<std::vector<std::uint8_t>> glyphs;  // glyph records, glyph 0 first
  std::vector<std::pair<int, int>> map;           // character code, glyph index
  int declared_glyphs = -1;                       // numGlyphs when not the record count
  int head_length = 54, maxp_length = 32;
  bool with_glyf = true;

  static void put16(std::vector<std::uint8_t>& v, int x) {
    v.push_back(static_cast<std::uint8_t>((x >> 8) & 255));
    v.push_back(static_cast<std::uint8_t>(x & 255));
  }
  static void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, static_cast<int>(x >> 16));
    put16(v, static_cast<int>(x & 0xFFFF));
  }

  // A simple glyph of on-curve (flag 1) and off-curve (0) points, given
  // per contour, with an int16 delta for every coordinate.
  static std::vector<std::uint8_t> simple(const std::vector<std::vector<std::array<int, 3>>>& contours,
                                          int y_max) {
    std::vector<std::uint8_t> g;
    put16(g, static_cast<int>(contours.size()));
    put16(g, 0), put16(g, 0), put16(g, 1000), put16(g, y_max);
    int end = -1;
    for (const auto& c : contours) put16(g, end += static_cast<int>(c.size()));
    put16(g, 0);  // no instructions
    for (const auto& c : contours)
      for (const auto& p : c) g.push_back(static_cast<std::uint8_t>(p[2] ? 1 : 0));
    for (int axis = 0; axis < 2; ++axis) {
      int last = 0;
      for (const auto& c : contours)
        for (const auto& p : c) put16(g, p[axis] - last), last = p[axis];
    }
    return g;
  }

  // A composite glyph of components (glyph, dx, dy, scale x, scale y; a
  // scale of 1 for both writes no transform).
  static std::vector<std::uint8_t> composite(const std::vector<std::array<float, 5>>& parts) {
    std::vector<std::uint8_t> g;
    put16(g, -1);
    put16(g, 0), put16(g, 0), put16(g, 1000), put16(g, 1000);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const auto& p = parts[i];
      const bool scaled = p[3] != 1 || p[4] != 1;
      int flags = 1 | 2 | (i + 1 < parts.size() ? 32 : 0) | (scaled ? 64 : 0);
      put16(g, flags);
      put16(g, static_cast<int>(p[0]));
      put16(g, static_cast<int>(p[1]));
      put16(g, static_cast<int>(p[2]));
      if (scaled) put16(g, static_cast<int>(p[3] * 16384)), put16(g, static_cast<int>(p[4] * 16384));
    }
    return g;
  }

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> glyf, loca;
    for (const auto& g : glyphs) {
      put32(loca, static_cast<std::uint32_t>(glyf.size()));
      glyf.insert(glyf.end(), g.begin(), g.end());
      while (glyf.size() % 4) glyf.push_back(0);
    }
    put32(loca, static_cast<std::uint32_t>(glyf.size()));
    std::vector<std::uint8_t> head(static_cast<std::size_t>(head_length), 0);
    if (head_length >= 52) head[50] = 0, head[51] = 1;  // long loca
    std::vector<std::uint8_t> maxp(static_cast<std::size_t>(maxp_length), 0);
    const int count = declared_glyphs >= 0 ? declared_glyphs : static_cast<int>(glyphs.size());
    if (maxp_length >= 6) maxp[4] = static_cast<std::uint8_t>(count >> 8), maxp[5] = static_cast<std::uint8_t>(count);
    // cmap: one segment per mapped code, and the closing 0xFFFF segment.
    std::vector<std::uint8_t> sub;
    const int seg = static_cast<int>(map.size()) + 1;
    put16(sub, 4), put16(sub, 16 + 8 * seg), put16(sub, 0), put16(sub, 2 * seg), put16(sub, 0), put16(sub, 0),
        put16(sub, 0);
    for (const auto& [code, glyph] : map) put16(sub, code);
    put16(sub, 0xFFFF);
    put16(sub, 0);
    for (const auto& [code, glyph] : map) put16(sub, code);
    put16(sub, 0xFFFF);
    for (const auto& [code, glyph] : map) put16(sub, (glyph - code) & 0xFFFF);
    put16(sub, 1);
    for (int k = 0; k < seg; ++k) put16(sub, 0);
    std::vector<std::uint8_t> cmap;
    put16(cmap, 0), put16(cmap, 1), put16(cmap, 3), put16(cmap, 1), put32(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    std::vector<std::pair<const char*, const std::vector<std::uint8_t>*>> tables = {
        {"cmap", &cmap}, {"head", &head}, {"loca", &loca}, {"maxp", &maxp}};
    if (with_glyf) tables.push_back({"glyf", &glyf});
    std::vector<std::uint8_t> out;
    put32(out, 0x00010000);
    put16(out, static_cast<int>(tables.size())), put16(out, 0), put16(out, 0), put16(out, 0);
    std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(tables.size());
    for (const auto& [tag, data] : tables) {
      out.insert(out.end(), tag, tag + 4);
      put32(out, 0);
      put32(out, offset);
      put32(out, static_cast<std::uint32_t>(data->size()));
      offset += static_cast<std::uint32_t>((data->size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
      out.insert(out.end(), data->begin(), data->end());
      while (out.size() % 4) out.push_back(0);
    }
    return out;
  }
};

}  // namespace vk::test
