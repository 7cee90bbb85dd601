// messages.h: warnings, notes and the error file.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

void qqwarnc(PlotContext* ctx, int code);                           // table text
void qqwarns(PlotContext* ctx, int code, const char* parameter);    // with a string
void qqwarni(PlotContext* ctx, int code, std::int32_t value);       // with a number
void qqwarn(PlotContext* ctx, int code, const char* text);          // own text; code < 0: note
void qqsetmsg(PlotContext* ctx, const char* text);
const char* qqmsgtxt(PlotContext* ctx, int code);
void qqputmsg(PlotContext* ctx, const char* text);
void qqopnerr(PlotContext* ctx);

// The file-version rule applied to the error file's name (filmod); the
// plot-file layer supplies it. Returns 0 when the name may be opened,
// else 1 with the refusal's text left in custom_text.
int qqfilversion(PlotContext* ctx, char* name, int size);

// Closes the error file and routes messages back to standard output.
void qqclserr(PlotContext* ctx);

}  // namespace vk
