// hooks.h: the calls a lower layer makes into a higher one. A layer that
// owns a hook sets it on the context when it first has work for it (the pen
// layer when a polyline starts, the device layer when it makes a record) and
// velini sets them all; a hook left null means its layer has nothing to do.
#pragma once

namespace vk {

struct PlotContext;

struct LayerHooks {
  // Pen layer: draw the polyline waiting in the buffer (before a device
  // changes colour, closes a page or writes its file).
  void (*flush_pen)(PlotContext* ctx);
  // Device layer: release the device record and the PDF state.
  void (*release_device)(PlotContext* ctx);
  void (*release_pdf)(PlotContext* ctx);
};

}  // namespace vk
