// filever.h: the file-version rule of filmod and filopt, which decides what
// becomes of an existing file of the name a plot file or the error file is
// about to take.
#pragma once

namespace vk {

struct PlotContext;

constexpr int kPlotNameSize = 257;  // 256 characters and the terminator

// The version rule on name (a buffer of size bytes, rewritten with the
// version chosen). Returns 0 when the caller may create the file under the
// name; else 168, 169 or 170 with the custom message text stored, or 36
// when a version's name would not fit in the buffer. The caller holds the
// library lock around this call and its own opening.
int qqfvers(PlotContext* ctx, char* name, int size);

// The error file's use of the version rule: 0 when the name may be opened,
// else 1 with the refusal's text in custom_text.
int qqfilversion(PlotContext* ctx, char* name, int size);

}  // namespace vk
