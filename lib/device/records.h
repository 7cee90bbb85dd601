// records.h: making and resetting the device record of a context.
#pragma once

#include "raster/device_record.h"

namespace vk {

struct PlotContext;

// The context's device record, made zero-filled with the values of a new
// record when there is none; null when memory is short. Making it also
// sets the device layer's release and pixel-row hooks on the context.
DeviceRecord* qqwalloc(PlotContext* ctx);
// Gives an existing record the values of a new one, keeping its callbacks
// and what the families own.
void qqwreset(DeviceRecord* record);
// Sets the device layer's one release hook on the context: a part of the
// layer that makes a record on the context calls it.
void set_device_release(PlotContext* ctx);

}  // namespace vk
