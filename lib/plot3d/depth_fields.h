// depth_fields.h: the plot-context fields of the z-buffer and the
// depth-sorted polygon store.
#pragma once

#include <cstdint>

namespace vk {

struct DepthStore;

struct DepthFields {
  DepthStore* dstore;               // the polygon store between dbfini and dbffin
  float zbuf_scale;                 // zbfscl: pixels of the PostScript/PDF z-buffer per page unit, 1..10
  std::int32_t zbuf_saved_w;        // the raster size saved by zbfini on a paper device
  std::int32_t zbuf_saved_h;
  std::uint8_t zbuf_on;             // 1 between zbfini and zbffin
  std::uint8_t zbuf_starting;       // 1 from the start of zbfini to the end of zbffin
  std::uint8_t dbuf_on;             // 1 between dbfini and dbffin
};

}  // namespace vk
