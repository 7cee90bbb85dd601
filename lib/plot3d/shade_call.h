// shade_call.h: the frame of a shaded 3-D call (surfaces, shaded contours
// in space): the hidden-surface route it opens and the two passes over the
// back and the front side of the surface.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "plot3d/light.h"

namespace vk {

// The set-up and the end of a shaded 3-D call: the hidden-surface route
// (the z-buffer for smooth shading; else, with no z-buffer, image or store
// open, the depth-sorted store with `room` facets per pass, for every mesh
// mode when store_for_meshes, else for OFF, ON and ONLY) and the solid
// shading pattern; the destructor closes what this call opened and puts
// the pattern back. ok() false: the route could not be opened (after the
// warning), nothing is to be drawn.
class ShadeCall {
 public:
  ShadeCall(PlotContext* ctx, std::int64_t room, bool store_for_meshes);
  ~ShadeCall();
  ShadeCall(const ShadeCall&) = delete;
  ShadeCall& operator=(const ShadeCall&) = delete;

  bool ok() const { return ok_; }

  // The back pass (with the back material and colours), then the front
  // pass, as survis asks; pass(reverse) draws one.
  template <class Pass>
  void both_sides(Pass&& pass) {
    if (ctx_->surface_visibility != 1) {
      qqswpmat(ctx_);
      pass(1);
      qqswpmat(ctx_);
    }
    if (ctx_->surface_visibility != 2) pass(0);
  }

 private:
  PlotContext* ctx_;
  std::int32_t pattern_;
  bool zbuffer_ = false, depth_ = false, ok_ = false;
};

}  // namespace vk
