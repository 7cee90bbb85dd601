// settings_page.cpp: the page settings that do not fit a row shape: setpag,
// page, origin, and the hook of sclfac.
#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "velorc.h"

namespace vk {
namespace {

struct PageFormat {
  char name[5];
  float width, height;  // largest coordinates in 0.1 mm, landscape
};

constexpr PageFormat kPageFormats[] = {
    {"DA4L", 2969, 2099},  {"DA3L", 4199, 2969},  {"DA2L", 5939, 4199}, {"DA1L", 8409, 5939},
    {"DA0L", 11889, 8409}, {"HP4L", 2716, 1899},  {"HP3L", 3989, 2716}, {"HP2L", 5339, 3359},
    {"HP1L", 7569, 5339},  {"KY4L", 2869, 1999},  {"PS4L", 2799, 1949}, {"USAL", 2789, 2159},
    {"USBL", 4319, 2789},  {"USCL", 5589, 4319},  {"USDL", 8639, 5589}, {"USEL", 11179, 8639},
};

}  // namespace

// sclfac also sets the scaling mode back to "DOWN".
void qqsclfac_post(PlotContext* ctx, const SettingRow&) { ctx->scale_mode = 0; }

}  // namespace vk

using namespace vk;

extern "C" {

// The fourth letter carries the orientation. A final P is looked up as its L entry and the two
// sides are swapped, so "da4p" finds DA4L and gives a page of 2099 by 2969. An unknown name brings
// warning 2 and leaves page and device as they were.
void setpag(const char* cpag) {
  PlotContext* ctx = qqgetctx(0, 0, "setpag");
  if (!ctx) return;
  char name[5];
  qqkey4(cpag, name);
  name[4] = '\0';
  const bool portrait = name[3] == 'P';
  char lookup[5];
  std::memcpy(lookup, name, 5);
  if (portrait) lookup[3] = 'L';
  const PageFormat* format = nullptr;
  for (const PageFormat& f : kPageFormats)
    if (std::memcmp(f.name, lookup, 4) == 0) format = &f;
  if (!format) {
    qqwarns(ctx, 2, cpag ? cpag : "");
    return;
  }
  ctx->page_size_x = portrait ? format->height : format->width;
  ctx->page_size_y = portrait ? format->width : format->height;
  // Keeps the name as asked for, with its P, and not the landscape key used for the search.
  qqstrcpy(ctx->page_name, name, 4);
  // Falls back to the default device only while none has been chosen, so an earlier choice
  // survives.
  if (!ctx->device_chosen) {
    ctx->device_number = kDefaultDevice;
    qqstrcpy(ctx->device_keyword, kDefaultDeviceKeyword, 4);
  }
}

void page(int nx, int ny) {
  PlotContext* ctx = qqgetctx(0, 0, "page");
  if (!ctx) return;
  // Decides which number the warning shows: nx when it is out of range, otherwise ny.
  const bool x_fits = nx > 0 && nx <= kMaxPageSide;
  if (!x_fits || ny <= 0 || ny > kMaxPageSide) {
    qqwarni(ctx, 2, x_fits ? ny : nx);
    return;
  }
  // Coordinates count from 0, so a side of 2970 units ends at 2969 before scaling.
  ctx->page_size_x = static_cast<float>(nx - 1) * ctx->units_factor;
  ctx->page_size_y = static_cast<float>(ny - 1) * ctx->units_factor;
  qqstrcpy(ctx->page_name, "PAGE", 4);
}

void origin(int nx, int ny) {
  PlotContext* ctx = qqgetctx(1, 1, "origin");
  if (!ctx) return;
  ctx->page_origin_x = nx;
  // With the origin at the bottom the vertical shift changes sign.
  ctx->page_origin_y = ctx->page_origin_bottom == 1 ? -ny : ny;
}

}  // extern "C"
