// incfil.cpp: drawing a plot file into the current plot. A GKSVEL or CGM
// file is read back through the device primitives, so it lands on every
// device; its type comes from its first bytes (qqftype).
#include "core/context.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/filetype.h"
#include "pen/cgm_read.h"
#include "pen/pen.h"
#include "platform/open_regular.h"
#include "pen/pixels.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "raster/image_memory.h"
#include "velorc.h"

namespace vk {
namespace {

// File error, naming the file and why it did not open.
void warn_unreadable(PlotContext* ctx, const char* name) {
  char reason[96];
  qqwarnfile(ctx, 36, name, platform::unreadable_reason(name, reason, sizeof reason));
}

bool is_image(int type) {
  return type == kFileBmp || type == kFileGif || type == kFilePng || type == kFileTiff ||
         type == kFileTiffSpecial;
}

// Types incfil draws: plot files and images; metafiles of other systems,
// HPGL, PostScript, PDF and raw images are refused.
bool is_included(int type) { return type >= 1 && type <= 10 && !(type >= kFileWmf && type <= kFilePostScript); }

void cgm_end_warning(PlotContext* ctx) { qqwarn(ctx, 194, "Unexpected end of CGM file"); }

// Draws the file into the box; false when nothing was included.
bool include(PlotContext* ctx, const char* name, int type, const int box[4], int image_width, int image_height) {
  const int x = box[0], y = box[1], w = box[2], h = box[3];
  if (type == kFileGksvel) {
    const int rc = qqgksrd(ctx, name, x, y, w, h);
    if (rc == -1) {
      warn_unreadable(ctx, name);
      return false;
    }
    // An incomplete file stays drawn as far as it goes.
    if (rc == -2) qqwarn(ctx, 122, "The GKSVEL file is not complete!");
    return true;
  }
  if (type == kFileCgm) {
    switch (qqcgmrd(ctx, name, x, y, w, h)) {
      case kCgmDone: return true;
      case kCgmCannotOpen: warn_unreadable(ctx, name); return false;
      case kCgmTruncated: cgm_end_warning(ctx); return false;
      case kCgmNoMemory: qqwarnc(ctx, 53); return false;
      default: qqwarnc(ctx, 56); return false;
    }
  }
  // Images go through the image readers, which give their own warnings.
  return qqincimg(ctx, name, type, x, y, w, h, image_width, image_height) == 0;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" void incfil(const char* cfil) {
  PlotContext* ctx = qqgetctx(1, 3, "incfil");
  if (!ctx) return;
  int width = 0, height = 0;
  const int type = qqftype(ctx, cfil, &width, &height);
  if (type == kFileMissing) return warn_unreadable(ctx, cfil);
  if (type == kFileShort) return cgm_end_warning(ctx);
  if (!is_included(type)) return qqwarnc(ctx, 56);
  const bool image = is_image(type);
  if (image && !(device_caps(ctx->device_number) & (kCapPixels | kCapPaper))) return qqwarnc(ctx, 40);

  int box[4] = {0, 0, ctx->page_width + 1, ctx->page_height + 1};
  if (ctx->include_box_set)
    for (int i = 0; i < 4; ++i) box[i] = ctx->include_box[i];
  qqflush(ctx);
  if (!include(ctx, cfil, type, box, width, height)) return;

  // A viewport-scaled image is framed only on a page in points.
  const bool paper = (device_caps(ctx->device_number) & kCapPaper) != 0;
  const bool framed = !(image && ctx->file_scale_mode == 2 && !paper);
  if (ctx->frame_thickness != 0 && framed) qqdrect(ctx, box[0], box[1], box[2], box[3], ctx->frame_thickness, 0);
}
