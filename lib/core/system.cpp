// system.cpp: velenv and the installation folder, the version queries and
// the level query.
#include "core/system.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "platform/platform.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr int kFolderSize = 257;  // 256 characters and the terminator
constexpr int kRegistryArea = 132;

// Copies text into buffer when it fits whole.
int put(const char* text, char* buffer, int size) {
  if (!buffer || size < 1) return 1;
  const std::size_t n = std::strlen(text);
  if (n + 1 > static_cast<std::size_t>(size)) return 1;
  std::memcpy(buffer, text, n + 1);
  return 0;
}

bool same4(const char* a, const char* b) {
  for (int i = 0; i < 4; ++i) {
    const char c = qqupper(a[i]);
    if (c != b[i]) return false;
    if (c == '\0') return true;
  }
  return true;
}

}  // namespace

int qqregdir(char* buffer, int size) {
  std::string value;
  if (!platform::store_read("SOFTWARE\\Velkor", "Path", value)) return 1;
  if (value.size() + 1 > static_cast<std::size_t>(kRegistryArea)) return 1;
  return put(value.c_str(), buffer, size);
}

int qqinsdir(const char* selector, char* buffer, int size) {
  if (!selector) return 1;
  const bool velenv = std::strcmp(selector, "VELENV") == 0;
  if (const char* env = std::getenv(velenv ? "VELKOR" : selector)) return put(env, buffer, size);
  if (velenv) return 0;
  if (std::strcmp(selector, "VELKOR") != 0) return 0;
  char registry[kRegistryArea];
  if (qqregdir(registry, sizeof registry) == 0) return put(registry, buffer, size);
  return put(platform::default_install_dir(), buffer, size);
}

int qqinspath(const PlotContext* ctx, char* buffer, int size) {
  if (ctx && ctx->velenv_set == 1) {
    if (put(ctx->velenv_folder, buffer, size) != 0) return 1;
    return qqinsdir("VELENV", buffer, size);
  }
  return qqinsdir("VELKOR", buffer, size);
}

void* qqbigalloc(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes < (std::size_t{1} << 20)) return std::malloc(bytes ? bytes : 1);
  if (bytes > SIZE_MAX - kHuge) return nullptr;
  const std::size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
  void* block = nullptr;
  if (posix_memalign(&block, kHuge, size) != 0) return nullptr;
  madvise(block, size, MADV_HUGEPAGE);  // advice only: without huge pages the block is as good
  return block;
}

float qqfmin(float a, float b) { return a < b ? a : b; }

void qqdspknd(std::int32_t* kind) { *kind = 2; }

}  // namespace vk

using namespace vk;

extern "C" {

// A folder longer than its field is refused, not cut: a cut name would
// point at another folder.
void velenv(const char* cstr) {
  PlotContext* ctx = qqgetctx(0, 3, "velenv");
  if (!ctx) return;
  const char* text = cstr ? cstr : "";
  if (same4(text, "NONE")) {
    ctx->velenv_set = 0;
    return;
  }
  if (std::strlen(text) > kFolderSize - 1) {
    qqwarnc(ctx, 2);
    return;
  }
  qqstrcpy(ctx->velenv_folder, text, kFolderSize - 1);
  ctx->velenv_set = 1;
}

float getver(void) { return kLibraryVersion; }

int getplv(void) { return kLibraryPatchLevel; }

int getlev(void) {
  PlotContext* ctx = qqgetctx(0, 3, "getlev");
  return ctx ? ctx->level : 0;
}

// The warnings of the calling thread's context that said a plot file was
// not made or is not complete: a refused device, a plot file that could not
// be created, one cut short by a failed write, flush or close.
int velkor_lost_plots(void) {
  PlotContext* ctx = qqgetctx(0, 3, "velkor_lost_plots");
  return ctx ? ctx->lost_plot_count : 0;
}

}  // extern "C"
