// plotfile_sink.cpp: the block writer of the vector plot files.
#include "device/plotfile_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "core/context.h"
#include "device/plotfile.h"

namespace vk {

// Without a block the three pointers stay null and ready() is false, so ready() has to be checked
// before the first put. The descriptor is held either way, and the destructor closes it.
PlotSink::PlotSink(int fd) : fd_(fd) {
  block_.reset(new (std::nothrow) char[kBlock]);
  if (!block_) return;
  begin_ = at_ = block_.get();
  end_ = begin_ + kBlock;
}

PlotSink::PlotSink(PlotOutput* output) : PlotSink(output->file.fd) { output_ = output; }

PlotSink::~PlotSink() {
  if (fd_ >= 0) close();
}

namespace {

// Writes n bytes at the file's position (offset < 0) or at offset; false
// when the system refuses them.
bool write_all(int fd, const char* p, std::size_t n, std::int64_t offset) {
  while (n > 0) {
    const ssize_t k = offset < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, static_cast<off_t>(offset));
    if (k < 0 && errno == EINTR) continue;
    // A write that takes zero bytes counts as a failure too, so the loop cannot spin.
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
    // pwrite leaves the file's own position alone, so blocks written after a patch still go on at
    // the end.
    if (offset >= 0) offset += k;
  }
  return true;
}

}  // namespace

void PlotSink::write_block() {
  const auto n = static_cast<std::size_t>(at_ - begin_);
  at_ = begin_;
  // Counted even when the write fails or is skipped, so position() stays the same across the call:
  // 262144 bytes in the block become 262144 in written_.
  written_ += static_cast<std::int64_t>(n);
  if (!failed_ && !write_all(fd_, begin_, n, -1)) failed_ = true;
}

void PlotSink::put_long(const char* s, std::size_t n) {
  while (n > 0) {
    // With 100 bytes free and n = 300, 100 fill the block, it is written, and 200 start the next.
    if (at_ == end_) write_block();
    const std::size_t take = std::min(n, static_cast<std::size_t>(end_ - at_));
    std::memcpy(at_, s, take);
    at_ += take;
    s += take;
    n -= take;
  }
}

bool PlotSink::patch(std::int64_t offset, const void* bytes, std::size_t n) {
  // The range must lie wholly within what was put: at position 100, 4 bytes at offset 96 pass and
  // 5 are refused, leaving failed_ as it was.
  if (fd_ < 0 || offset < 0 || offset + static_cast<std::int64_t>(n) > position()) return false;
  write_block();
  if (!failed_ && !write_all(fd_, static_cast<const char*>(bytes), n, offset)) failed_ = true;
  return !failed_;
}

int PlotSink::close() {
  if (fd_ < 0) return -1;
  write_block();
  if (output_) {
    // The plot file is kept only when it is whole.
    const bool keep = !failed_ && output_->ctx->plot_file_failed == 0;
    // finish_output closes the descriptor and frees the output, hence no ::close on this path.
    if (finish_output(output_, keep) != 0) failed_ = true;
    output_ = nullptr;
  } else if (::close(fd_) != 0) {
    failed_ = true;
  }
  fd_ = -1;
  return failed_ ? -1 : 0;
}

namespace {

ssize_t stream_write(void* cookie, const char* s, std::size_t n) {
  auto* sink = static_cast<PlotSink*>(cookie);
  sink->put(s, n);
  // Bytes may only have reached the block here, so a failed write can surface at a later call or
  // at the close.
  return sink->failed() ? -1 : static_cast<ssize_t>(n);
}

int stream_close(void* cookie) {
  auto* sink = static_cast<PlotSink*>(cookie);
  const int r = sink->close();
  delete sink;
  return r;
}

}  // namespace

std::FILE* PlotSink::stream(PlotSink* sink) {
  cookie_io_functions_t io = {};
  io.write = stream_write;
  io.close = stream_close;
  std::FILE* f = ::fopencookie(sink, "w", io);
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace vk
