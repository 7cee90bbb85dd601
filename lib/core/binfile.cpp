// binfile.cpp: unformatted file access through 100 process-wide handles
// (openfl, closfl, readfl, writfl, skipfl, posifl, tellfl).
//
// The table belongs to the process, not to a plot context. A mutex of its
// own guards the slots; it is held only while a slot is looked up or
// changed, never during a read or write, so a read that blocks stalls no
// other thread. Each slot holds its stream through a shared pointer: a
// closfl while another thread still reads frees the slot at once and the
// stream closes when that read is done.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>

#include "core/context.h"
#include "core/messages.h"
#include "platform/open_regular.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr int kHandles = 100;

using Stream = std::shared_ptr<std::FILE>;

struct HandleTable {
  std::mutex mutex;
  Stream slot[kHandles];
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

bool bad_handle(int handle) { return handle < 0 || handle >= kHandles; }

// The stream of an open handle, or null.
Stream stream_of(int handle) {
  if (bad_handle(handle)) return nullptr;
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  return t.slot[handle];
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

int openfl(const char* cfil, int nlu, int nmode) {
  PlotContext* ctx = qqgetctx(0, 3, "OPENFL");
  if (bad_handle(nlu)) {
    if (ctx) qqwarni(ctx, 2, nlu);
    return -1;
  }
  if (nmode < 0 || nmode > 2) {
    if (ctx) qqwarni(ctx, 2, nmode);
    return -1;
  }
  HandleTable& t = table();
  {
    std::lock_guard<std::mutex> guard(t.mutex);
    if (t.slot[nlu]) return 2;
  }
  if (!cfil) return 1;
  // Reading takes only a regular file; writing and appending make or extend one.
  std::FILE* f = nmode == 0 ? platform::open_regular(cfil, "rb") : std::fopen(cfil, nmode == 1 ? "wb" : "ab");
  if (!f) return 1;
  Stream s(f, [](std::FILE* p) { std::fclose(p); });
  std::lock_guard<std::mutex> guard(t.mutex);
  // Another thread may have taken the handle while the file was opened.
  if (t.slot[nlu]) return 2;
  t.slot[nlu] = std::move(s);
  return 0;
}

int closfl(int nlu) {
  PlotContext* ctx = qqgetctx(0, 3, "CLOSFL");
  if (bad_handle(nlu)) {
    if (ctx) qqwarni(ctx, 2, nlu);
    return -1;
  }
  Stream s;
  {
    HandleTable& t = table();
    std::lock_guard<std::mutex> guard(t.mutex);
    s.swap(t.slot[nlu]);
  }
  return 0;  // the stream closes as s goes, outside the lock
}

int readfl(int nlu, void* cbuf, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s || nbyt < 0 || (nbyt > 0 && !cbuf)) return -1;
  return static_cast<int>(std::fread(cbuf, 1, static_cast<std::size_t>(nbyt), s.get()));
}

int writfl(int nlu, const void* cbuf, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s || nbyt < 0 || (nbyt > 0 && !cbuf)) return -1;
  return static_cast<int>(std::fwrite(cbuf, 1, static_cast<std::size_t>(nbyt), s.get()));
}

int skipfl(int nlu, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s) return -1;
  return std::fseek(s.get(), nbyt, SEEK_CUR) == 0 ? 0 : 1;
}

int posifl(int nlu, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s) return -1;
  return std::fseek(s.get(), nbyt, SEEK_SET) == 0 ? 0 : 1;
}

int tellfl(int nlu) {
  const Stream s = stream_of(nlu);
  if (!s) return -1;
  const long pos = std::ftell(s.get());
  // A position the result cannot hold is reported as a failure, not cut.
  if (pos < 0 || pos > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(pos);
}

}  // extern "C"
