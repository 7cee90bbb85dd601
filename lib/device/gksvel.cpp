// gksvel.cpp: the GKSVEL metafile: a text file of ten-character numeric
// fields, eight to a line: coordinates as fractions of the page's longer
// side (origin lower left), pen codes 2 draw and 3 move, colour fields, and
// the end field 9. Written through the line buffer; read back by qqgksrd.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/context.h"
#include "device/driver.h"
#include "device/fixed_width.h"
#include "device/plotfile.h"
#include "device/primitives.h"
#include "platform/platform.h"
#include "raster/colour.h"

namespace vk {

namespace {

void put_field(PlotContext* ctx, double value) {
  char f[24];
  const int n = qqfield(f, sizeof f, value, 7, 10);
  qqsbuf(ctx, f, n);
}

int gks_open(PlotContext* ctx) {
  const float k = ctx->units_factor * ctx->scale_factor;
  const int w = ctx->page_width, h = ctx->page_height;
  const int m = w > h ? w : h;
  ctx->colour_depth = 8;
  ctx->device_scale = m > 0 ? 1.0f / static_cast<float>(m) : 1.0f;
  double a = k * w / 100.0, b = k * h / 100.0;
  if (ctx->page_rotation == 1) std::swap(a, b);
  char head[48];
  int n = qqfield(head, 24, a, 1, 10);
  n += qqfield(head + n, 24, b, 1, 10);
  head[n++] = '\n';
  head[n] = '\0';
  if (ctx->plot_file && std::fputs(head, ctx->plot_file) < 0) ctx->plot_file_failed = 1;
  ctx->last_pen_code = 0;
  return 0;
}

void gks_close(PlotContext* ctx) {
  put_field(ctx, 9.0);
  ctx->last_pen_code = 0;
}

// Coordinates stay inside the ten-character field whatever the caller gave.
double coord(float v) {
  if (!(v > -9.9999999f)) return v != v ? 0.0 : -9.9999999;
  return v < 9.9999999f ? v : 9.9999999;
}

void gks_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen != kPenDraw && pen != kPenMove) return;
  float dx, dy;
  qqdform(ctx, CoordForm::kFlipped, x, y, &dx, &dy);
  put_field(ctx, coord(dx));
  put_field(ctx, coord(dy));
  if (pen != ctx->last_pen_code) {
    put_field(ctx, pen);
    ctx->last_pen_code = pen;
  }
}

void gks_colour(PlotContext* ctx, const DevColour& c) {
  int n = c.index % 256;
  if (n <= 0) n += 256;  // index 0 is written as 256
  for (int i = 0; i < (n - 1) / 89; ++i) put_field(ctx, 99.0);
  put_field(ctx, (n - 1) % 89 + 10);
}

// --- reader -------------------------------------------------------------

constexpr int kLineMax = 81;  // 80 characters and the line feed

// Reads one line of at most kLineMax characters (line feed dropped).
// Returns its length, -1 at the end of the file, -2 for a longer line.
int read_line(std::FILE* f, char* buf) {
  int n = 0, c;
  while ((c = std::fgetc(f)) != EOF && c != '\n') {
    if (n >= kLineMax - 1) return -2;
    buf[n++] = static_cast<char>(c);
  }
  if (c == EOF && n == 0) return -1;
  if (n > 0 && buf[n - 1] == '\r') --n;
  buf[n] = '\0';
  return n;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Splits a field into its integer part and its decimals; false when the
// field is not a number of the writer's form.
bool parse_field(const char* f, int* whole, long* decimals) {
  if (f[0] == ' ')
    *whole = f[1] == ' ' ? 0 : (digit(f[1]) ? f[1] - '0' : -1);
  else
    *whole = digit(f[0]) && digit(f[1]) ? (f[0] - '0') * 10 + (f[1] - '0') : -1;
  if (*whole < 0 || f[2] != '.') return false;
  long d = 0;
  for (int i = 3; i < 10; ++i) {
    if (!digit(f[i])) return false;
    d = d * 10 + (f[i] - '0');
  }
  *decimals = d;
  return true;
}

// A header field: ten characters, blanks and then a number; 0 when the
// field holds no number.
double header_value(const char* f) {
  int i = 0;
  while (i < 10 && f[i] == ' ') ++i;
  double v = 0;
  auto r = std::from_chars(f + i, f + 10, v);
  return r.ec == std::errc() && r.ptr == f + 10 ? v : 0;
}

bool reversed_table(const PlotContext* ctx) {
  return ctx->table_id == kRrai || ctx->table_id == kRspe || ctx->table_id == kRgre;
}

}  // namespace

int qqgksrd(PlotContext* ctx, const char* name, int x, int y, int w, int h) {
  std::FILE* f = platform::open_regular(name, "r");
  if (!f) return -1;
  char line[kLineMax + 1];
  int status = -2;
  double P = 0, Q = 0;
  if (read_line(f, line) >= 20) {
    P = header_value(line) * 100;
    Q = header_value(line + 10) * 100;
  }
  if (!(P > 0 && Q > 0 && P < 1e7 && Q < 1e7)) {
    std::fclose(f);
    return -2;
  }
  const double r = std::fmin(w / P, h / Q);
  const double S = std::fmax(P, Q) * r, B = y + Q * r;
  int pen = 3, offset = 0, have = 0;
  double px = 0, py = 0;
  auto draw_pending = [&] {
    if (have == 2) qqdline(ctx, static_cast<float>(x + px * S), static_cast<float>(B - py * S), pen);
    have = 0;
  };
  int n;
  bool bad = false;
  while (!bad && (n = read_line(f, line)) != -1) {
    if (n < 0 || n % 10 != 0) break;
    for (int i = 0; i < n; i += 10) {
      int whole;
      long dec;
      if (!parse_field(line + i, &whole, &dec)) {
        bad = true;
        break;
      }
      if (whole == 2 || whole == 3) {
        pen = whole;
      } else if (whole == 99) {
        offset += 89;
        if (offset > 256) { bad = true; break; }
      } else if (whole == 9) {
        draw_pending();
        std::fclose(f);
        return 0;
      } else if (whole >= 10 && whole <= 98) {
        draw_pending();
        int index = whole + offset - 9;
        offset = 0;
        if (index > 256) { bad = true; break; }
        if (index == 256) index = 0;
        if (reversed_table(ctx) && ctx->colour_depth > 8) {
          if (index == 0) index = 255;
          else if (index == 255) index = 0;
        }
        if (ctx->include_colours != 1) qqdcolour(ctx, index);
      } else if (whole <= 1) {
        const double v = whole + dec / 1e7;
        if (have == 2) draw_pending();
        if (have == 0) px = v, have = 1;
        else py = v, have = 2;
      } else {
        bad = true;  // 4 to 8: no field of the writer
        break;
      }
    }
  }
  std::fclose(f);
  return status;
}

extern const DeviceDriver kGksvelDriver = {
    .name = "gksvel",
    .caps = kCapPlotUnits,
    .open = gks_open,
    .close = gks_close,
    .line = gks_line,
    .colour = gks_colour,
};

}  // namespace vk
