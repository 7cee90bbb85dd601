// records.cpp: free operations of the device record and the PDF state.
#include "core/context.h"

namespace vk {

void qqdevfree(PlotContext* ctx) {
  // The device record is made by the device layer; nothing to free until
  // one has been hung on the context.
  ctx->device_record = nullptr;
}

void qqpdffree(PlotContext* ctx) { ctx->pdf_state = nullptr; }

}  // namespace vk
