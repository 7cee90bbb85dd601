// map_fields.h: the plot-context fields of the map routines: the projection
// parameters, the cone constants, the last point of a map line and the
// data and drawing options of the map settings.
#pragma once

#include <cstdint>

namespace vk {

struct MapFields {
  // Projection parameters (mappol, mapsph, mapref).
  float centre_longitude, centre_latitude;  // degrees
  float horizon_angle;                      // radians
  float parallel1, parallel2;  // degrees from mapref; colatitudes in radians once scaled
  // -1 parallels of mapref not yet used; 0 cone constants due; 1 one
  // parallel; 2 two parallels.
  std::int32_t cone_state;
  double cone_constants[7];
  // The start of the next map segment (degrees).
  float last_longitude, last_latitude;
  // Data and drawing options.
  std::int32_t map_base;        // 0 VELK, 1-4 GSHHS resolutions, 5 MAPF
  std::int32_t map_folder_set;
  char map_folder[257];
  std::int32_t user_file_kind;  // 0 none, 1 GSHH, 2 MAPG
  char user_file_name[257];
  std::int32_t level_filter;    // 0 all, 1 land, 2 lakes, 4 rivers
  std::int32_t map_line_mode;   // 0 STRA, 1 INTE, 2 GREA
  std::int32_t lat_label_sides; // 0 NONE, 1 LEFT, 2 RIGH, 3 BOTH
  std::int32_t x_axis_fit;      // 0 STAN, 1 AUTO
  std::int32_t world_content;   // 0 COAS, 1 BORD, 2 BOTH
};

}  // namespace vk
