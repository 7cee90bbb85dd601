// Every map projection against PROJ (tests/map/projection_oracle.py on
// Debian's python3 with pyproj) on a grid of points of the unit sphere. The
// projections compute in single precision, so the tolerance is a few units
// of float rounding of the values compared: 3e-5 * (1 + |value|).
//
// Conical projections are compared up to the vertical offset of the cone
// (the map scaling places the cone, PROJ its latitude of origin): the
// differences to the point (0, 40) must agree. Left out: the Mercator poles
// and points beyond an orthographic horizon or far from a gnomonic centre.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plot2d/map.h"
#include "map/map_fixture.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {
namespace {

struct Point {
  float lon, lat;
};

struct Oracle {
  const char* keyword;
  const char* proj;
  float centre_lon, centre_lat;  // azimuthal centre
  float par1, par2;              // conical parallels (degrees)
};

class ProjectionOracle : public MapPlot {
 protected:

  // PROJ's results for the points, NaN where it has none.
  std::vector<Point> oracle(const char* proj, const std::vector<Point>& pts) {
    {
      std::ofstream f("points.txt");
      for (const Point& p : pts) f << p.lon << ' ' << p.lat << '\n';
    }
    const std::string out = output_of("/usr/bin/python3 " +
                                      quoted(VELKOR_SOURCE_DIR "/tests/map/projection_oracle.py") + " " +
                                      quoted(proj) + " < points.txt");
    std::istringstream in(out);
    std::vector<Point> r;
    std::string xs, ys;
    while (in >> xs >> ys) r.push_back({std::stof(xs), std::stof(ys)});
    EXPECT_EQ(r.size(), pts.size()) << out;
    return r;
  }

  // Our projection of a point of the unit sphere as (east, north).
  Point ours(const Oracle& c, Point p) {
    float x = p.lon, y = p.lat;
    const int code = ctx->projection_code;
    if (map_conical(code)) {
      qqconprj(ctx, &x, &y);
      return {std::sin(x) * y, -std::cos(x) * y};
    }
    if (map_azimuthal(code)) {
      qqazipol(ctx, &x, &y);
      const float r = qqazirad(ctx, y);
      return {std::cos(x) * r, std::sin(x) * r};
    }
    (void)c;
    qqmapprj(ctx, &x, &y);
    return {x, y};
  }

  void check(const Oracle& c) {
    SCOPED_TRACE(c.keyword);
    stdout_of([&] { projct(c.keyword); });
    ctx->centre_longitude = c.centre_lon;
    ctx->centre_latitude = c.centre_lat;
    const int code = ctx->projection_code;
    ASSERT_NE(code, 0);
    if (map_conical(code)) {
      ctx->cone_flip = 0;
      ctx->parallel1 = (90 - c.par1) * ctx->deg_to_rad;
      ctx->parallel2 = (90 - c.par2) * ctx->deg_to_rad;
      ctx->cone_state = 0;
    }
    std::vector<Point> pts;
    const float lats[] = {-80, -60, -45, -30, -10, 0, 10, 30, 45, 60, 80, 89};
    const float lons[] = {-175, -135, -90, -60, -25, -5, 0, 5, 25, 60, 90, 135, 175};
    for (float lat : lats) {
      if (map_conical(code) && lat < 0) continue;
      for (float dl : lons) {
        const float lon = map_azimuthal(code) ? c.centre_lon + dl : dl;
        if (code == 4 && std::fabs(dl) > 80) continue;  // transverse Mercator: its own horizon
        if (map_azimuthal(code)) {
          const double d = 0.017453292519943295;
          const double cg = std::sin(lat * d) * std::sin(c.centre_lat * d) +
                            std::cos(lat * d) * std::cos(c.centre_lat * d) * std::cos(dl * d);
          const double g = std::acos(std::fmax(-1.0, std::fmin(1.0, cg))) / d;
          if ((code == 30 && g > 70) || (code == 31 && g > 89) || g > 175) continue;
        }
        pts.push_back({lon, lat});
      }
    }
    if (map_conical(code)) pts.push_back({0, 40});  // the reference of the offsets
    const std::vector<Point> want = oracle(c.proj, pts);
    ASSERT_EQ(want.size(), pts.size());
    std::vector<Point> got;
    for (const Point& p : pts) got.push_back(ours(c, p));
    const Point ref_got = got.back(), ref_want = want.back();
    int compared = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      if (std::isnan(want[i].lon)) continue;
      Point g = got[i], w = want[i];
      if (map_conical(code)) g.lat -= ref_got.lat, w.lat -= ref_want.lat;
      EXPECT_NEAR(g.lon, w.lon, 3e-5 * (1 + std::fabs(w.lon))) << pts[i].lon << ", " << pts[i].lat;
      EXPECT_NEAR(g.lat, w.lat, 3e-5 * (1 + std::fabs(w.lat))) << pts[i].lon << ", " << pts[i].lat;
      ++compared;
    }
    EXPECT_GT(compared, static_cast<int>(pts.size() * 3 / 4));
  }
};

TEST_F(ProjectionOracle, CylindricalAndWorldProjections) {
  const Oracle cases[] = {
      {"MERC", "+proj=merc +R=1", 0, 0, 0, 0},
      {"EXAC", "+proj=eqc +R=1", 0, 0, 0, 0},
      {"UTM", "+proj=tmerc +R=1", 0, 0, 0, 0},
      {"EQUA", "+proj=cea +R=1", 0, 0, 0, 0},
      {"MOLL", "+proj=moll +R=1", 0, 0, 0, 0},
      {"AITO", "+proj=aitoff +R=1", 0, 0, 0, 0},
      {"HAMM", "+proj=hammer +R=1", 0, 0, 0, 0},
      {"WINK", "+proj=wintri +lat_1=40 +R=1", 0, 0, 0, 0},
      {"SANS", "+proj=sinu +R=1", 0, 0, 0, 0},
  };
  for (const Oracle& c : cases) check(c);
}

TEST_F(ProjectionOracle, ConicalProjections) {
  const Oracle cases[] = {
      {"CONF", "+proj=lcc +lat_1=30 +lat_2=60 +R=1", 0, 0, 30, 60},
      {"CONF", "+proj=lcc +lat_1=45 +lat_2=45 +R=1", 0, 0, 45, 45},
      // Two parallels: the textbook equal-area cone.
      {"ALBE", "+proj=aea +lat_1=20 +lat_2=50 +R=1", 0, 0, 20, 50},
      // One parallel: the cone through it and the pole.
      {"ALBE", "+proj=aea +lat_1=40 +lat_2=90 +R=1", 0, 0, 40, 40},
      {"CONI", "+proj=eqdc +lat_1=30 +lat_2=60 +R=1", 0, 0, 30, 60},
      {"CONI", "+proj=eqdc +lat_1=45 +lat_2=45 +R=1", 0, 0, 45, 45},
      {"POLY", "+proj=poly +R=1", 0, 0, 30, 60},
  };
  for (const Oracle& c : cases) check(c);
}

TEST_F(ProjectionOracle, AzimuthalProjections) {
  const Oracle cases[] = {
      {"GNOM", "+proj=gnom +lat_0=40 +lon_0=10 +R=1", 10, 40, 0, 0},
      {"ORTH", "+proj=ortho +lat_0=40 +lon_0=10 +R=1", 10, 40, 0, 0},
      {"STER", "+proj=stere +lat_0=40 +lon_0=10 +R=1", 10, 40, 0, 0},
      {"AZIM", "+proj=aeqd +lat_0=40 +lon_0=10 +R=1", 10, 40, 0, 0},
      {"LAMB", "+proj=laea +lat_0=40 +lon_0=10 +R=1", 10, 40, 0, 0},
      // Centres near the date line: east and west of the centre across it.
      {"LAMB", "+proj=laea +lat_0=-20 +lon_0=150 +R=1", 150, -20, 0, 0},
      {"AZIM", "+proj=aeqd +lat_0=30 +lon_0=-160 +R=1", -160, 30, 0, 0},
      // The poles as centres.
      {"STER", "+proj=stere +lat_0=90 +lon_0=0 +R=1", 0, 90, 0, 0},
      {"AZIM", "+proj=aeqd +lat_0=-90 +lon_0=20 +R=1", 20, -90, 0, 0},
  };
  for (const Oracle& c : cases) check(c);
}

// A transverse Mercator map whose centre meridian is not 0: the map is
// PROJ's projection about that meridian, scaled alike in x and y, with the
// centre meridian's lower and upper ends on the axis system's edges.
TEST_F(ProjectionOracle, TransverseMercatorAboutAnotherCentreMeridian) {
  stdout_of([] {
    projct("UTM");
    axslen(1000, 1400);
    axspos(400, 1700);
    grafmp(-10.0f, 30.0f, -10.0f, 10.0f, 30.0f, 70.0f, 30.0f, 10.0f);
  });
  const std::vector<Point> pts = {{10, 30}, {10, 70}, {-10, 35}, {30, 35}, {0, 50}, {25, 65}, {-5, 68}};
  const std::vector<Point> want = oracle("+proj=tmerc +lon_0=10 +R=1", pts);
  ASSERT_EQ(want.size(), pts.size());
  std::vector<Point> got;
  for (const Point& p : pts) {
    float px = 0, py = 0;
    pos2pt(p.lon, p.lat, &px, &py);
    got.push_back({px, py});
  }
  EXPECT_NEAR(got[0].lat, 1700, 1.5) << "the lower end on the lower edge";
  EXPECT_NEAR(got[1].lat, 1700 - 1400 + 1, 1.5) << "the upper end on the upper edge";
  const double f = (got[0].lat - got[1].lat) / (want[1].lat - want[0].lat);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    EXPECT_NEAR(got[i].lon - got[0].lon, f * (want[i].lon - want[0].lon), 1.0) << pts[i].lon << ", " << pts[i].lat;
    EXPECT_NEAR(got[0].lat - got[i].lat, f * (want[i].lat - want[0].lat), 1.0) << pts[i].lon << ", " << pts[i].lat;
  }
}

}  // namespace
}  // namespace vk::test
