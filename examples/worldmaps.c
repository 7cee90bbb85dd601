/* worldmaps.c: a world map in each projection, its continents shaded in
   colours of their own, with coastlines, borders and a grid; to PNG, PDF
   and SVG as world_<projection>.<ext>. The map data come from the
   installation folder (VELKOR) or the folder given by VELKOR_MAPS.

   worldmaps [PROJECTION ...]   (default: every projection) */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velorc.h"

static const char* const kProjections[] = {"CYLI", "MERC", "EQUA", "MOLL", "AITO", "HAMM", "WINK", "SANS",
                                           "CONF", "ALBE", "LAMB", "CONI", "POLY", "ORTH", "STER", "AZIM", "GNOM"};

/* Draws one projection to one device as a complete page. The file name is built from the first
   three characters of device, so it must have at least three: "MERC" with "PDF" gives
   world_merc.pdf. */
static void draw(const char* projection, const char* device) {
  char file[64];
  char lower[8];
  size_t i;
  /* At most seven characters are copied, leaving room for the terminator. The cast matters because
     tolower is undefined for negative char values. */
  for (i = 0; projection[i] != '\0' && i < sizeof lower - 1; ++i) lower[i] = (char)tolower((unsigned char)projection[i]);
  lower[i] = '\0';
  snprintf(file, sizeof file, "world_%s.%c%c%c", lower, tolower((unsigned char)device[0]),
           tolower((unsigned char)device[1]), tolower((unsigned char)device[2]));
  metafl(device);
  setfil(file);
  filmod("DELETE");
  page(3000, 2000);
  velini();
  if (getenv("VELKOR_MAPS")) mapdir(getenv("VELKOR_MAPS"));
  titlin(projection, 3);
  axspos(300, 1800);
  axslen(2400, 1500);
  projct(projection);
  /* Mercator's y grows without bound towards the poles, so the latitude range stops at 80 degrees
     on both sides. */
  if (strcmp(projection, "MERC") == 0) {
    grafmp(-180, 180, -180, 60, -80, 80, -80, 20);
  } else if (strcmp(projection, "CONF") == 0 || strcmp(projection, "ALBE") == 0 ||
             strcmp(projection, "CONI") == 0 || strcmp(projection, "POLY") == 0) {
    /* These four show only the northern half, latitude 0 to 90. */
    mapref(30, 60);
    grafmp(-180, 180, -180, 60, 0, 90, 0, 30);
  } else if (strcmp(projection, "ORTH") == 0 || strcmp(projection, "STER") == 0 ||
             strcmp(projection, "AZIM") == 0 || strcmp(projection, "GNOM") == 0 ||
             strcmp(projection, "LAMB") == 0) {
    mappol(10, 45);
    grafmp(-180, 180, -180, 30, -90, 90, -90, 30);
  } else {
    /* Every other name lands here, including one from the command line that matches no branch. */
    grafmp(-180, 180, -180, 60, -90, 90, -90, 30);
  }
  title();
  shdpat(16);
  {
    static const char* const kAreas[] = {"ANTA", "AFRI", "EURA", "AUST", "NORT", "SOUT"};
    static const char* const kColours[] = {"WHITE", "ORANGE", "RED", "MAGENTA", "GREEN", "YELLOW"};
    /* Areas and colours pair by index, and the count comes from kAreas alone, so a new area needs
       a colour at the same position. */
    for (i = 0; i < sizeof kAreas / sizeof kAreas[0]; ++i) {
      color(kColours[i]);
      shdmap(kAreas[i]);
    }
    /* Lakes follow the continents, whose fill would otherwise cover them; the coastlines and grid
       come later still, to stay visible over the shading. */
    color("CYAN");
    shdmap("LAKE");
  }
  color("FORE");
  mapopt("BOTH", "WORLD");
  world();
  gridmp(1, 1);
  velfin();
}

int main(int argc, char** argv) {
  static const char* const kDevices[] = {"PNG", "PDF", "SVG"};
  int p, d;
  if (argc > 1) {
    /* The comparisons in draw are case-sensitive, so a name must be in upper case to get its own
       axis ranges. */
    for (p = 1; p < argc; ++p)
      for (d = 0; d < 3; ++d) draw(argv[p], kDevices[d]);
  } else {
    /* 17 projections on three devices give 51 files. */
    for (p = 0; p < (int)(sizeof kProjections / sizeof kProjections[0]); ++p)
      for (d = 0; d < 3; ++d) draw(kProjections[p], kDevices[d]);
  }
  return 0;
}
