// fits.h: the FITS file of a context (fitsopn ... fitscls), kept on the
// context while it is open.
#pragma once

namespace vk {

struct PlotContext;

// Closes the context's FITS file and frees its state (nothing when none is
// open).
void qqfitsfree(PlotContext* ctx);

}  // namespace vk
