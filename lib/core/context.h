// context.h: the plot context of the calling thread, its levels, the prologue
// of every public routine, thread mode and the one library lock.
//
// A PlotContext gathers the field groups of every layer of the library; each
// layer declares its own group in its *_fields.h. The record is created
// zero-filled and given the values of a new context by the prologue.
#pragma once

#include "contour/contour_fields.h"
#include "core/core_fields.h"
#include "core/settings_fields.h"
#include "device/device_fields.h"
#include "device/drawing_fields.h"
#include "plot2d/axis_fields.h"
#include "plot2d/chart_fields.h"
#include "plot2d/map_fields.h"
#include "plot3d/depth_fields.h"
#include "plot3d/light_fields.h"
#include "plot3d/plot3d_fields.h"
#include "plot3d/view3d_fields.h"
#include "raster/raster_fields.h"
#include "pen/linestyle_fields.h"
#include "pen/pen_fields.h"
#include "text/text_fields.h"
#include "widget/widget_fields.h"

#include <cstdint>

namespace vk {

struct PlotContext : CoreFields,
                     SettingsFields,
                     DeviceFields,
                     DrawingFields,
                     PenFields,
                     LineStageFields,
                     TextFields,
                     AxisFields,
                     ChartFields,
                     MapFields,
                     RasterFields,
                     Plot3dFields,
                     View3dFields,
                     DepthFields,
                     LightFields,
                     ContourFields,
                     WidgetFields {};

// Context manager operations (qqctxmgr).
enum CtxOp : int { kCtxFind = 0, kCtxFree = 1, kCtxThreadsOn = 2, kCtxThreadsOff = 3, kCtxSlot = 4 };

PlotContext* qqctxmgr(int op, std::int32_t* inout);

// Prologue of a routine bound to levels: the context, or null after warning 3.
PlotContext* qqgetctx(int min_level, int max_level, const char* name);
// Prologue of a setting that acts at every level: never null.
PlotContext* qqctxany(const char* name);
// The calling thread's existing context, or null; creates nothing.
PlotContext* qqcurctx();

// Draws the pen layer's waiting polyline, if the pen layer has one.
void qqpenflush(PlotContext* ctx);

// 0 enters the library lock, 1 leaves it; nothing outside thread mode.
void qqlock(int mode);

// Scoped form of qqlock.
class LibraryLock {
 public:
  LibraryLock() { qqlock(0); }
  ~LibraryLock() { qqlock(1); }
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
};

}  // namespace vk
