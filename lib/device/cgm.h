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
// The polyline buffer in CGM units: the modes below; any other mode moves
// as kCgmMove does.
enum CgmLineMode : int {
  kCgmEmpty = 0,   // forget the buffer and the last point
  kCgmDraw = 2,    // a line to (x, y), as the line verb's kPenDraw
  kCgmMove = 3,    // the pen to (x, y), as kPenMove
  kCgmKeep = 9,    // write the buffer out, its last point starts the next
  kCgmEnd = 999,   // write the buffer out
};
void qqcgmlin(PlotContext* ctx, int x, int y, int mode);

}  // namespace vk
