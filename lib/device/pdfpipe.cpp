// pdfpipe.cpp: the PDF stream compression pipeline.
#include "device/pdfpipe.h"

#include <sched.h>

#include <cstring>
#include <new>
#include <system_error>

#include "device/pathemit.h"

namespace vk {

namespace {

constexpr int kMaxThreads = 8;
constexpr std::size_t kSpareBlocks = 4;
constexpr std::size_t kKeptBytes = 1u << 20;

// libdeflate at the level zlib uses by default: about three times as fast
// as zlib on content streams, and its output a little smaller.
constexpr int kLevel = 5;

bool reserve_output(PdfBlock& b, std::size_t n) {
  if (b.output_capacity >= n) return true;
  b.output.reset(new (std::nothrow) std::uint8_t[n]);
  b.output_capacity = b.output ? n : 0;
  return b.output != nullptr;
}

void append(PdfBlock& b, const void* p, std::size_t n) {
  std::memcpy(b.output.get() + b.output_size, p, n);
  b.output_size += n;
}

}  // namespace

PdfCompressor::PdfCompressor() : c_(libdeflate_alloc_compressor(kLevel)) {}

PdfCompressor::~PdfCompressor() {
  if (c_) libdeflate_free_compressor(c_);
}

void qqpdfpack(PdfBlock& b, PdfCompressor& compressor) {
  constexpr std::size_t kFrame = 96;  // dictionary end and trailer
  constexpr char kEnd[] = "endstream\nendobj\n";
  const std::size_t n = b.input.size();
  b.output_size = 0;
  OpText head;
  libdeflate_compressor* z = compressor.get();
  if (z && reserve_output(b, libdeflate_zlib_compress_bound(z, n) + 2 * kFrame)) {
    // The compressed bytes go behind room for the dictionary end, which
    // needs their length and is moved in front of them afterwards.
    std::uint8_t* data = b.output.get() + kFrame;
    const std::size_t packed = libdeflate_zlib_compress(z, b.input.data(), n, data, b.output_capacity - 2 * kFrame);
    if (packed != 0) {
      if (b.image) head.put("   /Length ").num(static_cast<std::int64_t>(packed)).put("\n   /Filter /FlateDecode\n>>\nstream\n");
      else head.put("<< /Length ").num(static_cast<std::int64_t>(packed)).put("\n/Filter /FlateDecode\n>>\nstream\n");
      std::memmove(b.output.get() + head.size(), data, packed);
      std::memcpy(b.output.get(), head.data(), static_cast<std::size_t>(head.size()));
      b.output_size = static_cast<std::size_t>(head.size()) + packed;
      append(b, kEnd, sizeof kEnd - 1);
      return;
    }
  }
  // Stored as it came.
  if (!reserve_output(b, n + kFrame)) {
    b.output_size = 0;
    return;
  }
  if (b.image) head.put("   /Length ").num(static_cast<std::int64_t>(n)).put(" >>\nstream\n");
  else head.put("<< /Length ").num(static_cast<std::int64_t>(n)).put(" >>\nstream\n");
  append(b, head.data(), static_cast<std::size_t>(head.size()));
  if (n) append(b, b.input.data(), n);
  append(b, kEnd, sizeof kEnd - 1);
}

int qqpdfthreads() {
  cpu_set_t set;
  int n = 1;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  // The writer's thread deflates as well while it waits: one processor
  // is its own, and two share no more than one could do.
  n -= 1;
  if (n > kMaxThreads) n = kMaxThreads;
  return n > 1 ? n : 0;
}

PdfPipeline::PdfPipeline(int workers) : workers_(workers > 0 ? workers : 0) {}

PdfPipeline::~PdfPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

std::unique_ptr<PdfBlock> PdfPipeline::take() {
  if (!spare_.empty()) {
    std::unique_ptr<PdfBlock> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }
  return std::unique_ptr<PdfBlock>(new (std::nothrow) PdfBlock());
}

void PdfPipeline::give_back(std::unique_ptr<PdfBlock> b) {
  if (!b || spare_.size() >= kSpareBlocks) return;
  // Buffers of an image are not kept for the content streams.
  if (b->input.capacity() > kKeptBytes) std::vector<std::uint8_t>().swap(b->input);
  if (b->output_capacity > kKeptBytes) b->output.reset(), b->output_capacity = 0;
  if (b->after.capacity() > kKeptBytes) std::vector<std::uint8_t>().swap(b->after);
  b->input.clear();
  b->after.clear();
  b->output_size = 0;
  b->state = 0;
  b->image = false;
  spare_.push_back(std::move(b));
}

void PdfPipeline::pack_here(PdfBlock& b) {
  qqpdfpack(b, own_);
  b.state = 2;
}

void PdfPipeline::start() {
  started_ = true;
  try {
    for (int i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Fewer threads (or none): the writer's thread deflates the rest.
  }
}

void PdfPipeline::submit(std::unique_ptr<PdfBlock> b) {
  b->state = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(b.get());
  }
  pending_bytes += b->input.size();
  pending.push_back(std::move(b));
  if (!started_ && pending.size() >= 2) start();
  wake_.notify_one();
}

void PdfPipeline::run(PdfBlock* b, PdfCompressor& compressor) {
  qqpdfpack(*b, compressor);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    b->state = 2;
  }
  done_.notify_all();
}

void PdfPipeline::work() {
  PdfCompressor compressor;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    PdfBlock* b = queue_.front();
    queue_.pop_front();
    b->state = 1;
    lock.unlock();
    run(b, compressor);
    lock.lock();
  }
}

std::unique_ptr<PdfBlock> PdfPipeline::finish_front() {
  if (pending.empty()) return nullptr;
  PdfBlock* front = pending.front().get();
  std::unique_lock<std::mutex> lock(mutex_);
  while (front->state != 2) {
    if (!queue_.empty()) {
      // Deflate a waiting block here rather than wait idle: the front one
      // first when no thread has taken it yet.
      PdfBlock* b = front->state == 0 ? front : queue_.front();
      for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (*it == b) {
          queue_.erase(it);
          break;
        }
      b->state = 1;
      lock.unlock();
      qqpdfpack(*b, own_);
      lock.lock();
      b->state = 2;
      continue;
    }
    done_.wait(lock);
  }
  lock.unlock();
  std::unique_ptr<PdfBlock> b = std::move(pending.front());
  pending.pop_front();
  pending_bytes -= b->input.size();
  return b;
}

}  // namespace vk
