// polygon_cut.cpp: a convex polygon cut along a level of its corner values.
#include "geometry/polygon_cut.h"

namespace vk {

int cut_at_level(const PolygonCorner* in, int n, float level, bool keep_above, PolygonCorner* out) {
  int m = 0;
  for (int k = 0; k < n; ++k) {
    const PolygonCorner& p = in[k == 0 ? n - 1 : k - 1];
    const PolygonCorner& q = in[k];
    const bool p_in = keep_above ? p.z > level : p.z <= level;
    const bool q_in = keep_above ? q.z > level : q.z <= level;
    if (p_in != q_in) {
      const float t = (level - p.z) / (q.z - p.z);
      out[m++] = PolygonCorner{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), level};
    }
    if (q_in) out[m++] = q;
  }
  return m;
}

}  // namespace vk
