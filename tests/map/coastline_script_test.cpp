// Scripts reach the coastline, border and shading routines: one script
// through the real velvsl calls each of them on a map it draws to SVG, with
// the map data of the source tree, without an interpreter error or a
// warning, and the file passes its independent reader. (map has no entry in
// the interpreter's routine table.)
#include <string>

#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

class CoastlineScript : public TempFolderTest {};

TEST_F(CoastlineScript, EveryShadingRoutineIsReachable) {
  expect_script_draws_clean_svg(
      "coasts.vsl",
      "%VSL\n"
      "INT IN[2], IP[2], IC[2]\n"
      "IN[0] = 0\nIN[1] = 3\nIP[0] = 16\nIP[1] = 5\nIC[0] = -1\nIC[1] = 2\n"
      "VELINI()\n"
      "MAPDIR('" VELKOR_SOURCE_DIR "/data/map')\n"
      "PROJCT('CYLI')\n"
      "GRAFMP(-180, 180, -180, 30, -90, 90, -90, 30)\n"
      "SHDPAT(16)\n"
      "SHDMAP('AFRI')\n"
      "SHDMAP('LSEA')\n"
      "SHDAFR(IN, IP, IC, 2)\n"
      "SHDASI(IN, IP, IC, 2)\n"
      "SHDAUS(IN, IP, IC, 2)\n"
      "SHDEUR(IN, IP, IC, 2)\n"
      "SHDNOR(IN, IP, IC, 2)\n"
      "SHDSOU(IN, IP, IC, 2)\n"
      "SHDUSA(IN, IP, IC, 2)\n"
      "MAPOPT('BOTH', 'WORL')\n"
      "WORLD()\n"
      "ENDGRF()\n"
         "VELFIN()\n");
}

}  // namespace
}  // namespace vk::test
