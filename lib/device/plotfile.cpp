// plotfile.cpp: plot-file naming, exclusive creation under the file-version
// rule and the line buffer of the vector writers.
#include "device/plotfile.h"

#include <fcntl.h>
#include <string.h>  // memmem
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/devtable.h"
#include "device/plotfile_sink.h"
#include "device/screen_state.h"
#include "platform/output_file.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr int kRecord = 80;
constexpr std::size_t kFileBuffer = 1 << 18;

// A write, flush or close of the plot file failed just now: remembered
// with the system's reason for the warning.
void plot_file_write_failed(PlotContext* ctx) {
  if (ctx->plot_file_errno == 0) ctx->plot_file_errno = errno;
  if (ctx->plot_file_failed == 0) ctx->plot_file_failed = 1;
}

// Writes n bytes of the line buffer; remembers a failure for the caller.
int write_out(PlotContext* ctx, int n) {
  if (n <= 0) return 0;
  if (PlotSink* sink = ctx->plot_sink) {
    sink->put(ctx->line_buffer, static_cast<std::size_t>(n));
    if (!sink->failed()) return 0;
    plot_file_write_failed(ctx);
    return 1;
  }
  if (!ctx->plot_file) return 0;
  if (std::fwrite(ctx->line_buffer, 1, static_cast<std::size_t>(n), ctx->plot_file) !=
      static_cast<std::size_t>(n)) {
    plot_file_write_failed(ctx);
    return 1;
  }
  return 0;
}

// Writes n bytes of a line that is not the context's own.
void write_line(PlotContext* ctx, const char* line, int n) {
  if (PlotSink* sink = ctx->plot_sink) {
    sink->put(line, static_cast<std::size_t>(n));
    if (sink->failed()) plot_file_write_failed(ctx);
  } else if (ctx->plot_file && std::fwrite(line, 1, static_cast<std::size_t>(n), ctx->plot_file) !=
                                   static_cast<std::size_t>(n)) {
    plot_file_write_failed(ctx);
  }
}

// Ends the buffered text line with a line feed and writes it.
int end_line(PlotContext* ctx) {
  int pos = ctx->line_pos;
  if (pos < 0) pos = 0;
  ctx->line_buffer[pos] = '\n';
  const int r = write_out(ctx, pos + 1);
  ctx->line_pos = 0;
  return r;
}

// How much of the n characters of text goes on the current line: all of
// them, or the pieces up to the last blank inside the room.
int fitting(const PlotContext* ctx, const char* text, int n, int cap) {
  if (n <= cap - ctx->line_pos) return n;
  int k = cap - ctx->line_pos;
  while (k > 0 && text[k - 1] != ' ') --k;
  return k;
}

int line_capacity(PlotContext* ctx) {
  const int cap = ctx->line_length;
  return cap > 0 && cap <= kRecord ? cap : kRecord;
}

// Writes n bytes to the descriptor; false when the system refuses them.
bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

ssize_t output_write(void* cookie, const char* s, std::size_t n) {
  auto* out = static_cast<PlotOutput*>(cookie);
  if (out->failed || !write_all(out->file.fd, s, n)) {
    out->failed = true;
    return -1;
  }
  out->bytes += static_cast<std::int64_t>(n);
  return static_cast<ssize_t>(n);
}

int output_close(void* cookie) {
  auto* out = static_cast<PlotOutput*>(cookie);
  // A file is kept when something was written into it (else its writer
  // gave up), and the plot's own file unless the plot failed.
  const bool keep = out->bytes > 0 && !(out->plot_file && out->ctx->plot_file_failed != 0);
  return finish_output(out, !out->failed && keep);
}

std::FILE* create_stream(PlotContext* ctx, char* name, int size, const char* mode, bool plot_file, int* code) {
  PlotOutput* out = open_output(ctx, name, size, code);
  if (!out) return nullptr;
  out->plot_file = plot_file;
  cookie_io_functions_t io = {};
  io.write = output_write;
  io.close = output_close;
  std::FILE* f = ::fopencookie(out, mode, io);
  if (!f) {
    finish_output(out, false);
    *code = 36;
    return f;
  }
  // Writers send lines of 80 characters: they reach the system in large
  // blocks.
  std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
  return f;
}

}  // namespace

PlotOutput* open_output(PlotContext* ctx, char* name, int size, int* code) {
  *code = 0;
  if (!name || !name[0] || static_cast<int>(std::strlen(name)) >= size) {
    *code = 36;
    return nullptr;
  }
  auto* out = new (std::nothrow) PlotOutput;
  if (!out) {
    *code = 36;
    return nullptr;
  }
  out->ctx = ctx;
  out->name = name;
  out->size = size;
  qqstrcpy(out->wanted, name, static_cast<int>(sizeof out->wanted) - 1);
  platform::sweep_stale_outputs(name);
  bool opened = false;
  LibraryLock lock;
  // A new file reserves its name while it is written, so that another
  // writer's rule moves on to the next version; one that holds the name
  // already sends this rule on too.
  for (int attempt = 0; attempt < 64 && !opened; ++attempt) {
    qqstrcpy(name, out->wanted, size - 1);
    FileChoice choice = FileChoice::kCreate;
    *code = qqfchoose(ctx, name, size, &choice);
    // A name the file system cannot hold is refused now, not when the file
    // is complete.
    const char* slash = std::strrchr(name, '/');
    if (*code == 0 && std::strlen(slash ? slash + 1 : name) > NAME_MAX) *code = 36;
    if (*code != 0) break;
    out->replace = choice == FileChoice::kReplace;
    if (choice == FileChoice::kInPlace) {
      opened = platform::open_in_place(name, &out->file);
      break;
    }
    opened = platform::create_beside(name, &out->file, choice == FileChoice::kCreate);
    if (!opened && (errno != EEXIST || choice != FileChoice::kCreate)) break;
  }
  if (!opened) {
    if (*code == 0) *code = 36;
    delete out;
    return nullptr;
  }
  return out;
}

int finish_output(PlotOutput* out, bool keep) {
  if (!out) return -1;
  int result = 0;
  if (!keep) {
    platform::discard_output(&out->file);
    result = out->file.in_place ? 0 : -1;
  } else {
    if (!out->file.in_place) {
      LibraryLock lock;
      // A name taken by another process since the file was opened moves on
      // to the version the rule gives now; filmod DELETE replaces it.
      int moved = platform::move_into_place(&out->file, out->name, out->replace);
      for (int attempt = 0; moved == EEXIST && attempt < 64; ++attempt) {
        qqstrcpy(out->name, out->wanted, out->size - 1);
        FileChoice choice;
        if (qqfchoose(out->ctx, out->name, out->size, &choice) != 0 || choice == FileChoice::kInPlace) break;
        moved = platform::move_into_place(&out->file, out->name, choice == FileChoice::kReplace);
      }
      if (moved != 0) result = -1;
    }
    if (::close(out->file.fd) != 0) result = -1;
    out->file.fd = -1;
    platform::discard_output(&out->file);  // a file that could not be moved
  }
  delete out;
  return result;
}

std::FILE* qqfcreate(PlotContext* ctx, char* name, int size, const char* mode, int* code) {
  return create_stream(ctx, name, size, mode, name == ctx->plot_file_name, code);
}

namespace {

// The vector plot files go through a sink of their own; the stream over it
// serves the writers that print with stdio.
std::FILE* open_sink(PlotContext* ctx, int* code) {
  PlotOutput* out = open_output(ctx, ctx->plot_file_name, kPlotNameSize, code);
  if (!out) return nullptr;
  out->plot_file = true;
  auto* sink = new (std::nothrow) PlotSink(out);
  if (!sink) {
    finish_output(out, false);
    *code = 36;
    return nullptr;
  }
  std::FILE* f = sink->ready() ? PlotSink::stream(sink) : nullptr;
  if (!f) {
    delete sink;  // and with it the file
    *code = 36;
    return nullptr;
  }
  ctx->plot_sink = sink;
  return f;
}

}  // namespace

int qqfopen(PlotContext* ctx) {
  const int device = ctx->device_number;
  if (ctx->file_name_state == 1) {
    qqstrcpy(ctx->kept_file_name, ctx->plot_file_name, kPlotNameSize - 1);
    ctx->file_name_state = 2;
  } else if (ctx->file_name_state == 2) {
    qqstrcpy(ctx->plot_file_name, ctx->kept_file_name, kPlotNameSize - 1);
  } else {
    char ext[8] = {};
    qqdevext(device, ext, sizeof ext);
    qqstrcpy(ctx->plot_file_name, "velkor.", kPlotNameSize - 1);
    qqstrcat(ctx->plot_file_name, ext, kPlotNameSize - 1);
  }
  ctx->line_length = kRecord;
  ctx->line_pos = 0;
  ctx->plot_file_failed = 0;
  ctx->plot_file_errno = 0;
  std::memset(ctx->line_buffer, 0, sizeof ctx->line_buffer);
  if (qqdevtrait(device, trait::kOwnFile)) return 0;
  int code = 0;
  ctx->plot_sink = nullptr;
  errno = 0;
  ctx->plot_file = dev::is_raster(device) ? qqfcreate(ctx, ctx->plot_file_name, kPlotNameSize, "wb", &code)
                                           : open_sink(ctx, &code);
  if (ctx->plot_file) {
    // A context that goes with its plot still open takes the file along.
    ctx->hooks.close_plot_file = qqfshut;
    return 0;
  }
  if (code == 36) {
    char reason[96];
    qqwarnfile(ctx, 36, ctx->plot_file_name, qqerrtext(errno, reason, sizeof reason));
  } else {
    qqwarnc(ctx, code);
  }
  ++ctx->lost_plot_count;
  ctx->level = 0;
  return code;
}

int qqtbuf(PlotContext* ctx, const char* text, int n) {
  if (n == -1) return end_line(ctx);
  if (n < 1 || !text) return 0;
  const int cap = line_capacity(ctx);
  int start = 0;
  while (start < n) {
    // Whole pieces that fit on the line go in one copy, as long as no lone
    // blank is among them; the piece-by-piece rule below gives the same.
    const int k = fitting(ctx, text + start, n - start, cap);
    if (k > 1 && text[start] != ' ' && !::memmem(text + start, static_cast<std::size_t>(k), "  ", 2)) {
      std::memcpy(ctx->line_buffer + ctx->line_pos, text + start, static_cast<std::size_t>(k));
      ctx->line_pos += k;
      start += k;
      continue;
    }
    int end = start;
    while (end < n - 1 && text[end] != ' ') ++end;
    const int piece = end - start + 1;  // a blank ends the piece and belongs to it
    // A lone blank (leading, or after a blank) adds nothing.
    if (!(piece == 1 && text[start] == ' ')) {
      if (ctx->line_pos + piece > cap) end_line(ctx);
      // A piece longer than a whole line is written on lines of its own,
      // cut at the line length.
      int done = 0;
      while (done < piece) {
        int room = cap - ctx->line_pos;
        if (room <= 0) {
          end_line(ctx);
          room = cap;
        }
        const int take = piece - done < room ? piece - done : room;
        std::memcpy(ctx->line_buffer + ctx->line_pos, text + start + done, static_cast<std::size_t>(take));
        ctx->line_pos += take;
        done += take;
      }
    }
    start = end + 1;
  }
  return n;
}

void qqtwords(PlotContext* ctx, const char* text, int n) {
  const int cap = line_capacity(ctx);
  int start = 0;
  while (start < n) {
    const int k = fitting(ctx, text + start, n - start, cap);
    if (k <= 0) {
      // A word longer than a line takes qqtbuf's way.
      if (ctx->line_pos <= 0) {
        qqtbuf(ctx, text + start, n - start);
        return;
      }
      end_line(ctx);
      continue;
    }
    std::memcpy(ctx->line_buffer + ctx->line_pos, text + start, static_cast<std::size_t>(k));
    ctx->line_pos += k;
    start += k;
  }
}

void LineWords::acquire() {
  static_assert(kLineRoom >= kRecord + 1 + kWordRoom && kLineRoom <= static_cast<int>(PlotSink::kMaxRoom));
  sink_ = ctx_->plot_sink;
  cap_ = line_capacity(ctx_);
  pos_ = ctx_->line_pos > 0 ? ctx_->line_pos : 0;
  line_ = sink_ ? sink_->room(kLineRoom) : own_;
  std::memcpy(line_, ctx_->line_buffer, static_cast<std::size_t>(pos_));
}

void LineWords::release() {
  std::memcpy(ctx_->line_buffer, line_, static_cast<std::size_t>(pos_));
  ctx_->line_pos = pos_;
}

void LineWords::wrap(int n) {
  char word[kWordRoom];
  if (n > cap_) {
    // A word longer than a line takes qqtbuf's way.
    std::memcpy(word, line_ + pos_, static_cast<std::size_t>(n));
    release();
    qqtbuf(ctx_, word, n);
    acquire();
    pos_ -= n;  // take() counts the word again
    return;
  }
  if (sink_) {
    // The line stays where it is, the word moves on by its line feed.
    std::memmove(line_ + pos_ + 1, line_ + pos_, static_cast<std::size_t>(n));
    line_[pos_] = '\n';
    line_ += pos_ + 1;
    sink_->commit(line_);
    if (sink_->space() < kLineRoom) {
      std::memcpy(word, line_, static_cast<std::size_t>(n));
      line_ = sink_->room(kLineRoom);
      std::memcpy(line_, word, static_cast<std::size_t>(n));
    }
  } else {
    std::memcpy(word, line_ + pos_, static_cast<std::size_t>(n));
    line_[pos_] = '\n';
    write_line(ctx_, line_, pos_ + 1);
    std::memcpy(line_, word, static_cast<std::size_t>(n));
  }
  pos_ = 0;
}

int qqsbuf(PlotContext* ctx, const void* bytes, int n) {
  if (n < 1 || !bytes) return 0;
  const auto* in = static_cast<const char*>(bytes);
  const int cap = line_capacity(ctx);
  if (qqdevtrait(ctx->device_number, trait::kFixedRecords)) {
    int done = 0;
    while (ctx->line_pos + (n - done) > cap) {
      const int take = cap - ctx->line_pos;
      std::memcpy(ctx->line_buffer + ctx->line_pos, in + done, static_cast<std::size_t>(take));
      write_out(ctx, cap);
      ctx->line_pos = 0;
      done += take;
    }
    std::memcpy(ctx->line_buffer + ctx->line_pos, in + done, static_cast<std::size_t>(n - done));
    ctx->line_pos += n - done;
    return 0;
  }
  if (ctx->line_pos + n > cap) end_line(ctx);
  if (n > cap) {
    qqwarn(ctx, 176, "Internal overflow in qqsbuf");
    return 176;
  }
  std::memcpy(ctx->line_buffer + ctx->line_pos, in, static_cast<std::size_t>(n));
  ctx->line_pos += n;
  return 0;
}

void qqfclose(PlotContext* ctx) {
  const int device = ctx->device_number;
  if (qqdevtrait(device, trait::kRecords) && ctx->plot_file && ctx->line_pos > 0) {
    if (qqdevtrait(device, trait::kFixedRecords)) {
      std::memset(ctx->line_buffer + ctx->line_pos, ' ', static_cast<std::size_t>(kRecord - ctx->line_pos));
      write_out(ctx, kRecord);
    } else {
      end_line(ctx);
    }
  }
  // Every plot file still open is closed here, the image files too, which
  // their writers leave open.
  qqfshut(ctx);
  ctx->line_pos = 0;
}

void qqfshut(PlotContext* ctx) {
  if (!ctx->plot_file) return;
  if (std::fclose(ctx->plot_file) != 0) plot_file_write_failed(ctx);
  ctx->plot_file = nullptr;
  ctx->plot_sink = nullptr;
}

void report_plot_file_error(PlotContext* ctx) {
  if (ctx->plot_file_failed == 2) return;
  ctx->plot_file_failed = 2;
  char reason[96];
  qqwarnfile(ctx, 36, ctx->plot_file_name, qqerrtext(ctx->plot_file_errno, reason, sizeof reason));
  ++ctx->lost_plot_count;
}

}  // namespace vk

using namespace vk;

extern "C" {

// Hands what the pen layer holds to the device at once; the screen windows
// are brought up to date from their backing store.
void sendbf(void) {
  PlotContext* ctx = qqgetctx(0, 3, "sendbf");
  if (!ctx) return;
  if (ctx->level != 0) qqpenflush(ctx);
  if (dev::is_screen_below_file(ctx->device_number)) qqwupdat(ctx);
}

void winupd(void) {
  PlotContext* ctx = qqgetctx(0, 3, "winupd");
  if (!ctx) return;
  if (dev::is_screen_below_file(ctx->device_number)) qqwupdat(ctx);
}

}  // extern "C"
