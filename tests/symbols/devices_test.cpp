// Symbols, wind barbs, arrows and shaded areas drawn on the PNG, SVG and PDF
// devices: the SVG and PDF files, drawn by independent renderers, must put their ink
// where the PNG has it (tests/symbols/ink_compare.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

const std::filesystem::path kCompare =
    std::filesystem::path(VELKOR_SOURCE_DIR) / "tests" / "symbols" / "ink_compare.py";

void scene(const char* device) {
  metafl(device);
  stdout_of([] {
    velini();
    hsymbl(60);
    axspos(400, 1800);
    axslen(2000, 1400);
    nograf();
    graf(0, 10, 0, 1, 0, 10, 0, 1);
    const float xa[] = {1, 3, 5, 7, 9}, ya[] = {1, 2, 1.5f, 2.5f, 1}, xb[] = {1, 9}, yb[] = {4, 3};
    shdpat(16);
    shdcrv(xa, ya, 5, xb, yb, 2);
    for (int k = 0; k < 8; ++k) rlsymb(k * 3 % 24, 1.0f + k, 6);
    for (int k = 0; k < 5; ++k) rlwind(5.0f + 15 * k, 1.5f + 2 * k, 8, 150, 30.0f * k);
    rlvec(1, 9.5f, 4, 9.5f, 2401);
    rlvec(5, 9.5f, 9, 9.5f, -1);
    endgrf();
    const float ux[] = {-1, 1, 0}, uy[] = {-1, -1, 1};
    mysymb(ux, uy, 3, 30, 1);
    symbol(30, 2200, 500);
    windbr(0, 2600, 1000, 150, 0);
    pie(2600, 1500, 150, 30, 300);
    velfin();
  });
}

using SymbolDevices = PlotFileTest;

TEST_F(SymbolDevices, InkLiesWhereThePngHasIt) {
  scene("PNG");
  scene("SVG");
  scene("PDF");
  const CommandResult compare =
      run_command("/usr/bin/python3 " + quoted(kCompare) + " velkor.png velkor.svg velkor.pdf", Stderr::merged);
  EXPECT_EQ(compare.status, 0) << compare.output;
}

}  // namespace
}  // namespace vk::test
