// plotfile_sink.cpp: the block writer of the vector plot files.
#include "device/plotfile_sink.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

namespace vk {

bool qqsinkthreads() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

PlotSink::PlotSink(int fd, bool threaded) : fd_(fd), threaded_(threaded) {
  blocks_[0].reset(new (std::nothrow) char[kBlock]);
  if (!blocks_[0]) return;
  made_ = 1;
  begin_ = at_ = blocks_[0].get();
  end_ = begin_ + kBlock;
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
    wake_.wait(lock, [this] { return count_ > 0 || stopping_; });
    if (count_ == 0) return;
    const Handed block = queue_[first_];
    first_ = (first_ + 1) % kMaxBlocks;
    --count_;
    lock.unlock();
    write_all(block.data, block.size);
    lock.lock();
    free_[free_count_++] = const_cast<char*>(block.data);
    freed_.notify_one();
  }
}

void PlotSink::hand_over() {
  const auto n = static_cast<std::size_t>(at_ - begin_);
  if (n == 0) return;
  if (threaded_ && !writer_.joinable()) {
    try {
      writer_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      threaded_ = false;  // the writing stays on this thread
    }
  }
  if (!threaded_) {
    write_all(begin_, n);
    at_ = begin_;
    return;
  }
  char* next = nullptr;
  {
    std::lock_guard lock(mutex_);
    queue_[(first_ + count_) % kMaxBlocks] = {begin_, n};
    ++count_;
    if (free_count_ > 0) next = free_[--free_count_];
  }
  wake_.notify_one();
  if (!next && made_ < kMaxBlocks) {
    blocks_[made_].reset(new (std::nothrow) char[kBlock]);
    if (blocks_[made_]) next = blocks_[made_++].get();
  }
  if (!next) {
    // Every block waits for the writer: the first it has written is next.
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return free_count_ > 0; });
    next = free_[--free_count_];
  }
  begin_ = at_ = next;
  end_ = next + kBlock;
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
    // The writer writes what it holds, then ends.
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
