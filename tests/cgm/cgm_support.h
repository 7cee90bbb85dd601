// cgm_support.h: CGM files as the tests build and take them apart, with a
// walker of their own that knows the binary encoding and nothing of the
// library's writer.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vk::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& name, const Bytes& b) {
  std::ofstream f(name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void add(Bytes& b, std::initializer_list<int> v) {
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
}
inline void add_word(Bytes& b, int v) { add(b, {(v >> 8) & 0xFF, v & 0xFF}); }
// A string parameter of the long form: length n + 1, count n, characters,
// a zero byte to make the length even.
inline void add_string(Bytes& b, const std::string& s) {
  const int n = static_cast<int>(s.size());
  add_word(b, n + 1);
  b.push_back(static_cast<std::uint8_t>(n));
  b.insert(b.end(), s.begin(), s.end());
  if (n % 2 == 0) b.push_back(0);
}
// A POLYLINE element of the long form.
inline void add_polyline(Bytes& b, std::initializer_list<std::pair<int, int>> pts) {
  add(b, {0x40, 0x3F});
  add_word(b, 4 * static_cast<int>(pts.size()));
  for (auto [x, y] : pts) {
    add_word(b, x);
    add_word(b, y);
  }
}

struct CgmElement {
  int cls, id;
  Bytes param;
  std::vector<std::pair<int, int>> points() const {  // signed 16-bit pairs
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i + 4 <= param.size(); i += 4)
      out.emplace_back(static_cast<std::int16_t>(param[i] << 8 | param[i + 1]),
                       static_cast<std::int16_t>(param[i + 2] << 8 | param[i + 3]));
    return out;
  }
};

// The elements up to and including END METAFILE; an element that runs past
// the end of the bytes ends the list.
inline std::vector<CgmElement> cgm_elements(const Bytes& b) {
  std::vector<CgmElement> out;
  std::size_t i = 0;
  while (i + 2 <= b.size()) {
    const int head = b[i] << 8 | b[i + 1];
    i += 2;
    std::size_t len = head & 0x1F;
    if (len == 31) {
      if (i + 2 > b.size()) break;
      len = (b[i] << 8 | b[i + 1]) & 0x7FFF;
      i += 2;
    }
    if (i + len > b.size()) break;
    CgmElement e{head >> 12, (head >> 5) & 0x7F, Bytes(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i + len))};
    out.push_back(e);
    i += len + (len & 1);
    if (e.cls == 0 && e.id == 2) break;
  }
  return out;
}

}  // namespace vk::test
