// device_fields.h: the plot-context fields of the device layer: the state of
// the output primitives and of the drivers written here, the device scale
// and colour depth fixed at velini, and the counters of the plot that velini
// starts and velfin reports.
#pragma once

#include <cstdint>

namespace vk {

struct DeviceDriver;
struct PlyCollector;
struct PsFontSettings;

// A driver's own state on the context (device/driver_state.h).
struct DriverStateSlot {
  const DeviceDriver* driver;
  void* state;
};
constexpr int kDriverStateSlots = 16;

// background_mode 2: the colours are reversed (a white page, black ink).
constexpr std::int32_t kBackgroundReversed = 2;

struct DeviceFields {
  // The driver of the open device, chosen by velini from the device number;
  // null outside a plot (the primitives then route by device number).
  const DeviceDriver* device_driver;

  // Output primitives.
  std::int32_t current_colour;      // colour value last set through qqdcolour
  float gl_last_x, gl_last_y;       // OpenGL: last pen position in window units
  std::int32_t hatch_rotation;      // angle of the hatch pass of qqdfill; 0 not rotated
  float hatch_sin, hatch_cos;
  std::int32_t hatch_skipping;      // set by the scan fill: 1 while a skipped hatch line runs

  // Fixed when the device opens.
  float device_scale;               // device units per plot unit
  std::int32_t colour_depth;        // bits per pixel of the output: 8 or 24

  // The plot that velini starts.
  std::int32_t vector_count;        // pen draws (a rectangle counts 4)
  std::int32_t nan_count;           // points skipped as not-a-number
  std::int32_t outside_count;       // points reported outside the axis scaling
  std::int32_t plot_state;          // 0 while a plot runs, 1 after velfin, -1 sent away
  std::int32_t background_mode;     // screen mode in force: 0, 1 or 2 (reversed)
  std::int32_t page_count;
  std::uint8_t plot_started;        // 1 after the first velini, never cleared
  std::uint8_t byte_order_flag;
  std::int32_t plot_window_x, plot_window_y;
  std::int32_t plot_window_width, plot_window_height;

  // The cursor routines: the mouse cursor while they wait (csrtyp: 0 none,
  // 1 cross, 2 arrow, 3 upward arrow), the mode of csrpos (csrmod: 0 STAN,
  // 1 SET, 2 READ, 3 GET) and the units of their results (csruni: 0 plot
  // units, 1 pixels).
  std::int32_t csr_type;
  std::int32_t csr_mode;
  std::int32_t csr_units;

  // Symbol settings that the symbol primitive reads (hsymbl, symrot, mysymb).
  std::int32_t symbol_size;
  float symbol_angle;
  float* user_symbol_x;             // user_symbol_count points in -1..1, owned here
  float* user_symbol_y;
  std::int32_t user_symbol_count;   // 0 none
  std::int32_t user_symbol_number;
  std::int32_t user_symbol_filled;

  // Window settings that velini reads (window, winsiz, winjus, wintyp).
  std::int32_t window_mode;         // 0 none, 1 window, 2 winsiz
  std::int32_t window_x, window_y, window_width, window_height;
  std::int32_t window_corner;       // winjus: 0 none, 1 RBOT 2 RTOP 3 LTOP 4 LBOT 5 CENT
  std::int32_t window_type;         // wintyp: 0 STAN, 1 POPU
  std::int32_t window_key;          // winkey: 0 NONE, 1 RETU, 2 ESCA
  std::int32_t window_mode_flags;   // winmod: 0 FULL 1 NOER 2 NONE 3 NOHO 4 DELA 5 NOMB
  std::int32_t window_delay;        // winopt: milliseconds of the DELA page end
  std::int32_t backing_store;       // x11mod: 0 STOR, 1 NOST, 2 AUTO, 3 PIXM
  std::int32_t external_window_kind;  // setxid: 0 NONE, 1 WIND, 2 PIXM, 3 WIDG
  std::int32_t external_window_id;
  std::int32_t outside_window;      // the last of the screen options 0 and 1 set

  // File options that the writers read (wmfmod, pngmod, tiforg, tifwin).
  std::int32_t wmf_format;          // 0 STAN, 1 PLAC
  std::int32_t png_transparent;
  std::int32_t tiff_origin[2];
  std::int32_t tiff_window[4];      // x, y, width, height
  std::int32_t tiff_window_given;

  // The drivers' own states, the last one used first; each is made by its
  // driver when first needed and freed with the context.
  DriverStateSlot driver_states[kDriverStateSlots];
  // The PostScript font settings (psfont, psmode, psmeta) that the drivers
  // setting those fonts read, made on first use; null: the defaults.
  PsFontSettings* ps_font_settings;

  // PLY collection: 1 between plyini and plyfin; the polygons collected.
  std::uint8_t ply_enabled;
  PlyCollector* ply_collector;

  // Callbacks: set by piecbk, cleared by the defaults routine.
  std::int32_t pie_callback_set;
};

}  // namespace vk
