// wmf_driver.cpp: the WMF and EMF devices: Windows metafiles written record
// by record. WMF is a placeable (wmfmod "PLAC") or plain metafile in twips
// (in plot units when the page would not fit 16 bits); EMF an enhanced
// metafile in pixels of the window size, whose header states the page as
// its reference device. Both headers are written first and their sizes and
// counts patched at the end. Lines are moves and draws of one pen per
// colour, polygons and rectangles are filled with a brush made for them.
// Texts in system fonts (winfnt) are font and text records, measured with
// the same face through the system's font service; other texts are strokes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "device/driver_state.h"
#include "device/plotfile.h"
#include "device/plotfile_sink.h"
#include "device/primitives.h"
#include "device/svg.h"
#include "device/system_face.h"
#include "platform/fonts.h"

namespace vk {

extern const DeviceDriver kWmfDriver;

// WMF records (function numbers) and EMF records (types) this writer uses.
namespace wmf {
constexpr std::uint16_t kEof = 0x0000, kSaveDc = 0x001E, kRestoreDc = 0x0127, kSetMapMode = 0x0103;
constexpr std::uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSelectObject = 0x012D;
constexpr std::uint16_t kDeleteObject = 0x01F0, kCreatePen = 0x02FA, kCreateBrush = 0x02FC;
constexpr std::uint16_t kMoveTo = 0x0214, kLineTo = 0x0213, kPolygon = 0x0324, kIntersectClip = 0x0416;
constexpr std::uint16_t kCreateFont = 0x02FB, kSetBkMode = 0x0102, kSetTextColor = 0x0209, kTextOut = 0x0521;
constexpr std::uint16_t kAnisotropic = 8;
constexpr std::int32_t kMaxPolygon = 32767;  // points: the count is 16 bits
}  // namespace wmf
namespace emf {
constexpr std::uint32_t kHeader = 1, kPolygon = 3, kEof = 14, kMoveTo = 27, kIntersectClip = 30;
constexpr std::uint32_t kSaveDc = 33, kRestoreDc = 34, kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39;
constexpr std::uint32_t kDeleteObject = 40, kLineTo = 54;
constexpr std::uint32_t kSetBkMode = 18, kSetTextColor = 24, kCreateFont = 82, kExtTextOut = 84;
constexpr std::uint32_t kWhiteBrush = 0x80000000u, kBlackPen = 0x80000007u, kNullPen = 0x80000008u;
constexpr int kHeaderSize = 108;  // the header record before its description
}  // namespace emf

// The writer of one WMF or EMF plot, hung on the context from velini to
// velfin.
struct WmfState {
  bool emf = false;
  bool placeable = false;   // WMF: the placeable header leads the file
  bool plot_units = false;  // WMF: the picture is in plot units, not twips
  std::int32_t picture_width = 0, picture_height = 0;
  std::int64_t header_at = 0;  // offset of the metafile header
  std::int64_t records = 0;    // EMF: records written
  std::uint32_t largest = 0;   // WMF: the largest record, in 16-bit words
  std::vector<std::uint8_t> slots;  // object table: 1 where an object is
  std::uint32_t table_size = 0;     // the most slots in use at once
  std::int64_t pen = -1;            // the line pen, -1 none yet
  std::int64_t white_brush = -1;    // WMF: the brush selected between fills
  std::int64_t null_pen = -1;       // WMF: the pen of rectangle fills
  std::uint32_t colour = 0;         // COLORREF of the line pen
  bool clipping = false;            // a clip rectangle is in force
  // The system font of winfnt: its object, the same face opened for
  // measuring at its size in device units, its leading and its angle.
  std::int64_t font = -1;
  std::unique_ptr<platform::Font> measure;
  std::int32_t text_offset = 0;
  std::int32_t text_angle = 0;
  std::vector<std::uint8_t> record;  // the record being built
};

// The driver's state, one for WMF and EMF: the width of the line pens in
// device units, which outlives a plot, and the writer of the open plot.
struct MetafileState {
  std::int32_t pen_width = 1;
  std::unique_ptr<WmfState> file;
};

namespace {

MetafileState* metafile_state(PlotContext* ctx) { return driver_state<MetafileState>(ctx, kWmfDriver); }

void* metafile_create(PlotContext*) { return new (std::nothrow) MetafileState(); }

void metafile_release(void* state) { delete static_cast<MetafileState*>(state); }

std::int32_t pen_width(PlotContext* ctx) {
  const MetafileState* m = metafile_state(ctx);
  return m ? m->pen_width : 1;
}

void set_pen_width(PlotContext* ctx, std::int32_t width) {
  if (MetafileState* m = metafile_state(ctx)) m->pen_width = width;
}

// ---- the record being built ----

void put16(WmfState* st, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  st->record.push_back(static_cast<std::uint8_t>(u & 0xFF));
  st->record.push_back(static_cast<std::uint8_t>(u >> 8));
}

void put32(WmfState* st, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) st->record.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void set32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// A coordinate of a WMF record: 16 bits, held at their limits.
std::int32_t short_of(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// Starts a record of the given function (WMF) or type (EMF).
void begin(WmfState* st, std::uint32_t kind) {
  st->record.clear();
  if (st->emf) {
    put32(st, kind);
    put32(st, 0);
  } else {
    put32(st, 0);
    put16(st, static_cast<std::int32_t>(kind));
  }
}

// Puts the record's size in place and writes it.
void finish(PlotContext* ctx, WmfState* st) {
  const auto bytes = static_cast<std::uint32_t>(st->record.size());
  if (st->emf) {
    set32(st->record.data() + 4, bytes);
    ++st->records;
  } else {
    set32(st->record.data(), bytes / 2);
    st->largest = std::max(st->largest, bytes / 2);
  }
  if (ctx->plot_sink) ctx->plot_sink->put(reinterpret_cast<const char*>(st->record.data()), bytes);
}

void point(WmfState* st, std::int64_t x, std::int64_t y) {
  if (st->emf) {
    put32(st, static_cast<std::uint32_t>(static_cast<std::int32_t>(x)));
    put32(st, static_cast<std::uint32_t>(static_cast<std::int32_t>(y)));
  } else {
    put16(st, short_of(x));
    put16(st, short_of(y));
  }
}

// ---- objects ----

// The lowest free slot of the object table (EMF handles start at 1).
std::int64_t take_slot(WmfState* st) {
  std::size_t i = st->emf ? 1 : 0;
  while (i < st->slots.size() && st->slots[i]) ++i;
  if (i >= st->slots.size()) st->slots.resize(i + 1, 0);
  st->slots[i] = 1;
  st->table_size = std::max(st->table_size, static_cast<std::uint32_t>(st->slots.size()));
  return static_cast<std::int64_t>(i);
}

// A record that names one object: its selection or deletion.
void object_record(PlotContext* ctx, WmfState* st, std::uint32_t emf_kind, std::uint16_t wmf_kind,
                   std::int64_t object) {
  if (st->emf) {
    begin(st, emf_kind);
    put32(st, static_cast<std::uint32_t>(object));
  } else {
    begin(st, wmf_kind);
    put16(st, static_cast<std::int32_t>(object));
  }
  finish(ctx, st);
}

void select(PlotContext* ctx, WmfState* st, std::int64_t object) {
  object_record(ctx, st, emf::kSelectObject, wmf::kSelectObject, object);
}

void remove(PlotContext* ctx, WmfState* st, std::int64_t object) {
  object_record(ctx, st, emf::kDeleteObject, wmf::kDeleteObject, object);
  st->slots[static_cast<std::size_t>(object)] = 0;
}

// A pen of the given style (0 solid, 5 null), width and colour.
std::int64_t make_pen(PlotContext* ctx, WmfState* st, int style, std::int32_t width, std::uint32_t colour) {
  const std::int64_t slot = take_slot(st);
  if (st->emf) {
    begin(st, emf::kCreatePen);
    put32(st, static_cast<std::uint32_t>(slot));
    put32(st, static_cast<std::uint32_t>(style));
    put32(st, static_cast<std::uint32_t>(width));
    put32(st, 0);
  } else {
    begin(st, wmf::kCreatePen);
    put16(st, style);
    put16(st, short_of(width));
    put16(st, 0);
  }
  put32(st, colour);
  finish(ctx, st);
  return slot;
}

std::int64_t make_brush(PlotContext* ctx, WmfState* st, std::uint32_t colour) {
  const std::int64_t slot = take_slot(st);
  if (st->emf) {
    begin(st, emf::kCreateBrush);
    put32(st, static_cast<std::uint32_t>(slot));
    put32(st, 0);  // solid
    put32(st, colour);
    put32(st, 0);
  } else {
    begin(st, wmf::kCreateBrush);
    put16(st, 0);  // solid
    put32(st, colour);
    put16(st, 0);
  }
  finish(ctx, st);
  return slot;
}

std::uint32_t colour_ref(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
         static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

// The text colour: the line pen's.
void text_colour(PlotContext* ctx, WmfState* st) {
  begin(st, st->emf ? emf::kSetTextColor : wmf::kSetTextColor);
  put32(st, st->colour);
  finish(ctx, st);
}

// The line pen, made (black, the pen a metafile starts with) when no colour
// has made one yet.
std::int64_t line_pen(PlotContext* ctx, WmfState* st) {
  if (st->pen < 0) {
    st->pen = make_pen(ctx, st, 0, pen_width(ctx), st->colour);
    select(ctx, st, st->pen);
  }
  return st->pen;
}

// The objects that fills and lines expect selected: the line pen and the
// white brush.
void select_usual(PlotContext* ctx, WmfState* st) {
  if (st->emf) {
    select(ctx, st, st->pen >= 0 ? st->pen : emf::kBlackPen);
    select(ctx, st, emf::kWhiteBrush);
  } else {
    select(ctx, st, line_pen(ctx, st));
    select(ctx, st, st->white_brush);
  }
}

// ---- drawing ----

// A filled polygon of n integer device points with the selected pen and a
// brush of the colour. A WMF polygon holds at most 32,767 points: a longer
// one is filled as a fan of polygons that each start at the first point.
void polygon(PlotContext* ctx, WmfState* st, const std::int64_t* x, const std::int64_t* y, int n,
             std::uint32_t colour) {
  if (n < 1) return;
  const std::int64_t brush = make_brush(ctx, st, colour);
  select(ctx, st, brush);
  if (st->emf) {
    std::int64_t x0 = x[0], y0 = y[0], x1 = x[0], y1 = y[0];
    for (int i = 1; i < n; ++i)
      x0 = std::min(x0, x[i]), y0 = std::min(y0, y[i]), x1 = std::max(x1, x[i]), y1 = std::max(y1, y[i]);
    begin(st, emf::kPolygon);
    point(st, x0, y0);
    point(st, x1, y1);
    put32(st, static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) point(st, x[i], y[i]);
    finish(ctx, st);
  } else {
    auto part = [&](int first, int last, bool lead) {  // point 0 (lead), then first..last
      begin(st, wmf::kPolygon);
      put16(st, last - first + 1 + (lead ? 1 : 0));
      if (lead) point(st, x[0], y[0]);
      for (int i = first; i <= last; ++i) point(st, x[i], y[i]);
      finish(ctx, st);
    };
    if (n <= wmf::kMaxPolygon) {
      part(0, n - 1, false);
    } else {
      // Neighbouring parts share an edge point, so that no gap opens.
      for (int first = 1; first < n - 1;) {
        const int last = std::min(n - 1, first + wmf::kMaxPolygon - 2);
        part(first, last, true);
        first = last;
      }
    }
  }
  select(ctx, st, st->emf ? emf::kWhiteBrush : st->white_brush);
  remove(ctx, st, brush);
}

void move_or_draw(PlotContext* ctx, WmfState* st, std::int64_t x, std::int64_t y, bool draw) {
  if (st->emf) begin(st, draw ? emf::kLineTo : emf::kMoveTo);
  else begin(st, draw ? wmf::kLineTo : wmf::kMoveTo);
  if (st->emf) point(st, x, y);
  else point(st, y, x);  // WMF: y before x
  finish(ctx, st);
}

WmfState* open_state(PlotContext* ctx) {
  if (!ctx->plot_sink) return nullptr;
  const MetafileState* m = existing_driver_state<MetafileState>(ctx, kWmfDriver);
  return m ? m->file.get() : nullptr;
}

void close_writer(PlotContext* ctx) {
  if (MetafileState* m = existing_driver_state<MetafileState>(ctx, kWmfDriver)) m->file.reset();
}

// ---- the headers ----

// The 22-byte placeable header: key, handle, bounding box, units per inch,
// reserved, and the exclusive or of the ten words before the checksum.
void placeable_header(PlotContext* ctx, WmfState* st) {
  st->record.clear();
  put32(st, 0x9AC6CDD7u);
  put16(st, 0);
  put16(st, 0);
  put16(st, 0);
  put16(st, st->picture_width);
  put16(st, st->picture_height);
  put16(st, st->plot_units ? 254 : 1440);
  put32(st, 0);
  std::uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2)
    sum ^= static_cast<std::uint16_t>(st->record[i] | st->record[i + 1] << 8);
  put16(st, sum);
  ctx->plot_sink->put(reinterpret_cast<const char*>(st->record.data()), st->record.size());
}

// The WMF header: type, size, version, then the file size, the object
// table size and the largest record, which are patched at the end.
void wmf_header(PlotContext* ctx, WmfState* st) {
  st->header_at = ctx->plot_sink->position();
  st->record.clear();
  put16(st, 1);  // the type every metafile on disk carries
  put16(st, 9);
  put16(st, 0x0300);
  put32(st, 0);
  put16(st, 0);
  put32(st, 0);
  put16(st, 0);
  ctx->plot_sink->put(reinterpret_cast<const char*>(st->record.data()), st->record.size());
}

// The EMF header. There is no reference device: the picture's own pixels
// are its device, and the page (plot units times the unit and scale
// factors, tenths of a millimetre) its size.
void emf_header(PlotContext* ctx, WmfState* st, double page_width_mm, double page_height_mm) {
  st->header_at = ctx->plot_sink->position();
  static const char16_t kDescription[] = u"VELKOR\0";  // and the final zero
  constexpr int kDescriptionUnits = 8;
  begin(st, emf::kHeader);
  auto put_rect = [st](std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    for (std::int64_t v : {l, t, r, b}) put32(st, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
  };
  put_rect(0, 0, st->picture_width, st->picture_height);  // bounds, pixels
  put_rect(0, 0, std::llround(page_width_mm * 100), std::llround(page_height_mm * 100));  // frame, 0.01 mm
  put32(st, 0x464D4520u);  // " EMF"
  put32(st, 0x00010000u);
  put32(st, 0);  // file size, patched
  put32(st, 0);  // records, patched
  put16(st, 0);  // handles, patched
  put16(st, 0);
  put32(st, kDescriptionUnits);
  put32(st, emf::kHeaderSize);
  put32(st, 0);  // palette entries
  put32(st, static_cast<std::uint32_t>(std::max(1, st->picture_width)));
  put32(st, static_cast<std::uint32_t>(std::max(1, st->picture_height)));
  put32(st, static_cast<std::uint32_t>(std::max<long long>(1, std::llround(page_width_mm))));
  put32(st, static_cast<std::uint32_t>(std::max<long long>(1, std::llround(page_height_mm))));
  put32(st, 0);  // no pixel format
  put32(st, 0);
  put32(st, 0);  // not OpenGL
  put32(st, static_cast<std::uint32_t>(std::llround(page_width_mm * 1000)));  // micrometres
  put32(st, static_cast<std::uint32_t>(std::llround(page_height_mm * 1000)));
  for (int i = 0; i < kDescriptionUnits; ++i) put16(st, kDescription[i]);
  finish(ctx, st);
}

// ---- the verbs ----

// The device scale: twips (or plot units for a large page) on WMF, pixels
// of the window size on EMF; then the picture size.
float picture_scale(PlotContext* ctx, WmfState* st, float pw, float ph) {
  const float k = ctx->units_factor * ctx->scale_factor;
  float s = st->emf ? qqsvgscale(ctx) : k * 5.669291496f;
  auto size = [&](float v) { return static_cast<std::int32_t>(std::min(v * s + 0.5f, 2.0e9f)); };
  st->picture_width = size(pw);
  st->picture_height = size(ph);
  if (!st->emf && (st->picture_width > 32700 || st->picture_height > 32700)) {
    s = k;
    st->plot_units = true;
    st->picture_width = size(pw);
    st->picture_height = size(ph);
  }
  if (!st->emf) {
    // Beyond 16 bits even in plot units: held, never wrapped.
    st->picture_width = std::min(st->picture_width, 32767);
    st->picture_height = std::min(st->picture_height, 32767);
  }
  return s;
}

int open_metafile(PlotContext* ctx, bool emf) {
  if (!ctx->plot_sink) return 36;
  MetafileState* m = metafile_state(ctx);
  if (!m) return 53;
  m->file.reset(new (std::nothrow) WmfState());
  WmfState* st = m->file.get();
  if (!st) return 53;
  st->emf = emf;
  st->placeable = !emf && ctx->wmf_format == 1;
  const bool portrait = ctx->page_rotation == 1;
  const float pw = static_cast<float>(portrait ? ctx->page_height : ctx->page_width);
  const float ph = static_cast<float>(portrait ? ctx->page_width : ctx->page_height);
  ctx->device_scale = picture_scale(ctx, st, pw, ph);
  ctx->colour_depth = 24;
  if (emf) {
    const double k = static_cast<double>(ctx->units_factor) * ctx->scale_factor / 10.0;
    emf_header(ctx, st, pw * k, ph * k);
    select(ctx, st, emf::kWhiteBrush);
    if (ctx->background_mode != kBackgroundReversed) {
      const std::int64_t x[4] = {0, st->picture_width + 1, st->picture_width + 1, 0};
      const std::int64_t y[4] = {0, 0, st->picture_height + 1, st->picture_height + 1};
      select(ctx, st, emf::kNullPen);
      polygon(ctx, st, x, y, 4, 0);
      select(ctx, st, emf::kBlackPen);
    }
    return 0;
  }
  if (st->placeable) placeable_header(ctx, st);
  wmf_header(ctx, st);
  begin(st, wmf::kSetMapMode);
  put16(st, wmf::kAnisotropic);
  finish(ctx, st);
  begin(st, wmf::kSetWindowOrg);
  put16(st, 0);
  put16(st, 0);
  finish(ctx, st);
  begin(st, wmf::kSetWindowExt);
  put16(st, short_of(st->picture_height + 20));
  put16(st, short_of(st->picture_width + 20));
  finish(ctx, st);
  st->white_brush = make_brush(ctx, st, colour_ref(255, 255, 255));
  select(ctx, st, st->white_brush);
  st->null_pen = make_pen(ctx, st, 5, 0, 0);
  return 0;
}

int wmf_open(PlotContext* ctx) { return open_metafile(ctx, false); }
int emf_open(PlotContext* ctx) { return open_metafile(ctx, true); }

// The end record, then the header's sizes and counts.
void wmf_close(PlotContext* ctx) {
  WmfState* st = open_state(ctx);
  if (st) {
    PlotSink* sink = ctx->plot_sink;
    begin(st, st->emf ? emf::kEof : wmf::kEof);
    if (st->emf) {
      put32(st, 0);   // palette entries
      put32(st, 16);  // their offset
      put32(st, 20);  // this record's size
    }
    finish(ctx, st);
    std::uint8_t field[4];
    if (st->emf) {
      set32(field, static_cast<std::uint32_t>(sink->position() - st->header_at));
      sink->patch(st->header_at + 48, field, 4);
      set32(field, static_cast<std::uint32_t>(st->records));
      sink->patch(st->header_at + 52, field, 4);
      const std::uint32_t handles = std::max<std::uint32_t>(st->table_size, 1);
      field[0] = static_cast<std::uint8_t>(handles & 0xFF);
      field[1] = static_cast<std::uint8_t>((handles >> 8) & 0xFF);
      sink->patch(st->header_at + 56, field, 2);
    } else {
      set32(field, static_cast<std::uint32_t>((sink->position() - st->header_at) / 2));
      sink->patch(st->header_at + 6, field, 4);
      field[0] = static_cast<std::uint8_t>(st->table_size & 0xFF);
      field[1] = static_cast<std::uint8_t>((st->table_size >> 8) & 0xFF);
      sink->patch(st->header_at + 10, field, 2);
      set32(field, st->largest);
      sink->patch(st->header_at + 12, field, 4);
    }
  }
  close_writer(ctx);
}

void wmf_line(PlotContext* ctx, float x, float y, int pen) {
  WmfState* st = open_state(ctx);
  if (!st) return;
  int dx, dy;
  qqdformi(ctx, CoordForm::kScreen, x, y, &dx, &dy);
  move_or_draw(ctx, st, dx, dy, pen == kPenDraw);
}

// A new pen of the colour and the current width; the old pen goes.
void wmf_colour(PlotContext* ctx, const DevColour& c) {
  WmfState* st = open_state(ctx);
  if (!st) return;
  st->colour = colour_ref(c.red, c.green, c.blue);
  const std::int64_t old = st->pen;
  st->pen = make_pen(ctx, st, 0, pen_width(ctx), st->colour);
  select(ctx, st, st->pen);
  if (old >= 0) remove(ctx, st, old);
  if (st->font >= 0) text_colour(ctx, st);
}

int wmf_fill(PlotContext* ctx, float* x, float* y, int n) {
  WmfState* st = open_state(ctx);
  if (!st || n < 1) return kFillDone;
  std::vector<std::int64_t> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    int dx, dy;
    qqdformi(ctx, CoordForm::kScreen, x[i], y[i], &dx, &dy);
    px[static_cast<std::size_t>(i)] = dx;
    py[static_cast<std::size_t>(i)] = dy;
  }
  if (!st->emf) line_pen(ctx, st);
  polygon(ctx, st, px.data(), py.data(), n, st->colour);
  return kFillDone;
}

// The rectangle's pixels from its first corner to its second, filled
// without an outline.
void wmf_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  WmfState* st = open_state(ctx);
  if (!st) return;
  int ax, ay, bx, by;
  qqdformi(ctx, CoordForm::kScreen, x1, y1, &ax, &ay);
  qqdformi(ctx, CoordForm::kScreen, x2, y2, &bx, &by);
  const std::int64_t l = std::min(ax, bx), t = std::min(ay, by);
  const std::int64_t r = std::max<std::int64_t>(ax, bx) + 1, b = std::max<std::int64_t>(ay, by) + 1;
  const std::int64_t px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
  const DevColour c = qqdevclr(ctx, colour);
  select(ctx, st, st->emf ? emf::kNullPen : st->null_pen);
  polygon(ctx, st, px, py, 4, colour_ref(c.red, c.green, c.blue));
  select_usual(ctx, st);
}

// Mode 0 saves the state and clips to the rectangle (its right and bottom
// pixels included); mode 1 goes back to the state saved.
void wmf_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  WmfState* st = open_state(ctx);
  if (!st) return;
  if (st->clipping) {
    begin(st, st->emf ? emf::kRestoreDc : wmf::kRestoreDc);
    if (st->emf) put32(st, 0xFFFFFFFFu);
    else put16(st, -1);
    finish(ctx, st);
    st->clipping = false;
    select_usual(ctx, st);
  }
  if (mode != 0) return;
  int ax, ay, bx, by;
  qqdformi(ctx, CoordForm::kScreen, static_cast<float>(x1), static_cast<float>(y1), &ax, &ay);
  qqdformi(ctx, CoordForm::kScreen, static_cast<float>(x2), static_cast<float>(y2), &bx, &by);
  const std::int64_t l = std::min(ax, bx), t = std::min(ay, by);
  const std::int64_t r = std::max<std::int64_t>(ax, bx) + 1, b = std::max<std::int64_t>(ay, by) + 1;
  begin(st, st->emf ? emf::kSaveDc : wmf::kSaveDc);
  finish(ctx, st);
  begin(st, st->emf ? emf::kIntersectClip : wmf::kIntersectClip);
  if (st->emf) {
    point(st, l, t);
    point(st, r, b);
  } else {
    put16(st, short_of(b));
    put16(st, short_of(r));
    put16(st, short_of(t));
    put16(st, short_of(l));
  }
  finish(ctx, st);
  st->clipping = true;
}

// WMF: 2.5 plot units, or the device's own width from 3 units on (a
// fraction of a unit times 2.5); EMF: one pixel, or the device's own
// width. The pen is made again.
void wmf_line_width(PlotContext* ctx, float width, bool own) {
  const float s = ctx->device_scale;
  float v = s * 2.5f;
  if (own) v = width < 0.99f ? width * s * 2.5f : width < 3.0f ? s * 2.5f : width * s;
  set_pen_width(ctx, std::max(1, static_cast<std::int32_t>(std::min(v, 32767.0f))));
  qqdcolour(ctx, ctx->current_colour);
}

void emf_line_width(PlotContext* ctx, float width, bool own) {
  std::int32_t v = 1;
  if (own) {
    const float n = std::max(1.0f, std::nearbyint(width));
    v = std::max(1, static_cast<std::int32_t>(std::min(n * ctx->device_scale + 0.5f, 32767.0f)));
  }
  set_pen_width(ctx, v);
  qqdcolour(ctx, ctx->current_colour);
}

// ---- texts in system fonts ----

constexpr int kTransparent = 1;  // background mode of the texts
constexpr int kFaceChars = 32;   // of the face name, its terminator included
constexpr std::uint8_t kAnsiCharset = 0, kAntialiased = 4;

// The font record: the cell height, the angle as escapement in tenths of a
// degree, weight and slant, the ANSI character set, antialiased quality and
// the face.
void font_record(PlotContext* ctx, WmfState* st, std::int64_t slot, const FaceRequest& face, int height,
                 int angle) {
  const std::string& name = face.family;
  if (st->emf) {
    begin(st, emf::kCreateFont);
    put32(st, static_cast<std::uint32_t>(slot));
    for (std::int32_t v : {height, 0, angle * 10, 0, face.weight}) put32(st, static_cast<std::uint32_t>(v));
  } else {
    begin(st, wmf::kCreateFont);
    for (std::int32_t v : {height, 0, angle * 10, 0, face.weight}) put16(st, short_of(v));
  }
  for (std::uint8_t v : {static_cast<std::uint8_t>(face.italic ? 1 : 0), std::uint8_t{0}, std::uint8_t{0},
                         kAnsiCharset, std::uint8_t{0}, std::uint8_t{0}, kAntialiased, std::uint8_t{0}})
    st->record.push_back(v);
  for (int i = 0; i < kFaceChars; ++i) {
    const int c = i < static_cast<int>(name.size()) && i < kFaceChars - 1 ? static_cast<unsigned char>(name[i]) : 0;
    if (st->emf)
      put16(st, c);
    else
      st->record.push_back(static_cast<std::uint8_t>(c));
  }
  // EMF: the rest of the extended description (full name, style, version,
  // style size, match, reserved, vendor, culture, panose and padding) empty.
  if (st->emf) st->record.resize(st->record.size() + 128 + 64 + 24 + 12, 0);
  finish(ctx, st);
}

int metafile_system_font(PlotContext* ctx, const char* face_name, int height, int angle, int) {
  WmfState* st = open_state(ctx);
  if (!st || height < 1) return 1;
  platform::FontMatch match;
  std::unique_ptr<platform::Font> measure =
      open_system_font(face_name, height, platform::FontHeight::kCell, &match);
  if (!measure) return 1;
  const FaceRequest face = face_request(face_name);
  const platform::FontMetrics m = measure->metrics();
  const bool first = st->font < 0;
  const std::int64_t slot = take_slot(st);
  font_record(ctx, st, slot, face, height, angle);
  select(ctx, st, slot);
  if (!first) remove(ctx, st, st->font);
  st->font = slot;
  st->measure = std::move(measure);
  st->text_offset = m.internal_leading + m.external_leading;
  st->text_angle = angle;
  if (first) {
    begin(st, st->emf ? emf::kSetBkMode : wmf::kSetBkMode);
    if (st->emf) put32(st, kTransparent);
    else put16(st, kTransparent);
    finish(ctx, st);
    text_colour(ctx, st);
  }
  return 0;
}

std::int32_t metafile_glyph_width(PlotContext* ctx, int code) {
  WmfState* st = open_state(ctx);
  return st ? advance_tenths(st->measure.get(), code) : 0;
}

// One character with its cell's upper-left corner at the point, moved back
// by the font's leading along the text's up direction. WMF texts are
// bytes of the ANSI code page (other characters become "?"); EMF texts are
// UTF-16, with the character's advance as its spacing.
void metafile_glyph(PlotContext* ctx, int code, float x, float y) {
  WmfState* st = open_state(ctx);
  if (!st || st->font < 0) return;
  cell_top(ctx, &x, &y);
  int dx, dy;
  qqdformi(ctx, CoordForm::kScreen, x, y, &dx, &dy);
  const double a = st->text_angle * 3.1415927 / 180.0;
  const std::int64_t px = dx - static_cast<std::int64_t>(std::trunc(st->text_offset * std::sin(a)));
  const std::int64_t py = dy - static_cast<std::int64_t>(std::trunc(st->text_offset * std::cos(a)));
  const std::uint32_t u = character_of(code);
  if (!st->emf) {
    const int byte = code >= 32 && code < 256 && u != 0 ? code : '?';
    begin(st, wmf::kTextOut);
    put16(st, 1);
    put16(st, byte);  // the byte and the padding to a word
    put16(st, short_of(py));
    put16(st, short_of(px));
    finish(ctx, st);
    return;
  }
  const std::int32_t advance = metafile_glyph_width(ctx, code);
  const std::int64_t w = (advance + 5) / 10;
  const std::int64_t h = static_cast<std::int64_t>(ctx->device_scale * ctx->text_height + 0.5);
  begin(st, emf::kExtTextOut);
  point(st, px, py);          // bounds: left, top
  point(st, px + w, py + h);  // right, bottom
  put32(st, 1);               // GM_COMPATIBLE
  // Hundredths of a millimetre per device unit.
  float scale = static_cast<float>(ctx->units_factor * ctx->scale_factor * 10.0 / ctx->device_scale);
  std::uint32_t bits;
  std::memcpy(&bits, &scale, 4);
  put32(st, bits);
  put32(st, bits);
  point(st, px, py);  // reference point
  put32(st, 1);       // characters
  put32(st, 76);      // offset of the string
  put32(st, 0);       // options
  point(st, 0, 0);    // no clipping or opaque rectangle
  point(st, -1, -1);
  put32(st, 80);  // offset of the spacing
  put16(st, static_cast<std::int32_t>(u != 0 ? u : '?'));
  put16(st, 0);
  put32(st, static_cast<std::uint32_t>(w));
  finish(ctx, st);
}

}  // namespace

extern const DeviceDriver kWmfDriver = {
    .name = "wmf",
    .create = metafile_create,
    .release = metafile_release,
    .open = wmf_open,
    .close = wmf_close,
    .line = wmf_line,
    .colour = wmf_colour,
    .fill = wmf_fill,
    .rect_fill = wmf_rect_fill,
    .clip = wmf_clip,
    .line_width = wmf_line_width,
    .system_font = metafile_system_font,
    .system_glyph_width = metafile_glyph_width,
    .system_glyph = metafile_glyph,
};

// EMF keeps its state under the WMF driver.
extern const DeviceDriver kEmfDriver = {
    .name = "emf",
    .open = emf_open,
    .close = wmf_close,
    .line = wmf_line,
    .colour = wmf_colour,
    .fill = wmf_fill,
    .rect_fill = wmf_rect_fill,
    .clip = wmf_clip,
    .line_width = emf_line_width,
    .system_font = metafile_system_font,
    .system_glyph_width = metafile_glyph_width,
    .system_glyph = metafile_glyph,
};

}  // namespace vk
