// raster_support.h: a memory raster opened straight on a fresh context, and
// its pixels drawn as text ('.' for index 0, 'X' for any other) for
// pixel-exact fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "device/records.h"
#include "raster/device_record.h"
#include "raster/colour.h"
#include "raster/raster.h"
#include "support/fresh_context.h"

namespace vk::test {

class RasterTest : public FreshContext {
 protected:
  PlotContext* ctx = nullptr;
  DeviceRecord* rec = nullptr;

  // An index raster (or RGB with rgb = true) of w x h pixels with the grey
  // table, drawing in index 255 (white).
  void open(int w, int h, bool rgb = false, int background_mode = 0) {
    ctx = qqgetctx(0, 3, "test");
    ctx->level = 1;
    ctx->device_number = 604;
    qqvltload(kGrey, false, ctx->colour_table);
    ctx->table_id = kGrey;
    ASSERT_NE(qqwalloc(ctx), nullptr);
    ASSERT_EQ(qqrinit(ctx, 2969, 2099, &w, &h, true, background_mode, rgb ? 1 : 0), 0);
    rec = ctx->device_record;
    qqrcolour(ctx, 255);
  }

  std::string picture() {
    qqrflush(*rec);
    std::string s;
    for (int y = 0; y < rec->area_height; ++y) {
      for (int x = 0; x < rec->area_width; ++x) {
        const std::uint8_t* p = rec->raster_pixels + y * rec->raster_row_bytes + x * (rec->raster_rgba ? 4 : 1);
        s += *p ? 'X' : '.';
      }
      s += '\n';
    }
    return s;
  }

  void polyline(std::initializer_list<int> xy) {
    int x[64], y[64], n = 0;
    for (auto it = xy.begin(); it != xy.end(); it += 2) x[n] = *it, y[n] = *(it + 1), ++n;
    qqrpline(*rec, x, y, n);
  }
};

// Joins fixture rows into one picture.
inline std::string rows(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) (s += l) += '\n';
  return s;
}

}  // namespace vk::test
