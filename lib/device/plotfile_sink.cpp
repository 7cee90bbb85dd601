// plotfile_sink.cpp: the block writer of the vector plot files.
#include "device/plotfile_sink.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace vk {

bool qqsinkthreads() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

PlotSink::PlotSink(int fd, bool threaded) : fd_(fd), threaded_(threaded) {
  blocks_[0].reset(new (std::nothrow) char[kBlock]);
  begin_ = at_ = blocks_[0].get();
  end_ = begin_ ? begin_ + kBlock : nullptr;
}

PlotSink::~PlotSink() {
  if (fd_ >= 0) close();
}

void PlotSink::write_all(const char* p, std::size_t n) {
  if (failed()) return;
  while (n > 0) {
    const ssize_t k = ::write(fd_, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      failed_.store(true, std::memory_order_relaxed);
      return;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
  }
}

void PlotSink::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return queued_ || stopping_; });
    if (!queued_) return;
    const char* p = queued_;
    const std::size_t n = queued_size_;
    lock.unlock();
    write_all(p, n);
    lock.lock();
    queued_ = nullptr;
    idle_.notify_one();
  }
}

void PlotSink::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !queued_; });
}

void PlotSink::hand_over() {
  const auto n = static_cast<std::size_t>(at_ - begin_);
  if (n == 0) return;
  if (!threaded_) {
    write_all(begin_, n);
    at_ = begin_;
    return;
  }
  if (!writer_.joinable()) {
    // Without a second block the writing stays on this thread.
    blocks_[1].reset(new (std::nothrow) char[kBlock]);
    if (!blocks_[1]) {
      threaded_ = false;
      hand_over();
      return;
    }
    writer_ = std::thread([this] { run(); });
  }
  {
    // The writer takes this block once it is done with the other one,
    // which is then free to fill.
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !queued_; });
    queued_ = begin_;
    queued_size_ = n;
  }
  wake_.notify_one();
  current_ ^= 1;
  begin_ = at_ = blocks_[current_].get();
  end_ = begin_ + kBlock;
}

void PlotSink::put_long(const char* s, std::size_t n) {
  while (n > 0) {
    if (at_ == end_) hand_over();
    const std::size_t take = std::min(n, static_cast<std::size_t>(end_ - at_));
    std::memcpy(at_, s, take);
    at_ += take;
    s += take;
    n -= take;
  }
}

int PlotSink::close() {
  if (fd_ < 0) return -1;
  if (writer_.joinable()) {
    wait_idle();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
  }
  write_all(begin_, static_cast<std::size_t>(at_ - begin_));
  at_ = begin_;
  if (::close(fd_) != 0) failed_.store(true, std::memory_order_relaxed);
  fd_ = -1;
  return failed() ? -1 : 0;
}

namespace {

ssize_t stream_write(void* cookie, const char* s, std::size_t n) {
  auto* sink = static_cast<PlotSink*>(cookie);
  sink->put(s, n);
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
