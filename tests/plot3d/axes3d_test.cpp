// The axes of graf3d: which box edges carry the standard axes for each of
// the 27 places of the view point, which way they run, and where graf3d
// draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "support/fresh_context.h"
#include "support/recording_device.h"
#include "velorc.h"

namespace vk::test {
namespace {

using Point = std::pair<float, float>;

// The table of the standard axes: per case the x, y and z axis as the box
// corners h, t, u of its plane and whether it runs backwards.
struct Edge {
  int h, t, u;
  bool reverse;
};
struct AxisCase {
  float eye[3];  // a view point of the case on the 2 x 2 x 2 box
  Edge x, y, z;
};

// Coordinates per code: 1 below the box, 2 level with it, 3 above; z counts
// as level up to the full box height.
constexpr float kXY[3] = {-6, 0.5f, 6};
constexpr float kZ[3] = {-6, 1.5f, 6};
// A view point in front of the box, right of and above it (eye_x >= 0,
// eye_y < 0).
constexpr float kDefaultQuadrant[3] = {3, -6, 4};

const Edge kTable[27][3] = {
    {{4, 3, 2, false}, {3, 2, 1, true}, {4, 3, 7, false}},   {{1, 2, 6, false}, {4, 1, 5, true}, {4, 3, 7, false}},
    {{1, 2, 3, false}, {4, 1, 2, true}, {4, 3, 7, false}},   {{4, 3, 2, false}, {3, 2, 1, true}, {4, 1, 5, false}},
    {{1, 2, 3, false}, {4, 1, 5, true}, {4, 1, 5, false}},   {{1, 2, 3, false}, {4, 1, 2, true}, {4, 1, 5, false}},
    {{2, 1, 4, true}, {3, 2, 1, true}, {3, 2, 6, false}},    {{3, 4, 8, true}, {4, 1, 5, true}, {3, 2, 6, false}},
    {{3, 4, 1, true}, {4, 1, 2, true}, {3, 2, 6, false}},    {{4, 3, 2, false}, {1, 4, 3, false}, {1, 2, 6, false}},
    {{1, 2, 6, false}, {2, 3, 4, false}, {1, 2, 6, false}},  {{1, 2, 3, false}, {2, 3, 4, false}, {1, 2, 6, false}},
    {{4, 3, 2, false}, {1, 4, 3, false}, {1, 2, 6, false}},  {{1, 2, 3, false}, {2, 3, 4, false}, {1, 2, 6, false}},
    {{1, 2, 3, false}, {2, 3, 4, false}, {1, 2, 6, false}},  {{2, 1, 4, true}, {3, 2, 1, true}, {3, 4, 8, false}},
    {{3, 4, 8, true}, {4, 1, 2, true}, {3, 4, 8, false}},    {{3, 4, 1, true}, {4, 1, 2, true}, {3, 4, 8, false}},
    {{4, 3, 2, false}, {1, 4, 3, false}, {1, 4, 8, false}},  {{1, 2, 6, false}, {2, 3, 7, false}, {1, 4, 8, false}},
    {{1, 2, 3, false}, {2, 3, 4, false}, {1, 4, 8, false}},  {{2, 1, 4, true}, {1, 4, 3, false}, {2, 3, 7, false}},
    {{3, 4, 1, true}, {2, 3, 7, false}, {2, 3, 7, false}},   {{3, 4, 1, true}, {2, 3, 4, false}, {2, 3, 7, false}},
    {{2, 1, 4, true}, {1, 4, 3, false}, {2, 1, 5, false}},   {{3, 4, 8, true}, {2, 3, 7, false}, {2, 1, 5, false}},
    {{3, 4, 1, true}, {2, 3, 4, false}, {2, 1, 5, false}},
};

// Box corner 1 to 8 of the 2 x 2 x 2 box.
std::vector<float> corner(int c) {
  static const int sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
                   sz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  return {static_cast<float>(sx[c - 1]), static_cast<float>(sy[c - 1]), static_cast<float>(sz[c - 1])};
}

// A view point of case 1 to 27.
struct CaseEye {
  float eye[3];
  explicit CaseEye(int number) {
    const int n = number - 1;
    eye[0] = kXY[n / 9], eye[1] = kXY[n / 3 % 3], eye[2] = kZ[n % 3];
  }
};

// Where axis a (0 x, 1 y, 2 z) of a case runs as drawn, in box points, and
// the direction away from its face: a horizontal axis from corner h to t,
// its face beyond it away from u; seen from below the box along the far
// side of its face from h + (u - t) to u, beyond u; the vertical axis from
// h up by the edge t -> u, its face beyond it away from t.
struct DrawnAxis {
  std::vector<float> from, to, out;
  DrawnAxis(int number, int a) : out(3) {
    const Edge& e = kTable[number - 1][a];
    const auto h = corner(e.h), t = corner(e.t), u = corner(e.u);
    const bool below = (number - 1) % 3 == 0;
    from = h, to = t;
    for (int i = 0; i < 3; ++i) {
      if (a == 2) to[i] = h[i] + u[i] - t[i], out[i] = h[i] - t[i];
      if (a < 2) out[i] = below ? u[i] - t[i] : t[i] - u[i];
      if (a < 2 && below) from[i] = h[i] + u[i] - t[i], to[i] = u[i];
    }
  }
  // The box point at fraction f of the way.
  std::vector<float> at(float f) const {
    std::vector<float> p(3);
    for (int i = 0; i < 3; ++i) p[i] = from[i] + f * (to[i] - from[i]);
    return p;
  }
};

class Axes3d : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  void TearDown() override {
    if (qqcurctx() && qqcurctx()->level > 0) stdout_of([] { velfin(); });
    FreshContext::TearDown();
  }
  // Opens a plot seen from eye in the label mode: on PostScript, whose text
  // reaches the device as glyph runs, or on the virtual device.
  void open(const float eye[3], const char* mode, bool glyphs) {
    if (glyphs) {
      metafl("POST");
      const std::string file = ::testing::TempDir() + "axes3d.ps";
      setfil(file.c_str());
      filmod("DELETE");
    } else {
      metafl("VIRT");
    }
    stdout_of([] { velini(); });
    errmod("PROT", "OFF");
    ctx = qqcurctx();
    view3d(eye[0], eye[1], eye[2], "ABS");
    vang3d(150);  // a wide view: the box stays on the page from close by
    labl3d(mode);
    if (glyphs) psfont("Helvetica");
  }
  // A plot whose axes draw only their lines and, with ticks, one tick per
  // label step; the axes run from -1 to 1.5 with labels at -1, 0, 1.
  void plot(const float eye[3], bool with_ticks, const char* mode = "STAN") {
    open(eye, mode, false);
    labels("NONE", "XYZ");
    ticks(with_ticks ? 1 : 0, "XYZ");
    RecordingDevice::install(ctx);
    stdout_of([] { graf3d(-1, 1.5f, -1, 1, -1, 1.5f, -1, 1, -1, 1.5f, -1, 1); });
    qqflush(ctx);
  }
  // The page point of a box point, as the recording device receives it.
  Point page(const std::vector<float>& p) const {
    float px, py;
    abs3pt(p[0], p[1], p[2], &px, &py);
    return {px + static_cast<float>(ctx->page_origin_x), py + static_cast<float>(ctx->page_origin_y)};
  }
  // The box point at fraction f from corner a towards corner b.
  static std::vector<float> between(int a, int b, float f) {
    auto p = corner(a), q = corner(b);
    for (int i = 0; i < 3; ++i) p[i] += f * (q[i] - p[i]);
    return p;
  }
};

bool near(Point a, Point b, float tol) { return std::hypot(a.first - b.first, a.second - b.second) <= tol; }

// Every axis line runs along its edge: a horizontal axis from corner h to
// t, or, seen from below the box, along the far side of its plane from
// h + (u - t) to u; the vertical axis from h up by the edge t -> u.
TEST_F(Axes3d, TheTwentySevenCasesPutTheAxesOnTheirEdges) {
  for (int number = 1; number <= 27; ++number) {
    SCOPED_TRACE("case " + std::to_string(number));
    plot(CaseEye(number).eye, false);
    EXPECT_EQ(axis3d_case(ctx), number);
    const auto lines = RecordingDevice::polylines();
    ASSERT_EQ(lines.size(), 3u);
    for (int a = 0; a < 3; ++a) {
      SCOPED_TRACE("axis " + std::to_string(a));
      const DrawnAxis axis(number, a);
      const Point start = page(axis.from), stop = page(axis.to);
      EXPECT_TRUE(near(lines[a].front(), start, 1.5f))
          << lines[a].front().first << "," << lines[a].front().second << " want " << start.first << ","
          << start.second;
      EXPECT_TRUE(near(lines[a].back(), stop, 1.5f))
          << lines[a].back().first << "," << lines[a].back().second << " want " << stop.first << ","
          << stop.second;
    }
    stdout_of([] { velfin(); });
  }
}

// The label selection of the table per case: for the x, y and z axis, 1
// when the first label is left out, 0 when all are drawn.
const char* const kFirstLabelOff[27] = {
    "101", "101", "101", "101", "101", "101", "011", "011", "011", "011", "011", "011", "011", "011",
    "011", "011", "011", "011", "011", "011", "011", "101", "101", "101", "101", "101", "101",
};

// Labels and names of the standard axes in the 27 cases, each axis's
// labels and name in colours of their own. Labels on -1 .. 1.5 stand at
// -1, 0 and 1; the ink of each label gathers at its tick, so the labelled
// values are those whose tick point is the nearest one to some label ink.
// Without its first label an axis has no label at -1, or at 1 when it runs
// backwards. Labels and name lie outside the axis within its box face:
// away from corner u for a horizontal axis seen from above or level with
// the box, beyond u seen from below, and away from corner t for z.
TEST_F(Axes3d, TheTwentySevenCasesLabelTheAxesAsTheTableSays) {
  const int label_colour[3] = {2, 3, 4}, name_colour[3] = {5, 6, 7};
  for (int number = 1; number <= 27; ++number) {
    SCOPED_TRACE("case " + std::to_string(number));
    open(CaseEye(number).eye, "STAN", false);
    labdig(-1, "XYZ");
    ticks(0, "XYZ");
    height(16);
    hname(16);
    for (int a = 0; a < 3; ++a) {
      const std::string axis(1, "XYZ"[a]);
      axclrs(label_colour[a], "LABELS", axis.c_str());
      axclrs(name_colour[a], "NAME", axis.c_str());
      name("N", axis.c_str());
    }
    RecordingDevice::install(ctx);
    stdout_of([] { graf3d(-1, 1.5f, -1, 1, -1, 1.5f, -1, 1, -1, 1.5f, -1, 1); });
    qqflush(ctx);
    // The ink of each colour.
    std::vector<std::pair<std::int32_t, Point>> ink;
    std::int32_t colour = -1;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kColour) colour = p.value;
      if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) ink.push_back({colour, {p.x, p.y}});
    }
    for (int a = 0; a < 3; ++a) {
      SCOPED_TRACE("axis " + std::to_string(a));
      const DrawnAxis axis(number, a);
      const bool reverse = a < 2 && kTable[number - 1][a].reverse;
      // Tick points of -1, 0, 1 on the axis as drawn (backwards from 1.5).
      Point ticks[3];
      for (int k = 0; k < 3; ++k) {
        const float f = static_cast<float>(k) / 2.5f;  // value k - 1
        ticks[k] = page(axis.at(reverse ? 1 - f : f));
      }
      const Point a0 = page(axis.from), a1 = page(axis.to);
      auto side = [&](Point q) {
        const double c = (static_cast<double>(a1.first) - a0.first) * (q.second - a0.second) -
                         (static_cast<double>(a1.second) - a0.second) * (q.first - a0.first);
        return c > 0 ? 1 : -1;
      };
      std::vector<float> beyond = axis.at(0.5f);
      for (int i = 0; i < 3; ++i) beyond[i] += 0.25f * axis.out[i];
      const int outside = side(page(beyond));
      const std::int32_t lc = qqdevclr(ctx, label_colour[a]).value, nc = qqdevclr(ctx, name_colour[a]).value;
      bool labelled[3] = {false, false, false};
      int label_ink = 0, name_ink = 0, inside = 0;
      for (const auto& [c, q] : ink) {
        if (c != lc && c != nc) continue;
        if (side(q) != outside) ++inside;
        if (c == nc) {
          ++name_ink;
          continue;
        }
        ++label_ink;
        int best = 0;
        for (int k = 1; k < 3; ++k)
          if (std::hypot(q.first - ticks[k].first, q.second - ticks[k].second) <
              std::hypot(q.first - ticks[best].first, q.second - ticks[best].second))
            best = k;
        labelled[best] = true;
      }
      EXPECT_GT(label_ink, 0);
      EXPECT_GT(name_ink, 0);
      EXPECT_EQ(inside, 0) << "ink on the inner side of the axis";
      const bool first_off = kFirstLabelOff[number - 1][a] == '1';
      const int first = reverse ? 2 : 0;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(labelled[k], !(first_off && k == first)) << "label at " << k - 1;
    }
    stdout_of([] { velfin(); });
  }
}

// A reversed axis counts its ticks from its far end: on -1 .. 1.5 the ticks
// at -1, 0, 1 lie at 0, 0.4, 0.8 of the way from the axis start, reversed
// at 0.2, 0.6 and 1 of the way from h.
TEST_F(Axes3d, ReversedAxesTickFromTheFarEnd) {
  for (int number : {21, 9, 23}) {
    SCOPED_TRACE("case " + std::to_string(number));
    const int n = number - 1;
    plot(CaseEye(number).eye, true);
    const auto lines = RecordingDevice::polylines();
    for (int a = 0; a < 2; ++a) {
      const Edge& e = kTable[n][a];
      for (float f : {0.0f, 0.4f, 0.8f}) {
        const float at = e.reverse ? 1.0f - f : f;
        const Point want = page(between(e.h, e.t, at));
        bool found = false;
        for (const auto& l : lines)
          if (l.size() == 2 && (near(l.front(), want, 1.5f) || near(l.back(), want, 1.5f)) &&
              !near(l.front(), l.back(), 0.5f) && !(near(l.front(), page(corner(e.h)), 1.5f) &&
                                                    near(l.back(), page(corner(e.t)), 1.5f)))
            found = true;
        EXPECT_TRUE(found) << "axis " << a << " tick at " << at;
      }
    }
    stdout_of([] { velfin(); });
  }
}

// Axes in space: per quadrant of the view point the edges of the x, y and z
// axes (box corners from, to), and whether x and y take their angles from
// high to low. Each tick at x = 0 (0.4 of the way) leaves its edge along the
// projected direction of the other horizontal axis, by the major tick length.
TEST_F(Axes3d, AxesInSpaceLieOnTheirEdgesWithTicksAlongTheOtherAxis) {
  struct Quadrant {
    float eye[3];
    int from[3], to[3];
    bool reverse_x, reverse_y;
  };
  const Quadrant quadrants[] = {
      {{3, -6, 4}, {1, 2, 1}, {2, 3, 5}, false, false},
      {{0, 0, 6}, {4, 2, 2}, {3, 3, 6}, true, false},
      {{-3, 6, 4}, {4, 1, 3}, {3, 4, 7}, true, true},
      {{-3, -6, 4}, {1, 1, 4}, {2, 4, 8}, false, true},
  };
  for (const char* mode : {"HORI", "PARA", "OTHE"})
    for (const Quadrant& q : quadrants) {
      SCOPED_TRACE(std::string(mode) + " eye " + std::to_string(q.eye[0]) + "," + std::to_string(q.eye[1]));
      plot(q.eye, true, mode);
      const auto lines = RecordingDevice::polylines();
      auto angle = [&](int a, bool reversed) {
        Point p1 = page(corner(q.from[a])), p2 = page(corner(q.to[a]));
        if (reversed) std::swap(p1, p2);
        return std::atan2(static_cast<double>(p2.second - p1.second) * -1, p2.first - p1.first);
      };
      const double theta[2] = {angle(0, q.reverse_x), angle(1, q.reverse_y)};
      for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE("axis " + std::to_string(a));
        const Point start = page(corner(q.from[a])), stop = page(corner(q.to[a]));
        bool line = false;
        for (const auto& l : lines)
          if (l.size() >= 2 && near(l.front(), start, 1.5f) && near(l.back(), stop, 1.5f)) line = true;
        EXPECT_TRUE(line);
        if (a == 2) continue;
        const double r = std::abs(ctx->major_tick);
        const double tick_angle = theta[1 - a];
        const Point at = page(between(q.from[a], q.to[a], 0.4f));
        // Outside ticks point away from the box on either side: of the two
        // points r along the tick direction, the one farther from the middle
        // of the box's floor.
        const Point floor = page({0, 0, -1});
        const Point ends[2] = {{static_cast<float>(at.first + r * std::cos(tick_angle)),
                                static_cast<float>(at.second - r * std::sin(tick_angle))},
                               {static_cast<float>(at.first - r * std::cos(tick_angle)),
                                static_cast<float>(at.second + r * std::sin(tick_angle))}};
        auto away = [&](Point p) { return std::hypot(p.first - floor.first, p.second - floor.second); };
        const Point end = away(ends[0]) > away(ends[1]) ? ends[0] : ends[1];
        bool tick = false;
        for (const auto& l : lines)
          if (l.size() == 2 && near(l.front(), at, 1.5f) && near(l.back(), end, 1.5f)) tick = true;
        EXPECT_TRUE(tick) << "want " << at.first << "," << at.second << " -> " << end.first << "," << end.second;
      }
      stdout_of([] { velfin(); });
    }
}

// Label directions in the default view (x on side 0, y on side 1): HORI
// keeps every label level, PARA turns x and y labels along their axes, OTHE
// turns the labels of the far-side y axis along its ticks (the x direction);
// z labels stay level in every mode.
TEST_F(Axes3d, LabelModesTurnTheLabelsInSpace) {
  for (const char* mode : {"HORI", "PARA", "OTHE"}) {
    SCOPED_TRACE(mode);
    open(kDefaultQuadrant, mode, true);
    RecordingDevice::install_fonts(ctx, true);
    stdout_of([] { graf3d(-1, 1.5f, -1, 1, -1, 1.5f, -1, 1, -1, 1.5f, -1, 1); });
    qqflush(ctx);
    auto degrees = [&](int from, int to) {
      const Point p1 = page(corner(from)), p2 = page(corner(to));
      return static_cast<int>(std::atan2(p1.second - p2.second, p2.first - p1.first) / 0.017453292);
    };
    const int x_angle = degrees(1, 2), y_angle = degrees(2, 3);
    const std::string m = mode;
    const int want[3] = {m == "HORI" ? 0 : x_angle, m == "HORI" ? 0 : (m == "PARA" ? y_angle : x_angle), 0};
    const auto& runs = RecordingDevice::runs;
    ASSERT_EQ(runs.size(), 9u);
    for (int k = 0; k < 9; ++k) {
      const int got = static_cast<int>(std::lround(runs[k].angle));
      EXPECT_EQ(((got - want[k / 3]) % 360 + 360) % 360, 0) << "label " << k << " angle " << got;
    }
    stdout_of([] { velfin(); });
  }
}

// Where the label at 0 and the name of each axis start, and at which
// angle, in the three label modes, seen from the default quadrant (x on the
// front edge 1-2 on side 0, y on the right edge 2-3 on side 1, z up from
// corner 1). Worked out from the geometry of axes in space:
// - P is the page point of the value on the edge, M that of the middle of
//   the range; ta is the page angle of the axis, tt that of the axis its
//   ticks run along (y for x, x for y and z); page y points down, so a unit
//   step along an angle t is (cos t, -sin t).
// - A length r along the ticks is the offset (-s r cos tt, s r sin tt) with
//   s = 1 on side 0 and -1 on side 1, which alone turns the ticks of x and
//   y outwards: their major tick length T keeps the sign of a horizontal
//   axis (+T), that of z the sign of a vertical one (-T), and the z axis
//   negates its label distance L and name distance N. So the label
//   distance d is L + T for x and y and -L - T for z.
// - Labels, h high and w long: on x (side 0) HORI starts at
//   P + (-d cos tt - w, d sin tt), PARA and OTHE at P + (-d cos tt -
//   w/2 cos ta, d sin tt + w/2 sin ta) along ta; on y (side 1) HORI at
//   P + (d cos tt, -d sin tt - h/2), PARA at P + (d cos tt - w/2 cos ta,
//   -d sin tt + w/2 sin ta) along ta, OTHE along tt at P + (d cos tt +
//   h/2 cos ta, -d sin tt - h/2 sin ta); z labels are level and end at the
//   tick side: P + (d cos tt - w, -d sin tt - h/2).
// - Names, n long at height nh: D = N + T + L plus the room of the labels
//   (HORI: h + |sin ta| times the widest label; PARA and OTHE on side 0:
//   h; OTHE on side 1: the widest label), negated on side 1; the z name
//   counts only -N - T - L, negated. The name starts at
//   M + (-D cos tt - n/2 cos ta, D sin tt + n/2 sin ta) along ta, and the
//   z name further left by nh and the widest label.
// The device receives the text start plus (h - 1) along the text's down
// direction: the first glyph's base point; coordinates are truncated and
// angles are whole degrees, truncated.
TEST_F(Axes3d, LabelAndNameStartPointsInEachMode) {
  constexpr double kDeg = 0.017453292;
  const int kL = 20, kN = 30, kT = 25, kH = 30, kNh = 40;
  for (const char* mode : {"HORI", "PARA", "OTHE"}) {
    SCOPED_TRACE(mode);
    const std::string m = mode;
    open(kDefaultQuadrant, mode, true);
    labdig(-1, "XYZ");
    labdis(kL, "XYZ");
    namdis(kN, "XYZ");
    ticlen(kT, 10);
    height(kH);
    hname(kNh);
    const char* names[3] = {"East", "North", "Height"};
    for (int a = 0; a < 3; ++a) name(names[a], std::string(1, "XYZ"[a]).c_str());
    RecordingDevice::install_fonts(ctx, true);
    stdout_of([] { graf3d(-1, 1.5f, -1, 1, -1, 1.5f, -1, 1, -1, 1.5f, -1, 1); });
    qqflush(ctx);
    const auto runs = RecordingDevice::runs;
    ASSERT_EQ(runs.size(), 12u);  // per axis three labels, then its name

    const double widest = std::max({nlmess("-1"), nlmess("0"), nlmess("1")});
    const double w = nlmess("0");
    height(kNh);
    double n[3];
    for (int a = 0; a < 3; ++a) n[a] = nlmess(names[a]);
    height(kH);
    auto angle = [&](int from, int to) {
      const Point p1 = page(corner(from)), p2 = page(corner(to));
      return std::atan2(static_cast<double>(p1.second) - p2.second, static_cast<double>(p2.first) - p1.first);
    };
    const double tx = angle(1, 2), ty = angle(2, 3), tz = angle(1, 5);
    const int edge[3][2] = {{1, 2}, {2, 3}, {1, 5}};
    const double ta[3] = {tx, ty, tz}, tt[3] = {ty, tx, tx};
    const double d[3] = {kL + kT, kL + kT, -kL - kT};
    const double h = kH, nh = kNh;
    for (int a = 0; a < 3; ++a) {
      SCOPED_TRACE("axis " + std::to_string(a));
      const double ca = std::cos(ta[a]), sa = std::sin(ta[a]), ct = std::cos(tt[a]), st = std::sin(tt[a]);
      const Point p = page(between(edge[a][0], edge[a][1], 0.4f));
      const Point mid = page(between(edge[a][0], edge[a][1], 0.5f));
      double lx, ly, label_angle = 0;
      if (a == 2) {
        lx = d[a] * ct - w, ly = -d[a] * st - h / 2;
      } else if (m == "HORI") {
        if (a == 0)
          lx = -d[a] * ct - w, ly = d[a] * st;
        else
          lx = d[a] * ct, ly = -d[a] * st - h / 2;
      } else if (a == 0) {
        lx = -d[a] * ct - w / 2 * ca, ly = d[a] * st + w / 2 * sa, label_angle = ta[a];
      } else if (m == "PARA") {
        lx = d[a] * ct - w / 2 * ca, ly = -d[a] * st + w / 2 * sa, label_angle = ta[a];
      } else {
        lx = d[a] * ct + h / 2 * ca, ly = -d[a] * st - h / 2 * sa, label_angle = tt[a];
      }
      double room;
      if (m == "HORI")
        room = h + std::fabs(sa) * widest;
      else if (m == "PARA" || a == 0)
        room = h;
      else
        room = widest;
      const double dn[3] = {kN + kT + kL + room, -(kN + kT + kL + room), kN + kT + kL};
      double nx = -dn[a] * ct - n[a] / 2 * ca, ny = dn[a] * st + n[a] / 2 * sa;
      if (a == 2) nx -= nh + widest;
      struct Want {
        const char* what;
        const RecordedRun& run;
        double x, y, angle, height;
      };
      const Want wants[] = {
          {"label at 0", runs[4 * a + 1], std::trunc(p.first - ctx->page_origin_x + lx) + ctx->page_origin_x,
           std::trunc(p.second - ctx->page_origin_y + ly) + ctx->page_origin_y, label_angle, h},
          {"name", runs[4 * a + 3], std::trunc(mid.first - ctx->page_origin_x + nx) + ctx->page_origin_x,
           std::trunc(mid.second - ctx->page_origin_y + ny) + ctx->page_origin_y, ta[a], nh},
      };
      for (const Want& want : wants) {
        SCOPED_TRACE(want.what);
        const int degrees = static_cast<int>(want.angle / kDeg);
        ASSERT_FALSE(want.run.at.empty());
        EXPECT_EQ(static_cast<int>(std::lround(want.run.angle)), degrees);
        const float sd = std::sin(static_cast<float>(degrees) * 0.0174532924f);
        const float cd = std::cos(static_cast<float>(degrees) * 0.0174532924f);
        const double gx = want.x + (want.height - 1) * sd, gy = want.y + (want.height - 1) * cd;
        EXPECT_NEAR(want.run.at[0].first, gx, 1.01);
        EXPECT_NEAR(want.run.at[0].second, gy, 1.01);
      }
    }
    stdout_of([] { velfin(); });
  }
}

// A logarithmic x axis from 10^0 to 10^3, step 1 and 2 ticks a step, in
// space: a major stroke at each decade and minor strokes at 2 .. 9, 20 ..
// 90 and 200 .. 900, each leaving the front bottom edge.
TEST_F(Axes3d, LogarithmicAxisInSpaceTicksEveryDecade) {
  open(kDefaultQuadrant, "HORI", false);
  labels("NONE", "XYZ");
  axsscl("LOG", "X");
  ticks(2, "X");
  ticks(0, "YZ");
  RecordingDevice::install(ctx);
  stdout_of([] { graf3d(0, 3, 0, 1, -1, 1.5f, -1, 1, -1, 1.5f, -1, 1); });
  qqflush(ctx);
  std::vector<float> want;
  for (int d = 0; d <= 3; ++d) want.push_back(static_cast<float>(d));
  for (int d = 0; d < 3; ++d)
    for (int j = 2; j <= 9; ++j) want.push_back(static_cast<float>(std::log10(j * std::pow(10.0, d))));
  const auto lines = RecordingDevice::polylines();
  int strokes = 0;
  for (const auto& l : lines)
    if (l.size() == 2) ++strokes;
  EXPECT_EQ(strokes, static_cast<int>(want.size()) + 3);  // and the three axis lines
  for (float u : want) {
    const Point at = page(between(1, 2, u / 3));
    bool found = false;
    for (const auto& l : lines)
      if (l.size() == 2 && near(l.front(), at, 1.0f)) found = true;
    EXPECT_TRUE(found) << "tick at 10^" << u;
  }
}

// A date axis stepped by months, in space, ticks at the dates of the flat
// axis of the same range: from 21 Nov 2020 to 31 Dec 2021 with the first
// label on 1 Jan 2021, quarters with monthly minor ticks (4 major, 13
// minor: 1 Dec 2020 below the first label, then 1 Jan .. 1 Dec 2021) and
// months with daily ones (12 major, 41 + 364 + 1 minor). The labels stand
// at the major dates only.
TEST_F(Axes3d, DateAxisInSpaceTicksWhereTheFlatAxisDoes) {
  struct Case {
    const char* step;
    const char* minor;
    std::size_t majors, minors;
  };
  const Case cases[] = {{"QUAR", "MONT", 4, 13}, {"MONT", "DAYS", 12, 406}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " with " + c.minor);
    open(kDefaultQuadrant, "HORI", true);
    labels("DATE", "X");
    labels("NONE", "YZ");
    labmod("STEP", c.step, "X");
    ticmod(c.minor, "X");
    ticks(1, "X");
    ticks(0, "YZ");
    const float a = static_cast<float>(qqdat2day(ctx, 21, 11, 2020));
    const float o = static_cast<float>(qqdat2day(ctx, 1, 1, 2021));
    const float e = static_cast<float>(qqdat2day(ctx, 31, 12, 2021));
    const float major = static_cast<float>(std::abs(ctx->major_tick));
    const float minor = static_cast<float>(std::abs(ctx->minor_tick));

    // The flat axis: 1001 units long from x = 100, its ticks read back as
    // dates through the axis scale (the labels go to glyph runs).
    RecordingDevice::install_fonts(ctx, true);
    const std::string none;
    qqaxdraw(ctx, a, e, o, 30, 1001, none.c_str(), 0, 100, 500, 0, 1);
    qqflush(ctx);
    struct Tick {
      double value;
      float length;
    };
    std::vector<Tick> flat;
    const double f = 1000.0 / (e - a);
    for (const auto& l : RecordingDevice::polylines()) {
      if (l.size() != 2 || l[0].first != l[1].first) continue;
      flat.push_back({a + (l[0].first - ctx->page_origin_x - 100) / f, std::fabs(l[1].second - l[0].second)});
    }
    std::size_t majors = 0;
    for (const Tick& t : flat)
      if (t.length == major) {
        ++majors;
        int d, m, y;
        qqday2dat(ctx, static_cast<int>(std::lround(t.value)), &d, &m, &y);
        EXPECT_EQ(d, 1) << "major tick on " << d << "." << m << "." << y;
      }
    EXPECT_EQ(majors, c.majors);
    EXPECT_EQ(flat.size() - majors, c.minors);

    // The same axis as the x axis of graf3d, along the front bottom edge.
    RecordingDevice::install_fonts(ctx, true);
    stdout_of([&] { graf3d(a, e, o, 30, -1, 1.5f, -1, 1, -1, 1.5f, -1, 1); });
    qqflush(ctx);
    std::vector<std::pair<Point, float>> strokes;
    for (const auto& l : RecordingDevice::polylines()) {
      if (l.size() != 2) continue;
      const float len = std::hypot(l[1].first - l[0].first, l[1].second - l[0].second);
      if (std::fabs(len - major) < 0.5f || std::fabs(len - minor) < 0.5f) strokes.push_back({l[0], len});
    }
    EXPECT_EQ(strokes.size(), flat.size());
    for (const Tick& t : flat) {
      const Point want = page(between(1, 2, static_cast<float>((t.value - a) / (e - a))));
      bool found = false;
      for (auto& s : strokes)
        if (s.second > 0 && std::fabs(s.second - t.length) < 0.5f && near(s.first, want, 1.5f)) {
          s.second = -1;  // each stroke answers one tick
          found = true;
          break;
        }
      EXPECT_TRUE(found) << "tick of length " << t.length << " at day " << t.value - a;
    }
    EXPECT_EQ(RecordingDevice::runs.size(), c.majors);  // one label per major date
    stdout_of([] { velfin(); });
  }
}

TEST_F(Axes3d, NografKeepsTheViewAndDrawsNothing) {
  metafl("VIRT");
  stdout_of([] { velini(); });
  ctx = qqcurctx();
  nograf();
  RecordingDevice::install(ctx);
  stdout_of([] { graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1); });
  qqflush(ctx);
  EXPECT_EQ(ctx->level, 3);
  EXPECT_TRUE(RecordingDevice::polylines().empty());
  EXPECT_EQ(axis3d_case(ctx), 21);
}

}  // namespace
}  // namespace vk::test
