// light_fields.h: the plot-context fields of lighting and materials: the
// switch, eight positional lights, the global ambient light and a material
// with a front set [0] and a back set [1]. Colours are red, green and blue
// fractions.
#pragma once

#include <cstdint>

namespace vk {

constexpr int kLightCount = 8;

struct LightFields {
  std::int32_t lighting_on;               // light
  std::int32_t light_enabled[8];          // litmod
  std::int32_t light_mode[8];             // 1 box units, 2 user units, 3 angles and distance
  float light_pos[8][3];                  // box units once graf3d converted them
  float light_amb[8][3], light_dif[8][3], light_spec[8][3];
  float light_att[8][3];                  // constant, linear, quadratic
  float global_amb[3];
  float mat_amb[2][3], mat_dif[2][3], mat_spec[2][3];
  float mat_exp[2];
};

}  // namespace vk
