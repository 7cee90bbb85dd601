// messages.h: warnings, notes and the error file.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

void qqwarnc(PlotContext* ctx, int code);                           // table text
void qqwarns(PlotContext* ctx, int code, const char* parameter);    // with a string
void qqwarni(PlotContext* ctx, int code, std::int32_t value);       // with a number
void qqwarn(PlotContext* ctx, int code, const char* text);          // own text; code < 0: note
// The warning's table text naming a file and why it failed: "(file: reason)".
void qqwarnfile(PlotContext* ctx, int code, const char* file, const char* reason);
// The system's text for an error number ("No space left on device").
const char* qqerrtext(int error_number, char* buffer, int size);
void qqsetmsg(PlotContext* ctx, const char* text);
const char* qqmsgtxt(PlotContext* ctx, int code);
void qqputmsg(PlotContext* ctx, const char* text);
void qqopnerr(PlotContext* ctx);

// Closes the error file and routes messages back to standard output.
void qqclserr(PlotContext* ctx);

}  // namespace vk
