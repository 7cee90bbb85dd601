// filever.h: the file-version rule of filmod and filopt, which decides what
// becomes of an existing file of the name a plot file or the error file is
// about to take.
#pragma once

namespace vk {

struct PlotContext;

constexpr int kPlotNameSize = 257;  // 256 characters and the terminator

// What becomes of the name the version rule chose.
enum class FileChoice {
  kCreate,   // a new file under the name, which is free
  kReplace,  // a new file that replaces the regular file of the name (filmod DELETE)
  kInPlace,  // a device or a pipe, written as it stands
};

// The version rule on name (a buffer of size bytes, rewritten with the
// version chosen), which removes nothing: only a regular file is replaced
// or numbered around. Returns 0 with the choice; else 168, 169 or 170 with
// the custom message text stored, or 36 when a version's name would not fit
// in the buffer or the name stands for something that is neither a file nor
// a device (a folder, a socket).
int qqfchoose(PlotContext* ctx, char* name, int size, FileChoice* choice);

// The version rule on name (a buffer of size bytes, rewritten with the
// version chosen), which removes the regular file it replaces. Returns 0
// when the caller may create the file under the name (or write the device
// or pipe it names); else 168, 169 or 170 with the custom message text stored, or 36
// when a version's name would not fit in the buffer. The caller holds the
// library lock around this call and its own opening.
int qqfvers(PlotContext* ctx, char* name, int size);

// The error file's use of the version rule: 0 when the name may be opened,
// else 1 with the refusal's text in custom_text.
int qqfilversion(PlotContext* ctx, char* name, int size);

}  // namespace vk
