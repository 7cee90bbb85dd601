// plotfile_sink.h: where the bytes of a vector plot file go. They gather in
// a large block that is written with write(2) when full; once a file
// outgrows its first block, a writer thread writes the full blocks while the
// next ones fill, so the system's copy of the file overlaps the formatting.
// The file's bytes and their order are the same either way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace vk {

class PlotSink {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  // Room that room() always gives.
  static constexpr std::size_t kMaxRoom = 4096;

  // Takes over the open descriptor fd. threaded: a writer thread may be
  // started (only worth it with a second processor).
  PlotSink(int fd, bool threaded);
  ~PlotSink();
  PlotSink(const PlotSink&) = delete;
  PlotSink& operator=(const PlotSink&) = delete;

  void put(const char* s, std::size_t n) {
    if (n <= static_cast<std::size_t>(end_ - at_)) {
      std::memcpy(at_, s, n);
      at_ += n;
      return;
    }
    put_long(s, n);
  }
  // At least n <= kMaxRoom bytes to write into directly; commit(p) then
  // takes the bytes up to p.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) hand_over();
    return at_;
  }
  void commit(char* p) { at_ = p; }
  // Bytes that fit before the block is handed over.
  std::size_t space() const { return static_cast<std::size_t>(end_ - at_); }

  // The first block could be had.
  bool ready() const { return begin_ != nullptr; }
  // A write has failed; later bytes are dropped.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  // Writes what is left, ends the writer thread and closes the descriptor.
  // Returns 0, or -1 when a write or the close failed.
  int close();

  // A stream over the sink for the writers that print with stdio:
  // unbuffered, so that its bytes and those put directly stay in order.
  // Closing the stream closes the sink and frees it. Null when stdio
  // cannot make one (the sink is then left to the caller).
  static std::FILE* stream(PlotSink* sink);

 private:
  void put_long(const char* s, std::size_t n);
  // The filled part of the block goes to the file; the block is empty again.
  void hand_over();
  void write_all(const char* p, std::size_t n);
  void run();

  int fd_;
  bool threaded_;
  char* begin_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
  std::atomic<bool> failed_{false};

  // Blocks: the one being filled, those handed to the writer thread in
  // file order, and those it has written, free to fill again. More than
  // two let the formatting run on while the system is slow to take a block.
  static constexpr int kMaxBlocks = 8;
  struct Handed {
    const char* data;
    std::size_t size;
  };
  std::unique_ptr<char[]> blocks_[kMaxBlocks];
  int made_ = 0;  // blocks allocated
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable wake_, freed_;
  Handed queue_[kMaxBlocks] = {};  // a ring: first_, then count_ more
  int first_ = 0, count_ = 0;
  char* free_[kMaxBlocks] = {};
  int free_count_ = 0;
  bool stopping_ = false;
};

// Whether a writer thread can run beside the caller's.
bool qqsinkthreads();

}  // namespace vk
