// map_open.cpp: where the map data files lie and how they are opened.
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/system.h"
#include "platform/open_regular.h"
#include "plot2d/map_data.h"

namespace vk {
namespace {

constexpr int kFolderChars = 256;  // folder strings and assembled paths

const char* const kShorelineNames[4] = {"gshhs_l.b", "gshhs_i.b", "gshhs_h.b", "gshhs_f.b"};
const char* const kRiverNames[4] = {"wdb_rivers_l.b", "wdb_rivers_i.b", "wdb_rivers_h.b", "wdb_rivers_f.b"};

// Appends text to path (kFolderChars characters at most); false when it
// does not fit, so that a cut path is never opened.
bool append(char* path, const char* text) {
  if (std::strlen(path) + std::strlen(text) > static_cast<std::size_t>(kFolderChars)) return false;
  std::strcat(path, text);
  return true;
}

// The folder of the map files with its separator: the mapdir folder, or the
// installation folder's map folder. For the built-in files the name's start
// "map" follows.
bool map_folder(PlotContext* ctx, char* path, const char* tail) {
  path[0] = '\0';
  if (ctx->map_folder_set == 1) {
    if (!append(path, ctx->map_folder)) return false;
  } else {
    char folder[kFolderChars + 1];
    if (qqinspath(ctx, folder, sizeof folder) != 0) return false;
    if (!append(path, folder) || !append(path, "/map")) return false;
  }
  return append(path, tail);
}

std::FILE* open_or_warn(PlotContext* ctx, const char* path, const char* mode, std::uint64_t* size) {
  std::FILE* f = platform::open_regular(path, mode, size);
  if (!f) qqwarns(ctx, 36, path);
  return f;
}

}  // namespace

std::FILE* qqmapopn(PlotContext* ctx, int number, std::uint64_t* size) {
  char path[kFolderChars + 1];
  if (number >= 0 && number <= 17) {
    char tail[24];
    std::snprintf(tail, sizeof tail, "/map%d.dat", number);
    if (!map_folder(ctx, path, tail)) {
      qqwarns(ctx, 36, path);
      return nullptr;
    }
    return open_or_warn(ctx, path, "rb", size);
  }
  if (number >= kMapFileGshhsLow && number < kMapFileGshhsLow + 4) {
    const int k = number - kMapFileGshhsLow;
    char tail[24];
    std::snprintf(tail, sizeof tail, "/%s", ctx->level_filter == 4 ? kRiverNames[k] : kShorelineNames[k]);
    if (!map_folder(ctx, path, tail)) {
      qqwarns(ctx, 36, path);
      return nullptr;
    }
    return open_or_warn(ctx, path, "rb", size);
  }
  if (number == kMapFileUser && ctx->user_file_kind != 0) {
    return open_or_warn(ctx, ctx->user_file_name, ctx->user_file_kind == 1 ? "rb" : "r", size);
  }
  // An unknown number, or the user file before mapfil: the installation
  // folder is what was built so far.
  if (qqinspath(ctx, path, sizeof path) != 0) path[0] = '\0';
  qqwarns(ctx, 36, path);
  return nullptr;
}

std::FILE* map_line_file_open(PlotContext* ctx, int number) {
  char path[kFolderChars + 1];
  char tail[24];
  std::snprintf(tail, sizeof tail, "/line%d.dat", number);
  if (number < 2 || number > 15 || !map_folder(ctx, path, tail)) {
    qqwarns(ctx, 36, path);
    return nullptr;
  }
  return open_or_warn(ctx, path, "rb", nullptr);
}

}  // namespace vk
