// PLY collection: the file of two triangles byte for byte, merged and
// distinct vertices, a polygon of 50,000 vertices read back by meshio with
// every index, the warnings of plyini and plyfin, the file-version rule,
// and velfin throwing away what plyfin did not write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "device/ply.h"
#include "plotfiles_support.h"

namespace vk::test {
namespace {

class Ply : public PlotFilesTest {
 protected:
  // One polygon of n vertices, every vertex of the same colour.
  static int add(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& z,
                 float r = 1, float g = 0, float b = 0.5f) {
    const std::vector<float> red(x.size(), r), green(x.size(), g), blue(x.size(), b);
    int error = -1;
    qqplyadd(qqcurctx(), x.data(), y.data(), z.data(), red.data(), green.data(), blue.data(),
             static_cast<int>(x.size()), &error);
    return error;
  }
  static std::string mesh(const std::string& file) {
    bool ok = false;
    const std::string json = reader_mesh(file, &ok);
    EXPECT_TRUE(ok) << json;
    return json;
  }
};

TEST_F(Ply, TwoTrianglesShareTheirEdge) {
  open("PNG");
  plyini("STAN");
  // A (0, 0, 0), B (1, 0, 0), C (0, 1, 0), D (1, 1, 0.5): (A, B, C) and
  // (B, D, C).
  EXPECT_EQ(add({0, 1, 0}, {0, 0, 1}, {0, 0, 0}), 0);
  EXPECT_EQ(add({1, 1, 0}, {0, 1, 1}, {0, 0.5f, 0}), 0);
  plyfin("two.ply", "two\r\ntriangles");
  finish();
  EXPECT_EQ(slurp("two.ply"),
            "ply\n"
            "format ascii 1.0\n"
            "comment author: Velkor\n"
            "comment object: twotriangles\n"
            "element vertex 4\n"
            "property float x\n"
            "property float y\n"
            "property float z\n"
            "property uchar red\n"
            "property uchar green\n"
            "property uchar blue\n"
            "element face 2\n"
            "property list uchar int vertex_indices\n"
            "end_header\n"
            "0.000000 0.000000 0.000000 255 0 128\n"
            "1.000000 0.000000 0.000000 255 0 128\n"
            "0.000000 1.000000 0.000000 255 0 128\n"
            "1.000000 1.000000 0.500000 255 0 128\n"
            "3 0 1 2\n"
            "3 1 3 2\n");
  EXPECT_EQ(mesh("two.ply"), "{\"points\": 4, \"cells\": [[\"triangle\", 2, 3]], \"indices\": 4, \"max_index\": 3}\n");
}

TEST_F(Ply, VerticesMergeOnPositionAndColourOnly) {
  open("PNG");
  plyini("STAN");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  add({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
  add({0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 0, 1, 0);  // the same places in green: three new vertices
  add({-0.0f, 1, 0}, {0, 0, 1}, {-0.0f, 0, 0});   // -0.0 is 0.0: merged with the first
  std::string warned = stdout_of([&] { add({nan, 2, 2}, {nan, 2, 3}, {0, 2, 2}); });  // the NaN point goes
  EXPECT_NE(warned.find("Warning"), std::string::npos) << warned;
  add({5, 6, 7}, {5, 6, 7}, {5, 6, 7}, 1.5f, -1.0f, nan);  // colours held to 0..1
  plyfin("merge.ply", "merge");
  finish();
  const std::string text = slurp("merge.ply");
  EXPECT_NE(text.find("element vertex 11\n"), std::string::npos) << text;  // 3 + 3 + 2 + 3
  EXPECT_NE(text.find("element face 5\n"), std::string::npos);
  EXPECT_NE(text.find("\n3 0 1 2\n3 3 4 5\n3 0 1 2\n2 6 7\n3 8 9 10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("5.000000 5.000000 5.000000 255 0 0\n"), std::string::npos);
  mesh("merge.ply");
}

TEST_F(Ply, PolygonOf50000VerticesIsReadBackWithEveryIndex) {
  open("PNG");
  plyini("STAN");
  constexpr int kVertices = 50000;
  std::vector<float> x(kVertices), y(kVertices), z(kVertices, 1.0f);
  for (int i = 0; i < kVertices; ++i) {
    x[i] = static_cast<float>(std::cos(2 * M_PI * i / kVertices));
    y[i] = static_cast<float>(std::sin(2 * M_PI * i / kVertices));
  }
  EXPECT_EQ(add(x, y, z), 0);
  add({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
  plyfin("big.ply", "circle");
  finish();
  // A face lists at most 255 vertices (its count is a byte): the polygon is
  // a fan of faces that start at its first vertex.
  const std::string json = mesh("big.ply");
  EXPECT_NE(json.find("\"points\": 50003"), std::string::npos) << json;
  EXPECT_NE(json.find("\"indices\": 50003"), std::string::npos) << json;
  EXPECT_NE(json.find("\"max_index\": 50002"), std::string::npos) << json;
  EXPECT_NE(json.find("[\"polygon\", 197, 255]"), std::string::npos) << json;
  std::ifstream in("big.ply");
  std::string line;
  long faces = 0, widest = 0;
  bool body = false;
  while (std::getline(in, line)) {
    if (line == "end_header") body = true;
    else if (body && line.find('.') == std::string::npos) ++faces, widest = std::max(widest, std::stol(line));
  }
  EXPECT_EQ(widest, 255);
  EXPECT_EQ(faces, 1 + (kVertices - 2 + 252) / 253);
}

TEST_F(Ply, WarningsOfPlyiniAndPlyfin) {
  open("PNG");
  EXPECT_NE(stdout_of([] { plyfin("x.ply", "x"); }).find("Warning 191"), std::string::npos);
  plyini("STAN");
  EXPECT_NE(stdout_of([] { plyini("STAN"); }).find("Warning 190"), std::string::npos);
  plyfin("empty.ply", "nothing");
  finish();
  EXPECT_FALSE(std::filesystem::exists("x.ply"));
  EXPECT_NE(slurp("empty.ply").find("element vertex 0\n"), std::string::npos);
  EXPECT_NE(stdout_of([] { metafl("PNG"); velini(); plyini("MORE"); velfin(); }).find("Warning 2"), std::string::npos);
}

TEST_F(Ply, VelfinThrowsAwayWhatPlyfinDidNotWrite) {
  PlotContext* ctx = open("PNG");
  plyini("STAN");
  add({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
  finish();
  EXPECT_EQ(ctx->ply_collector, nullptr);
  EXPECT_EQ(ctx->ply_enabled, 0);
  // The next plot starts with collection off.
  open("PNG");
  EXPECT_NE(stdout_of([] { plyfin("x.ply", "x"); }).find("Warning 191"), std::string::npos);
  finish();
}

TEST_F(Ply, RefusedNameKeepsTheCollectionForTheNextPlyfin) {
  std::ofstream("taken.ply") << "mine\n";
  filmod("BREAK");
  open("PNG");
  plyini("STAN");
  add({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
  EXPECT_NE(stdout_of([] { plyfin("taken.ply", "x"); }).find("Warning 169"), std::string::npos);
  EXPECT_EQ(slurp("taken.ply"), "mine\n");
  plyini("STAN");
  add({5, 6, 5}, {5, 5, 6}, {0, 0, 0});
  plyfin("free.ply", "x");
  finish();
  EXPECT_NE(slurp("free.ply").find("element face 2\n"), std::string::npos);
}

}  // namespace
}  // namespace vk::test
