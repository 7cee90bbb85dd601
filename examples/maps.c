/* maps.c: the grid of every map projection on one page, with a great-circle
   route from Lisbon to Moscow drawn as a map curve; to PNG, PDF and SVG. */
#include <stdio.h>

#include "velorc.h"

/* Draws a table of projections as a grid of small maps, one table row per map, and repeats the
   page for each format. plot turns the table index into a column and row, and one_map sets the
   projection and axis limits from the entry before drawing the grid, the route and the keyword. */
struct map_view {
  const char *keyword;
  float xa, xe, xstep, ya, ye, ystep;
  int height; /* world maps are twice as wide as high */
};

static const struct map_view views[] = {
    {"CYLI", -180, 180, 60, -90, 90, 30, 500},  {"MERC", -180, 180, 60, -80, 80, 40, 500},
    {"EXAC", -180, 180, 60, -90, 90, 30, 500},  {"EQUA", -180, 180, 60, -90, 90, 30, 500},
    {"UTM", -40, 40, 20, -80, 80, 20, 500},     {"MOLL", -180, 180, 60, -90, 90, 30, 340},
    {"AITO", -180, 180, 60, -90, 90, 30, 340},  {"HAMM", -180, 180, 60, -90, 90, 30, 340},
    {"WINK", -180, 180, 60, -90, 90, 30, 340},  {"SANS", -180, 180, 60, -90, 90, 30, 340},
    {"CONF", -60, 60, 30, 20, 70, 10, 500},     {"ALBE", -60, 60, 30, 20, 70, 10, 500},
    {"POLY", -60, 60, 30, 20, 70, 10, 500},     {"CONI", -60, 60, 30, 20, 70, 10, 500},
    {"GNOM", -180, 180, 30, -90, 90, 15, 500},  {"ORTH", -180, 180, 30, -90, 90, 15, 500},
    {"STER", -180, 180, 30, -90, 90, 15, 500},  {"AZIM", -180, 180, 30, -90, 90, 15, 500},
    {"LAMB", -180, 180, 30, -90, 90, 15, 500},
};

static void one_map(const struct map_view *v, int column, int row) {
  const float route_lon[2] = {-9.1f, 37.6f}, route_lat[2] = {38.7f, 55.8f};
  /* Cells are 780 by 720 units: column 4, row 3 gives x = 3270, y = 2810, within the 4100 x 3000
     page. */
  const int x = 150 + column * 780, y = 650 + row * 720;
  projct(v->keyword);
  /* Among the keywords in the table only GNOM starts with G, so it alone gets 60. */
  mapsph(v->keyword[0] == 'G' ? 60 : 90);
  mappol(10, 40);
  axspos(x, y);
  axslen(680, v->height);
  noline("XY");
  labels("NONE", "XY");
  ticks(0, "XY");
  grafmp(v->xa, v->xe, v->xa, v->xstep, v->ya, v->ye, v->ya, v->ystep);
  color("blue");
  gridmp(1, 1);
  color("red");
  thkcrv(3);
  mapmod("GREA");
  curvmp(route_lon, route_lat, 2);
  /* Width and colour are put back so that the thick red line does not carry over to the next map. */
  thkcrv(1);
  color("fore");
  /* The offset of 560 exceeds the tallest axis, 500, by 60 units. */
  messag(v->keyword, x, y - 560);
  endgrf();
}

static void plot(const char *device) {
  metafl(device);
  page(4100, 3000);
  scrmod("REVERS");
  velini();
  height(36);
  /* Five maps to a row: index 18, the last, lands in column 3, row 3. */
  for (int i = 0; i < (int)(sizeof views / sizeof views[0]); ++i) one_map(&views[i], i % 5, i / 5);
  velfin();
}

int main(void) {
  plot("png");
  plot("pdf");
  plot("svg");
  return 0;
}
