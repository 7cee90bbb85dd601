// Lighting and materials: the lighting equation with its default lights and
// material, the settings and their refusals, the exchange of material sets
// for back passes, the facet-lighting routines and getlit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/context.h"
#include "plot3d/light.h"
#include "plot3d/plot3d.h"
#include "raster/colour.h"
#include "support/fresh_context.h"
#include "velorc.h"

namespace vk::test {
namespace {

class Light : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  std::string out;
  void open() {
    metafl("VIRT");
    out += stdout_of([] { velini(); });
    errmod("PROT", "OFF");
    ctx = qqcurctx();
  }
  // Axes from -1 to 1: box and user units agree on the default box.
  void axes() { out += stdout_of([] { graf3d(-1, 1, -1, 0.5f, -1, 1, -1, 0.5f, -1, 1, -1, 0.5f); }); }
  void TearDown() override {
    if (qqcurctx() && qqcurctx()->level > 0) stdout_of([] { velfin(); });
    FreshContext::TearDown();
  }
  // The lit colour at the box origin with a normal (not normalised here).
  std::array<float, 3> lit(float nx, float ny, float nz) const {
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    std::array<float, 3> c{};
    qqlight(ctx, 0, 0, 0, nx / len, ny / len, nz / len, &c[0], &c[1], &c[2]);
    return c;
  }
};

void expect_grey(const std::array<float, 3>& c, float v, const std::string& what) {
  for (float x : c) EXPECT_NEAR(x, v, 1e-5) << what;
}

// The default light 1 sits at (4, -5, 4), which is also the default view
// point of a 2 x 2 x 2 box; a normal towards it gets the full diffuse part.
TEST_F(Light, EquationCases) {
  struct Case {
    const char* name;
    std::function<void()> settings;
    float nx, ny, nz;
    float expected;
  };
  const Case cases[] = {
      {"defaults: 0.2 x 0.2 + 0.8 x 1", [] {}, 4, -5, 4, 0.84f},
      {"no constant attenuation: capped", [] { litopt(1, 0, "CONS"); }, 4, -5, 4, 1.0f},
      {"turned away: global ambient only", [] {}, -4, 5, -4, 0.04f},
      {"turned away with light ambient", [] { litopt(1, 0.5f, "AMBI"); }, -4, 5, -4, 0.04f + 0.1f},
      {"light specular without material specular", [] { litop3(1, 1, 1, 1, "SPEC"); }, 4, -5, 4, 0.84f},
      {"material specular makes a highlight", [] { matopt(1, "SPEC"); }, 4, -5, 4, 1.0f},
      {"linear attenuation halves", [] { litopt(1, 1.0f / std::sqrt(57.0f), "LINE"); }, 4, -5, 4, 0.04f + 0.4f},
      {"light 1 off", [] { litmod(1, "OFF"); }, 4, -5, 4, 0.04f},
      {"a second light behind", [] { litmod(2, "ON"); litpos(2, -4, 5, -4, "ABS"); }, -4, 5, -4, 0.84f},
      {"matopt DIFF with setfce BOTT changes the front", [] { setfce("BOTT"); matopt(0.5f, "DIFF"); }, 4, -5, 4,
       0.54f},
      {"matop3 DIFF with setfce BOTT leaves the front", [] { setfce("BOTT"); matop3(0.5f, 0.5f, 0.5f, "DIFF"); },
       4, -5, 4, 0.84f},
  };
  for (const Case& c : cases) {
    open();
    axes();
    light("ON");
    c.settings();
    expect_grey(lit(c.nx, c.ny, c.nz), c.expected, c.name);
    stdout_of([] { velfin(); });
  }
}

TEST_F(Light, BackSetThroughTheExchange) {
  open();
  axes();
  light("ON");
  setfce("BOTT");
  matop3(0.5f, 0.5f, 0.5f, "DIFF");
  matopt(3, "EXPO");
  EXPECT_FLOAT_EQ(ctx->mat_exp[0], 0);
  EXPECT_FLOAT_EQ(ctx->mat_exp[1], 3);
  surclr(10, 20);
  ctx->mesh_colour = 30;
  ctx->mesh_colour2 = 40;
  qqswpmat(ctx);
  expect_grey(lit(4, -5, 4), 0.54f, "back set");
  EXPECT_FLOAT_EQ(ctx->mat_exp[0], 3);
  EXPECT_EQ(ctx->surface_colours[0], 20);
  EXPECT_EQ(ctx->mesh_colour, 40);
  qqswpmat(ctx);
  expect_grey(lit(4, -5, 4), 0.84f, "front set again");
  EXPECT_EQ(ctx->surface_colours[0], 10);
  EXPECT_EQ(ctx->mesh_colour, 30);
  // With lighting off the materials stay where they are.
  light("OFF");
  qqswpmat(ctx);
  EXPECT_FLOAT_EQ(ctx->mat_dif[0][0], 0.8f);
}

TEST_F(Light, RefusedSettingsChangeNothing) {
  open();
  const std::string w = stdout_of([] {
    litopt(1, -1, "DIFF");
    litop3(1, 1, -0.5f, 1, "AMBI");
    matopt(-2, "SPEC");
    matop3(-1, 0, 0, "DIFF");
    litopt(9, 1, "DIFF");
    litmod(0, "ON");
    litpos(1, 1, 2, 3, "NEAR");
  });
  EXPECT_NE(w.find("Negative parameter"), std::string::npos) << w;
  EXPECT_FLOAT_EQ(ctx->light_dif[0][0], 1);
  EXPECT_FLOAT_EQ(ctx->light_amb[0][1], 0);
  EXPECT_FLOAT_EQ(ctx->mat_spec[0][0], 0);
  EXPECT_FLOAT_EQ(ctx->mat_dif[1][0], 0.8f);
  EXPECT_EQ(ctx->light_enabled[0], 1);
  EXPECT_FLOAT_EQ(ctx->light_pos[0][1], -5);
  litopt(1, 0, "CONS");
  EXPECT_FLOAT_EQ(ctx->light_att[0][0], 1e-10f);
}

// Positions in user units or angles become box units at graf3d; inside an
// axis system a position given in box units lights from there at once.
TEST_F(Light, PositionsInUserUnitsAnglesAndBox) {
  open();
  litpos(2, 10, 0, 0, "USER");
  litpos(3, 90, 0, 2, "ANGL");
  out += stdout_of([] { graf3d(0, 10, 0, 2, -5, 5, -5, 1, 0, 100, 0, 20); });
  EXPECT_EQ(ctx->light_mode[1], 1);
  EXPECT_NEAR(ctx->light_pos[1][0], 1, 1e-5);
  EXPECT_NEAR(ctx->light_pos[1][1], 0, 1e-5);
  EXPECT_NEAR(ctx->light_pos[1][2], -1, 1e-5);
  EXPECT_NEAR(ctx->light_pos[2][0], 2, 1e-5);
  EXPECT_NEAR(ctx->light_pos[2][1], 0, 1e-5);
  litpos(1, 0, 0, 3, "ABS");
  EXPECT_EQ(ctx->light_mode[0], 2);
  EXPECT_NEAR(ctx->light_pos[0][2], 200, 1e-3);  // z user units of box z 3
  expect_grey(lit(0, 0, 1), 0.84f, "light straight above the origin");
  // The next axis system takes the stored user position with its ranges.
  stdout_of([] { endgrf(); });
  out += stdout_of([] { graf3d(0, 10, 0, 2, -5, 5, -5, 1, 0, 400, 0, 100); });
  EXPECT_NEAR(ctx->light_pos[0][2], 0, 1e-5);
}

TEST_F(Light, FacetLightingReducesColours) {
  open();
  axes();
  light("ON");
  // A facet in the plane through the origin facing (4, -5, 4): its normal
  // (P1 - P0) x (P2 - P1) points at the light for this vertex order.
  float x[3] = {0, 0.4f, 0.5f}, y[3] = {0, 0, 0.4f}, z[3] = {0, -0.4f, 0};
  float r[3], g[3], b[3];
  std::int32_t colour = -7;
  qqlitfac(ctx, x, y, z, r, g, b, 3, &colour, 0);
  int br, bg, bb;
  qqclrbytes(ctx, colour, &br, &bg, &bb);
  EXPECT_TRUE(is_explicit_colour(colour));
  // Vertices lie off the origin, so their light direction differs a little.
  EXPECT_NEAR(br, 0.84 * 255, 5);
  EXPECT_EQ(br, bg);
  std::int32_t flipped = -7;
  qqlitfac(ctx, x, y, z, r, g, b, 3, &flipped, 1);
  qqclrbytes(ctx, flipped, &br, &bg, &bb);
  EXPECT_EQ(br, 10);  // 0.04 x 255: ambient only

  // Reference points: normals from the centre out, flipped inwards.
  const float cx[2] = {0, 0}, cy[2] = {0, 0}, cz[2] = {0, 0};
  float px[2] = {0.4f, -0.4f}, py[2] = {-0.5f, 0.5f}, pz[2] = {0.4f, -0.4f};
  float rr[2], gg[2], bb2[2];
  // The z-buffer route (only the flag: nothing is drawn), flat shading:
  // every vertex gets the mean.
  ctx->zbuf_on = 1;
  qqlitctr(ctx, px, py, pz, cx, cy, cz, rr, gg, bb2, 2, &colour, 0);
  EXPECT_FLOAT_EQ(rr[0], rr[1]);
  shdmod("SMOOTH", "SURFACE");
  qqlitctr(ctx, px, py, pz, cx, cy, cz, rr, gg, bb2, 2, &colour, 0);
  EXPECT_GT(rr[0], 0.8f);
  EXPECT_NEAR(rr[1], 0.04f, 1e-5);
  qqlitctr(ctx, px, py, pz, cx, cy, cz, rr, gg, bb2, 2, &colour, 1);
  EXPECT_NEAR(rr[0], 0.04f, 1e-5);
  ctx->zbuf_on = 0;
}

// Unlit facets take the surface colour of surclr; lit ones keep the current
// colour (their vertex colours come from the lights). Background facets of
// mesh mode ONLY are swapped black for white on a reversed, lit z-buffer.
TEST_F(Light, FacetColourFollowsLighting) {
  open();
  axes();
  color("RED");
  const std::int32_t current = ctx->current_colour;
  surclr(50, 60);
  float r[3], g[3], b[3];
  EXPECT_EQ(qqfacclr(ctx, r, g, b, 3), 50);
  light("ON");
  EXPECT_EQ(qqfacclr(ctx, r, g, b, 3), current);
  surmsh("ONLY");
  ctx->background_colour = 0;
  EXPECT_EQ(qqfacclr(ctx, r, g, b, 3), 0);  // no z-buffer: as it is
  ctx->zbuf_on = 1;                         // the route only: nothing is drawn
  ctx->background_mode = 2;
  // Lit pixels are not swapped on a reversed page, so neither is the
  // background of the facets beforehand.
  EXPECT_EQ(qqfacclr(ctx, r, g, b, 3), 0);
  light("OFF");
  EXPECT_EQ(qqfacclr(ctx, r, g, b, 3), 0);
  ctx->zbuf_on = 0;
}

TEST_F(Light, GetlitFollowsTheSwitch) {
  open();
  axes();
  setrgb(1, 0, 0);
  EXPECT_EQ(getlit(0, 0, 0, 0, 0, 1), ctx->current_colour);
  light("ON");
  const float n = std::sqrt(57.0f);
  EXPECT_EQ(getlit(0, 0, 0, 4 / n, -5 / n, 4 / n), explicit_colour(214, 214, 214));
}

}  // namespace
}  // namespace vk::test
