// filever.cpp: the file-version rule: keep counting versions, delete the
// old file, or refuse.
#include "core/filever.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "platform/output_file.h"

namespace vk {
namespace {

// A name is taken by what stands there, or by a file being written for it.
bool exists(const char* name) {
  return platform::output_target(name) != platform::OutputTarget::kNone || platform::is_pending(name);
}

}  // namespace

int qqfchoose(PlotContext* ctx, char* name, int size, FileChoice* choice) {
  *choice = FileChoice::kCreate;
  switch (platform::output_target(name)) {
    case platform::OutputTarget::kNone:
      if (!platform::is_pending(name)) return 0;
      break;  // taken like a file by the file being written for it
    case platform::OutputTarget::kStream:
      // A device or a pipe takes the plot as it stands, in every mode.
      *choice = FileChoice::kInPlace;
      return 0;
    case platform::OutputTarget::kOther:
      // A folder, a socket, a link to neither a file nor a device: never
      // removed and never numbered around.
      if (ctx->file_mode == 2) {
        qqsetmsg(ctx, "Plotfile does exist");
        return 169;
      }
      return 36;
    case platform::OutputTarget::kRegular:
      break;
  }
  if (ctx->file_mode == 1) {  // DELE
    *choice = FileChoice::kReplace;
    return 0;
  }
  if (ctx->file_mode == 2) {  // BREA
    qqsetmsg(ctx, "Plotfile does exist");
    return 169;
  }
  // Path up to the last "/", base up to the last "." after it, extension.
  const int len = static_cast<int>(std::strlen(name));
  int base_start = 0;
  for (int i = 0; i < len; ++i)
    if (name[i] == '/') base_start = i + 1;
  int ext_start = len;
  for (int i = len - 1; i >= base_start; --i)
    if (name[i] == '.') {
      ext_start = i;
      break;
    }
  const bool count_mode = ctx->file_mode == 0;
  int digits = ctx->file_number_digits;
  if (digits < 2) digits = 2;
  if (digits > 6) digits = 6;
  std::int32_t limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  const char* separator = ctx->file_name_separator == 0 ? "_" : ctx->file_name_separator == 1 ? "-" : "";
  const int sep_len = static_cast<int>(std::strlen(separator));
  char candidate[kPlotNameSize * 2];
  for (std::int32_t i = 1; i < limit; ++i) {
    char number[16];
    qqintstr(i, number, sizeof number, ctx->file_number_form == 1 ? digits : 0, 1);
    const int suffix = static_cast<int>(std::strlen(number)) + sep_len;
    int base_len = ext_start - base_start;
    if (count_mode && base_len > 8 - suffix) base_len = 8 - suffix > 0 ? 8 - suffix : 0;
    const int total = base_start + base_len + suffix + (len - ext_start);
    if (total >= size || total >= static_cast<int>(sizeof candidate)) {
      // A version's name that does not fit is refused, never cut to
      // another file's name.
      return 36;
    }
    std::memcpy(candidate, name, static_cast<std::size_t>(base_start + base_len));
    int p = base_start + base_len;
    std::memcpy(candidate + p, separator, static_cast<std::size_t>(sep_len));
    p += sep_len;
    std::memcpy(candidate + p, number, std::strlen(number));
    p += static_cast<int>(std::strlen(number));
    std::memcpy(candidate + p, name + ext_start, static_cast<std::size_t>(len - ext_start));
    p += len - ext_start;
    candidate[p] = '\0';
    if (!exists(candidate)) {
      std::memcpy(name, candidate, static_cast<std::size_t>(p + 1));
      return 0;
    }
  }
  qqsetmsg(ctx, "Too many file versions");
  return 170;
}

int qqfvers(PlotContext* ctx, char* name, int size) {
  FileChoice choice;
  const int rule = qqfchoose(ctx, name, size, &choice);
  if (rule != 0 || choice != FileChoice::kReplace) return rule;
  if (platform::output_target(name) == platform::OutputTarget::kRegular && std::remove(name) == 0) return 0;
  qqsetmsg(ctx, "Plotfile cannot be deleted");
  return 168;
}

int qqfilversion(PlotContext* ctx, char* name, int size) {
  const int rule = qqfvers(ctx, name, size);
  if (rule == 0) return 0;
  if (rule == 36) qqsetmsg(ctx, "File name too long");
  return 1;
}

}  // namespace vk
