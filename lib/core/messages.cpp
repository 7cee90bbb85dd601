// messages.cpp: the one road of every library message, the message settings
// and the error file.
#include "core/messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/checks.h"
#include "core/context.h"
#include "core/filever.h"
#include "core/strutil.h"
#include "platform/open_regular.h"
#include "platform/output_file.h"
#include "velorc.h"

namespace vk {
namespace {

// Composes library messages, decides whether and where they are written, and holds the user
// routines that set this. The warning calls count first and then use emit, which checks the
// switches, opens the error file when it is first needed and passes the finished line to qqputmsg.
// message_file is the stream in use, with null meaning standard output; it can be the same stream
// as error_file or unit_file, so it has to be cleared before either is closed.
constexpr int kLineMax = 132;

// The index is the warning code, so the order must not change. A further text needs both the array
// size and the upper bound in qqmsgtxt raised.
constexpr const char* kWarningText[59] = {
    nullptr,
    "Negative parameter",
    "Incorrect parameter",
    "Incorrect level",
    "X coordinate out of page",
    "Y coordinate out of page",
    "Same tick number as in a call before",
    "First radius greater than second radius",
    "Start angle greater/equal end angle",
    "Step equal zero",
    "Begin and end of scaling are equal",
    "Axis length < 2",
    "Startlabel out of scaling",
    "Linear scaling must be used",
    "Linear interpolation must be used",
    "No call to legini before",
    "Too long string for legend line",
    "Not enough store for the legend buffer",
    "Incorrect character after the eushft operator",
    "The basealphabet cannot be used",
    "No metafile",
    "The routine must be called after velfin",
    "The metafile is deleted before",
    "Non positive minimum for log scaling (set to 0.1)",
    "Non positive maximum for log scaling (set to 1.0)",
    "Minimum equal maximum (added -1 and +1)",
    "Too many intersections",
    "Non positive values for log scaling",
    "Number of bars unequal number of main ticks",
    "Sum of data is zero",
    "Incorrect number of points",
    "Incorrect number of points for spline interpolation",
    "No increasing x coordinates for spline interpolation",
    "Incorrect viewpoint",
    "No call to grfini before",
    "Confusion of graf3d and graf3",
    "File error",
    "Incorrect filename",
    "Singular matrix",
    "Too many pages for CGM file (max. length 327 cm)",
    "File format and output device are incompatible",
    "Incorrect device for HPGL file",
    "More legend lines than calls to curve",
    "Instruction code: incorrect parameter",
    "Instruction code: incorrect tabulator index",
    "Instruction code: no integer value",
    "Instruction code: unknown command",
    "Blanking buffer overflow",
    "No call to psfont",
    "Fileformat is not PostScript",
    "Incorrect sign for step",
    "Non positive parameter",
    "Hiddenline overflow",
    "Not enough memory",
    "No call to imgfin",
    "No call to imgini",
    "Incorrect file format",
    "Control characters must be different",
    "Array is out of screen",
};

enum class Param { kNone, kString, kInteger };

// Builds and prints one warning line; counting is the caller's business.
void emit(PlotContext* ctx, int code, const char* text, Param kind, const char* sparam,
          std::int32_t iparam) {
  // Unit 0 silences everything, including negative codes, which the warnings_on switch lets
  // through.
  if (ctx->message_unit == 0) return;
  if (ctx->warnings_on == 0 && code >= 0) return;
  // This has to come before the output, because opening the error file redirects message_file. If
  // the opening fails, the line still goes to the stream set before.
  qqopnerr(ctx);
  char line[kLineMax + 1];
  line[0] = '\0';
  auto add = [&](const char* piece) { qqstrcat(line, piece, kLineMax); };
  // With code 2, the parameter ABCD and routine_name "reset", the line reads " <<<< Warning 2:
  // Incorrect parameter in reset!   (ABCD)". A negative code drops the word and the number.
  if (code < 0) {
    add(" <<<< ");
  } else {
    add(" <<<< Warning");
    qqaddint(line, code, kLineMax);  // a blank, then the code
    add(": ");
  }
  add(text);
  add(" in ");
  add(ctx->routine_name);
  switch (kind) {
    case Param::kNone:
      add("!\n");
      break;
    case Param::kString:
      add("!   (");
      add(sparam ? sparam : "");
      add(")\n");
      break;
    case Param::kInteger: {
      char num[16];
      qqintstr(iparam, num, sizeof num, 0, 0);
      add("!   ( ");
      add(num);
      add(")\n");
      break;
    }
  }
  // A line cut at the bound still ends the output line.
  int len = static_cast<int>(std::strlen(line));
  if (len > 0 && line[len - 1] != '\n') line[len - 1] = '\n';
  qqputmsg(ctx, line);
}

}  // namespace

// Codes above 100 return the text last stored with qqsetmsg, so that call must come first. Codes
// outside both ranges give a blank, never null.
const char* qqmsgtxt(PlotContext* ctx, int code) {
  if (code >= 1 && code <= 58) return kWarningText[code];
  if (code > 100) return ctx->custom_text;
  return " ";
}

void qqwarnfile(PlotContext* ctx, int code, const char* file, const char* reason) {
  // A file of "plot.ps" with the reason "write failed" is shown as "plot.ps: write failed"; a null
  // or empty reason adds no colon.
  std::string parameter = file ? file : "";
  if (reason && *reason) parameter += std::string(": ") + reason;
  qqwarns(ctx, code, parameter.c_str());
}

// The text always ends up in the caller's buffer, cut to size - 1 characters, so size must be at
// least 1.
const char* qqerrtext(int error_number, char* buffer, int size) {
  // With no error number set, the system's own text would report success, so a fixed one is used.
  if (error_number == 0) {
    qqstrcpy(buffer, "write failed", size - 1);
    return buffer;
  }
  // The GNU strerror_r: it returns its text, in the buffer or a constant.
  const char* text = strerror_r(error_number, buffer, static_cast<std::size_t>(size));
  if (text != buffer) qqstrcpy(buffer, text, size - 1);
  return buffer;
}

void qqsetmsg(PlotContext* ctx, const char* text) { qqstrcpy(ctx->custom_text, text, 80); }

void qqputmsg(PlotContext* ctx, const char* text) {
  std::FILE* out = ctx->message_file ? ctx->message_file : stdout;
  std::fputs(text, out);
  // Flushing hands each line to the system at once, so it is not lost if the program ends
  // abnormally later.
  if (out != stdout) std::fflush(out);
}

void qqwarnc(PlotContext* ctx, int code) {
  // Counting comes before emit, so a warning that the switches suppress is still counted.
  ++ctx->warning_count;
  emit(ctx, code, qqmsgtxt(ctx, code), Param::kNone, nullptr, 0);
}

void qqwarns(PlotContext* ctx, int code, const char* parameter) {
  ++ctx->warning_count;
  emit(ctx, code, qqmsgtxt(ctx, code), Param::kString, parameter, 0);
}

void qqwarni(PlotContext* ctx, int code, std::int32_t value) {
  ++ctx->warning_count;
  emit(ctx, code, qqmsgtxt(ctx, code), Param::kInteger, nullptr, value);
}

void qqwarn(PlotContext* ctx, int code, const char* text) {
  // Negative codes are plain notes and leave the warning count alone.
  if (code >= 0) ++ctx->warning_count;
  emit(ctx, code, text ? text : "", Param::kNone, nullptr, 0);
}

// Opens the error file only when it is wanted and not yet open. Each early return on failure
// leaves error_file_open at 0, so the next message tries again.
void qqopnerr(PlotContext* ctx) {
  // An application type of 1 asks for the file even while message_device is 0, the console.
  if (ctx->app_type != 1 && ctx->message_device == 0) return;
  if (ctx->error_file_open) return;
  if (!ctx->error_name_given) qqstrcpy(ctx->error_file_name, "velkor.err", 256);
  const bool skip_versions = ctx->error_name_given && std::strncmp(ctx->error_file_name, "/dev/null", 9) == 0;
  // The lock spans both the choice of a free name and the opening; otherwise two threads could
  // settle on the same version.
  LibraryLock lock;
  // Append mode skips the version rule, since it has to reach the existing file rather than a new
  // version of it. In the other case the rule may rewrite error_file_name.
  if (!skip_versions && ctx->message_device != 2 &&
      qqfilversion(ctx, ctx->error_file_name, sizeof ctx->error_file_name) != 0)
    return;
  std::FILE* f = nullptr;
  if (platform::output_target(ctx->error_file_name) == platform::OutputTarget::kStream) {
    // A device or a pipe is written as it stands; a pipe without a reader
    // is not waited for.
    platform::OutputFile stream;
    if (!platform::open_in_place(ctx->error_file_name, &stream)) return;
    f = ::fdopen(stream.fd, "w");
    // fdopen takes over the descriptor only when it succeeds, so after a failure it must be closed
    // here.
    if (!f) ::close(stream.fd);
  } else {
    const bool append = ctx->message_device == 2;
    const int fd = platform::open_regular_fd(ctx->error_file_name, nullptr,
                                             O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
    if (fd >= 0) {
      f = ::fdopen(fd, append ? "a" : "w");
      if (!f) ::close(fd);
    }
  }
  if (!f) return;
  ctx->error_file = f;
  // From here on messages leave any stream chosen with unit, though unit_file itself stays open.
  ctx->message_file = f;
  ctx->error_file_open = 1;
}

void qqclserr(PlotContext* ctx) {
  if (!ctx->error_file_open) return;
  // Without this, qqputmsg would write to a closed stream. A stream set by unit is another one and
  // stays in use.
  if (ctx->message_file == ctx->error_file) ctx->message_file = nullptr;
  std::fclose(ctx->error_file);
  ctx->error_file = nullptr;
  ctx->error_file_open = 0;
}

}  // namespace vk

using namespace vk;

extern "C" {

// Routes messages to an open file descriptor of the caller. A descriptor that is refused leaves
// the earlier routing as it was.
void unit(int n) {
  PlotContext* ctx = qqctxany("unit");
  if (n == 0) {
    // Only the output is switched off; message_file keeps its stream.
    ctx->message_unit = 0;
    return;
  }
  if (n == 6 || n == 1) {
    // 6 is the standard unit; descriptor 1 is standard output itself.
    ctx->message_file = nullptr;
    ctx->message_unit = 1;
    ctx->unit_number = n;
    return;
  }
  // F_GETFD fails for a descriptor that is not open, which makes it a cheap test.
  if (n < 0 || fcntl(n, F_GETFD) == -1) {
    qqwarni(ctx, 2, n);
    return;
  }
  // The library writes through a duplicate, so closing its stream later leaves the caller's
  // descriptor open.
  int fd = dup(n);
  std::FILE* f = fd >= 0 ? fdopen(fd, "a") : nullptr;
  if (!f) {
    if (fd >= 0) close(fd);
    qqwarni(ctx, 2, n);
    return;
  }
  // The old stream is closed only once the new one exists.
  if (ctx->unit_file) {
    if (ctx->message_file == ctx->unit_file) ctx->message_file = nullptr;
    std::fclose(ctx->unit_file);
  }
  ctx->unit_file = f;
  ctx->message_file = f;
  ctx->message_unit = 1;
  ctx->unit_number = n;
}

int getuni(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getuni");
  if (!ctx || !ctx->message_file) return 0;
  // fileno would give the number of the duplicate here, so the number passed to unit is returned.
  // While messages go to standard output through a null message_file, the result is 0.
  if (ctx->message_file == ctx->unit_file) return ctx->unit_number;
  return fileno(ctx->message_file);
}

void errmod(const char* what, const char* mode) {
  PlotContext* ctx = qqctxany("errmod");
  const int which = qqkeyidx(ctx, "WARN+CHEC+PROT+ALL ", 4, what);
  const bool prot = which == 3;
  // FILE is a valid mode for PROT alone; ALL takes just OFF and ON.
  const int value = prot ? qqkeyidx(ctx, "OFF +ON  +FILE", 3, mode) : qqkeyidx(ctx, "OFF +ON  ", 2, mode);
  if (which == 0 || value == 0) return;
  // Key positions count from 1, so OFF becomes 0, ON 1 and FILE 2.
  const auto v = static_cast<std::uint8_t>(value - 1);
  switch (which) {
    case 1: ctx->warnings_on = v; break;
    case 2: ctx->check_notes = v; break;
    case 3: ctx->protocol_mode = v; break;
    case 4: ctx->warnings_on = ctx->check_notes = ctx->protocol_mode = v; break;
  }
}

void errdev(const char* device) {
  PlotContext* ctx = qqgetctx(0, 0, "errdev");
  if (!ctx) return;
  // CONS is stored as 0, FILE as 1 and APPE as 2, the values qqopnerr tests. An unknown key leaves
  // the setting unchanged.
  if (int k = qqkeyidx(ctx, "CONS+FILE+APPE", 3, device)) ctx->message_device = static_cast<std::uint8_t>(k - 1);
}

void errfil(const char* name) {
  PlotContext* ctx = qqgetctx(0, 0, "errfil");
  if (!ctx) return;
  qqstrcpy(ctx->error_file_name, name, 256);
  // The flag keeps qqopnerr from putting the default name back. A file that is already open stays
  // in use, so the name counts from the next opening.
  ctx->error_name_given = 1;
}

void winapp(const char* type) {
  PlotContext* ctx = qqgetctx(0, 0, "winapp");
  if (!ctx) return;
  // WIND is stored as 1, which makes qqopnerr use the error file whatever errdev chose.
  if (int k = qqkeyidx(ctx, "CONS+WIND", 2, type)) ctx->app_type = static_cast<std::uint8_t>(k - 1);
}

void winini(void) {
  PlotContext* ctx = qqgetctx(0, 0, "winini");
  if (!ctx) return;
  // Has the same effect as winapp with WIND.
  ctx->app_type = 1;
}

}  // extern "C"
