// devtable.cpp: the device table and metafl.
#include "device/devtable.h"

#include <cstring>
#include <string>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "velorc.h"

namespace vk {

// A const object at namespace scope is local to its file unless declared extern, so these
// declarations let the table take the addresses of drivers defined elsewhere.
extern const DeviceDriver kScreenDriver;
extern const DeviceDriver kGlDriver;
extern const DeviceDriver kGksvelDriver;
extern const DeviceDriver kCgmDriver;
extern const DeviceDriver kHpglDriver;
extern const DeviceDriver kPsDriver;
extern const DeviceDriver kPdfDriver;
extern const DeviceDriver kRasterDriver;
extern const DeviceDriver kJavaDriver;
extern const DeviceDriver kSvgDriver;
extern const DeviceDriver kIpeDriver;
extern const DeviceDriver kWmfDriver;
extern const DeviceDriver kEmfDriver;

namespace {
using C = DeviceClass;
using namespace trait;
// Trait sets of the device families.
constexpr std::uint16_t kScreenTraits = kReversible;
constexpr std::uint16_t kRecordFile = kRecords;
constexpr std::uint16_t kPostTraits = kPaper | kTablesOnWhite | kReversedKeepsPen | kGreyDefault | kRecords;
constexpr std::uint16_t kPsTraits = kReversible | kRecords;
// Built on the set above it, so a trait added to kPsTraits also reaches EPS and PS; POST has its
// own set and does not follow.
constexpr std::uint16_t kPsAutoTraits = kPsTraits | kReversedByAuto;
constexpr std::uint16_t kCgmTraits = kPaper | kWhiteIsBlack | kTablesOnWhite | kReversedKeepsPen | kRecords | kFixedRecords;
constexpr std::uint16_t kWmfTraits = kPaper | kWhiteIsBlack | kTablesOnWhite | kReversedKeepsPen;
constexpr std::uint16_t kEmfTraits = kReversedKeepsPen | kReversible | kReversedByAuto;
constexpr std::uint16_t kRasterTraits = kReversible;
}  // namespace

// Keywords are padded with blanks to four characters because qqdevnum compares exactly four.
// Numbers may repeat, and a search by number stops at the first match: XWIN and XWI1 are both 72,
// so qqdevrow(72) gives the XWIN row. Rows that share a number must therefore agree in class,
// driver, extension and traits.
const DeviceRow kDevices[] = {
    {"GKSV", 201, "met", C::kGksvel, &kGksvelDriver, kRecordFile},
    {"CGM ", 211, "cgm", C::kCgm, &kCgmDriver, kCgmTraits},
    {"HPGL", 401, "hpg", C::kHpgl, &kHpglDriver, kRecordFile},
    {"HPA4", 402, "hpg", C::kHpgl, &kHpglDriver, kRecordFile},
    {"HPA3", 403, "hpg", C::kHpgl, &kHpglDriver, kRecordFile},
    {"HPA2", 404, "hpg", C::kHpgl, &kHpglDriver, kRecordFile},
    {"HPA1", 405, "hpg", C::kHpgl, &kHpglDriver, kRecordFile},
    {"CONS", 101, "", C::kConsole, nullptr, kRecordFile},
    {"POST", 501, "psc", C::kPostScript, &kPsDriver, kPostTraits},
    {"PSCL", 502, "psc", C::kPostScript, &kPsDriver, kPsTraits},
    {"XWIN", 72, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI1", 72, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI2", 73, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI3", 74, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI4", 75, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI5", 76, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI6", 77, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI7", 78, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWI8", 79, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"XWND", 80, "", C::kWindow, &kScreenDriver, kScreenTraits},
    {"TIFF", 601, "tif", C::kRaster, &kRasterDriver, kRasterTraits},
    {"IMAG", 602, "img", C::kRaster, &kRasterDriver, kRasterTraits},
    {"VIRT", 603, "", C::kRaster, &kRasterDriver, kRasterTraits | kOwnFile},
    {"PNG ", 604, "png", C::kRaster, &kRasterDriver, kRasterTraits},
    {"JAVA", 701, "java", C::kJava, &kJavaDriver, kTablesOnWhite | kReversible},
    {"WMF ", 221, "wmf", C::kWmf, &kWmfDriver, kWmfTraits},
    {"EMF ", 231, "emf", C::kEmf, &kEmfDriver, kEmfTraits},
    {"PPM ", 605, "ppm", C::kRaster, &kRasterDriver, kRasterTraits},
    {"PDF ", 511, "pdf", C::kPdf, &kPdfDriver, kReversible | kOwnFile | kReversedByAuto},
    {"EPS ", 503, "eps", C::kPostScript, &kPsDriver, kPsAutoTraits},
    {"BMP ", 606, "bmp", C::kRaster, &kRasterDriver, kRasterTraits},
    {"PS  ", 504, "ps", C::kPostScript, &kPsDriver, kPsAutoTraits},
    {"SVG ", 801, "svg", C::kSvg, &kSvgDriver, kReversible | kReversedByAuto},
    {"IPE ", 802, "ipe", C::kIpe, &kIpeDriver, kReversible | kReversedByAuto},
    {"GIF ", 607, "gif", C::kRaster, &kRasterDriver, kRasterTraits},
    {"GL  ", 81, "", C::kOpenGL, &kGlDriver, kScreenTraits},
};
const int kDeviceCount = sizeof kDevices / sizeof kDevices[0];
// Adding or removing a row stops the build here until the count is changed too.
static_assert(sizeof kDevices / sizeof kDevices[0] == 36);
static_assert(dev::kGksvel == kDefaultDevice);

// Returns null for a number without a row. 0 is such a number, which lets qqdevnum use it for "no
// device".
const DeviceRow* qqdevrow(int number) {
  for (const DeviceRow& row : kDevices)
    if (row.number == number) return &row;
  return nullptr;
}

DeviceClass qqdevclass(int number) {
  const DeviceRow* row = qqdevrow(number);
  return row ? row->kind : DeviceClass::kNone;
}

// Every bit asked for must be set, not just one of them. An unknown number answers false, even
// when no bits are asked for.
bool qqdevtrait(int number, std::uint16_t bits) {
  const DeviceRow* row = qqdevrow(number);
  return row && (row->traits & bits) == bits;
}

// Unknown numbers share class 0 with the windows and the console. Whatever has no case of its own
// falls to 1, such as PostScript, PDF, CGM and WMF: 501 gives 1, 604 gives 2. A new device class
// also gets 1 unless a case is added.
int dev::symfil_class(int n) {
  switch (qqdevclass(n)) {
    case C::kNone:
    case C::kWindow:
    case C::kOpenGL:
    case C::kConsole:
      return 0;
    case C::kRaster:
      return 2;
    case C::kJava:
      return 3;
    case C::kSvg:
    case C::kIpe:
      return 4;
    default:
      return 1;
  }
}

namespace {

// After a keyword that names no device: the keywords that do, with a
// writer in this library, a dozen to a line below the warning.
void list_device_keywords(PlotContext* ctx) {
  if (ctx->message_unit == 0 || ctx->warnings_on == 0) return;
  std::string line = "       Valid keywords:";
  for (const DeviceRow& row : kDevices) {
    if (qqdriver(row.number) == &kNullDriver) continue;
    // The length is tested before a keyword is added, so a line can grow to 71 characters: at 66
    // it still takes a blank and four letters. The break is always followed by a keyword, so the
    // final output below is never a bare indent.
    if (line.size() > 66) {
      qqputmsg(ctx, (line + "\n").c_str());
      line = "      ";
    }
    line += ' ';
    // Stops at the padding, so "PS  " is listed as PS.
    for (int i = 0; i < 4 && row.keyword[i] != ' '; ++i) line += row.keyword[i];
  }
  qqputmsg(ctx, (line + "\n").c_str());
}

}  // namespace

// Turns a keyword into a device number. When nothing matches, it warns, lists the usable keywords
// and returns 0, so callers need no warning of their own for that case.
int qqdevnum(PlotContext* ctx, const char* keyword) {
  char key[5];
  qqkey4(keyword, key);
  key[4] = '\0';
  // MET1 to MET9 have no rows and mean the screen, so they are tested before the table search. The
  // comparison as text works because the key has exactly four characters; MET0 lies outside the
  // range and goes on to the table.
  if (std::strcmp(key, "MET1") >= 0 && std::strcmp(key, "MET9") <= 0) return dev::kScreen;
  for (const DeviceRow& row : kDevices)
    if (std::memcmp(row.keyword, key, 4) == 0) return row.number;
  qqwarns(ctx, 2, keyword ? keyword : "");
  list_device_keywords(ctx);
  return 0;
}

// Windows, CONS, VIRT and unknown numbers have no extension and give three blanks. The result is 4
// for java and 3 for all other rows, ps included.
int qqdevext(int number, char* buf, int size) {
  const DeviceRow* row = qqdevrow(number);
  const char* ext = row && row->extension[0] ? row->extension : "   ";
  qqstrcpy(buf, ext, size);
  return std::strlen(ext) > 3 ? 4 : 3;
}

}  // namespace vk

using namespace vk;

extern "C" void metafl(const char* keyword) {
  PlotContext* ctx = qqgetctx(0, 0, "metafl");
  if (!ctx) return;
  int number = qqdevnum(ctx, keyword);
  // Only the number is changed: the keyword stored below stays CONS, and getmfl reports it so.
  if (number == dev::kConsole) number = dev::kScreen;
  // The test for 0 keeps an unknown keyword, already reported by qqdevnum, from being warned about
  // twice.
  if (number != 0 && qqdriver(number) == &kNullDriver) {
    // A device whose writer this library does not have is refused like an
    // unknown keyword, rather than giving an empty file and a normal end.
    qqsetmsg(ctx, "No writer for this output format");
    qqwarns(ctx, 196, keyword);
    number = 0;
  }
  if (number == 0) {
    // The file asked for will not be made: the next plot's protocol counts
    // the warning, and the plot counts as lost.
    ++ctx->refused_device_warnings;
    ++ctx->lost_plot_count;
    return;
  }
  // The context's device fields are written only from here on, so a refused keyword leaves the
  // earlier choice of device in force.
  ctx->device_number = number;
  // Set on each accepted call, so choosing PNG after WMF clears it again.
  ctx->fine_solid_fill = number == dev::kWmf;
  int i = 0;
  // Stores the caller's own keyword in upper case, not the table's: "met3" is kept as MET3
  // although its number is that of the screen. A shorter keyword ends early without padding, which
  // getmfl adds when it reads it back.
  for (; i < 4 && keyword[i] != '\0'; ++i)
    ctx->device_keyword[i] = qqupper(keyword[i]);
  ctx->device_keyword[i] = '\0';
  ctx->device_chosen = 1;
}
