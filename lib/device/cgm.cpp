// cgm.cpp: the binary Computer Graphics Metafile: polylines and line
// colours in 16-bit VDC integers, origin lower left, one CGM unit 0.05 mm
// at the default unit and scale. Every byte goes through the plot file's
// 80-byte records (qqsbuf), which velfin pads with blanks.
//
// Element encoding: a big-endian header word, class in bits 15-12, element
// id in bits 11-5 and the parameter length in bits 4-0; length 31 is the
// long form, whose length follows in the next word. Parameters are padded
// to an even number of bytes.
#include "device/cgm.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

#include "core/context.h"
#include "device/driver.h"
#include "device/driver_state.h"
#include "device/plotfile.h"
#include "platform/platform.h"

namespace vk {

extern const DeviceDriver kCgmDriver;

namespace {

constexpr int kCgmPoints = 100;
constexpr int kMaxString = 254;  // a count byte of 255 would announce a long string
constexpr int kLongForm = 31;
constexpr float kMaxVdc = 32767.0f;

// The driver's state: the picture number (1 at the first), the polyline
// buffer in CGM units, and the last point of the last polyline written,
// from which a draw after a colour change goes on.
struct CgmState {
  std::int32_t picture = 0;
  std::int16_t x[kCgmPoints] = {}, y[kCgmPoints] = {};
  std::int32_t count = 0;
  std::int16_t last_x = 0, last_y = 0;
};

CgmState* state(PlotContext* ctx) { return driver_state<CgmState>(ctx, kCgmDriver); }

void put(PlotContext* ctx, std::initializer_list<std::uint8_t> bytes) {
  qqsbuf(ctx, bytes.begin(), static_cast<int>(bytes.size()));
}

void put_word(PlotContext* ctx, int v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>((v >> 8) & 0xFF), static_cast<std::uint8_t>(v & 0xFF)};
  qqsbuf(ctx, b, 2);
}

// The header word of an element in the long form.
void put_long_head(PlotContext* ctx, int cls, int id) { put_word(ctx, cls << 12 | id << 5 | kLongForm); }

void flush(PlotContext* ctx, const CgmState* st) {
  const int n = st->count;
  if (n < 2) return;  // a single point draws nothing and is no valid POLYLINE
  put_long_head(ctx, 4, 1);
  put_word(ctx, 4 * n);
  std::uint8_t b[4 * kCgmPoints];
  for (int i = 0; i < n; ++i) {
    const auto x = static_cast<std::uint16_t>(st->x[i]);
    const auto y = static_cast<std::uint16_t>(st->y[i]);
    b[4 * i] = static_cast<std::uint8_t>(x >> 8);
    b[4 * i + 1] = static_cast<std::uint8_t>(x);
    b[4 * i + 2] = static_cast<std::uint8_t>(y >> 8);
    b[4 * i + 3] = static_cast<std::uint8_t>(y);
  }
  qqsbuf(ctx, b, 4 * n);
}

void start_with(CgmState* st, std::int16_t x, std::int16_t y) {
  st->x[0] = x;
  st->y[0] = y;
  st->count = 1;
}

std::int16_t to_vdc(float v) {
  if (!(v > -32768.0f)) return v != v ? 0 : -32768;
  if (v > kMaxVdc) return 32767;
  return static_cast<std::int16_t>(static_cast<int>(v + 0.5f));
}

// BEGIN PICTURE up to BEGIN PICTURE BODY.
void picture_head(PlotContext* ctx, const CgmState* st) {
  char name[300];
  if (ctx->cgm_picture_name_set)
    std::snprintf(name, sizeof name, "%s", ctx->cgm_picture_name);
  else
    std::snprintf(name, sizeof name, "Picture %d", static_cast<int>(st->picture));
  put_long_head(ctx, 0, 3);
  qqcgmstr(ctx, name);
  if (ctx->cgm_version == 4) put(ctx, {0x20, 0x26, 0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8});
  put(ctx, {0x20, 0x42, 0x00, 0x01});
  float w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  if (ctx->page_rotation == 1) std::swap(w, h);
  put(ctx, {0x20, 0xC8, 0x00, 0x00, 0x00, 0x00});
  put_word(ctx, static_cast<int>(std::lround(w * ctx->device_scale)));
  put_word(ctx, static_cast<int>(std::lround(h * ctx->device_scale)));
  int rgb[3] = {255, 255, 255};
  if (ctx->cgm_background_set)
    for (int i = 0; i < 3; ++i) rgb[i] = ctx->cgm_background[i] & 0xFF;
  put(ctx, {0x20, 0xE4, static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
            static_cast<std::uint8_t>(rgb[2]), 0x00});
  put(ctx, {0x00, 0x80});
}

int cgm_open(PlotContext* ctx) {
  // Two CGM units a plot unit at the default scale, held so that the whole
  // page stays inside the 16-bit coordinates.
  float s = 2.0f * ctx->units_factor * ctx->scale_factor;
  const int m = ctx->page_width > ctx->page_height ? ctx->page_width : ctx->page_height;
  if (m > 0 && s * static_cast<float>(m) > kMaxVdc) s = kMaxVdc / static_cast<float>(m);
  if (!(s > 0)) s = 2.0f;
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  if (!state(ctx)) return 53;
  qqcgmhdr(ctx, 1);
  return 0;
}

void cgm_close(PlotContext* ctx) {
  qqcgmlin(ctx, 0, 0, kCgmEnd);
  put(ctx, {0x00, 0xA0, 0x00, 0x40});
}

void cgm_new_page(PlotContext* ctx) { qqcgmhdr(ctx, 2); }

void cgm_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen != kPenDraw && pen != kPenMove) return;
  float dx, dy;
  qqdform(ctx, CoordForm::kFlipped, x, y, &dx, &dy);
  qqcgmlin(ctx, to_vdc(dx), to_vdc(dy), pen);
}

void cgm_colour(PlotContext* ctx, const DevColour& c) {
  qqcgmlin(ctx, 0, 0, kCgmKeep);
  put(ctx, {0x50, 0x83, static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
            static_cast<std::uint8_t>(c.blue), 0x00});
}

void* cgm_create(PlotContext*) { return new (std::nothrow) CgmState(); }

void cgm_release(void* state) { delete static_cast<CgmState*>(state); }

}  // namespace

void qqcgmstr(PlotContext* ctx, const char* text) {
  std::size_t len = text ? std::strlen(text) : 0;
  const int n = len > kMaxString ? kMaxString : static_cast<int>(len);
  put_word(ctx, n + 1);
  const std::uint8_t count = static_cast<std::uint8_t>(n);
  qqsbuf(ctx, &count, 1);
  qqsbuf(ctx, text, n);
  if (n % 2 == 0) put(ctx, {0x00});
}

void qqcgmhdr(PlotContext* ctx, int mode) {
  CgmState* st = state(ctx);
  if (!st) return;
  if (mode == 1) {
    put_long_head(ctx, 0, 1);
    qqcgmstr(ctx, ctx->plot_file_name);
    put(ctx, {0x10, 0x22});
    put_word(ctx, ctx->cgm_version == 4 ? 4 : 1);
    const platform::LocalTime t = platform::local_time();
    char text[100];
    std::snprintf(text, sizeof text,
                  "\"ProfileId:%s\",\"ProfileEd:1.0\",\"Source:VELKOR 11.5\",\"Date:%04d%02d%02d\","
                  "\"ColourClass:colour\"",
                  ctx->cgm_version == 4 ? "WebCGM" : "CALS", t.year % 10000, t.month % 100, t.day % 100);
    put_long_head(ctx, 1, 2);
    qqcgmstr(ctx, text);
    put(ctx, {0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
    st->picture = 1;
  } else {
    qqcgmlin(ctx, 0, 0, kCgmKeep);
    put(ctx, {0x00, 0xA0});
    ++st->picture;
  }
  picture_head(ctx, st);
  if (mode == 1) qqcgmlin(ctx, 0, 0, kCgmEmpty);
  st->count = 0;
  st->last_x = st->last_y = 0;
}

void qqcgmlin(PlotContext* ctx, int x, int y, int mode) {
  CgmState* st = state(ctx);
  if (!st) return;
  const auto px = static_cast<std::int16_t>(x), py = static_cast<std::int16_t>(y);
  switch (mode) {
    case kCgmEmpty:
      st->count = 0;
      st->last_x = st->last_y = 0;
      return;
    case kCgmDraw:
      if (st->count == 0) start_with(st, st->last_x, st->last_y);
      st->x[st->count] = px;
      st->y[st->count] = py;
      if (++st->count == kCgmPoints) {
        flush(ctx, st);
        start_with(st, px, py);
      }
      return;
    case kCgmKeep:
      if (st->count > 0) {
        flush(ctx, st);
        st->last_x = st->x[st->count - 1];
        st->last_y = st->y[st->count - 1];
      }
      st->count = 0;
      return;
    case kCgmEnd:
      flush(ctx, st);
      st->count = 0;
      return;
    default:
      flush(ctx, st);
      start_with(st, px, py);
      return;
  }
}

extern const DeviceDriver kCgmDriver = {
    .name = "cgm",
    .create = cgm_create,
    .release = cgm_release,
    .open = cgm_open,
    .close = cgm_close,
    .new_page = cgm_new_page,
    .line = cgm_line,
    .colour = cgm_colour,
};

}  // namespace vk
