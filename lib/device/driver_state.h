// driver_state.h: the drivers' own states on a context. A driver that keeps
// state from one verb to the next names a create and a release verb in its
// table; its verbs reach the state through driver_state(), which makes it
// at the first call. A state lives until the context is freed, when the
// device layer's one release hook frees every state through its driver, so
// a new driver adds no field and no hook outside its own file.
#pragma once

#include "core/context.h"
#include "device/driver.h"

namespace vk {

// The driver's state, made by its create verb when there is none yet; null
// when the driver keeps none or memory is short. With make false, an
// existing state or null.
void* find_driver_state(PlotContext* ctx, const DeviceDriver& driver, bool make);

// The state of a driver, typed; a verb that runs for every line finds the
// state it used last at the first try.
template <class T>
T* driver_state(PlotContext* ctx, const DeviceDriver& driver) {
  const DriverStateSlot& last = ctx->driver_states[0];
  if (last.driver == &driver) return static_cast<T*>(last.state);
  return static_cast<T*>(find_driver_state(ctx, driver, true));
}

template <class T>
T* existing_driver_state(PlotContext* ctx, const DeviceDriver& driver) {
  const DriverStateSlot& last = ctx->driver_states[0];
  if (last.driver == &driver) return static_cast<T*>(last.state);
  return static_cast<T*>(find_driver_state(ctx, driver, false));
}

// Frees every driver's state (with the context).
void release_driver_states(PlotContext* ctx);

}  // namespace vk
