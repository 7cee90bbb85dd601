// settings_psfont.cpp: psfont and psmode, the choice of a standard
// PostScript font for texts and of its Greek, italic and page modes.
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/psfont.h"
#include "text/font.h"
#include "velorc.h"

using namespace vk;

extern "C" {

void psfont(const char* cfont) {
  PlotContext* ctx = qqgetctx(1, 3, "psfont");
  if (!ctx) return;
  if (!(qqcurdrv(ctx)->caps & kCapPsFonts)) {
    qqwarnc(ctx, 49);
    return;
  }
  PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) {
    qqwarnc(ctx, 53);
    return;
  }
  const char* name = cfont ? cfont : "";
  int index = qqpsfidx(name);
  // A device that has only some of the fonts refuses the others.
  const int limit = qqcurdrv(ctx)->ps_face_limit;
  if (limit > 0 && index >= limit) {
    qqwarnc(ctx, 49);
    return;
  }
  if (index < 0) {
    qqsetmsg(ctx, "Not a standard PostScript font");
    qqwarns(ctx, 192, name);
    index = 0;
  }
  qqstrokefont(ctx, 3);  // complx draws what the font cannot
  qqpsfuse(ctx, index, true);
}

void psmode(const char* cmode) {
  // The page modes are level-0 settings; the alphabet modes act at every
  // level.
  char key[4];
  qqkey4(cmode ? cmode : "", key);
  const bool page_mode = std::memcmp(key, "MULT", 4) == 0 || std::memcmp(key, "SING", 4) == 0;
  PlotContext* ctx = page_mode ? qqgetctx(0, 0, "psmode") : qqctxany("psmode");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "NONE+GREE+ITAL+BOTH+MULT+SING", 6, cmode ? cmode : "");
  if (k == 0) return;
  PsFontSettings* fs = qqpsfset(ctx);
  if (!fs) {
    qqwarnc(ctx, 53);
    return;
  }
  if (k <= 4) fs->ps_alphabet_mode = k - 1;
  else fs->ps_page_mode = k - 5;
}

}  // extern "C"
