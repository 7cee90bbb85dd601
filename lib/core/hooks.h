// hooks.h: the calls a lower layer makes into a higher one. A layer that
// owns a hook sets it on the context when it first has work for it (the pen
// layer when a polyline starts, the device layer when it makes the device
// record or a driver's state, the FITS reader when it makes its state); a
// hook left null means its layer has nothing to do.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

struct LayerHooks {
  // Pen layer: draw the polyline waiting in the buffer (before a device
  // changes colour, closes a page or writes its file).
  void (*flush_pen)(PlotContext* ctx);
  // Device layer: close a plot file that a plot left open.
  void (*close_plot_file)(PlotContext* ctx);
  // Device layer: release the device record and every driver's state
  // (a writer whose plot did not end closes its file).
  void (*release_device)(PlotContext* ctx);
  // Text layer: free the fonts it read (TrueType, BDF).
  void (*release_fonts)(PlotContext* ctx);
  // Raster layer: close the FITS file and free its state.
  void (*release_fits)(PlotContext* ctx);
  // 3-D layer: free the depth-sorted polygon store.
  void (*release_depth_store)(PlotContext* ctx);
  // Widget toolkit: free the widget state (nothing while a form runs).
  void (*release_widgets)(PlotContext* ctx);
  // Device layer: pixel rows of the page of the context's device (the
  // screen window or the raster), for the image readers and writers.
  // put_row writes n red, green, blue triples at (x, y); get_rows reads a
  // width x height block from (x, y) downwards, mode 0 colour indices, 1
  // triples.
  void (*put_row)(PlotContext* ctx, const std::uint8_t* rgb, int x, int y, int n);
  void (*get_rows)(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode);
};

}  // namespace vk
