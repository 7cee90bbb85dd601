// support.h: what the contour tests share: grids written for the contourpy
// oracle (tests/contour/contourpy_oracle.py, run on Debian's python3), its
// lines and band areas read back, and lines compared as point sequences.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_command.h"

namespace vk::test {

using Line = std::vector<std::pair<double, double>>;

struct Grid {
  std::vector<float> x, y, z;  // z[i * ny + j]
  int nx() const { return static_cast<int>(x.size()); }
  int ny() const { return static_cast<int>(y.size()); }
};

// A grid of nx by ny points over [x0, x1] x [y0, y1] with values f(x, y).
template <class F>
Grid make_grid(int nx, int ny, float x0, float x1, float y0, float y1, F f) {
  Grid g;
  for (int i = 0; i < nx; ++i) g.x.push_back(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx - 1));
  for (int j = 0; j < ny; ++j) g.y.push_back(y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(ny - 1));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) g.z.push_back(static_cast<float>(f(g.x[i], g.y[j])));
  return g;
}

// Values in [0, 1) from a fixed linear congruential sequence.
inline Grid random_grid(int nx, int ny, std::uint32_t seed) {
  return make_grid(nx, ny, 0, static_cast<float>(nx - 1), 0, static_cast<float>(ny - 1), [&](float, float) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  });
}

inline std::string write_grid(const Grid& g, const std::string& path) {
  std::ofstream f(path);
  f.precision(9);
  f << g.nx() << " " << g.ny() << "\n";
  for (float v : g.x) f << v << " ";
  f << "\n";
  for (float v : g.y) f << v << " ";
  f << "\n";
  for (float v : g.z) f << v << "\n";
  return path;
}

inline std::string oracle(const std::string& mode, const std::string& grid, const std::vector<float>& levels) {
  std::string command = "/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/contour/contourpy_oracle.py") + " " +
                        mode + " " + quoted(grid);
  char buf[32];
  for (float l : levels) {
    std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(l));
    command += buf;
  }
  const CommandResult run = run_command(command, Stderr::merged);
  EXPECT_EQ(run.status, 0) << run.output;
  return run.output;
}

// contourpy's lines of one level.
inline std::vector<Line> oracle_lines(const std::string& grid, float level) {
  std::istringstream in(oracle("lines", grid, {level}));
  std::string word;
  double l;
  int n = 0;
  in >> word >> l >> n;
  std::vector<Line> out;
  for (int k = 0; k < n; ++k) {
    int count = 0;
    in >> word >> count;
    Line line;
    for (int p = 0; p < count; ++p) {
      double x, y;
      in >> x >> y;
      line.emplace_back(x, y);
    }
    out.push_back(line);
  }
  return out;
}

// contourpy's band areas, from below the lowest level up.
inline std::vector<double> oracle_areas(const std::string& grid, const std::vector<float>& levels) {
  std::istringstream in(oracle("areas", grid, levels));
  std::vector<double> out;
  std::string word;
  int k;
  double a;
  while (in >> word >> k >> a) out.push_back(a);
  return out;
}

// Two lines are the same when they have the same points within tol, in the
// same or the reverse order; a closed line may start anywhere.
inline bool same_line(const Line& a, const Line& b, double tol) {
  if (a.size() != b.size() || a.empty()) return false;
  const std::size_t n = a.size();
  auto near = [&](const std::pair<double, double>& p, const std::pair<double, double>& q) {
    return std::fabs(p.first - q.first) <= tol && std::fabs(p.second - q.second) <= tol;
  };
  const bool closed = near(a.front(), a.back()) && near(b.front(), b.back()) && n > 2;
  const std::size_t m = closed ? n - 1 : n;
  for (int dir = 0; dir < 2; ++dir) {
    for (std::size_t shift = 0; shift < (closed ? m : 1); ++shift) {
      bool all = true;
      for (std::size_t k = 0; k < m && all; ++k) {
        std::size_t idx;
        if (closed) idx = dir == 0 ? (shift + k) % m : (shift + m - k) % m;
        else idx = dir == 0 ? k : n - 1 - k;
        all = near(a[k], b[idx]);
      }
      if (all) return true;
    }
  }
  return false;
}

// Every line of ours matches one line of theirs, and the counts agree.
inline std::string compare_lines(const std::vector<Line>& ours, const std::vector<Line>& theirs, double tol) {
  if (ours.size() != theirs.size())
    return "lines: " + std::to_string(ours.size()) + " against " + std::to_string(theirs.size());
  std::vector<bool> taken(theirs.size(), false);
  for (std::size_t k = 0; k < ours.size(); ++k) {
    bool found = false;
    for (std::size_t t = 0; t < theirs.size() && !found; ++t)
      if (!taken[t] && same_line(ours[k], theirs[t], tol)) taken[t] = found = true;
    if (!found) return "line " + std::to_string(k) + " of " + std::to_string(ours[k].size()) + " points unmatched";
  }
  return "";
}

// Signed area of a polygon (shoelace).
inline double polygon_area(const std::vector<std::pair<float, float>>& p) {
  double a = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& u = p[k];
    const auto& v = p[(k + 1) % p.size()];
    a += static_cast<double>(u.first) * v.second - static_cast<double>(v.first) * u.second;
  }
  return a / 2;
}

}  // namespace vk::test
