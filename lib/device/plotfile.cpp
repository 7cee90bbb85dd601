// plotfile.cpp: plot-file naming and the file-version rule.
#include "core/context.h"
#include "core/messages.h"

namespace vk {

int qqfilversion(PlotContext*, char*, int) { return 0; }

}  // namespace vk
