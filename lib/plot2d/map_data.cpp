// map_data.cpp: opening the map data files and reading their three layouts.
#include "plot2d/map_data.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "core/system.h"
#include "platform/open_regular.h"

namespace vk {
namespace {

void read_error(PlotContext* ctx) { qqwarn(ctx, 119, "Read error"); }

// Reads the built-in file's values a record at a time and hands them out one
// by one; false at the end of the data (end of file or the end marker).
class ValueStream {
 public:
  ValueStream(PlotContext* ctx, std::FILE* file) : ctx_(ctx), file_(file) {}
  bool next(std::int32_t* v) {
    if (ended_) return false;
    if (pos_ == kMapValuesPerRecord) {
      if (qqmaprd(ctx_, record_, kMapValuesPerRecord, file_) != 0) {
        ended_ = true;
        return false;
      }
      pos_ = 0;
    }
    *v = record_[pos_++];
    if (*v == kMapEnd) {
      ended_ = true;
      return false;
    }
    return true;
  }

 private:
  PlotContext* ctx_;
  std::FILE* file_;
  std::int32_t record_[kMapValuesPerRecord] = {};
  int pos_ = kMapValuesPerRecord;
  bool ended_ = false;
};

// A stored pair in degrees; false (once warned) for values beyond the
// ranges a map can show, which no converter writes.
bool stored_point(std::int32_t p, std::int32_t q, float* lon, float* lat) {
  *lon = static_cast<float>(p) / 1000.0f - 180.0f;
  *lat = static_cast<float>(q) / 1000.0f - 90.0f;
  return *lon <= 360.0f && *lat <= 90.0f;
}

}  // namespace

std::int32_t qqmaprd(PlotContext*, std::int32_t* buffer, int n, std::FILE* file) {
  if (n <= 0) return 0;
  const std::size_t got = std::fread(buffer, sizeof(std::int32_t), static_cast<std::size_t>(n), file);
  return got == static_cast<std::size_t>(n) ? 0 : 1;
}

void map_read_polygons(PlotContext* ctx, std::FILE* file, MapReceiver* receiver) {
  ValueStream values(ctx, file);
  bool open = false, pending = false, warned = false;
  std::int32_t first = 0, v = 0;
  while (values.next(&v)) {
    if (v == kMapFiller) continue;
    if (v < 0) {
      // A marker: a single value before it is the next region's number.
      if (open) receiver->end();
      open = pending;
      if (pending) receiver->begin(static_cast<int>(std::lround(first / 1000.0)), 0, 0, 0.0f);
      pending = false;
      continue;
    }
    if (!pending) {
      first = v;
      pending = true;
      continue;
    }
    pending = false;
    float lon, lat;
    if (!open) continue;  // points before any region value belong nowhere
    if (stored_point(first, v, &lon, &lat)) {
      receiver->point(lon, lat, true);
    } else if (!warned) {
      read_error(ctx);
      warned = true;
    }
  }
  if (open) receiver->end();
}

void map_read_lines(PlotContext* ctx, std::FILE* file, MapReceiver* receiver) {
  ValueStream values(ctx, file);
  // stage 0 expects a longitude, 1 a latitude, 2 has a pair waiting for a
  // marker or the next longitude.
  int stage = 0;
  bool draw = false, warned = false;
  std::int32_t lon_value = 0, lat_value = 0, v = 0;
  receiver->begin(-1, 0, 0, 0.0f);
  auto reach = [&](bool how) {
    float lon, lat;
    if (stored_point(lon_value, lat_value, &lon, &lat)) {
      receiver->point(lon, lat, how);
    } else if (!warned) {
      read_error(ctx);
      warned = true;
    }
  };
  while (values.next(&v)) {
    if (v >= 0) {
      if (stage == 2) reach(draw);
      if (stage == 1) {
        lat_value = v;
        stage = 2;
      } else {
        lon_value = v;
        stage = 1;
      }
      continue;
    }
    if (stage == 2) {
      if (v == kMapDraw) draw = true;
      if (v == kMapMove) draw = false;
      reach(draw);
    }
    stage = 0;  // a marker after a lone longitude drops it
  }
  if (stage == 2) reach(draw);
  receiver->end();
}

int map_read_gshhs(PlotContext* ctx, std::FILE* file, std::uint64_t size, MapReceiver* receiver) {
  const bool swap = ctx->byte_swap == 1;
  auto value = [swap](const unsigned char* b) {
    std::uint32_t u = swap ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3])
                           : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0]);
    return static_cast<std::int32_t>(u);
  };
  std::uint64_t left = size;
  bool warned = false;
  for (;;) {
    unsigned char head[32];
    if (left < sizeof head || std::fread(head, 1, sizeof head, file) != sizeof head) return 0;
    left -= sizeof head;
    const std::int32_t id = value(head), n = value(head + 4), flag = value(head + 8);
    const std::int32_t north = value(head + 24);
    const int version = (flag >> 8) & 0xFF;
    const std::uint64_t extra = version == 0 ? 4 : (version >= 7 ? 12 : 0);
    unsigned char skip[12];
    if (left < extra || std::fread(skip, 1, extra, file) != extra) return 0;
    left -= extra;
    if (n < 0 || static_cast<std::uint64_t>(n) * 8 > left) {
      read_error(ctx);
      return 1;
    }
    receiver->begin(-1, flag & 0xFF, id, static_cast<float>(north) * 1e-6f);
    for (std::int32_t i = 0; i < n; ++i) {
      unsigned char pair[8];
      if (std::fread(pair, 1, sizeof pair, file) != sizeof pair) {
        receiver->end();
        read_error(ctx);
        return 1;
      }
      const std::int32_t x = value(pair), y = value(pair + 4);
      float lon = static_cast<float>(x) * 1e-6f;
      const float lat = static_cast<float>(y) * 1e-6f;
      // Checked in micro-degrees: 90 degrees times 1e-6 in single precision
      // lies a little above 90.
      if (x < -360000000 || x > 360000000 || y < -90000000 || y > 90000000) {
        if (!warned) read_error(ctx);
        warned = true;
        continue;
      }
      if (lon > 180.0f) lon -= 360.0f;
      receiver->point(lon, lat, true);
    }
    left -= static_cast<std::uint64_t>(n) * 8;
    receiver->end();
  }
}

namespace {

// A decimal number at the start of text, as the standard conversion reads
// it, refusing text that holds no number (a name) and the texts of
// infinities and not-a-number.
bool mapg_number(const char* text, float* out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+' || *p == '-') ++p;
  if (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N') return false;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(text, &end);
  if (end == text) return false;
  if (!std::isfinite(d) || std::fabs(d) > 1e30) return false;
  *out = static_cast<float>(d);
  return true;
}

}  // namespace

void map_read_mapg(PlotContext* ctx, std::FILE* file, MapReceiver* receiver) {
  // A line is read whole; a point needs no more than this many characters,
  // longer lines are skipped.
  constexpr std::size_t kLineKept = 1024;
  char line[kLineKept + 1];
  bool draw = false, warned = false;
  receiver->begin(-1, 0, 0, 0.0f);
  for (;;) {
    std::size_t len = 0;
    bool too_long = false;
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
      if (len < kLineKept) {
        line[len++] = static_cast<char>(c);
      } else {
        too_long = true;
      }
    }
    if (c == EOF && len == 0 && !too_long) break;
    line[len] = '\0';
    if (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
    if (line[0] == '#') {
      draw = false;
      continue;
    }
    const char* p = line;
    while (*p == ' ') ++p;
    if (*p == '\0' && !too_long) continue;  // an empty line holds no point
    const char* sep = std::strchr(p, ' ');
    if (!sep) sep = std::strchr(p, '\t');
    float lon = 0.0f, lat = 0.0f;
    const bool ok = !too_long && sep && mapg_number(p, &lon) && mapg_number(sep + 1, &lat) &&
                    std::fabs(lon) <= 360.0f && std::fabs(lat) <= 90.0f;
    if (!ok) {
      // Not a point: the line is skipped (the pen lifts there).
      if (!warned) read_error(ctx);
      warned = true;
      draw = false;
      continue;
    }
    receiver->point(lon, lat, draw);
    draw = true;
    if (c == EOF) break;
  }
  receiver->end();
}

}  // namespace vk
