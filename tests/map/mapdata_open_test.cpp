// Where qqmapopn looks for the map files: the mapdir folder, the
// installation folder's map folder, the river files of maplev "RIVE", the
// mapfil file, and what it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "plot2d/map_data.h"
#include "support/plot_fixture.h"

namespace vk::test {
namespace {

class MapOpen : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    const char* old = std::getenv("VELKOR");
    saved_ = old ? old : "";
    had_ = old != nullptr;
    setenv("VELKOR", dir.c_str(), 1);
    mkdir((dir + "/map").c_str(), 0755);
    mkdir((dir + "/maps").c_str(), 0755);
  }
  void TearDown() override {
    stdout_of([] { velfin(); });
    if (had_) {
      setenv("VELKOR", saved_.c_str(), 1);
    } else {
      unsetenv("VELKOR");
    }
    TempFolderTest::TearDown();
  }
  static void touch(const std::string& path) { std::ofstream(path) << "x"; }
  // Opens number; the printed text comes back in printed.
  bool opens(int number, std::string* printed = nullptr) {
    PlotContext* ctx = qqcurctx();
    std::FILE* f = nullptr;
    const std::string out = stdout_of([&] { f = qqmapopn(ctx, number); });
    if (printed) *printed = out;
    if (f) std::fclose(f);
    return f != nullptr;
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST_F(MapOpen, InstallationFolderAndMapdir) {
  touch(dir + "/map/map12.dat");
  touch(dir + "/map/gshhs_l.b");
  touch(dir + "/maps/map3.dat");
  touch(dir + "/maps/gshhs_l.b");
  EXPECT_TRUE(opens(12));
  EXPECT_TRUE(opens(21));
  std::string printed;
  EXPECT_FALSE(opens(3, &printed));
  EXPECT_NE(printed.find("(" + dir + "/map/map3.dat)"), std::string::npos) << printed;
  // With mapdir the installation folder is not used.
  mapdir((dir + "/maps").c_str());
  EXPECT_TRUE(opens(3));
  EXPECT_TRUE(opens(21));
  EXPECT_FALSE(opens(12, &printed));
  EXPECT_NE(printed.find("(" + dir + "/maps/map12.dat)"), std::string::npos) << printed;
}

TEST_F(MapOpen, RiverFilesAndResolutions) {
  maplev("RIVE");
  std::string printed;
  EXPECT_FALSE(opens(22, &printed));
  EXPECT_NE(printed.find("/map/wdb_rivers_i.b)"), std::string::npos) << printed;
  maplev("ALL");
  const char* names[] = {"gshhs_l.b", "gshhs_i.b", "gshhs_h.b", "gshhs_f.b"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(opens(21 + k, &printed));
    EXPECT_NE(printed.find(std::string("/map/") + names[k] + ")"), std::string::npos) << printed;
  }
}

TEST_F(MapOpen, RefusedNumbersAndFiles) {
  // Numbers without a file, and 25 before mapfil: warning 36 with the
  // installation folder.
  for (int number : {-1, -2147483647 - 1, 18, 20, 26, 1000, 25}) {
    std::string printed;
    EXPECT_FALSE(opens(number, &printed)) << number;
    EXPECT_NE(printed.find("Warning 36: File error"), std::string::npos) << number << printed;
    EXPECT_NE(printed.find("(" + dir + ")"), std::string::npos) << number << printed;
  }
  // A folder in a map file's place is not opened.
  mkdir((dir + "/map/map5.dat").c_str(), 0755);
  EXPECT_FALSE(opens(5));
  // A map folder that makes the path longer than 256 characters is refused,
  // never cut.
  const std::string deep = dir + "/" + std::string(240, 'd');
  mapdir(deep.c_str());
  std::string printed;
  EXPECT_FALSE(opens(1, &printed));
  EXPECT_NE(printed.find("Warning 36"), std::string::npos) << printed;
}

TEST_F(MapOpen, UserFileByKind) {
  touch(dir + "/coast.txt");
  mapfil((dir + "/coast.txt").c_str(), "MAPG");
  EXPECT_TRUE(opens(25));
  mapfil("coast.txt", "GSHH");  // relative to the working folder
  EXPECT_TRUE(opens(25));
  mapfil("missing.b", "GSHH");
  std::string printed;
  EXPECT_FALSE(opens(25, &printed));
  EXPECT_NE(printed.find("(missing.b)"), std::string::npos) << printed;
}

}  // namespace
}  // namespace vk::test
