// recording_device.h: a device family for tests that logs every primitive
// it receives instead of drawing. Install it on an open plot with
// RecordingDevice::install(ctx); the log is the sequence of calls with
// their plot coordinates (origin included), as the drivers receive them.
// Installed with glyphs, it also takes the text that a device sets in its
// own fonts and keeps each glyph run it receives.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "device/driver.h"

namespace vk::test {

struct Primitive {
  enum Kind { kMove, kDraw, kColour, kFill, kRectFill, kErase, kOther } kind;
  float x, y;          // line: the position; rect_fill: first corner
  float x2, y2;        // rect_fill: second corner
  std::int32_t value;  // colour value; fill: point count; other: the pen code
  std::vector<std::pair<float, float>> points;  // fill: the polygon
};

// A glyph run as the device received it.
struct RecordedRun {
  int font;
  float height, angle, raise;
  std::vector<int> codes;
  std::vector<std::pair<float, float>> at;  // text position of each glyph
  std::vector<float> width;                 // advance width of each glyph
};

class RecordingDevice {
 public:
  static inline std::vector<Primitive> log;
  static inline std::vector<RecordedRun> runs;
  static inline std::uint32_t caps = 0;
  static inline bool device_fill = false;  // offer a polygon fill

  static void install(PlotContext* ctx, bool with_fill = false) {
    log.clear();
    runs.clear();
    device_fill = with_fill;
    ctx->device_driver = with_fill ? &kWithFill : &kDriver;
  }

  // A device that sets the PostScript fonts: with glyph_run, or with the
  // verb left null (the text layer then draws strokes).
  static void install_fonts(PlotContext* ctx, bool with_glyph_run) {
    log.clear();
    runs.clear();
    device_fill = false;
    ctx->device_driver = with_glyph_run ? &kWithGlyphs : &kFontsAsStrokes;
  }

  // The same as install_fonts with glyph runs, on a device whose formula
  // brackets are spaced evenly (as PDF spaces them).
  static void install_even_brackets(PlotContext* ctx) {
    log.clear();
    runs.clear();
    device_fill = false;
    ctx->device_driver = &kEvenBrackets;
  }

  // The polylines received: each starts at a move.
  static std::vector<std::vector<std::pair<float, float>>> polylines() {
    std::vector<std::vector<std::pair<float, float>>> out;
    for (const Primitive& p : log) {
      if (p.kind == Primitive::kMove) out.emplace_back();
      if ((p.kind == Primitive::kMove || p.kind == Primitive::kDraw) && !out.empty())
        out.back().emplace_back(p.x, p.y);
    }
    return out;
  }

 private:
  static void line(PlotContext*, float x, float y, int pen) {
    const auto k = pen == 3 ? Primitive::kMove : pen == 2 ? Primitive::kDraw : Primitive::kOther;
    log.push_back({k, x, y, 0, 0, pen, {}});
  }
  static void colour(PlotContext*, const DevColour& c) {
    log.push_back({Primitive::kColour, 0, 0, 0, 0, c.value, {}});
  }
  static int fill(PlotContext*, float* x, float* y, int n) {
    log.push_back({Primitive::kFill, x[0], 0, 0, 0, n, {}});
    for (int i = 0; i < n; ++i) log.back().points.emplace_back(x[i], y[i]);
    return kFillDone;
  }
  static void rect_fill(PlotContext*, float x1, float y1, float x2, float y2, std::int32_t c) {
    log.push_back({Primitive::kRectFill, x1, y1, x2, y2, c, {}});
  }
  static void erase(PlotContext*) { log.push_back({Primitive::kErase, 0, 0, 0, 0, 0, {}}); }
  static void glyph_run(PlotContext*, const GlyphRun& run) {
    RecordedRun r{run.font, run.height, run.angle, run.raise, {}, {}, {}};
    for (int i = 0; i < run.count; ++i) {
      r.codes.push_back(run.codes[i]);
      r.at.emplace_back(run.x[i], run.y[i]);
      r.width.push_back(run.width[i]);
    }
    runs.push_back(std::move(r));
  }

  static constexpr DeviceDriver kDriver = {
      .name = "recording", .line = line, .colour = colour, .rect_fill = rect_fill, .erase = erase};
  static constexpr DeviceDriver kWithFill = {
      .name = "recording", .line = line, .colour = colour, .fill = fill, .rect_fill = rect_fill, .erase = erase};
  static constexpr DeviceDriver kWithGlyphs = {.name = "recording",
                                               .caps = kCapPsFonts | kCapPsCopyright,
                                               .line = line,
                                               .colour = colour,
                                               .rect_fill = rect_fill,
                                               .erase = erase,
                                               .glyph_run = glyph_run};
  static constexpr DeviceDriver kEvenBrackets = {.name = "recording",
                                                 .caps = kCapPsFonts | kCapPsCopyright,
                                                 .brackets = BracketSpacing::kEven,
                                                 .line = line,
                                                 .colour = colour,
                                                 .rect_fill = rect_fill,
                                                 .erase = erase,
                                                 .glyph_run = glyph_run};
  static constexpr DeviceDriver kFontsAsStrokes = {
      .name = "recording", .caps = kCapPsFonts, .line = line, .colour = colour, .rect_fill = rect_fill, .erase = erase};
};

}  // namespace vk::test
