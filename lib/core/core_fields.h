// core_fields.h: the fields of the plot context that the library core owns:
// levels, the running routine, messages and the error file, the device
// choice, and the level-0 values that a new context receives.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/hooks.h"

namespace vk {

struct DeviceRecord;
class PlotSink;

// The device of a plot when metafl has chosen none: the GKSVEL metafile.
constexpr std::int32_t kDefaultDevice = 201;
constexpr char kDefaultDeviceKeyword[] = "GKSV";

struct CoreFields {
  // Constants fixed at creation.
  float pi;
  float deg_to_rad;
  float epsilon;

  std::int32_t level;           // 0 no plot, 1 after velini, 2 2-D axes, 3 3-D axes
  char routine_name[9];         // the public routine now running
  std::int32_t warning_count;   // coded warnings since velini

  // Device choice (metafl).
  std::int32_t device_number;
  char device_keyword[5];
  std::uint8_t device_chosen;
  // The device fills solid areas with lines 0.4 plot units apart instead of
  // 1 (the metafile devices); set by metafl from the device table.
  std::uint8_t fine_solid_fill;

  // Messages and the error file.
  std::int32_t message_unit;    // 0 silent, 6 standard output, 17 error file, 1 unit()
  std::FILE* message_file;      // null: standard output
  std::FILE* unit_file;         // stream made by unit() from a descriptor, owned here
  std::int32_t unit_number;     // the descriptor unit() was given
  std::uint8_t warnings_on;
  std::uint8_t check_notes;
  std::uint8_t protocol_mode;   // 0 off, 1 on, 2 into the error file
  std::uint8_t message_device;  // 0 CONS, 1 FILE, 2 APPE
  std::uint8_t app_type;        // 0 CONS, 1 WIND
  std::uint8_t error_name_given;
  std::uint8_t error_file_open;
  char error_file_name[257];
  std::FILE* error_file;
  char custom_text[81];

  // Installation folder (velenv).
  char velenv_folder[257];
  std::int32_t velenv_set;          // 1 after velenv with a folder

  // Strings that the queries return, one buffer per query.
  char query_mix[2];                // getmix
  char query_shift[2];              // getshf
  char query_keyword[5];            // getmfl: the device keyword, blank-padded

  // Level-0 values that a new context is given (their settings own them).
  float page_size_x, page_size_y;  // page in tenths of a millimetre
  char page_name[5];
  float units_factor;
  float scale_factor;
  float hw_scale_factor;
  float zbuffer_raster_scale;
  std::int32_t screen_mode;        // scrmod: 4 AUTO
  std::int32_t byte_swap;          // 1: big-endian formats swap bytes
  std::int32_t cgm_version;
  std::int32_t pdf_mode;
  std::int32_t tiff_resolution, tiff_resolution_unit;
  std::int32_t bmp_resolution;
  std::int32_t file_number_digits;
  std::int32_t first_background_mode;

  // The page in plot units and the axis-system defaults derived from it,
  // computed by velini from the page size and the units factor.
  std::int32_t page_width, page_height;  // largest plot coordinates
  std::int32_t default_axis_length_x, default_axis_length_y;
  std::int32_t default_axis_x, default_axis_y;
  // The plot file and its line buffer (device/plotfile.h).
  std::FILE* plot_file;
  PlotSink* plot_sink;            // under plot_file for vector files; freed by its closing
  char plot_file_name[257];       // given by setfil, then the name actually used
  char kept_file_name[257];       // the setfil name kept for later plots
  std::int32_t file_name_state;   // 0 no setfil, 1 name given, 2 name kept
  std::int32_t line_length;       // capacity of the line buffer (80)
  std::int32_t line_pos;          // characters now in the line buffer
  char line_buffer[84];           // 80 characters, a line feed, a terminator
  // A write to the plot file, its flush or its close has failed: 1 until
  // the file-error warning is given (velfin at the latest), then 2.
  std::uint8_t plot_file_failed;
  // Warnings, since the context was made, that mean a plot file asked for
  // was not made or is not complete (velkor_lost_plots).
  std::int32_t lost_plot_count;
  // Warnings of metafl refusing a device since the last velini: the next
  // plot's end-of-run protocol counts them.
  std::int32_t refused_device_warnings;

  // The base date of basdat from which day numbers count (date axes count
  // from 1 January 1900 until one is set); kept across velini.
  std::int32_t base_date[3];       // day, month, year
  std::int32_t base_day_of_year;   // 1 for 1 January
  std::int32_t base_date_set;

  // Set while a primitive in user coordinates runs: page positions are then
  // not flipped for the page origin.
  std::uint8_t user_primitive_active;

  // Records hung on the context; each owner makes and frees its own.
  DeviceRecord* device_record;
  void* image_memory;  // the image memory of the readers (raster/image_memory.h)
  void* fits_state;    // the open FITS file (raster/fits.cpp)

  // Calls into the layers above core (core/hooks.h).
  LayerHooks hooks;
};

}  // namespace vk
