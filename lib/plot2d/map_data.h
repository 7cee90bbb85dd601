// map_data.h: the map data files: finding and opening them (qqmapopn), the
// integer reader (qqmaprd), and readers of the three layouts: the built-in
// files of 32-bit values (a polygon grammar and a line grammar), the GSHHS
// binary shorelines (and the river files in the same layout) and the MAPG
// text files. The readers hand what they read to a receiver and bound
// everything they take from a file; they give warning 119 for data they
// cannot use and never read beyond what the file holds.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vk {

struct PlotContext;

// File numbers of qqmapopn beside the built-in files 0-17.
constexpr int kMapFileGshhsLow = 21;     // 21-24: the four resolutions
constexpr int kMapFileUser = 25;         // the file named by mapfil
constexpr int kMapValuesPerRecord = 20;  // built-in files: 80-byte records

// Stored values of the built-in files that are not coordinates.
constexpr std::int32_t kMapEnd = -9000;
constexpr std::int32_t kMapFiller = -1000;
constexpr std::int32_t kMapDraw = -2000;
constexpr std::int32_t kMapMove = -3000;

// Opens map file number (0-17 the built-in files, 21-24 the GSHHS or river
// files, 25 the mapfil file); null after warning 36 with the path. size,
// when given, gets the file's size in bytes.
std::FILE* qqmapopn(PlotContext* ctx, int number, std::uint64_t* size = nullptr);
// The line files of `map` (2-15), opened like the built-in files under the
// names "line<N>.dat": the region files hold the numbers 2-8 with the
// polygon grammar, these the same numbers with the line grammar.
std::FILE* map_line_file_open(PlotContext* ctx, int number);
// Reads n 32-bit values (machine order) into buffer: 1 when the end of the
// file came during or before the read (the values then count as not read).
std::int32_t qqmaprd(PlotContext* ctx, std::int32_t* buffer, int n, std::FILE* file);

// What a reader finds, in longitude and latitude (degrees).
class MapReceiver {
 public:
  virtual ~MapReceiver() = default;
  // A new polygon or line starts; region is its region number (-1 where the
  // layout has none), level its GSHHS level (0 for the built-in files) and
  // id its GSHHS id; north its northern limit in degrees (GSHHS only).
  virtual void begin(int region, int level, int id, float north) = 0;
  // The next point; draw is false where the pen moves to it (line grammar
  // and MAPG text; the polygon layouts give true).
  virtual void point(float lon, float lat, bool draw) = 0;
  // The polygon or line ends.
  virtual void end() = 0;
};

// Reads a built-in file with the polygon grammar: each polygon starts with
// its region value and a marker; in the border file every marker also ends
// a line. The stored points are handed on as they are (the receiver applies
// copies and ranges).
void map_read_polygons(PlotContext* ctx, std::FILE* file, MapReceiver* receiver);
// Reads a built-in file with the line grammar (markers say whether a point
// is drawn to or moved to); one begin before the first point, one end.
void map_read_lines(PlotContext* ctx, std::FILE* file, MapReceiver* receiver);
// Reads a GSHHS file of size bytes: every polygon is handed on with its
// level (receivers pass over the levels they do not draw). The point count of a header is checked against the bytes left; points beyond
// +-360 or +-90 degrees are skipped. Longitudes above 180 are reduced by
// 360. Returns 0, or 1 after warning 119 when a polygon ends early.
int map_read_gshhs(PlotContext* ctx, std::FILE* file, std::uint64_t size, MapReceiver* receiver);
// Reads a MAPG text file: one point a line, "#" lines end the current line.
void map_read_mapg(PlotContext* ctx, std::FILE* file, MapReceiver* receiver);

}  // namespace vk
