// defaults.cpp: the defaults routine that starts every plot from the same
// settings, and reset, which gives the settings of one routine back their
// defaults.
//
// The defaults routine first gives every row of the settings list its
// default, then runs its numbered steps; the layers that own a step's
// settings add it as a step row (see SETTINGS.md), so the order below is
// the one place that fixes the sequence.
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "velorc.h"

namespace vk {
namespace {

// The keywords of reset, in table order.
constexpr const char* kResetKeys[] = {
    "ALL",  "ANGL", "AUTR", "AX3L", "AXCL", "AXEN", "AXIS", "AXSL", "AXSP", "BARD", "BARG",
    "BARP", "BART", "BARW", "BASA", "CENT", "CHAA", "CHAS", "CHAW", "CHNC", "CHNP", "CIRC",
    "CLPB", "CLPM", "CLPW", "CLRC", "COLK", "COLO", "COLR", "CONC", "CONG", "CONM", "DIGI",
    "EUSH", "EXPZ", "FILB", "FILC", "FIXS", "FLAB", "FRAM", "FRME", "GAPC", "GRAC", "HEIG",
    "HNAM", "HTIT", "IANG", "IMGC", "INTA", "LABC", "LABD", "LABE", "LABJ", "LABP", "LABT",
    "LEGC", "LEGE", "LFTT", "LINC", "LINS", "LOGT", "MAPD", "MAPM", "MAPP", "MAPR", "MAPS",
    "MDFM", "MIXA", "MIXL", "KRLA", "KRLC", "KRLS", "MYLA", "NAMD", "NAME", "NEGL", "NEWM",
    "NOAR", "NOBA", "NOBG", "NOCH", "NOCL", "NOFI", "NOGR", "NOHI", "NOLI", "NUMF", "NUMO",
    "ORIG", "PATC", "PIEC", "PIEE", "PIEL", "PIEV", "POLC", "PROJ", "PSME", "RGTL", "RVYN",
    "SCAL", "SETB", "SETC", "SETE", "SETG", "SETM", "SETR", "SETS", "SHDC", "SHDP", "SHIE",
    "SHLS", "SMXA", "SPLM", "SURC", "SURS", "SURV", "SYMR", "THKC", "TICK", "TICL", "TICP",
    "TIMO", "TITL", "UNIT", "VIEW", "VKXB", "VKYB", "VKYT", "WIDB", "WIND", "WINM", "WINS",
    "ZSCA",
};
static_assert(sizeof kResetKeys / sizeof kResetKeys[0] == 133);

}  // namespace

void qqdefroute(PlotContext* ctx) {
  if (ctx->error_file_open && ctx->error_file) {
    ctx->message_file = ctx->error_file;
    ctx->message_unit = 17;
  } else {
    ctx->message_file = nullptr;
    ctx->message_unit = 6;
  }
}

void qqdeflt(PlotContext* ctx) {
  qqsetdefaults(ctx, false);
  qqsetstep(ctx, 1);   // solid line style
  qqsetstep(ctx, 2);   // current colour 0 and the colour table of the device
  qqdefroute(ctx);     // 3: message routing
  qqsetstep(ctx, 3);
  qqsetstep(ctx, 4);   // page origin and clip window
  qqsetstep(ctx, 5);   // axis lengths and position from the page
  qqsetstep(ctx, 6);   // lengths converted with the units factor
  qqsetstep(ctx, 7);   // cycles of the curve attributes
  qqsetstep(ctx, 8);   // character height, text angle
  qqshdpat(ctx, 0);    //    and shading pattern 0
  ctx->protocol_mode = 1;  // 9: message switches
  ctx->warnings_on = 1;
  ctx->check_notes = 1;
  qqsetstep(ctx, 9);
  qqsetstep(ctx, 10);  // NaN mode
  qqsetstep(ctx, 11);  // PostScript information text
  qqsetstep(ctx, 12);  // screen driver state
  qqsetstep(ctx, 13);  // line width 1, base alphabet
  qqsetstep(ctx, 14);  // state of work that lasts within a plot
}

}  // namespace vk

using namespace vk;

extern "C" void reset(const char* cname) {
  PlotContext* ctx = qqctxany("reset");
  char key[5] = {};
  for (int i = 0; i < 4 && cname && cname[i]; ++i)
    key[i] = qqupper(cname[i]);
  bool known = false;
  for (const char* k : kResetKeys) known = known || std::strcmp(k, key) == 0;
  if (!known) {
    qqwarns(ctx, 2, key);
    return;
  }
  if (std::strcmp(key, "ALL") == 0) {
    qqdeflt(ctx);
    return;
  }
  // The actions that are more than storing the rows' defaults.
  if (std::strcmp(key, "UNIT") == 0) qqdefroute(ctx);
  if (std::strcmp(key, "SHDP") == 0) qqshdpat(ctx, 0);
  qqsetresetkey(ctx, key);
}
