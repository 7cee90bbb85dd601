// Out of memory while a bitmap font is read: bmpfnt gives warning 158,
// keeps the stroke font and caches nothing, so that the same font loads
// once memory is there again. This program replaces the global allocation
// functions so that a test can refuse the large blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "support/plot_fixture.h"
#include "text/bdf.h"

namespace {

// Blocks of this many bytes or more are refused while it is not 0.
std::atomic<std::size_t> refused_from{0};

bool refused(std::size_t n) {
  const std::size_t limit = refused_from.load(std::memory_order_relaxed);
  return limit != 0 && n >= limit;
}

}  // namespace

void* operator new(std::size_t n) {
  if (!refused(n))
    if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return refused(n) ? nullptr : std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vk::test {
namespace {

class BdfMemory : public TempFolderTest {};

TEST_F(BdfMemory, NoMemoryForTheFontGivesWarning158) {
  // A real font of the installation with a megabyte of comments in front,
  // under the name the chosen size loads.
  setenv("VELKOR", dir.c_str(), 1);
  std::filesystem::create_directories(dir + "/fonts");
  int number = -1;
  const std::string said = stdout_of([&] {
    metafl("PNG");
    setfil("bdf.png");
    velini();
    height(40);
    PlotContext* ctx = qqcurctx();
    const float pixels = 40 * ctx->device_scale * (ctx->device_scale < 0.3f ? 1.2f : 1.0f);
    number = qqbdfnum(3, static_cast<int>(pixels));
    std::ifstream in(std::string(VELKOR_SOURCE_DIR "/fonts/") + kBdfFontNames[number] + ".bdf", std::ios::binary);
    std::ofstream out(dir + "/fonts/" + kBdfFontNames[number] + ".bdf", std::ios::binary);
    std::string first;
    std::getline(in, first);
    out << first << '\n';
    for (int i = 0; i < 16384; ++i) out << "COMMENT " << std::string(56, 'x') << '\n';
    out << in.rdbuf();
    out.close();

    refused_from = 256 * 1024;
    bmpfnt("HELV");
    refused_from = 0;
    EXPECT_EQ(ctx->font_kind, 0);
    bmpfnt("HELV");
    EXPECT_EQ(ctx->font_kind, 3);
    velfin();
  });
  unsetenv("VELKOR");
  EXPECT_NE(said.find("Warning 158: Not enough memory for bitmap font"), std::string::npos) << said;
  EXPECT_EQ(said.find("Warning 158", said.find("Warning 158") + 1), std::string::npos) << said;
}

}  // namespace
}  // namespace vk::test
