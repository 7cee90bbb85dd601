// raster_fields.h: the plot-context fields of the raster layer: the colour
// table and what is derived from it whenever a table is loaded.
#pragma once

#include <cstdint>

namespace vk {

struct RasterFields {
  // 256 entries 0x00RRGGBB (red in bits 16-23): the opposite byte order to
  // an explicit colour value's 0x01BBGGRR.
  std::int32_t colour_table[256];
  std::int32_t table_id;            // 0 small, 1 rainbow, 2 spectrum, 3 grey, 4-6 their reversals, 7 VGA, 8 temperature
  std::int32_t named_colours[9];     // explicit colours: WHITE RED GREEN YELLOW BLUE ORANGE CYAN MAGENTA BLACK
  std::int32_t foreground_colour;    // table indices
  std::int32_t background_colour;
  std::int32_t lowest_colour;
  std::int32_t highest_colour;
  std::int32_t colour_range_first;   // indices over which colour scales spread (colran)
  std::int32_t colour_range_last;
  std::int32_t default_bar_colours[30];      // default colours of bar sets and the curve cycle
  std::int32_t current_colour;       // colour value last set through qqdcolour
  std::int32_t background_mode;      // screen mode in force: 0, 1 or 2 (reversed)
  std::uint8_t user_table_flag;     // myvlt at level 0: the next setvlt keeps the table
  std::uint8_t vlt_file_flag;       // vltfil SAVE wrote vlt_file_name
  char vlt_file_name[257];

  // Open images (imgini to imgfin).
  std::uint8_t image_open;          // 1 between imgini and imgfin
  std::uint8_t image_size_swapped;  // imgsiz exchanged with the raster size by imgini
  std::uint8_t image_for_zbuffer;   // set by the z-buffer: the image is cut to its drawn pixels
  std::uint8_t colour_plot;         // set while a colour plot draws: the z-buffer image has no white mask
};

}  // namespace vk
