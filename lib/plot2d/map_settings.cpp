// map_settings.cpp: the map settings that take a file or folder name: mapdir
// and mapfil. A name longer than its field is refused, never cut: a cut name
// would open another file than the one asked for.
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr std::size_t kMapNameMax = 256;

// True when name fits a map name field; otherwise warning 2 with it.
bool map_name_fits(PlotContext* ctx, const char* name) {
  if (name && std::strlen(name) <= kMapNameMax) return true;
  qqwarns(ctx, 2, name ? name : "");
  return false;
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void mapdir(const char* cdir) {
  PlotContext* ctx = qqctxany("mapdir");
  if (!ctx || !map_name_fits(ctx, cdir)) return;
  qqstrcpy(ctx->map_folder, cdir, static_cast<int>(kMapNameMax));
  ctx->map_folder_set = 1;
}

void mapfil(const char* cfil, const char* copt) {
  PlotContext* ctx = qqctxany("mapfil");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, "GSHH+MAPG", 2, copt);
  if (k == 0 || !map_name_fits(ctx, cfil)) return;
  ctx->user_file_kind = k;
  qqstrcpy(ctx->user_file_name, cfil, static_cast<int>(kMapNameMax));
}

}  // extern "C"
