// plotfile.h: plot-file naming, exclusive creation under the file-version
// rule (core/filever.h), and the 80-character line buffer through which the
// vector writers write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/filever.h"
#include "platform/output_file.h"

namespace vk {

struct PlotContext;
class PlotSink;

// Opens the plot file of a plot (velini, devices from 101 on): chooses the
// name (setfil's, kept, or "velkor." + extension), resets the line buffer,
// and creates the file with the version rule. Returns 0; on failure gives
// the warning (36, 53, 168, 169, 170), sets level 0 and returns the code.
int qqfopen(PlotContext* ctx);

// A file the library writes for the user (plot files, images, PLY files,
// colour tables), on its way to its name. The version rule chooses the name
// when the file opens; a regular file is written under a temporary name in
// that folder and moved to the name when it is complete, so that the name
// holds a whole file or none. A name another process took meanwhile moves
// on to the version the rule gives then (filmod DELETE replaces it); a
// device or a pipe is written as it stands.
struct PlotOutput {
  PlotContext* ctx = nullptr;
  platform::OutputFile file;
  char* name = nullptr;  // the caller's buffer: the name the file takes
  int size = 0;
  char wanted[kPlotNameSize] = {};  // the name asked for
  bool replace = false;
  bool plot_file = false;  // the plot's own file: not kept when the plot failed
  bool failed = false;     // a write failed
  std::int64_t bytes = 0;
};

// Every output file opens here: the version rule on name (a buffer of size
// bytes, rewritten with the version chosen) and the file opened. Null with
// *code set (36 or the rule's code); the caller gives the warning. Takes the
// library lock itself.
PlotOutput* open_output(PlotContext* ctx, char* name, int size, int* code);
// Closes the file: with keep, moves it to its name (the caller's buffer is
// rewritten when the name moved on to another version); else removes what
// was written. Frees out. Returns 0, or -1 when the file is not made.
int finish_output(PlotOutput* out, bool keep);

// open_output as a stream of mode "w" or "wb"; closing the stream finishes
// the file, keeping it when every write succeeded and something was
// written (and, for the plot file, the plot did not fail).
std::FILE* qqfcreate(PlotContext* ctx, char* name, int size, const char* mode, int* code);

// Appends the words of n characters of text to the line buffer, lines
// breaking only between words; n = -1 ends the current line. Returns the
// characters consumed, or for -1 the result of writing the line (0 ok).
int qqtbuf(PlotContext* ctx, const char* text, int n);
// qqtbuf for a writer's own text of n > 0 characters made of words that
// each end with one blank and are shorter than a line: the same lines,
// without qqtbuf's search for blanks that add nothing.
void qqtwords(PlotContext* ctx, const char* text, int n);
// The line buffer taken over by a writer for a run of short words: each
// word is written at at() (room for kWordRoom bytes), ends with one blank,
// and take(n) places it; the lines are those of qqtwords. With a sink under
// the plot file the lines are made in its block, where they stay; the line
// being filled goes back to the context at the end of the run.
class LineWords {
 public:
  static constexpr int kWordRoom = 32;
  explicit LineWords(PlotContext* ctx) : ctx_(ctx) { acquire(); }
  ~LineWords() { release(); }
  LineWords(const LineWords&) = delete;
  LineWords& operator=(const LineWords&) = delete;

  char* at() { return line_ + pos_; }
  void take(int n) {
    if (pos_ + n > cap_) wrap(n);
    pos_ += n;
  }

 private:
  static constexpr int kLineRoom = 96 + kWordRoom;
  void acquire();
  void release();
  // Ends the line before the word of n bytes at at(), which then begins
  // the next line.
  void wrap(int n);

  PlotContext* ctx_;
  PlotSink* sink_ = nullptr;
  char* line_ = nullptr;  // the line's first byte
  int cap_ = 0;
  int pos_ = 0;
  char own_[kLineRoom];  // the line without a sink
};

// Appends n bytes as one piece: never split on text devices, split across
// 80-byte records on CGM. Returns 0, or 176 after the warning when the
// piece cannot fit an empty line.
int qqsbuf(PlotContext* ctx, const void* bytes, int n);

// Writes out what the line buffer holds and closes the plot file (velfin,
// after the device epilogue).
void qqfclose(PlotContext* ctx);
// Closes the plot file as it stands (the writers that close their own
// file); a failed write or close is remembered in plot_file_failed.
void qqfshut(PlotContext* ctx);
// Gives warning 36 for a plot file whose writing failed, once per plot, and
// counts the plot as lost (lost_plot_count).
void report_plot_file_error(PlotContext* ctx);

}  // namespace vk
