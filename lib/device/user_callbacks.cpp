// user_callbacks.cpp: setcbk, piecbk and wincbk, which keep user functions in the
// device record, and the calls of the projection and pie callbacks.
//
// The callbacks run synchronously on the calling thread. By default their
// first arguments come by value; after screen option 31 with the value 0
// every argument comes as a reference.
#include "device/user_callbacks.h"

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "raster/device_record.h"
#include "device/records.h"
#include "velorc.h"

namespace vk {
namespace {

using AnyCallback = void (*)();

// The record that keeps a callback, made when there is none yet.
DeviceRecord* record_of(PlotContext* ctx) {
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) qqwarnc(ctx, 53);
  return r;
}

using PieByValue = void (*)(int, float, float, int*, int*, float*, int*, int*, int*, int*);
using PieByReference = void (*)(int*, float*, float*, int*, int*, float*, int*, int*, int*, int*);

// The third of the seven values is passed as the public prototype types it.
float* third(std::int32_t* v) { return reinterpret_cast<float*>(&v[2]); }

}  // namespace

void qqcallpj(PlotContext* ctx, float* x, float* y) {
  const DeviceRecord* r = ctx->device_record;
  if (!r || !r->projection_callback) return;
  reinterpret_cast<ProjectionCallback>(r->projection_callback)(x, y);
}

void qqcallpc(PlotContext* ctx, std::int32_t* segment, float* x, float* y, std::int32_t* v) {
  const DeviceRecord* r = ctx->device_record;
  if (!r || !r->pie_callback) return;
  if (r->callback_by_reference)
    reinterpret_cast<PieByReference>(r->pie_callback)(segment, x, y, &v[0], &v[1], third(v), &v[3], &v[4], &v[5], &v[6]);
  else
    reinterpret_cast<PieByValue>(r->pie_callback)(*segment, *x, *y, &v[0], &v[1], third(v), &v[3], &v[4], &v[5], &v[6]);
}

// A new plot starts without the callbacks of the last one.
void qqdefcallbacks(PlotContext* ctx, const SettingRow&) {
  if (DeviceRecord* r = ctx->device_record) {
    r->projection_callback = nullptr;
    r->pie_callback = nullptr;
    r->window_callback = nullptr;
  }
}

void qqpiecb(PlotContext* ctx, std::int32_t segment, float x, float y, std::int32_t* values7) {
  qqcallpc(ctx, &segment, &x, &y, values7);
}

}  // namespace vk

using namespace vk;

extern "C" {

void setcbk(void (*callback)(float*, float*), const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "setcbk");
  if (!ctx || qqkeyidx(ctx, "MYPR", 1, copt) == 0) return;
  if (DeviceRecord* r = record_of(ctx)) r->projection_callback = reinterpret_cast<AnyCallback>(callback);
}

void piecbk(void (*callback)(int, float, float, int*, int*, float*, int*, int*, int*, int*)) {
  PlotContext* ctx = qqgetctx(1, 3, "piecbk");
  if (!ctx) return;
  DeviceRecord* r = record_of(ctx);
  if (!r) return;
  r->pie_callback = reinterpret_cast<AnyCallback>(callback);
  ctx->pie_callback_set = 1;
}

void wincbk(void (*callback)(int, int, int, int, int), const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "wincbk");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "SIZE+NOSI", 2, copt);
  if (k == 0) return;
  DeviceRecord* r = record_of(ctx);
  if (!r) return;
  r->window_callback = k == 1 ? reinterpret_cast<AnyCallback>(callback) : nullptr;
}

}  // extern "C"
