// ink_mask.h: pictures reduced to their ink, for tests that compare what
// two devices or two renderers drew: a binary PGM read, the ink cut to its
// rectangle, turned, reduced to a coarse grid, and the share of one's ink
// that the other lacks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vk::test {

struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> ink;  // rows from the top
  bool at(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

// A binary PGM (P5, 8 bits) as written by the renderers.
inline bool read_pgm(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* grey) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != "P5") return false;
  int values[3], n = 0;
  while (n < 3 && in) {
    in >> std::ws;
    if (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      continue;
    }
    in >> values[n++];
  }
  if (n < 3 || values[0] < 1 || values[1] < 1 || values[2] != 255) return false;
  in.get();
  *width = values[0];
  *height = values[1];
  grey->resize(static_cast<std::size_t>(*width) * *height);
  in.read(reinterpret_cast<char*>(grey->data()), static_cast<std::streamsize>(grey->size()));
  return static_cast<std::size_t>(in.gcount()) == grey->size();
}

// Ink: pixels far from the most common grey (the background), cut to the
// smallest rectangle that holds them.
inline Mask ink_of(int width, int height, const std::vector<std::uint8_t>& grey) {
  std::vector<long> histogram(256);
  for (std::uint8_t v : grey) ++histogram[v];
  int background = 0;
  for (int v = 1; v < 256; ++v)
    if (histogram[v] > histogram[background]) background = v;
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  auto inked = [&](int x, int y) { return std::abs(grey[static_cast<std::size_t>(y) * width + x] - background) > 64; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inked(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  Mask m;
  if (x1 < 0) return m;
  m.width = x1 - x0 + 1;
  m.height = y1 - y0 + 1;
  m.ink.resize(static_cast<std::size_t>(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) m.ink[static_cast<std::size_t>(y) * m.width + x] = inked(x0 + x, y0 + y);
  return m;
}

// The mask turned a quarter: clockwise or counter-clockwise.
inline Mask turned(const Mask& m, bool clockwise) {
  Mask t;
  t.width = m.height;
  t.height = m.width;
  t.ink.resize(m.ink.size());
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      t.ink[static_cast<std::size_t>(y) * t.width + x] =
          clockwise ? m.at(y, m.height - 1 - x) : m.at(m.width - 1 - y, x);
  return t;
}

// A cell of the grid has ink when any pixel in it has.
inline Mask reduced(const Mask& m, int width, int height) {
  Mask g;
  g.width = width;
  g.height = height;
  g.ink.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.at(x, y))
        g.ink[static_cast<std::size_t>(static_cast<long long>(y) * height / m.height) * width +
              static_cast<long long>(x) * width / m.width] = 1;
  return g;
}

// The share of a's ink cells with no ink of b within one cell.
inline double unmatched(const Mask& a, const Mask& b) {
  long cells = 0, lost = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.at(x, y)) continue;
      ++cells;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < b.width && v < b.height && b.at(u, v);
        }
      lost += !near;
    }
  return cells ? static_cast<double>(lost) / cells : 1.0;
}

}  // namespace vk::test
