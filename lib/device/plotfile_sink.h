// plotfile_sink.h: where the bytes of a vector plot file go. They gather in
// one large block that is written with write(2) when full, and the writers
// may format straight into the block. (A writer thread that wrote full
// blocks while the next ones filled was measured slower than writing each
// block from the hot cache on the caller's thread.) A file whose header is
// known only at its end (WMF, EMF) writes the header first and patches it
// before the sink closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vk {

struct PlotOutput;

class PlotSink {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  // Room that room() always gives.
  static constexpr std::size_t kMaxRoom = 4096;

  // Takes over the open descriptor fd.
  explicit PlotSink(int fd);
  // Takes over the output file, which close() finishes.
  explicit PlotSink(PlotOutput* output);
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
    if (static_cast<std::size_t>(end_ - at_) < n) write_block();
    return at_;
  }
  void commit(char* p) { at_ = p; }
  // Bytes that fit before the block is written.
  std::size_t space() const { return static_cast<std::size_t>(end_ - at_); }

  // Bytes put so far: the offset of the next byte in the file.
  std::int64_t position() const { return written_ + (at_ - begin_); }
  // Writes n bytes over what was put at offset (before position()); the
  // block is written out first. False, with failed() set, when that fails.
  bool patch(std::int64_t offset, const void* bytes, std::size_t n);

  // The block could be had.
  bool ready() const { return begin_ != nullptr; }
  // A write has failed; later bytes are dropped.
  bool failed() const { return failed_; }
  // Writes what is left and closes the descriptor (finishing the output
  // file: kept only when nothing failed). Returns 0, or -1 when a write or
  // the close failed.
  int close();

  // A stream over the sink for the writers that print with stdio:
  // unbuffered, so that its bytes and those put directly stay in order.
  // Closing the stream closes the sink and frees it. Null when stdio
  // cannot make one (the sink is then left to the caller).
  static std::FILE* stream(PlotSink* sink);

 private:
  void put_long(const char* s, std::size_t n);
  // Writes the filled part of the block; the block is empty again.
  void write_block();

  int fd_;
  PlotOutput* output_ = nullptr;
  std::unique_ptr<char[]> block_;
  char* begin_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
  bool failed_ = false;
  std::int64_t written_ = 0;  // bytes handed to the file by write_block
};

}  // namespace vk
