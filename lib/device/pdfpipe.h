// pdfpipe.h: compression of PDF streams on worker threads. A finished
// stream becomes a block; workers deflate blocks in any order while the
// writer goes on, and the writer hands them to the file in file order,
// each with the bytes written after it. Every block is deflated alone, the
// same way as without threads, so the file does not depend on the number
// of threads.
#pragma once

#include <libdeflate.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vk {

struct PdfBlock {
  std::vector<std::uint8_t> input;  // the stream's bytes
  bool image = false;               // an image's dictionary ends differently
  // The rest of the object: end of its dictionary, the stream, "endobj".
  std::unique_ptr<std::uint8_t[]> output;
  std::size_t output_size = 0, output_capacity = 0;
  std::vector<std::uint8_t> after;  // bytes of the file that follow
  std::uint8_t state = 0;           // 0 waiting, 1 being deflated, 2 done
};

// One thread's compressor (null when it could not be made).
class PdfCompressor {
 public:
  PdfCompressor();
  ~PdfCompressor();
  PdfCompressor(const PdfCompressor&) = delete;
  PdfCompressor& operator=(const PdfCompressor&) = delete;
  libdeflate_compressor* get() const { return c_; }

 private:
  libdeflate_compressor* c_;
};

// Makes the block's output from its input, in the zlib format that
// FlateDecode reads. A block that cannot be compressed is stored.
void qqpdfpack(PdfBlock& block, PdfCompressor& compressor);

class PdfPipeline {
 public:
  // workers: threads to start once a second block arrives (0: none; the
  // writer's own thread then deflates each block as it arrives).
  explicit PdfPipeline(int workers);
  ~PdfPipeline();
  PdfPipeline(const PdfPipeline&) = delete;
  PdfPipeline& operator=(const PdfPipeline&) = delete;

  bool threaded() const { return workers_ > 0; }
  // A block to fill: a used one with its buffers, or a new one.
  std::unique_ptr<PdfBlock> take();
  // Deflates the block at once on the calling thread (no workers).
  void pack_here(PdfBlock& block);
  // Queues the block behind the others.
  void submit(std::unique_ptr<PdfBlock> block);
  // The oldest block, once deflated; the calling thread deflates waiting
  // blocks itself meanwhile. Null when none is pending.
  std::unique_ptr<PdfBlock> finish_front();
  void give_back(std::unique_ptr<PdfBlock> block);

  std::deque<std::unique_ptr<PdfBlock>> pending;  // in file order
  std::size_t pending_bytes = 0;                  // their input bytes
  std::size_t max_pending() const { return static_cast<std::size_t>(workers_) * 2 + 2; }

 private:
  void start();
  void work();
  void run(PdfBlock* block, PdfCompressor& compressor);

  int workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<PdfBlock*> queue_;  // not yet taken by a thread
  bool stopping_ = false;
  bool started_ = false;
  PdfCompressor own_;  // the writer thread's compressor
  std::vector<std::unique_ptr<PdfBlock>> spare_;
};

// Threads for a new pipeline: one less than the processors this process may
// run on, at most eight; 1 or less means none.
int qqpdfthreads();

}  // namespace vk
