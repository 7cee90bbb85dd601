// binfile.cpp: unformatted file access through 100 process-wide handles
// (openfl, closfl, readfl, writfl, skipfl, posifl, tellfl).
//
// The table belongs to the process, not to a plot context. A mutex of its
// own guards the slots; it is held only while a slot is looked up or
// changed, never during a read or write, so a read that blocks stalls no
// other thread. Each slot holds its stream through a shared pointer: a
// closfl while another thread still reads frees the slot at once and the
// stream closes when that read is done.
//
// Files opened for writing are unbuffered: each writfl is one write, so
// that its count tells what reached the file, and a full device shows at
// the call that meets it rather than at a later one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The stream of a handle; closed by closfl, or by the last user when
// closfl came while another thread still used it.
struct OpenFile {
  std::FILE* f;
  bool writing;
  OpenFile(std::FILE* file, bool for_writing) : f(file), writing(for_writing) {}
  ~OpenFile() {
    if (f) std::fclose(f);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

using Stream = std::shared_ptr<OpenFile>;

struct HandleTable {
  std::mutex mutex;
  Stream slot[kHandles];
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

bool bad_handle(int handle) { return handle < 0 || handle >= kHandles; }

// Opens the file in mode 0 (read), 1 (write) or 2 (append); a folder is no
// file and is refused.
std::FILE* open_file(const char* name, int mode) {
  // Reading takes only a regular file; writing and appending make or extend one.
  if (mode == 0) return platform::open_regular(name, "rb");
  const int fd = ::open(name, O_WRONLY | O_CREAT | (mode == 1 ? O_TRUNC : O_APPEND) | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, mode == 1 ? "wb" : "ab");
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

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
  std::FILE* f = open_file(cfil, nmode);
  if (!f) return 1;
  Stream s = std::make_shared<OpenFile>(f, nmode != 0);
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
  if (!s) return 0;
  // Outside the lock. A file written with a failed write, or whose close
  // fails, is not complete: 1. While another thread still uses the stream,
  // its last user closes it.
  bool failed = s->writing && std::ferror(s->f) != 0;
  if (s.use_count() == 1) {
    failed = std::fclose(s->f) != 0 || failed;
    s->f = nullptr;
  } else if (std::fflush(s->f) != 0) {
    failed = true;
  }
  return failed ? 1 : 0;
}

int readfl(int nlu, void* cbuf, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s || nbyt < 0 || (nbyt > 0 && !cbuf)) return -1;
  return static_cast<int>(std::fread(cbuf, 1, static_cast<std::size_t>(nbyt), s->f));
}

int writfl(int nlu, const void* cbuf, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s || nbyt < 0 || (nbyt > 0 && !cbuf)) return -1;
  return static_cast<int>(std::fwrite(cbuf, 1, static_cast<std::size_t>(nbyt), s->f));
}

int skipfl(int nlu, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s) return -1;
  return std::fseek(s->f, nbyt, SEEK_CUR) == 0 ? 0 : 1;
}

int posifl(int nlu, int nbyt) {
  const Stream s = stream_of(nlu);
  if (!s) return -1;
  return std::fseek(s->f, nbyt, SEEK_SET) == 0 ? 0 : 1;
}

int tellfl(int nlu) {
  const Stream s = stream_of(nlu);
  if (!s) return -1;
  const long pos = std::ftell(s->f);
  // A position the result cannot hold is reported as a failure, not cut.
  if (pos < 0 || pos > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(pos);
}

}  // extern "C"
