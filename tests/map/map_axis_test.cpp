// The map axis system, the projection settings, the map settings and map
// lines, on a recording device: what grafmp scales, refuses and draws, how
// map segments are cut into pieces, and the bounds of the grid, tick and
// interpolation loops.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "pen/clip.h"
#include "pen/pen.h"
#include "plot2d/map.h"
#include "plot2d/plot2d.h"
#include "map/map_fixture.h"

namespace vk::test {
namespace {

class MapAxis : public MapPlot {
 protected:
  // A 1001 x 1001 map at (500, 1600) with no axes drawn; the messages.
  std::string map(const char* proj, float xa, float xe, float ya, float ye, float xstep = 30, float ystep = 30) {
    return stdout_of([&] {
      projct(proj);
      axspos(500, 1600);
      axslen(1001, 1001);
      nograf();
      grafmp(xa, xe, xa, xstep, ya, ye, ya, ystep);
    });
  }
  std::pair<float, float> plot(float lon, float lat) {
    float px, py;
    qqpos2pt(ctx, lon, lat, &px, &py);
    return {px, py};
  }
  std::vector<std::pair<float, float>> points() {
    std::vector<std::pair<float, float>> out;
    for (const auto& line : RecordingDevice::polylines())
      for (const auto& p : line)
        if (out.empty() || out.back() != p) out.push_back(p);
    return out;
  }
};

// A great circle across the 180-degree line leaves the map on one edge and
// comes in on the other: no stroke runs back across the map, and ink lies
// at both edges.
TEST_F(MapAxis, GreatCircleAcrossTheDateLineWrapsAtTheEdges) {
  map("CYLI", -180, 180, -80, 80);
  mapmod("GREAT");
  RecordingDevice::log.clear();
  const float x[2] = {170, -170}, y[2] = {0, 10};
  curvmp(x, y, 2);
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  bool east = false, west = false;
  for (const auto& line : lines)
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(std::fabs(line[i].first - line[i - 1].first), 500) << "a stroke across the map";
      }
      east = east || line[i].first > 500 + ctx->page_origin_x + 900;
      west = west || line[i].first < 500 + ctx->page_origin_x + 100;
    }
  EXPECT_TRUE(east);
  EXPECT_TRUE(west);
}

TEST_F(MapAxis, ProjectionSettingsRefuseBadValues) {
  struct Case {
    void (*call)();
    bool accepted;
  } cases[] = {
      {[] { mapref(-10, 10); }, false}, {[] { mapref(-40, -20); }, true}, {[] { mapref(30, 30); }, true},
      {[] { mapref(-95, -20); }, false}, {[] { mapsph(0); }, false},     {[] { mapsph(91); }, false},
      {[] { mapsph(90); }, true},        {[] { mappol(181, 0); }, false}, {[] { mappol(0, NAN); }, false},
      {[] { mappol(-180, -90); }, true},
  };
  for (const Case& c : cases) {
    const std::string out = stdout_of(c.call);
    if (c.accepted)
      EXPECT_EQ(out, "");
    else
      EXPECT_NE(out.find("Incorrect parameter"), std::string::npos) << out;
  }
  EXPECT_FLOAT_EQ(ctx->horizon_angle, 1.5707964f);
  EXPECT_EQ(ctx->cone_state, -1);
}

TEST_F(MapAxis, ProjectionKeywordsAndRefusedNames) {
  stdout_of([] { projct("aito"); });
  EXPECT_EQ(ctx->projection_code, 11);
  stdout_of([] { projct("UTM"); });
  EXPECT_EQ(ctx->projection_code, 4);
  // Names that stand for no one projection are refused; the code stays.
  for (const char* k : {"CORR", "OBLI", "ELLI", "XXXX"}) {
    const std::string out = stdout_of([&] { projct(k); });
    EXPECT_NE(out.find("Incorrect parameter"), std::string::npos) << k << out;
    EXPECT_EQ(ctx->projection_code, 4) << k;
  }
}

TEST_F(MapAxis, MercatorPolesAndConeOfOneParallel) {
  ctx->projection_code = 1;
  float x = 0, y = 90;
  qqcylprj(ctx, &x, &y);
  // Near the pole the tangent magnifies the float rounding of pi/180.
  EXPECT_NEAR(y, std::log(std::tan(89.995 * M_PI / 180)), 1e-3);
  float x2 = 0, y2 = 89.999f;
  qqcylprj(ctx, &x2, &y2);
  EXPECT_GT(y2, y);
  // mapref(30, 30) with the conformal cone: K0 = 0.5, radius tan 60 on the parallel.
  stdout_of([] { mapref(30, 30); });
  EXPECT_EQ(map("CONF", -20, 20, 20, 60), "");
  EXPECT_EQ(ctx->cone_state, 1);
  EXPECT_NEAR(ctx->cone_constants[0], 0.5, 1e-6);
  float t = 0, r = 30;
  qqconprj(ctx, &t, &r);
  EXPECT_NEAR(r, 1.7320508, 1e-5);
}

TEST_F(MapAxis, AzimuthalPoleViewsAndTheHorizon) {
  // North-pole hemisphere view: (0, 80) straight below the centre, (90, 80) to its right.
  stdout_of([] { mappol(0, 90); });
  EXPECT_EQ(map("AZIM", -180, 180, -90, 90), "");
  EXPECT_EQ(ctx->map_circle, 1);
  const auto c = plot(0, 90), below = plot(0, 80), right = plot(90, 80);
  EXPECT_NEAR(below.first, c.first, 0.01);
  EXPECT_GT(below.second, c.second + 10);
  EXPECT_NEAR(right.second, c.second, 0.01);
  EXPECT_GT(right.first, c.first + 10);
  // The horizon (the equator) is a circle of radius (r - 1) / 2.
  const auto eq = plot(45, 0);
  EXPECT_NEAR(std::hypot(eq.first - c.first, eq.second - c.second), 500, 0.01);
  endgrf();
  stdout_of([] { mappol(0, -90); });
  EXPECT_EQ(map("AZIM", -180, 180, -90, 90), "");
  EXPECT_LT(plot(0, -80).second, plot(0, -90).second - 10);
  // ORTH folds points behind the horizon outwards.
  ctx->projection_code = 31;
  EXPECT_NEAR(qqazirad(ctx, 1.6f), 2 - std::sin(1.6f), 1e-6);
}

TEST_F(MapAxis, PointsWithoutPlaceAreDroppedAndFarPointsLimited) {
  // Beyond the gnomonic horizon and at the antipode of an azimuthal centre.
  EXPECT_EQ(map("GNOM", -40, 40, 10, 70), "");
  const auto behind = plot(180, -40);
  EXPECT_TRUE(std::isnan(behind.first) && std::isnan(behind.second));
  endgrf();
  EXPECT_EQ(map("LAMB", -40, 40, 10, 70), "");
  const auto anti = plot(180, -40);
  EXPECT_TRUE(std::isnan(anti.first) && std::isnan(anti.second));
  endgrf();
  // Almost at the gnomonic horizon: held to the plot limit.
  EXPECT_EQ(map("GNOM", -40, 40, 10, 70), "");
  const auto far = plot(0, -49.99f);
  EXPECT_LE(std::fabs(far.first), 1e6f);
  EXPECT_LE(std::fabs(far.second), 1e6f);
  // A projection chosen before a rectangular system does not project it.
  endgrf();
  stdout_of([] { graf(0, 10, 0, 5, 0, 10, 0, 5); });
  EXPECT_NEAR(plot(10, 0).first, 500 + 1000, 0.01);
  // Nor is its inverse a map search.
  const auto p = plot(7.371234f, 3.716543f);
  float u = 0, v = 0;
  pt2pos(p.first, p.second, &u, &v);
  EXPECT_NEAR(u, 7.371234f, 2e-6);
  EXPECT_NEAR(v, 3.716543f, 2e-6);
}

TEST_F(MapAxis, RangesRefused) {
  struct Case {
    const char* proj;
    float xa, xe, ya, ye;
    const char* message;
  } cases[] = {
      {"MERC", -180, 180, -86, 80, "Incorrect parameter"},
      {"CONF", -20, 20, -10, 40, "Incorrect parameter"},
      {"AITO", -180, 200, -90, 90, "Incorrect parameter"},
      {"AZIM", -100, 100, 10, 60, "Incorrect parameter"},
      {"MERC", 180, -180, -80, 80, "start not below end"},
      {"AITO", -180, 180, 90, -90, "start not below end"},
      {"CYLI", -180, 180, 10, 10, "start not below end"},
  };
  for (const Case& c : cases) {
    const std::string out = map(c.proj, c.xa, c.xe, c.ya, c.ye);
    EXPECT_NE(out.find(c.message), std::string::npos) << c.proj << ": " << out;
    EXPECT_EQ(ctx->level, 1) << c.proj;
  }
}

TEST_F(MapAxis, ScalingOfTheGroups) {
  // Mercator: latitude ya on the lower edge, ye on the upper one.
  EXPECT_EQ(map("MERC", -180, 180, -60, 60), "");
  EXPECT_NEAR(plot(0, -60).second, 1600, 0.01);
  EXPECT_NEAR(plot(0, 60).second, 600, 0.05);
  EXPECT_NEAR(plot(0, 0).first, 1000, 0.01);
  endgrf();
  // AITO world map: the outline, no rectangle; (180, 0) at pi times the factor.
  EXPECT_EQ(map("AITO", -180, 180, -90, 90), "");
  EXPECT_EQ(ctx->map_circle, 1);
  EXPECT_NEAR(plot(0, 0).first, 1000, 0.01);
  EXPECT_NEAR(plot(0, 0).second, 1100, 0.01);
  EXPECT_NEAR(plot(180, 0).first - 1000, ctx->y_factor * 3.1415927f, 0.05);
  endgrf();
  // Conformal cone over 20 .. 60: parallels 30 and 50; the south is not upside down.
  EXPECT_EQ(map("CONF", -20, 20, 20, 60), "");
  EXPECT_NEAR(ctx->parallel1, 60 * M_PI / 180, 1e-6);
  EXPECT_NEAR(ctx->parallel2, 40 * M_PI / 180, 1e-6);
  EXPECT_EQ(ctx->cone_flip, 0);
  EXPECT_GT(plot(0, 20).second, plot(0, 60).second);
  endgrf();
  EXPECT_EQ(map("CONF", -20, 20, -60, -20), "");
  EXPECT_EQ(ctx->cone_flip, 1);
  EXPECT_GT(plot(0, -60).second, plot(0, -20).second);
  EXPECT_NEAR(std::fabs(plot(0, -60).second - plot(0, -20).second), 1000, 0.05);
  endgrf();
  // Azimuthal map of 50 degrees: centred on (0, 55), mappol ignored.
  stdout_of([] { mappol(100, 10); });
  EXPECT_EQ(map("STER", -30, 30, 30, 80), "");
  EXPECT_FLOAT_EQ(ctx->centre_latitude, 55);
  EXPECT_FLOAT_EQ(ctx->centre_longitude, 0);
  EXPECT_EQ(ctx->map_circle, 0);
}

TEST_F(MapAxis, FittedXAxisStaysCentredOnTheMap) {
  stdout_of([] { mapopt("AUTO", "XAXI"); });
  EXPECT_EQ(ctx->x_axis_fit, 1);
  EXPECT_EQ(map("MERC", -60, 60, -60, 60), "");
  const float left = plot(-60, -60).first, right = plot(60, -60).first;
  EXPECT_LT(ctx->axis_length[0], 1001);
  EXPECT_NEAR(ctx->axis_pos_x, left, 1.0);
  EXPECT_NEAR(ctx->axis_pos_x + ctx->axis_length[0] - 1, right, 1.0);
  endgrf();
  // The plain cylindrical map is not fitted.
  axslen(1001, 1001);
  axspos(500, 1600);
  EXPECT_EQ(map("CYLI", -60, 60, -60, 60), "");
  EXPECT_EQ(ctx->axis_length[0], 1001);
}

TEST_F(MapAxis, MapSettingsTable) {
  struct Case {
    void (*call)();
    const std::int32_t PlotContext::*field;
    std::int32_t value;  // -1: refused, field unchanged
  } cases[] = {
      {[] { mapbas("GSHI"); }, &PlotContext::map_base, 2},
      {[] { maplev("BOTH"); }, &PlotContext::level_filter, 0},
      {[] { maplev("RIVE"); }, &PlotContext::level_filter, 4},
      {[] { mapmod("GREA"); }, &PlotContext::map_line_mode, 2},
      {[] { maplab("LEFT", "LONG"); }, &PlotContext::lat_label_sides, -1},
      {[] { maplab("BOTH", "LATI"); }, &PlotContext::lat_label_sides, 3},
      {[] { mapopt("AUTO", "WORL"); }, &PlotContext::world_content, -1},
      {[] { mapopt("BORD", "WORL"); }, &PlotContext::world_content, 1},
      {[] { mapfil("x.dat", "MAPG"); }, &PlotContext::user_file_kind, 2},
      {[] { mapfil("x.dat", "TEXT"); }, &PlotContext::user_file_kind, -1},
  };
  for (const Case& c : cases) {
    const std::int32_t before = ctx->*c.field;
    const std::string out = stdout_of(c.call);
    if (c.value < 0) {
      EXPECT_NE(out.find("Incorrect parameter"), std::string::npos) << out;
      EXPECT_EQ(ctx->*c.field, before);
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(ctx->*c.field, c.value);
    }
  }
  // A folder name longer than its field is refused, not cut.
  const std::string longname(300, 'd');
  EXPECT_NE(stdout_of([&] { mapdir(longname.c_str()); }).find("Incorrect parameter"), std::string::npos);
  EXPECT_EQ(ctx->map_folder_set, 0);
  stdout_of([] { mapdir("/srv/maps"); });
  EXPECT_EQ(std::string(ctx->map_folder), "/srv/maps");
  // At level 0 a setting warns and is stored all the same.
  stdout_of([] { velfin(); });
  const std::string out = stdout_of([] { mapmod("STRA"); });
  EXPECT_NE(out.find("Incorrect level"), std::string::npos) << out;
  EXPECT_EQ(ctx->map_line_mode, 0);
  stdout_of([] { velini(); });
  RecordingDevice::install(ctx);
  EXPECT_EQ(ctx->map_line_mode, 1);
}

TEST_F(MapAxis, InterpolatedAndGreatCircleSegments) {
  EXPECT_EQ(map("CYLI", -180, 180, -90, 90), "");
  // Plain map: STRA and INTE are straight lines; GREA still bends.
  RecordingDevice::log.clear();
  stdout_of([] { mapmod("INTE"); });
  qqmapmov(ctx, 0, 0);
  qqmapseg(ctx, 3, 4);
  qqflush(ctx);
  EXPECT_EQ(points().size(), 2u);
  endgrf();
  EXPECT_EQ(map("MERC", -180, 180, -80, 80), "");
  // INTE from (0, 0) to (3, 4): five steps of (0.6, 0.8), then the end again.
  RecordingDevice::log.clear();
  qqmapmov(ctx, 0, 0);
  qqmapseg(ctx, 3, 4);
  qqflush(ctx);
  auto p = points();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_NEAR(p[1].first - p[0].first, plot(0.6f, 0).first - plot(0, 0).first, 0.01);
  // GREA over 0.025 radians: one draw to the end.
  stdout_of([] { mapmod("GREA"); });
  RecordingDevice::log.clear();
  qqmapmov(ctx, 0, 0);
  qqmapseg(ctx, 0.025f * 57.29578f, 0);
  qqflush(ctx);
  EXPECT_EQ(points().size(), 2u);
  // GREA across the date line: the curve comes in from the west edge to
  // its end.
  RecordingDevice::log.clear();
  qqmapmov(ctx, 170, 10);
  qqmapseg(ctx, -170, 10);
  EXPECT_FLOAT_EQ(ctx->last_longitude, -170);
  qqflush(ctx);
  p = points();
  ASSERT_GT(p.size(), 3u);
  EXPECT_LT(p[p.size() - 2].first, plot(-170, 10).first);
  EXPECT_NEAR(p.back().first, plot(-170, 10).first, 0.01);
}

TEST_F(MapAxis, AzimuthalSegmentsStopAtTheHorizon) {
  stdout_of([] { mappol(0, 0); });
  EXPECT_EQ(map("ORTH", -180, 180, -90, 90), "");
  stdout_of([] { mapmod("STRA"); });
  auto drawn = [] {
    std::vector<std::vector<std::pair<float, float>>> out;
    for (const auto& line : RecordingDevice::polylines())
      if (line.size() >= 2) out.push_back(line);
    return out;
  };
  RecordingDevice::log.clear();
  qqmapmov(ctx, 100, 0);
  qqmapseg(ctx, 120, 0);  // both behind
  qqflush(ctx);
  EXPECT_TRUE(drawn().empty());
  RecordingDevice::log.clear();
  qqmapmov(ctx, 0, 0);
  qqmapseg(ctx, 120, 0);  // the far end pulled back to the horizon
  qqflush(ctx);
  const auto lines = drawn();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_NEAR(lines[0][1].first - plot(0, 0).first, 500, 0.5);
  EXPECT_NEAR(lines[0][1].second, plot(0, 0).second, 0.5);
}

TEST_F(MapAxis, LoopsOverHugeOrEmptyRangesEnd) {
  EXPECT_EQ(map("MERC", -180, 180, -80, 80), "");
  // A segment to a far or undefined point is drawn straight, not in 1e30 steps.
  const float x[] = {0, 1e30f, NAN, 10};
  const float y[] = {0, 0, 0, 10};
  stdout_of([&] { curvmp(x, y, 4); });
  // Grid and tick steps beyond the caps give a warning and nothing.
  std::string out = stdout_of([] { gridmp(1, 1000000000); });
  EXPECT_NE(out.find("Too many"), std::string::npos) << out;
  out = stdout_of([] { xaxmap(-180, 180, -180, 1e-6f, "", 0, 1600); });
  EXPECT_NE(out.find("Too many"), std::string::npos) << out;
}

TEST_F(MapAxis, GridOfMercatorIsStraightAndOfAzimuthalMapsStepped) {
  EXPECT_EQ(map("MERC", -60, 60, -60, 60), "");
  RecordingDevice::log.clear();
  stdout_of([] { gridmp(1, 1); });
  // The map is narrower than the frame: five meridians and the three
  // parallels off the frame (those on it are clipped), each one segment.
  EXPECT_EQ(RecordingDevice::polylines().size(), 8u);
  for (const auto& line : RecordingDevice::polylines()) EXPECT_EQ(line.size(), 2u);
  endgrf();
  stdout_of([] { mappol(0, 90); });
  EXPECT_EQ(map("AZIM", -180, 180, -90, 90, 90, 30), "");
  RecordingDevice::log.clear();
  stdout_of([] { gridmp(0, 1); });
  // The parallels 0, 30 and 60 in 360 steps each (the southern ones lie
  // behind the horizon).
  std::size_t total = 0;
  for (const auto& line : RecordingDevice::polylines()) total += line.size();
  EXPECT_GE(total, 3 * 360u);
  EXPECT_LT(total, 4 * 360u);
}

TEST_F(MapAxis, MapAxesPutTicksWhereMeridiansCross) {
  stdout_of([] { ticks(1, "XY"); });
  stdout_of([] { labels("NONE", "X"); });
  EXPECT_EQ(map("MERC", -60, 60, -60, 60), "");
  RecordingDevice::log.clear();
  stdout_of([] { xaxmap(-60, 60, -60, 30, "", 0, 1600); });
  // Five ticks below the axis line, each where its meridian is projected.
  std::vector<float> found;
  for (const auto& line : RecordingDevice::polylines())
    for (std::size_t k = 1; k < line.size(); ++k)
      if (line[k].first == line[k - 1].first && std::fabs(line[k].second - line[k - 1].second) > 10)
        found.push_back(line[k].first);
  ASSERT_EQ(found.size(), 5u);
  std::sort(found.begin(), found.end());
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(found[k], plot(-60.0f + 30 * k, -60).first, 0.51f) << k;
  // A meridian that never meets the axis line (seen from the pole): no tick.
  endgrf();
  stdout_of([] { mappol(0, 90); });
  EXPECT_EQ(map("STER", -180, 180, -90, 90, 90, 30), "");
  int ix = -1;
  EXPECT_EQ(qqmapxcr(ctx, 90, 1600, &ix), 0);
  EXPECT_EQ(qqmapxcr(ctx, 0, 1600, &ix), 1);
  EXPECT_EQ(ix, 1000);
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

TEST_F(MapAxis, AzimuthalSidesCountLongitudesModulo360) {
  // (200, 30) is the point (-160, 30): west of a centre at longitude 10.
  stdout_of([] { mappol(10, 40); });
  EXPECT_EQ(map("LAMB", -180, 180, -90, 90), "");
  const auto a = plot(200, 30), b = plot(-160, 30);
  EXPECT_NEAR(a.first, b.first, 0.01);
  EXPECT_NEAR(a.second, b.second, 0.01);
  EXPECT_LT(a.first, plot(10, 30).first);
}

TEST_F(MapAxis, CentredHemisphereKeepsItsClipCircleOnTheMap) {
  stdout_of([] { center(); });
  EXPECT_EQ(map("ORTH", -180, 180, -90, 90), "");
  EXPECT_NE(ctx->page_origin_x, 0);
  EXPECT_FLOAT_EQ(ctx->circle_x, ctx->plot_origin_x + ctx->page_origin_x);
  EXPECT_FLOAT_EQ(ctx->circle_y, ctx->plot_origin_y + ctx->page_origin_y);
}

TEST_F(MapAxis, BackgroundOfWorldMapsAndHemispheres) {
  RecordingDevice::install(ctx, true);
  stdout_of([] {
    axsbgd(3);
    projct("AITO");
    axspos(500, 1600);
    axslen(1001, 1001);
    grafmp(-180, 180, -180, 60, -90, 90, -90, 30);
  });
  // The projected outline, one point a degree up and down the edge meridians.
  int fills = 0;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == Primitive::kFill) {
      ++fills;
      EXPECT_EQ(p.value, 2 * 181);
    }
  EXPECT_EQ(fills, 1);
  endgrf();
  // A hemisphere view: a filled circle, never the rectangle.
  RecordingDevice::log.clear();
  stdout_of([] {
    projct("STER");
    grafmp(-180, 180, -180, 60, -90, 90, -90, 30);
  });
  for (const Primitive& p : RecordingDevice::log) EXPECT_NE(p.kind, Primitive::kRectFill);
  std::size_t points = 0;
  for (const auto& line : RecordingDevice::polylines()) points += line.size();
  EXPECT_GT(points, 50u);
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// The pen layer's map rules: a conical map draws no segment whose ends lie
// beyond opposite sides (it would cross the cone's gap), a hemisphere view
// no chord between two points beyond its horizon; other maps clip them.
TEST_F(MapAxis, ClippingRulesOfConesAndHemispheres) {
  struct Case {
    const char* proj;
    float xa, xe, ya, ye;
    bool drawn;
  } cases[] = {
      {"MERC", -60, 60, -60, 60, true},
      {"CONF", -60, 60, 20, 70, false},
      {"ORTH", -180, 180, -90, 90, false},
      {"ORTH", -30, 30, 20, 70, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map(c.proj, c.xa, c.xe, c.ya, c.ye), "");
    RecordingDevice::log.clear();
    qqclip(ctx, 0);
    qqmove(ctx, 300, 1100);
    qqdraw(ctx, 1700, 1100);
    qqclip(ctx, 1);
    bool drawn = false;
    for (const auto& line : RecordingDevice::polylines()) drawn = drawn || line.size() >= 2;
    EXPECT_EQ(drawn, c.drawn) << c.proj << " " << c.ya;
    endgrf();
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

TEST_F(MapAxis, ThickMapCurveInPassesWithTheInterpolationWarningEach) {
  EXPECT_EQ(map("MERC", -60, 60, -60, 60), "");
  stdout_of([] {
    thkcrv(3);
    polcrv("STEP");
    mapmod("STRA");
  });
  RecordingDevice::log.clear();
  const float x[] = {-30, 30}, y[] = {0, 0};
  const std::string out = stdout_of([&] { curvmp(x, y, 2); });
  std::size_t warnings = 0;
  for (std::size_t at = out.find("Linear interpolation"); at != std::string::npos;
       at = out.find("Linear interpolation", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 3u) << out;
  std::vector<float> heights;
  for (const auto& line : RecordingDevice::polylines())
    if (line.size() >= 2) heights.push_back(line[0].second - plot(-30, 0).second);
  std::sort(heights.begin(), heights.end());
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_NEAR(heights[0], -1, 0.01);
  EXPECT_NEAR(heights[1], 0, 0.01);
  EXPECT_NEAR(heights[2], 1, 0.01);
  EXPECT_EQ(ctx->parallel_offset, 0);
}

}  // namespace
}  // namespace vk::test
