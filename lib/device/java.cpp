// java.cpp: the plot as the source of a Java applet whose paint method
// redraws the page with calls on the graphics object g, in pixels of the
// applet's size. One statement a line, written straight into the file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "core/context.h"
#include "core/dates.h"
#include "device/driver.h"
#include "device/driver_state.h"
#include "device/plotfile.h"
#include "device/primitives.h"
#include "velkor_version.h"

namespace vk {

extern const DeviceDriver kJavaDriver;

namespace {

// The driver's state: the applet's size in pixels and the last pen position.
struct JavaState {
  int width = 0, height = 0;
  int last_x = 0, last_y = 0;
};

JavaState* state(PlotContext* ctx) { return driver_state<JavaState>(ctx, kJavaDriver); }

void* java_create(PlotContext*) { return new (std::nothrow) JavaState(); }

void java_release(void* state) { delete static_cast<JavaState*>(state); }

void out(PlotContext* ctx, const char* fmt, int a, int b, int c, int d) {
  if (ctx->plot_file && std::fprintf(ctx->plot_file, fmt, a, b, c, d) < 0) ctx->plot_file_failed = 1;
}

bool java_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool java_part(char c) { return java_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

// The class name: the file name after its last folder separator, at most 60
// characters, cut at its first ".", reduced to the characters a Java
// identifier may hold (others become "_"; a leading digit gets a "_" before
// it; nothing left gives "velkor").
void qqjavacls(const char* file_name, char* out, int size) {
  const char* base = file_name;
  for (const char* p = file_name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  int n = 0;
  if (size < 2) return;
  if (!java_start(*base) && java_part(*base) && *base != '.') out[n++] = '_';
  for (int i = 0; i < 60 && base[i] && base[i] != '.' && n < size - 1; ++i)
    out[n++] = java_part(base[i]) ? base[i] : '_';
  out[n] = '\0';
  if (n == 0) std::snprintf(out, static_cast<std::size_t>(size), "velkor");
}

namespace {

int java_open(PlotContext* ctx) {
  const int pw = ctx->plot_window_width, ph = ctx->plot_window_height;
  const float W = static_cast<float>(ctx->page_width), H = static_cast<float>(ctx->page_height);
  float s = W > 0 && H > 0 ? std::fmin((pw - 1) / W, (ph - 1) / H) : 1.0f;
  if (ctx->scale_mode == 0)
    s = std::fmin(s, ctx->units_factor * ctx->scale_factor * static_cast<float>((pw > ph ? pw : ph) - 1) / 2969.0f);
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  JavaState* st = state(ctx);
  if (!st) return 53;
  st->width = pw;
  st->height = ph;
  st->last_x = st->last_y = 0;
  std::FILE* f = ctx->plot_file;
  if (!f) return 0;
  char date[11], time[9], cls[64];
  qqclocktext(date, time);
  qqjavacls(ctx->plot_file_name, cls, sizeof cls);
  const char* version = VELKOR_VERSION_MAJOR_MINOR;
  const int r = std::fprintf(f,
                             "// VELKOR Java Metafile\n// Creator: VELKOR %s\n// Date   : %s, %s\n"
                             "// Size   : %d %d\n\nimport java.applet.*;\nimport java.awt.*;\n\n"
                             "public class %s extends Applet {\npublic void paint(Graphics g) {\n",
                             version, date, time, pw, ph, cls);
  if (r < 0) ctx->plot_file_failed = 1;
  return 0;
}

// Devices from 601 on close their own files.
void java_close(PlotContext* ctx) {
  if (!ctx->plot_file) return;
  if (std::fputs("  }\n}\n", ctx->plot_file) < 0) ctx->plot_file_failed = 1;
  qqfshut(ctx);
}

void java_line(PlotContext* ctx, float x, float y, int pen) {
  JavaState* st = state(ctx);
  if (!st || (pen != kPenDraw && pen != kPenMove)) return;
  int px, py;
  qqdformi(ctx, CoordForm::kScreen, x, y, &px, &py);
  if (pen == kPenDraw) out(ctx, "  g.drawLine (%d,%d,%d,%d);\n", st->last_x, st->last_y, px, py);
  st->last_x = px;
  st->last_y = py;
}

void java_colour(PlotContext* ctx, const DevColour& c) {
  if (ctx->plot_file &&
      std::fprintf(ctx->plot_file, "  g.setColor (new Color (%d,%d,%d));\n", c.red, c.green, c.blue) < 0)
    ctx->plot_file_failed = 1;
}

void java_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  int ax, ay, bx, by;
  qqdformi(ctx, CoordForm::kScreen, x1, y1, &ax, &ay);
  qqdformi(ctx, CoordForm::kScreen, x2, y2, &bx, &by);
  if (bx < ax) std::swap(ax, bx);
  if (by < ay) std::swap(ay, by);
  qqdcolour(ctx, colour);
  out(ctx, "  g.fillRect (%d,%d,%d,%d);\n", ax, ay, bx - ax + 1, by - ay + 1);
}

void java_erase(PlotContext* ctx) {
  const JavaState* st = state(ctx);
  if (st) out(ctx, "  g.clearRect (0,0,%d,%d);\n", st->width, st->height, 0, 0);
}

}  // namespace

extern const DeviceDriver kJavaDriver = {
    .name = "java",
    .create = java_create,
    .release = java_release,
    .open = java_open,
    .close = java_close,
    .line = java_line,
    .colour = java_colour,
    .rect_fill = java_rect_fill,
    .erase = java_erase,
};

}  // namespace vk
