// device_queries.cpp: the get* routines that read back the device, the page,
// the plot file and the screen.
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/system.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "velorc.h"

using namespace vk;

extern "C" {

// Above level 0 the answer is the depth fixed when the device opened. At level 0 no device has set
// one yet, so the display is asked instead, with the same qqwcaps request that getscr makes.
int getbpp(void) {
  PlotContext* ctx = qqgetctx(0, 3, "getbpp");
  if (!ctx) return 0;
  if (ctx->level > 0) return ctx->colour_depth;
  int w = 0, h = 0, depth = 0;
  qqwcaps(ctx, &w, &h, &depth, 0);
  return depth;
}

// A kind outside 0 to 3 answers NONE, so the table is never read past its ends.
const char* getdsp(void) {
  static constexpr const char* kKinds[] = {"NONE", "XWIN", "WIND", "MAC"};
  std::int32_t kind = 0;
  qqdspknd(&kind);
  return kind >= 0 && kind <= 3 ? kKinds[kind] : kKinds[0];
}

const char* getfil(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getfil");
  return ctx ? ctx->plot_file_name : nullptr;
}

const char* getmfl(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getmfl");
  if (!ctx) return nullptr;
  char* k = ctx->query_keyword;
  // The keyword is padded with blanks to four characters: after metafl("ps") the context holds
  // "PS" and the caller gets "PS" and two blanks. The result lives in the context, so the next
  // call overwrites it.
  std::memset(k, ' ', 4);
  for (int i = 0; i < 4 && ctx->device_keyword[i]; ++i) k[i] = ctx->device_keyword[i];
  k[4] = '\0';
  return k;
}

// The page as page or setpag gave it; the context keeps the largest
// coordinate, one less.
void getpag(int* nxpag, int* nypag) {
  PlotContext* ctx = qqgetctx(1, 3, "getpag");
  if (!ctx) return;
  if (nxpag) *nxpag = ctx->page_width + 1;
  if (nypag) *nypag = ctx->page_height + 1;
}

void getscr(int* nwpix, int* nhpix) {
  PlotContext* ctx = qqgetctx(0, 3, "getscr");
  if (!ctx) return;
  int w = 0, h = 0, depth = 0;
  qqwcaps(ctx, &w, &h, &depth, 0);
  if (nwpix) *nwpix = w;
  if (nhpix) *nhpix = h;
}

void getwin(int* nx, int* ny, int* nw, int* nh) {
  PlotContext* ctx = qqgetctx(1, 3, "getwin");
  if (!ctx) return;
  int x = 0, y = 0, w = 0, h = 0, depth = 0;
  // Request 2 puts the position in the two result slots, request 1 the size; the depth is not
  // used.
  qqwcaps(ctx, &x, &y, &depth, 2);
  qqwcaps(ctx, &w, &h, &depth, 1);
  if (nx) *nx = x;
  if (ny) *ny = y;
  if (nw) *nw = w;
  if (nh) *nh = h;
}

int getxid(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "getxid");
  if (!ctx) return 0;
  const int k = qqkeyidx(ctx, "WIND+SCRE+PIXM", 3, copt);
  // SCRE and an index of 0 both answer -1, while 0 is the answer without a context.
  if (k == 0 || k == 2) return -1;
  return static_cast<int>(k == 1 ? screen_current_window(ctx) : screen_current_bitmap(ctx));
}

}  // extern "C"
