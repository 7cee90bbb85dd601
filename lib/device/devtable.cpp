// devtable.cpp: the keyword and extension tables and metafl.
#include "device/devtable.h"

#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "velorc.h"

namespace vk {

const DeviceKeyword kDeviceKeywords[] = {
    {"GKSV", 201}, {"CGM ", 211}, {"HPGL", 401}, {"HPA4", 402}, {"HPA3", 403}, {"HPA2", 404},
    {"HPA1", 405}, {"CONS", 101}, {"POST", 501}, {"PSCL", 502}, {"XWIN", 72},  {"XWI1", 72},
    {"XWI2", 73},  {"XWI3", 74},  {"XWI4", 75},  {"XWI5", 76},  {"XWI6", 77},  {"XWI7", 78},
    {"XWI8", 79},  {"XWND", 80},  {"TIFF", 601}, {"IMAG", 602}, {"VIRT", 603}, {"PNG ", 604},
    {"JAVA", 701}, {"WMF ", 221}, {"EMF ", 231}, {"PPM ", 605}, {"PDF ", 511}, {"EPS ", 503},
    {"BMP ", 606}, {"PS  ", 504}, {"SVG ", 801}, {"IPE ", 802}, {"GIF ", 607}, {"GL  ", 81},
};
const int kDeviceKeywordCount = sizeof kDeviceKeywords / sizeof kDeviceKeywords[0];
static_assert(sizeof kDeviceKeywords / sizeof kDeviceKeywords[0] == 36);

namespace {

struct Extension {
  int number;
  const char* ext;
};
constexpr Extension kExtensions[] = {
    {201, "met"}, {211, "cgm"}, {401, "hpg"}, {402, "hpg"}, {403, "hpg"}, {404, "hpg"},
    {405, "hpg"}, {501, "psc"}, {502, "psc"}, {503, "eps"}, {504, "ps"},  {511, "pdf"},
    {221, "wmf"}, {231, "emf"}, {601, "tif"}, {602, "img"}, {604, "png"}, {605, "ppm"},
    {606, "bmp"}, {607, "gif"}, {801, "svg"}, {802, "ipe"},
};
static_assert(sizeof kExtensions / sizeof kExtensions[0] == 22);

}  // namespace

int qqdevnum(PlotContext* ctx, const char* keyword) {
  char key[5];
  qqkey4(keyword, key);
  key[4] = '\0';
  if (std::strcmp(key, "MET1") >= 0 && std::strcmp(key, "MET9") <= 0) return dev::kScreen;
  for (const auto& row : kDeviceKeywords)
    if (std::memcmp(row.keyword, key, 4) == 0) return row.number;
  qqwarns(ctx, 2, keyword ? keyword : "");
  return 0;
}

int qqdevext(int number, char* buf, int size) {
  if (number == dev::kJava) {
    qqstrcpy(buf, "java", size);
    return 4;
  }
  const char* ext = "   ";
  for (const auto& row : kExtensions)
    if (row.number == number) ext = row.ext;
  qqstrcpy(buf, ext, size);
  return 3;
}

}  // namespace vk

using namespace vk;

extern "C" void metafl(const char* keyword) {
  PlotContext* ctx = qqgetctx(0, 0, "metafl");
  if (!ctx) return;
  int number = qqdevnum(ctx, keyword);
  if (number == 0) return;
  if (number == dev::kConsole) number = dev::kScreen;
  // A device whose writer this library does not have is refused like an
  // unknown keyword, rather than giving an empty file and a normal end.
  if (qqdriver(number) == &kNullDriver) {
    qqsetmsg(ctx, "No writer for this output format");
    qqwarns(ctx, 196, keyword);
    return;
  }
  ctx->device_number = number;
  int i = 0;
  for (; i < 4 && keyword[i] != '\0'; ++i)
    ctx->device_keyword[i] = (keyword[i] >= 'a' && keyword[i] <= 'z') ? static_cast<char>(keyword[i] - 32) : keyword[i];
  ctx->device_keyword[i] = '\0';
  ctx->device_chosen = 1;
}
