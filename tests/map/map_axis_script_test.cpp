// Scripts reach every map routine of the projections, the map axis system,
// the map settings, map lines and grids: one script through the real velvsl
// calls each of them on a map it draws to SVG, without an interpreter error
// or a warning, and the file passes its independent reader.
#include <string>

#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

class MapScript : public TempFolderTest {};

TEST_F(MapScript, EveryMapRoutineIsReachable) {
  expect_script_draws_clean_svg(
      "maps.vsl",
      "%VSL\n"
      "FLOAT X[2], Y[2]\n"
      "X[0] = -9.1\nY[0] = 38.7\nX[1] = 37.6\nY[1] = 55.8\n"
      "VELINI()\n"
      "MAPDIR('/nonexistent/maps')\n"
      "MAPFIL('none.dat', 'MAPG')\n"
      "MAPBAS('VELK')\n"
      "MAPLEV('ALL')\n"
      "MAPMOD('GREA')\n"
      "MAPLAB('BOTH', 'LATI')\n"
      "MAPOPT('STAN', 'XAXI')\n"
      "MAPOPT('COAS', 'WORL')\n"
      "PROJCT('LAMB')\n"
      "MAPPOL(10, 40)\n"
      "MAPSPH(80)\n"
      "GRAFMP(-180, 180, -180, 30, -90, 90, -90, 30)\n"
      "GRIDMP(1, 1)\n"
      "CURVMP(X, Y, 2)\n"
      "ENDGRF()\n"
      "PROJCT('CONF')\n"
      "MAPREF(30, 60)\n"
      "NOGRAF()\n"
      "GRAFMP(-60, 60, -60, 30, 20, 70, 20, 10)\n"
      "XAXMAP(-60, 60, -60, 30, 'Longitude', 0, 1800)\n"
      "YAXMAP(20, 70, 20, 10, 'Latitude', 1, 500)\n"
      "ENDGRF()\n"
         "VELFIN()\n");
}

}  // namespace
}  // namespace vk::test
