// bench_number_check: the long comparison of the numbers the PostScript and
// SVG writers write in place (qqputfix2, qqputint) with std::to_chars and
// with OpText, over every 32-bit float and every 32-bit integer (about a
// minute on three threads; the tests check millions of chosen values).
//   usage: bench_number_check [THREADS]
#include <algorithm>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "device/pathemit.h"

namespace {

// The text the writers promise for a value with two decimals: to_chars's,
// values beyond 1e12 held there, others than finite ones written as 0, no
// sign on a value that rounds to zero.
std::string_view reference(char* buf, double v) {
  if (!std::isfinite(v)) v = 0;
  v = std::fmax(-1e12, std::fmin(1e12, v));
  const auto r = std::to_chars(buf, buf + 64, v, std::chars_format::fixed, 2);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string_view::npos) s.remove_prefix(1);
  return s;
}

struct Range {
  std::uint64_t begin, end;
  long bad = 0;
};

void floats(Range& r) {
  for (std::uint64_t bits = r.begin; bits < r.end; ++bits) {
    const auto b = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    char want[64], got[32];
    const std::string_view w = reference(want, f);
    const std::string_view g(got, static_cast<std::size_t>(vk::qqputfix2(got, f)));
    vk::OpText t;
    t.fix(f, 2);
    if (w != g || w != std::string_view(t.data(), static_cast<std::size_t>(t.size()))) {
      if (r.bad++ < 10) std::printf("float %a: %.*s, expected %.*s\n", static_cast<double>(f), static_cast<int>(g.size()), g.data(), static_cast<int>(w.size()), w.data());
    }
  }
}

void integers(Range& r) {
  for (std::uint64_t bits = r.begin; bits < r.end; ++bits) {
    const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    char want[16], got[32];
    const auto e = std::to_chars(want, want + sizeof want, v);
    const int n = vk::qqputint(got, v);
    if (std::string_view(want, static_cast<std::size_t>(e.ptr - want)) != std::string_view(got, static_cast<std::size_t>(n))) {
      if (r.bad++ < 10) std::printf("integer %d: %.*s\n", v, n, got);
    }
  }
}

long run(void (*check)(Range&), int threads) {
  constexpr std::uint64_t kAll = std::uint64_t{1} << 32;
  std::vector<Range> parts;
  for (int i = 0; i < threads; ++i) parts.push_back({kAll * i / threads, kAll * (i + 1) / threads});
  std::vector<std::thread> pool;
  for (Range& p : parts) pool.emplace_back(check, std::ref(p));
  long bad = 0;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    pool[i].join();
    bad += parts[i].bad;
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const long bad_floats = run(floats, threads);
  std::printf("every float with two decimals: %ld differ\n", bad_floats);
  const long bad_integers = run(integers, threads);
  std::printf("every 32-bit integer: %ld differ\n", bad_integers);
  return bad_floats == 0 && bad_integers == 0 ? 0 : 1;
}
