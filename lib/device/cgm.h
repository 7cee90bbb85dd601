// cgm.h: the writer of binary CGM metafiles, a driver row of the device
// table. The reader, which draws through the primitives, is pen/cgm_read.h.
#pragma once

namespace vk {

struct PlotContext;

// String parameter in the long form: length word n + 1, count byte n, the
// characters and a zero byte when n is even. Texts longer than 254
// characters are cut there.
void qqcgmstr(PlotContext* ctx, const char* text);
// Metafile and picture header: mode 1 at velini, mode 2 at a new page (ends
// the current picture first).
void qqcgmhdr(PlotContext* ctx, int mode);
// The polyline buffer in CGM units: mode 0 empty, 2 draw, 3 (and others)
// move, 9 write out and keep the last point, 999 write out.
void qqcgmlin(PlotContext* ctx, int x, int y, int mode);

}  // namespace vk
