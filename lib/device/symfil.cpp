// symfil.cpp: hands the finished plot file to a driver program of the
// installation folder, or deletes it.
//
// The program is taken from the installation folder only, never looked up
// in PATH or the working folder, and gets its arguments as a vector without
// a command processor, so names with blanks or special characters reach it
// as they are.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/system.h"
#include "core/strutil.h"
#include "device/devtable.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "raster/colour.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr const char* kPrograms[] = {nullptr, "veldrv", "velhpj", "veldot"};

// The first four characters, upper-cased.
std::string key4(const char* text) {
  std::string k;
  for (int i = 0; i < 4 && text && text[i]; ++i) k += qqupper(text[i]);
  return k;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" void symfil(const char* cdev, const char* cstat) {
  PlotContext* ctx = qqgetctx(0, 0, "symfil");
  if (!ctx) return;
  const std::string device = key4(cdev);
  std::string status = key4(cstat);
  if (status == "NODE") status = "KEEP";
  if (status != "DELE" && status != "KEEP") {
    qqwarns(ctx, 2, status.c_str());
    status = "KEEP";
  }
  const int kind = dev::symfil_class(ctx->device_number);
  if (kind == 0) return qqwarnc(ctx, 20);
  if (ctx->plot_state == 0) return qqwarnc(ctx, 21);
  if (ctx->plot_state == -1) return qqwarnc(ctx, 22);
  const bool dele = status == "DELE";
  if (device == "NONE") {
    if (dele) {
      // Only the plot's regular file is removed, never the device or pipe
      // it was written into.
      if (platform::output_target(ctx->plot_file_name) == platform::OutputTarget::kRegular)
        std::remove(ctx->plot_file_name);
      ctx->plot_state = -1;
    }
    return;
  }
  // SVG and IPE files have no driver program.
  if (kind == 4) return qqwarnc(ctx, 20);

  char folder[257] = "";
  std::string program;
  if (qqinspath(ctx, folder, sizeof folder) == 0) program = std::string(folder) + "/" + kPrograms[kind];
  std::vector<std::string> args = {program, ctx->plot_file_name, device, status};
  const int t = ctx->table_id;
  // The driver takes the table's keyword in lower case, cut to four characters.
  std::string table = kColourTableNames[t >= 0 && t <= 8 ? t : 1];
  table.resize(std::min<std::size_t>(table.size(), 4));
  for (char& c : table) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  args.emplace_back(table);
  if (ctx->background_mode == 2) args.emplace_back("REVERS");
  if (kind == 1) {
    args.emplace_back("-Q");
    if (ctx->backing_store == 0) args.emplace_back("-BS");
    if (ctx->backing_store == 1) args.emplace_back("-NB");
  }
  if (ctx->vlt_file_flag) args.emplace_back(std::string("V=") + ctx->vlt_file_name);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  // A driver that cannot be started is reported; what it does once it runs
  // is its own business.
  if (program.empty() || platform::run_program(program.c_str(), argv.data()) < 0)
    qqwarns(ctx, 36, program.empty() ? kPrograms[kind] : program.c_str());
  if (dele) ctx->plot_state = -1;
}
