// receiver.cpp: the contour point receiver. Every point of a contour line
// passes through it in the order traced: it draws the line through the pen
// layer, cuts gaps into long straight stretches and writes the label into
// them, or, for the polygon method of the shaded contours, collects the
// lines of a level and fills the area above the level.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "contour/contour.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "text/text.h"

namespace vk {

namespace {

constexpr float kTiny = 1e-35f;
constexpr float kDegrees = 57.2957795f;

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

ContourReceiver::ContourReceiver(PlotContext* ctx, int label_mode) : ctx_(ctx), label_mode_(label_mode) {}

// The digits of a level's label: as set, or as many as the level needs.
static int label_digits(PlotContext* ctx, float level) {
  const int d = ctx->contour_label_digits;
  return d == -2 ? qqndigit(level) : d;
}

void ContourReceiver::set_level(float level) {
  level_ = level;
  state_ = kStart;
  if (label_mode_ == 0) return;
  const float h = static_cast<float>(ctx_->text_height);
  gap_ = 2 * ctx_->contour_gap * h;
  if (ctx_->contour_label_orient == 1) {
    label_len_ = h + gap_;
  } else {
    const int t = label_mode_ == 2 ? qqtxtlen(ctx_, ctx_->contour_label_text)
                                   : qqnumlen(ctx_, level, label_digits(ctx_, level));
    label_len_ = static_cast<float>(t) + gap_;
  }
}

// ---- the three states --------------------------------------------------------

void ContourReceiver::begin_line(int iB, int jB, int iA, int jA) {
  start_line();
  if (grid_) {
    lines_.emplace_back();
    Line& l = lines_.back();
    // The first edge, kept until the line is known to be open.
    l.first_edge[0] = iB, l.first_edge[1] = jB, l.first_edge[2] = iA, l.first_edge[3] = jA;
  }
}

void ContourReceiver::crossing(float x1, float y1, float z1, float x2, float y2, float z2) {
  float x, y;
  level_crossing(x1, y1, z1, x2, y2, z2, level_, &x, &y);
  if (grid_) {
    if (lines_.empty()) return;
    lines_.back().x.push_back(x);
    lines_.back().y.push_back(y);
    return;
  }
  point(x, y);
}

void ContourReceiver::end_line(bool at_border, int iB, int jB, int iA, int jA) {
  if (!grid_ || lines_.empty() || !at_border) return;
  Line& l = lines_.back();
  if (l.x.empty()) return;
  l.first_key = border_key(l.first_edge[0], l.first_edge[1], l.first_edge[2], l.first_edge[3], l.x.front(), l.y.front());
  l.last_key = border_key(iB, jB, iA, jA, l.x.back(), l.y.back());
}

void ContourReceiver::point(float x, float y) {
  float px, py;
  qqpos2pt(ctx_, x, y, &px, &py);
  if (state_ == kStart) {
    drain();
    state_ = kNext;
    active_ = false;
    acc_ = 0;
    threshold_ = 100;
    last_x_ = px, last_y_ = py;
    qqmove(ctx_, px, py);
    return;
  }
  if (label_mode_ == 0) {
    qqdraw(ctx_, px, py);
    return;
  }
  label_point(px, py);
}

void ContourReceiver::end_level() {
  state_ = kEnd;
  if (grid_) {
    fill_level();
    lines_.clear();
    return;
  }
  drain();
}

void ContourReceiver::drain() {
  for (std::size_t k = 0; k < buf_x_.size(); ++k) qqdraw(ctx_, buf_x_[k], buf_y_[k]);
  buf_x_.clear();
  buf_y_.clear();
}

// ---- labels ------------------------------------------------------------------

void ContourReceiver::label_point(float px, float py) {
  const float len = distance(px, py, last_x_, last_y_);
  if (len < 0.5f) return;
  const float dx = px - last_x_, dy = py - last_y_;
  const float dir = std::fabs(dx) <= kTiny ? 90.0f : -std::atan(dy / dx) * kDegrees;
  if (!active_) {
    acc_ += len;
    if (acc_ >= threshold_ && std::fabs(dir - dir_prev_) <= ctx_->contour_shade_angle) {
      active_ = true;
      start_x_ = last_x_, start_y_ = last_y_;
      path_ = 0;
      threshold_ = ctx_->contour_label_distance;
    } else {
      qqdraw(ctx_, px, py);
    }
  }
  dir_prev_ = dir;
  last_x_ = px, last_y_ = py;
  if (!active_) return;
  const float d = distance(px, py, start_x_, start_y_);
  buf_x_.push_back(px);
  buf_y_.push_back(py);
  const float share = ctx_->contour_mod_factor;
  if (d >= (2 * share + 1) * label_len_) {
    place_label(px, py);
    return;
  }
  path_ += len;
  if (path_ > ctx_->contour_mod_quotient * d) {
    drain();
    start_x_ = px, start_y_ = py;
    path_ = 0;
  }
}

void ContourReceiver::place_label(float px, float py) {
  const std::size_t n = buf_x_.size();
  if (n == 1) {
    qqdraw(ctx_, px, py);
    buf_x_.clear();
    buf_y_.clear();
    start_x_ = px, start_y_ = py;
    path_ = 0;
    return;
  }
  const float share = ctx_->contour_mod_factor, L = label_len_;
  std::size_t e = n - 1;
  bool drawn = false;
  std::size_t g = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const float dk = distance(buf_x_[k], buf_y_[k], start_x_, start_y_);
    if (dk < share * L) {
      qqdraw(ctx_, buf_x_[k], buf_y_[k]);
      g = k;
      drawn = true;
    } else if (dk >= (share + 1) * L) {
      e = k;
      break;
    }
  }
  const float gx = drawn ? buf_x_[g] : start_x_, gy = drawn ? buf_y_[g] : start_y_;
  const float ex = buf_x_[e], ey = buf_y_[e];
  const float c = distance(ex, ey, gx, gy);
  if (c > 0) {
    const float ux = (ex - gx) / c, uy = (ey - gy) / c;
    const float before = (c - L) / 2;
    qqdraw(ctx_, gx + before * ux, gy + before * uy);
    if (label_mode_ != 3) write_label(gx, gy, ex, ey, c);
    qqmove(ctx_, gx + (before + L) * ux, gy + (before + L) * uy);
  }
  for (std::size_t k = e; k < n; ++k) qqdraw(ctx_, buf_x_[k], buf_y_[k]);
  active_ = false;
  acc_ = 0;
  buf_x_.clear();
  buf_y_.clear();
}

void ContourReceiver::write_label(float gx, float gy, float ex, float ey, float c) {
  const float h = static_cast<float>(ctx_->text_height);
  const int digits = label_digits(ctx_, level_);
  const float t = static_cast<float>(label_mode_ == 2 ? qqtxtlen(ctx_, ctx_->contour_label_text)
                                                      : qqnumlen(ctx_, level_, digits));
  const float Dx = ex - gx, Dy = ey - gy;
  const float b = std::fabs(Dx) > kTiny ? -std::atan(Dy / Dx) : 1.5707964f;
  const float beta = b * kDegrees;
  const bool vertical = ctx_->contour_label_orient == 1;
  int angle;
  float s, off = 0, sgn = 1;
  if (!vertical) {
    angle = static_cast<int>(std::lround(beta));
    s = h;
  } else {
    if (std::fabs(Dy) < kTiny) angle = 90;
    else angle = static_cast<int>(std::lround(beta < 0 ? beta + 90 : beta - 90));
    s = t;
    const bool up = Dx > 0 ? Dy < 0 : Dy > 0;
    off = up ? h : 0;
    sgn = up ? 1.0f : -1.0f;
  }
  const float H = (c - label_len_ + gap_) / 2;
  float ix, iy;
  if (std::fabs(Dx) < kTiny) {
    ix = gx - s / 2;
    if (!vertical) iy = Dy < 0 ? gy - H : ey - H;
    else iy = Dy < 0 ? ey + H : gy + H;
  } else if (vertical && std::fabs(Dy) < kTiny) {
    iy = gy + s / 2;
    ix = Dx < 0 ? ex + H : gx + H;
  } else {
    const float ox = Dx > 0 ? gx : ex, oy = Dx > 0 ? gy : ey;
    const float qx = ox + (H + off) * std::cos(b), qy = oy - (H + off) * std::sin(b);
    ix = qx - std::sin(b) * sgn * s / 2;
    iy = qy - std::cos(b) * sgn * s / 2;
  }
  qqflush(ctx_);
  qqsetangle(ctx_, angle);
  const std::int32_t colour = ctx_->current_colour;
  if (ctx_->contour_label_colour != -1) qqdcolour(ctx_, ctx_->contour_label_colour);
  const int nx = qqsatint(std::trunc(ix)), ny = qqsatint(std::trunc(iy));
  if (label_mode_ == 2) qqtext(ctx_, ctx_->contour_label_text, nx, ny);
  else qqnumout(ctx_, level_, digits, nx, ny);
  if (ctx_->contour_label_colour != -1) qqdcolour(ctx_, colour);
}

// ---- the polygon method: the area above a level --------------------------------

// Position of a border point counter-clockwise along the grid's border,
// from corner (0, 0): whole numbers at grid points, the edge's fraction
// between them.
float ContourReceiver::border_key(int iB, int jB, int iA, int jA, float x, float y) const {
  const ContourGrid& g = *grid_;
  const int nx = g.nx, ny = g.ny;
  int i0, j0, i1, j1;
  float base;
  if (jA == 0 && jB == 0) {
    i0 = std::min(iA, iB), j0 = 0, i1 = i0 + 1, j1 = 0;
    base = static_cast<float>(i0);
  } else if (iA == nx - 1 && iB == nx - 1) {
    i0 = nx - 1, j0 = std::min(jA, jB), i1 = i0, j1 = j0 + 1;
    base = static_cast<float>(nx - 1 + j0);
  } else if (jA == ny - 1 && jB == ny - 1) {
    i0 = std::max(iA, iB), j0 = ny - 1, i1 = i0 - 1, j1 = j0;
    base = static_cast<float>((nx - 1) + (ny - 1) + (nx - 1 - i0));
  } else {
    i0 = 0, j0 = std::max(jA, jB), i1 = 0, j1 = j0 - 1;
    base = static_cast<float>(2 * (nx - 1) + (ny - 1) + (ny - 1 - j0));
  }
  const float whole = distance(g.px(i1, j1), g.py(i1, j1), g.px(i0, j0), g.py(i0, j0));
  const float part = distance(x, y, g.px(i0, j0), g.py(i0, j0));
  const float f = whole > 0 ? std::clamp(part / whole, 0.0f, 0.999f) : 0.0f;
  return base + f;
}

void ContourReceiver::border_corner(float key, float* x, float* y) const {
  const ContourGrid& g = *grid_;
  const int nx = g.nx, ny = g.ny, perimeter = 2 * (nx - 1) + 2 * (ny - 1);
  int k = static_cast<int>(key) % perimeter;
  if (k < 0) k += perimeter;
  int i, j;
  if (k < nx - 1) {
    i = k, j = 0;
  } else if (k < nx - 1 + ny - 1) {
    i = nx - 1, j = k - (nx - 1);
  } else if (k < 2 * (nx - 1) + ny - 1) {
    i = nx - 1 - (k - (nx - 1 + ny - 1)), j = ny - 1;
  } else {
    i = 0, j = ny - 1 - (k - (2 * (nx - 1) + ny - 1));
  }
  *x = g.px(i, j);
  *y = g.py(i, j);
}

void ContourReceiver::fill_level() {
  const ContourGrid& g = *grid_;
  const int perimeter = 2 * (g.nx - 1) + 2 * (g.ny - 1);
  // The area above the level lies on the right of every line, so each
  // ring runs clockwise around it; an open line continues clockwise along
  // the border to the start of the next open line.
  std::vector<float> ux, uy;        // user coordinates of all rings
  std::vector<std::size_t> starts;  // first point of each ring
  std::vector<std::size_t> open;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if (lines_[k].x.empty()) continue;
    if (lines_[k].first_key >= 0) {
      open.push_back(k);
    } else {
      starts.push_back(ux.size());
      ux.insert(ux.end(), lines_[k].x.begin(), lines_[k].x.end());
      uy.insert(uy.end(), lines_[k].y.begin(), lines_[k].y.end());
    }
  }
  std::vector<char> used(open.size(), 0);
  for (std::size_t s = 0; s < open.size(); ++s) {
    if (used[s]) continue;
    starts.push_back(ux.size());
    std::size_t cur = s;
    for (std::size_t guard = 0; guard <= open.size(); ++guard) {
      used[cur] = 1;
      const Line& l = lines_[open[cur]];
      ux.insert(ux.end(), l.x.begin(), l.x.end());
      uy.insert(uy.end(), l.y.begin(), l.y.end());
      // The next entry met going clockwise from the exit.
      const float exit = l.last_key;
      std::size_t next = s;
      float best = static_cast<float>(perimeter) + 1;
      for (std::size_t t = 0; t < open.size(); ++t) {
        if (used[t] && t != s) continue;
        float d = exit - lines_[open[t]].first_key;
        if (d < 0) d += static_cast<float>(perimeter);
        if (d < best) best = d, next = t;
      }
      for (float k = std::floor(exit); k > exit - best; k -= 1) {
        float cx, cy;
        border_corner(k, &cx, &cy);
        ux.push_back(cx);
        uy.push_back(cy);
      }
      if (next == s) break;
      cur = next;
    }
  }
  if (open.empty() && g.value(0, 0) > level_) {
    starts.push_back(ux.size());
    for (int k = perimeter; k > 0; --k) {
      float cx, cy;
      border_corner(static_cast<float>(k), &cx, &cy);
      ux.push_back(cx);
      uy.push_back(cy);
    }
  }
  if (starts.empty()) return;
  starts.push_back(ux.size());
  // Rings in plot coordinates, points closer than half a unit merged.
  std::vector<std::vector<float>> rx, ry;
  for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
    std::vector<float> x, y;
    for (std::size_t k = starts[r]; k < starts[r + 1]; ++k) {
      float px, py;
      qqpos2pt(ctx_, ux[k], uy[k], &px, &py);
      if (!x.empty() && std::fabs(px - x.back()) <= 0.5f && std::fabs(py - y.back()) <= 0.5f) continue;
      x.push_back(px);
      y.push_back(py);
    }
    if (x.size() < 3) continue;
    rx.push_back(std::move(x));
    ry.push_back(std::move(y));
  }
  // How deep each ring lies inside the others: a ring inside an odd
  // number of rings is a hole of the one it lies in directly; the others
  // bound separate areas and are filled one by one, each with its holes
  // joined to it (a join runs inside the area, so the outline drawn on
  // paper devices leaves no line across an empty part).
  const std::size_t n = rx.size();
  std::vector<float> box(4 * n);
  for (std::size_t r = 0; r < n; ++r) {
    const auto [xa, xe] = std::minmax_element(rx[r].begin(), rx[r].end());
    const auto [ya, ye] = std::minmax_element(ry[r].begin(), ry[r].end());
    box[4 * r] = *xa, box[4 * r + 1] = *xe, box[4 * r + 2] = *ya, box[4 * r + 3] = *ye;
  }
  auto inside = [&](std::size_t outer, float x, float y) {
    if (x < box[4 * outer] || x > box[4 * outer + 1] || y < box[4 * outer + 2] || y > box[4 * outer + 3]) return false;
    const std::vector<float>&px = rx[outer], &py = ry[outer];
    bool in = false;
    for (std::size_t a = 0, b = px.size() - 1; a < px.size(); b = a++)
      if ((py[a] > y) != (py[b] > y) && x < px[a] + (y - py[a]) / (py[b] - py[a]) * (px[b] - px[a])) in = !in;
    return in;
  };
  std::vector<int> depth(n, 0);
  std::vector<std::size_t> parent(n, n);
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t o = 0; o < n; ++o)
      if (o != r && inside(o, rx[r][0], ry[r][0])) {
        ++depth[r];
        // The innermost of the rings around it: the one with the smallest box.
        if (parent[r] == n || (box[4 * o + 1] - box[4 * o]) * (box[4 * o + 3] - box[4 * o + 2]) <
                                  (box[4 * parent[r] + 1] - box[4 * parent[r]]) *
                                      (box[4 * parent[r] + 3] - box[4 * parent[r] + 2]))
          parent[r] = o;
      }
  for (std::size_t r = 0; r < n; ++r) {
    if (depth[r] % 2 != 0) continue;
    std::vector<float> px(rx[r]), py(ry[r]);
    px.push_back(rx[r][0]);
    py.push_back(ry[r][0]);
    for (std::size_t h = 0; h < n; ++h) {
      if (depth[h] % 2 == 0 || parent[h] != r) continue;
      // The hole joins the outline (with the holes joined so far) at its
      // point nearest to the hole's first point; the way back repeats it.
      std::size_t at = 0;
      float best = -1;
      for (std::size_t k = 0; k + 1 < px.size(); ++k) {
        const float d = distance(px[k], py[k], rx[h][0], ry[h][0]);
        if (best < 0 || d < best) best = d, at = k;
      }
      std::vector<float> qx, qy;
      qx.reserve(px.size() + rx[h].size() + 3);
      qy.reserve(qx.capacity());
      qx.assign(px.begin(), px.begin() + static_cast<std::ptrdiff_t>(at) + 1);
      qy.assign(py.begin(), py.begin() + static_cast<std::ptrdiff_t>(at) + 1);
      qx.insert(qx.end(), rx[h].begin(), rx[h].end());
      qy.insert(qy.end(), ry[h].begin(), ry[h].end());
      qx.push_back(rx[h][0]);
      qy.push_back(ry[h][0]);
      qx.insert(qx.end(), px.begin() + static_cast<std::ptrdiff_t>(at), px.end());
      qy.insert(qy.end(), py.begin() + static_cast<std::ptrdiff_t>(at), py.end());
      px.swap(qx);
      py.swap(qy);
    }
    qqconfil(ctx_, px.data(), py.data(), static_cast<int>(px.size()));
  }
}

// ---- the polyline worker -----------------------------------------------------

void qqconply(PlotContext* ctx, ContourReceiver& receiver, const float* x, const float* y, int n, float level) {
  ctx->contour_level = level;
  receiver.set_level(level);
  for (int k = 0; k < n; ++k) receiver.point(x[k], y[k]);
  receiver.end_level();
}

}  // namespace vk
