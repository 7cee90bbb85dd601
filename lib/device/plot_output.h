// plot_output.h: the device side of velini and velfin.
#pragma once

namespace vk {

struct PlotContext;

// Opens the output of a plot: the plot file and its head, or the screen
// driver's window; sets level 0 after its warning when that fails.
void open_plot_output(PlotContext* ctx);
// Ends it: a PLY collection still on is thrown away unwritten (only plyfin
// writes it), the epilogue is written and the plot file closed, and a file
// cut short by a failed write, flush or close is reported. Returns the
// protocol mode of the epilogue (1 a file was written, 0 none).
int close_plot_output(PlotContext* ctx);
// After the protocol: the screen driver's window callbacks.
void finish_plot_output(PlotContext* ctx);

}  // namespace vk
