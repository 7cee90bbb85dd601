// pdf.cpp: the PDF writer: byte sink, objects and cross-reference list,
// content and image streams, path, colour and text operators, fonts, the
// page and outline objects, the memory copy and the one-image file.
#include "device/pdf.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/context.h"
#include "device/driver_state.h"
#include "device/pathemit.h"
#include "device/pdfpipe.h"
#include "platform/platform.h"

namespace vk {

// Turns plotting calls into the text of a PDF file, written to a file or gathered in memory.
// Output goes through qqpdfput, which sends bytes into the buffer of an open compressed stream,
// behind streams still at the workers, or straight to the sink. An open call starts the first
// content stream, drawing calls add operators to it, and the finish operation writes fonts, page,
// outlines, catalog and cross-reference list in that order. The shared PdfState holds the open
// path, text and clip, the object tables and two byte counts: offset leaves out streams packed by
// workers, while written counts what has reached the sink.
extern const DeviceDriver kPdfDriver;

namespace {

// A content stream that would grow past this size is ended and a new one begun, so one page can
// own several streams.
constexpr std::size_t kStreamCapacity = 300000;
constexpr std::size_t kMemoryStep = 512000;
constexpr std::size_t kOutBlock = 1 << 18;          // bytes per write to the file
constexpr std::size_t kPendingBytes = 16u << 20;    // stream bytes waiting for workers
constexpr int kTableStep = 100;

// The library's codes 127 to 187 in WinAnsi (Latin-1) encoding.
constexpr std::uint8_t kWinAnsi[61] = {
    196, 214, 220, 228, 246, 252, 223, 197, 216, 198, 229, 248, 230, 209, 241, 199,  // 127-142
    231, 203, 207, 235, 239, 193, 201, 205, 211, 218, 225, 233, 237, 243, 250, 192,  // 143-158
    200, 204, 210, 217, 224, 232, 236, 242, 249, 194, 202, 206, 212, 219, 226, 234,  // 159-174
    238, 244, 251, 195, 227, 213, 245, 221, 253, 255, 161, 191, 169,                 // 175-187
};

void put(PdfState* st, const OpText& t) { qqpdfput(st, t.data(), t.size()); }

// Content and image streams: each object begins and ends as a pair.
void begin_content(PdfState* st);
void end_content(PdfState* st);
void begin_image(PdfState* st);
void end_image(PdfState* st);

// Errors are kept in write_error instead of being returned, since output happens deep inside
// drawing calls. The block is emptied even after a failed write, so the same bytes are not sent
// twice.
void flush_out(PdfState* st) {
  if (st->out_block.empty()) return;
  if (st->file && std::fwrite(st->out_block.data(), 1, st->out_block.size(), st->file) != st->out_block.size())
    st->write_error = true;
  st->out_block.clear();
}

// Bytes in file order to the file (gathered into large writes) or the
// memory copy.
void sink(PdfState* st, const std::uint8_t* p, std::int64_t n) {
  if (n <= 0) return;
  if (st->to_memory) {
    const std::int64_t need = st->written + n;
    // memory_copy is resized ahead of its content, so its size is a capacity and written is the
    // true length. With 512000 bytes held, 500000 written and 20000 more to come, need is 520000
    // and the copy grows to 1024000. A piece of 2000000 bytes would not fit that step, so the copy
    // grows to need plus one step, 3012000.
    if (!st->memory_full && need > static_cast<std::int64_t>(st->memory_copy.size())) {
      std::size_t grown = st->memory_copy.size() + kMemoryStep;
      if (static_cast<std::int64_t>(grown) < need) grown = static_cast<std::size_t>(need) + kMemoryStep;
      try {
        st->memory_copy.resize(grown);
      } catch (const std::bad_alloc&) {
        // From here on bytes are dropped, but written still advances; qqpdfget sees memory_full
        // and reports the loss instead of handing out a copy with a gap.
        st->memory_full = true;
      }
    }
    if (!st->memory_full) std::memcpy(st->memory_copy.data() + st->written, p, static_cast<std::size_t>(n));
  } else if (st->file) {
    const auto k = static_cast<std::size_t>(n);
    // Gathered bytes must go out before a large piece is written directly, or the file order would
    // change. A piece of kOutBlock bytes or more passes this test whenever anything is gathered,
    // so the direct write below finds the block empty.
    if (st->out_block.size() + k > kOutBlock) flush_out(st);
    if (k >= kOutBlock) {
      if (std::fwrite(p, 1, k, st->file) != k) st->write_error = true;
    } else {
      st->out_block.insert(st->out_block.end(), p, p + k);
    }
  }
  st->written += n;
}

void close_file(PdfState* st) {
  if (!st->file) return;
  flush_out(st);
  // Closing can be the moment a buffered write fails, so its result counts as a write error too.
  if (std::fclose(st->file) != 0) st->write_error = true;
  st->file = nullptr;
}

// Writes the oldest queued stream, once compressed, and the bytes after it.
void write_front(PdfState* st) {
  // The block's compressed bytes come first and its after bytes second, because after holds what
  // was written once the stream had ended. The length is recorded in submission order, which
  // write_document_end relies on to turn offsets into file positions.
  std::unique_ptr<PdfBlock> b = st->pipeline->finish_front();
  if (!b) return;
  st->block_lengths.push_back(static_cast<std::int64_t>(b->output_size));
  if (b->output_size == 0) st->write_error = true;  // no memory to store it
  sink(st, b->output.get(), static_cast<std::int64_t>(b->output_size));
  sink(st, b->after.data(), static_cast<std::int64_t>(b->after.size()));
  st->pipeline->give_back(std::move(b));
}

// Afterwards nothing is pending: later output goes straight to the sink, written is the true file
// position and block_lengths is complete.
void drain(PdfState* st) {
  while (st->pipeline && !st->pipeline->pending.empty()) write_front(st);
}

// Ends a compressed stream: its buffer is deflated, on a worker when there
// are workers, and the object's rest is written.
void end_packed_stream(PdfState* st, bool image) {
  // The pipeline is made at the first compressed stream, so an uncompressed PDF starts no workers.
  // A negative deflate_threads asks qqpdfthreads for the count; a count of 1 or less gives a
  // pipeline without workers, which packs in the calling thread.
  if (!st->pipeline) {
    const int threads = st->deflate_threads < 0 ? qqpdfthreads() : st->deflate_threads;
    st->pipeline.reset(new (std::nothrow) PdfPipeline(threads > 1 ? threads : 0));
  }
  std::unique_ptr<PdfBlock> b = st->pipeline ? st->pipeline->take() : nullptr;
  if (!b) {
    st->write_error = true;
    st->stream_buffer.clear();
    return;
  }
  b->image = image;
  // The swap hands the bytes over without copying them. What stream_buffer gets in return is
  // cleared when the next stream begins.
  b->input.swap(st->stream_buffer);
  PdfPipeline& pipe = *st->pipeline;
  if (!pipe.threaded()) {
    pipe.pack_here(*b);
    if (b->output_size == 0) st->write_error = true;
    // The callers have already cleared stream_open, so these packed bytes take the plain way
    // through qqpdfput instead of landing in stream_buffer again. They are counted in offset and
    // blocks stays as it is, so offsets need no later correction here.
    qqpdfput(st, b->output.get(), static_cast<std::int64_t>(b->output_size));
    pipe.give_back(std::move(b));
    return;
  }
  pipe.submit(std::move(b));
  // Objects begun from now on record this higher count, which says how many packed streams of
  // still unknown size lie before them. The loop below then waits for the oldest streams when too
  // many blocks or bytes are queued, which bounds the memory in use.
  ++st->blocks;
  while (pipe.pending.size() > pipe.max_pending() || pipe.pending_bytes > kPendingBytes) write_front(st);
}

// Colour component: "0 ", "1 " or the fraction with three decimals.
void put_component(OpText& t, int c) {
  // Values outside 0 to 255 are held at the ends. A component of 128 gives 128 / 255 = 0.50196 and
  // is written as "0.502 ".
  if (c <= 0) t.put("0 ");
  else if (c >= 255) t.put("1 ");
  else t.fix(c / 255.0, 3).put(' ');
}

// A content stream takes operators (a PDF is open and no image is written).
bool content_open(const PdfState* st) { return st && st->stream_open && !st->image_stream; }

void end_text(PdfState* st) {
  if (st->text_open) {
    qqpdfputs(st, "ET\n");
    st->text_open = false;
  }
}

// Painting a path ends it in PDF and leaves no current point. Setting last_op back to a move makes
// the next qqpdfdraws begin with a move to last_x, last_y, so the polyline goes on from where it
// stopped.
void stroke_path(PdfState* st) {
  if (st->path_open) {
    qqpdfputs(st, "S\n");
    st->path_open = false;
    st->last_op = kPdfOpMove;
  }
}

// The record of a content stream ready for a colour or a filled shape: the
// open path is stroked and the open text ended. Null when no content stream
// takes operators.
PdfState* paint_target(PlotContext* ctx) {
  // The order matters to the PDF language: colour operators may not stand between the construction
  // of a path and its painting, and a path may not be built inside a text object.
  PdfState* st = existing_pdf_state(ctx);
  if (!content_open(st)) return nullptr;
  stroke_path(st);
  end_text(st);
  return st;
}

// A PDF clip can only be made smaller, so the graphics state is saved with "q" first and the clip
// is lifted later with "Q". Each "Q" written for a clip therefore has to match one call of this
// function. "W n" takes the rectangle as the clip without painting it.
void write_clip(PdfState* st) {
  OpText t;
  t.put("q\n");
  qqpathpt(t, kPdfPath, st->clip_x1, st->clip_y1, true);
  qqpathpt(t, kPdfPath, st->clip_x2, st->clip_y1, false);
  qqpathpt(t, kPdfPath, st->clip_x2, st->clip_y2, false);
  qqpathpt(t, kPdfPath, st->clip_x1, st->clip_y2, false);
  t.put("h W n\n");
  put(st, t);
  st->clip_active = true;
}

void write_stroke_colour(PdfState* st) {
  OpText t;
  put_component(t, st->stroke_red);
  put_component(t, st->stroke_green);
  put_component(t, st->stroke_blue);
  t.put("RG\n");
  put(st, t);
}

// Page object numbers in file order.
std::vector<int> page_objects(const PdfState* st) {
  std::vector<int> pages;
  for (int i = 1; i < st->next_object && i < static_cast<int>(st->object_kinds.size()); ++i)
    if (st->object_kinds[i] == kPdfPage) pages.push_back(i);
  return pages;
}

void write_page(PdfState* st) {
  // Objects from page_first_object up to the next free number belong to this page. The upper bound
  // is taken before the page object is begun, so the page does not scan itself.
  const int first = std::max(1, st->page_first_object);
  const int n = std::min<int>(st->next_object, static_cast<int>(st->object_kinds.size()));
  bool images = false, forms = false;
  std::vector<int> streams;
  for (int i = first; i < n; ++i) {
    const int k = st->object_kinds[i];
    if (k == kPdfImage) images = true;
    if (k == kPdfForm) forms = true;
    if (k == kPdfContent) streams.push_back(i);
  }
  qqpdfnew(st, st->next_object, kPdfPage);
  OpText t;
  t.put("<<\n/Type /Page\n/MediaBox [0 0 ").num(st->media_width).put(' ').num(st->media_height).put("]\n");
  t.put("/Parent 2 0 R\n");
  if (st->rotate) t.put("/Rotate 90\n");
  put(st, t);
  if (st->fonts_on_page) {
    qqpdfputs(st, images ? "/Resources << /ProcSet [/PDF /Text /ImageC]\n" : "/Resources << /ProcSet [/PDF /Text]\n");
    qqpdfputs(st, "/Font <<\n");
    // Fonts are looked up from object 1 because a font object is written once and shared by later
    // pages. Its resource name is its place in the font table plus one, the name qqpdftxt selects.
    for (int i = 1; i < n; ++i) {
      const int k = st->object_kinds[i];
      if (k >= kPdfFont && k < kPdfFont + kPsFontCount) {
        t.clear();
        t.put("/F").num(k - kPdfFont + 1).put(' ').num(i).put(" 0 R\n");
        put(st, t);
      }
    }
    qqpdfputs(st, ">>\n");
  } else {
    qqpdfputs(st, images ? "/Resources << /ProcSet [/PDF /ImageC]\n" : "/Resources << /ProcSet [/PDF]\n");
  }
  if (images || forms) {
    qqpdfputs(st, "/XObject <<\n");
    int image_no = 0, form_no = 0;
    // Numbering runs over the whole document although only this page's objects are listed. With
    // two images on the first page and one on the second, the second page lists /Image3, which
    // matches the image_count used when the image is placed.
    for (int i = 1; i < n; ++i) {
      const int k = st->object_kinds[i];
      if (k == kPdfImage) ++image_no;
      if (k == kPdfForm) ++form_no;
      if (i < first || (k != kPdfImage && k != kPdfForm)) continue;
      t.clear();
      t.put(k == kPdfImage ? "/Image" : "/Form").num(k == kPdfImage ? image_no : form_no).put(' ').num(i).put(" 0 R\n");
      put(st, t);
    }
    qqpdfputs(st, ">>\n");
  }
  qqpdfputs(st, ">>\n");
  t.clear();
  // A split page needs the array form: a reader joins its streams in the listed order and treats
  // them as one, so a path may run on from one stream into the next.
  if (streams.size() == 1) {
    t.put("/Contents ").num(streams[0]).put(" 0 R\n");
    put(st, t);
  } else {
    qqpdfputs(st, "/Contents [\n");
    for (int s : streams) {
      t.clear();
      t.num(s).put(" 0 R\n");
      put(st, t);
    }
    qqpdfputs(st, "]\n");
  }
  qqpdfputs(st, ">>\nendobj\n");
}

void write_fonts(PdfState* st) {
  for (int i = 0; i < kPsFontCount; ++i) {
    // font_used is 0 for a font not used, 1 for one used but not yet written and 2 for one
    // written. This has to run before write_page, whose resource list finds fonts by their object
    // kinds.
    if (st->font_used[i] != 1) continue;
    qqpdfnew(st, st->next_object, kPdfFont + i);
    OpText t;
    t.put("<< /Type /Font\n/Subtype /Type1\n/BaseFont /").put(kPsFonts[i].name).put("\n");
    // Without an /Encoding entry these two fonts keep the encoding built into them.
    if (i != 17 && i != 34) t.put("/Encoding /WinAnsiEncoding\n");
    t.put(">>\nendobj\n");
    put(st, t);
    st->font_used[i] = 2;
  }
}

// Outline tree of the bookmarks; returns the root's object number.
int write_outlines(PdfState* st) {
  // Object numbers are fixed in advance, the root first and bookmark i at root + 1 + i, so entries
  // can refer to ones not yet written. The list must not be empty and must begin at level 0, as
  // qqpdfmrk ensures. For levels 0, 1, 1, 0 and root 20 the items are 21 to 24, and the root has
  // /First 21 and /Last 24.
  const int root = st->next_object;
  const int n = static_cast<int>(st->bookmarks.size());
  const auto& b = st->bookmarks;
  auto obj = [&](int i) { return root + 1 + i; };
  std::vector<int> parent(n, -1);
  // The parent is the nearest earlier bookmark with a lower level; -1 stands for the root. Levels
  // 0, 1, 1, 0 give parents -1, 0, 0, -1.
  for (int i = 0; i < n; ++i)
    for (int j = i - 1; j >= 0; --j)
      if (b[j].level < b[i].level) {
        parent[i] = j;
        break;
      }
  int last_top = 0;
  for (int i = 0; i < n; ++i)
    if (parent[i] < 0) last_top = i;
  const std::vector<int> pages = page_objects(st);

  qqpdfnew(st, root, kPdfOutline);
  OpText t;
  t.put("<< /Type /Outlines\n   /First ").num(root + 1).put(" 0 R\n   /Last ").num(obj(last_top));
  t.put(" 0 R\n   /Count ").num(n).put("\n>>\nendobj\n");
  put(st, t);

  for (int i = 0; i < n; ++i) {
    qqpdfnew(st, obj(i), kPdfOutline);
    std::string line = "<< /Title (";
    qqescstr(line, b[i].title.data(), static_cast<int>(b[i].title.size()));
    line += ")\n";
    // Passing the line as a terminated string is possible because qqescstr writes control bytes, a
    // zero byte included, as octal escapes.
    qqpdfputs(st, line.c_str());
    t.clear();
    t.put("   /Parent ").num(parent[i] < 0 ? root : obj(parent[i])).put(" 0 R\n");
    put(st, t);
    // The search for a neighbour stops at the first lower level, since that bookmark begins or
    // ends the group of siblings. Deeper levels on the way are passed over.
    for (int j = i - 1; j >= 0 && b[j].level >= b[i].level; --j)
      if (b[j].level == b[i].level) {
        t.clear();
        t.put("   /Prev ").num(obj(j)).put(" 0 R\n");
        put(st, t);
        break;
      }
    for (int j = i + 1; j < n && b[j].level >= b[i].level; ++j)
      if (b[j].level == b[i].level) {
        t.clear();
        t.put("   /Next ").num(obj(j)).put(" 0 R\n");
        put(st, t);
        break;
      }
    // The count takes in descendants of every depth, because a positive /Count describes an open
    // entry with all visible lines below it. For levels 0, 1, 2, 1 the first entry has count 3,
    // while its last child is the fourth bookmark.
    int count = 0, last_child = -1;
    for (int j = i + 1; j < n && b[j].level > b[i].level; ++j) {
      ++count;
      if (parent[j] == i) last_child = j;
    }
    if (count > 0) {
      t.clear();
      t.put("   /First ").num(obj(i + 1)).put(" 0 R\n   /Last ").num(obj(last_child));
      t.put(" 0 R\n   /Count ").num(count).put("\n");
      put(st, t);
    }
    // A bookmark whose page number has no page object is kept as an entry without a destination.
    if (b[i].page >= 1 && b[i].page <= static_cast<int>(pages.size())) {
      t.clear();
      t.put("   /Dest [").num(pages[b[i].page - 1]).put(" 0 R /XYZ 0 ").num(st->media_height).put(" 0]\n");
      put(st, t);
    }
    qqpdfputs(st, ">>\nendobj\n");
  }
  return root;
}

void write_document_end(PdfState* st) {
  // The queue is emptied first because the cross-reference list needs the size of each packed
  // stream.
  drain(st);
  const std::vector<int> pages = page_objects(st);
  // Numbers 1 and 2 were held back for the catalog and the page tree. Pages name object 2 as their
  // parent long before it exists, and its list of pages can only be written now.
  qqpdfnew(st, 2, kPdfOther);
  qqpdfputs(st, "<< /Type /Pages /Kids [\n");
  OpText t;
  for (int p : pages) {
    t.clear();
    t.num(p).put(" 0 R\n");
    put(st, t);
  }
  t.clear();
  t.put("] /Count ").num(static_cast<std::int64_t>(pages.size())).put("\n>>\nendobj\n");
  put(st, t);

  const int outlines = st->bookmarks.empty() ? 0 : write_outlines(st);

  qqpdfnew(st, 1, kPdfOther);
  qqpdfputs(st, "<< /Type /Catalog /Pages 2 0 R\n");
  if (outlines) {
    t.clear();
    t.put("   /Outlines ").num(outlines).put(" 0 R\n   /PageMode /UseOutlines\n");
    put(st, t);
  }
  qqpdfputs(st, ">>\nendobj\n");

  const int info = st->next_object;
  qqpdfnew(st, info, kPdfOther);
  const platform::LocalTime now = platform::local_time();
  t.clear();
  t.put("<< /CreationDate (D:").zero(now.year, 4).zero(now.month, 2).zero(now.day, 2);
  t.zero(now.hour, 2).zero(now.minute, 2).zero(now.second, 2).put(")\n");
  t.put("/Producer (VELKOR 10.5)\n>>\nendobj\n");
  put(st, t);

  // File positions: the sizes of the compressed streams before each object
  // are known now.
  std::vector<std::int64_t> before(st->block_lengths.size() + 1, 0);
  for (std::size_t i = 0; i < st->block_lengths.size(); ++i) before[i + 1] = before[i] + st->block_lengths[i];
  // The list starts at the bytes already written, not at offset, which lacks the streams packed by
  // workers. The position must be taken before the first line of the list goes out.
  const std::int64_t xref = st->written;
  const int count = st->next_object;
  t.clear();
  t.put("xref\n0 ").num(count).put("\n0000000000 65535 f \n");
  put(st, t);
  for (int i = 1; i < count; ++i) {
    t.clear();
    // An object's file position is its offset plus the sizes of the packed streams before it. With
    // streams of 1000 and 300 bytes, an object at offset 500 with block count 2 stands at 1800.
    // The entry is ten digits and ten further characters, the fixed 20 bytes the format demands.
    const auto k = static_cast<std::size_t>(std::clamp<std::int32_t>(st->object_blocks[i], 0, st->blocks));
    t.zero(st->object_offsets[i] + (k < before.size() ? before[k] : before.back()), 10).put(" 00000 n \n");
    put(st, t);
  }
  t.clear();
  t.put("trailer\n<< /Size ").num(count).put(" /Root 1 0 R /Info ").num(info).put(" 0 R\n>>\nstartxref\n");
  t.num(xref).put("\n%%EOF\n");
  put(st, t);
}

// Values of an open: everything but the memory copy and the other writers.
void reset_for_open(PdfState* st, int mode, int width, int height, bool rotate) {
  // The handle is dropped without being closed, so a file of the record has to be closed before
  // this call.
  st->file = nullptr;
  st->page_first_object = 1;
  st->page_streams = 0;
  st->last_stream = 0;
  st->offset = 0;
  st->written = 0;
  st->blocks = 0;
  st->block_lengths.clear();
  st->pipeline.reset();
  st->out_block.clear();
  // Objects 1 and 2 are reserved for the catalog and the page tree, so the first content stream
  // becomes object 3.
  st->next_object = 3;
  st->media_width = width;
  st->media_height = height;
  st->text_font = -1;
  st->text_size = 0;
  st->fill_red = st->fill_green = st->fill_blue = -1;
  st->stroke_red = st->stroke_green = st->stroke_blue = 0;
  st->image_count = st->form_count = 0;
  st->image_width = st->image_height = 0;
  st->page_number = 1;
  st->stream_start = 0;
  st->image_mask = 0;
  st->last_x = st->last_y = 0;
  st->clip_x1 = st->clip_y1 = st->clip_x2 = st->clip_y2 = 0;
  // Tables that are not empty also serve as the mark of an open PDF; the finish operation clears
  // them, after which drawing calls return at once.
  st->object_offsets.assign(kTableStep, 0);
  st->object_kinds.assign(kTableStep, 0);
  st->object_blocks.assign(kTableStep, 0);
  std::memset(st->font_used, 0, sizeof st->font_used);
  st->path_open = st->stream_open = st->image_stream = st->fonts_on_page = false;
  st->compressing = false;
  st->compress_wanted = (mode & kPdfCompress) != 0;
  st->text_open = false;
  st->memory_full = false;
  st->to_memory = (mode & kPdfMemory) != 0;
  st->rotate = rotate;
  st->clip_active = false;
  st->write_error = false;
  st->last_op = kPdfOpMove;
  st->stream_buffer.clear();
  st->bookmarks.clear();
}

}  // namespace

PdfState::PdfState() = default;
// Also closes the file of a PDF that was never finished.
PdfState::~PdfState() { close_file(this); }

int qqwinansi(int code) { return code >= 127 && code <= 187 ? kWinAnsi[code - 127] : 0; }

PdfState* qqpdfstate(PlotContext* ctx) { return driver_state<PdfState>(ctx, kPdfDriver); }

// Unlike qqpdfstate, which qqpdfopn uses to obtain a record, this may give null; the drawing calls
// then do nothing.
PdfState* existing_pdf_state(PlotContext* ctx) { return existing_driver_state<PdfState>(ctx, kPdfDriver); }

void qqpdfput(PdfState* st, const void* bytes, std::int64_t n) {
  if (n <= 0) return;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (st->stream_open && st->compressing) {
    const std::size_t fill = st->stream_buffer.size();
    // With 299990 bytes in a content buffer and 30 to come, the stream is ended and the 30 bytes
    // open the next one. A piece that is too long for an empty buffer is taken whole, since
    // splitting could cut an operator in two.
    if (fill + static_cast<std::size_t>(n) > st->stream_limit) {
      if (st->image_stream) {
        // An image takes exactly its pixels; more are not part of it.
        n = static_cast<std::int64_t>(st->stream_limit - fill);
        if (n <= 0) return;
      } else if (fill > 0) {
        end_content(st);
        begin_content(st);
        // The new stream can turn out uncompressed when its buffer could not be reserved. The
        // second call then takes the plain way below, where the bytes are counted in offset.
        if (!st->compressing) {
          qqpdfput(st, p, n);
          return;
        }
      }
    }
    try {
      st->stream_buffer.insert(st->stream_buffer.end(), p, p + n);
    } catch (const std::bad_alloc&) {
      st->write_error = true;
    }
    return;
  }
  if (st->pipeline && !st->pipeline->pending.empty()) {
    // Behind a stream still being compressed.
    std::vector<std::uint8_t>& after = st->pipeline->pending.back()->after;
    try {
      after.insert(after.end(), p, p + n);
    } catch (const std::bad_alloc&) {
      st->write_error = true;
    }
  } else {
    sink(st, p, n);
  }
  st->offset += n;
}

void qqpdfputs(PdfState* st, const char* text) { qqpdfput(st, text, static_cast<std::int64_t>(std::strlen(text))); }

void qqpdfnew(PdfState* st, int number, int kind) {
  if (number < 1) return;
  if (number >= static_cast<int>(st->object_offsets.size())) {
    // The three tables grow together in steps of 100 and stay indexable by number: object 100
    // makes them 200 long, object 250 makes them 300.
    const std::size_t size = (static_cast<std::size_t>(number) / kTableStep + 1) * kTableStep;
    st->object_offsets.resize(size, 0);
    st->object_kinds.resize(size, 0);
    st->object_blocks.resize(size, 0);
  }
  // The position is taken before "n 0 obj" is written, since the cross-reference entry must point
  // at that line. The current block count is kept beside it for the later correction.
  st->object_offsets[number] = st->offset;
  st->object_kinds[number] = static_cast<std::uint8_t>(kind);
  st->object_blocks[number] = st->blocks;
  if (number >= st->next_object) st->next_object = number + 1;
  if (kind == kPdfContent) {
    ++st->page_streams;
    st->last_stream = number;
  }
  OpText t;
  t.num(number).put(" 0 obj\n");
  put(st, t);
}

namespace {

void begin_content(PdfState* st) {
  st->compressing = false;
  st->image_stream = false;
  st->stream_buffer.clear();
  if (st->compress_wanted) {
    // Failure to reserve the buffer is not an error: compressing stays false and the stream is
    // written plain.
    try {
      st->stream_buffer.reserve(kStreamCapacity);
      st->stream_limit = kStreamCapacity;
      st->compressing = true;
    } catch (const std::bad_alloc&) {
    }
  }
  qqpdfnew(st, st->next_object, kPdfContent);
  if (!st->compressing) {
    OpText t;
    // The length is not known yet, so it is given as a reference to the next object. If the stream
    // is object 3, its length is object 4, which end_content writes; no other object may be begun
    // in between.
    t.put("<< /Length ").num(st->next_object).put(" 0 R >>\nstream\n");
    put(st, t);
  }
  st->stream_start = st->offset;
  // Set last, so that the object header above goes to the file and not into the stream's own
  // buffer.
  st->stream_open = true;
}

void end_content(PdfState* st) {
  if (!st->stream_open) return;
  st->stream_open = false;
  if (st->compressing) {
    end_packed_stream(st, false);
  } else {
    // Measured before "endstream" is written, which would otherwise be counted as content.
    const std::int64_t length = st->offset - st->stream_start;
    qqpdfputs(st, "endstream\nendobj\n");
    qqpdfnew(st, st->next_object, kPdfOther);
    OpText t;
    t.num(length).put("\nendobj\n");
    put(st, t);
  }
}

// Three bytes per pixel. The width is widened first so that the product is formed in 64 bits:
// 40000 by 40000 pixels need 4800000000 bytes, more than an int holds.
std::int64_t image_size(const PdfState* st) { return static_cast<std::int64_t>(st->image_width) * st->image_height * 3; }

void begin_image(PdfState* st) {
  const std::int64_t size = image_size(st);
  st->compressing = false;
  st->stream_buffer.clear();
  if (st->compress_wanted) {
    try {
      st->stream_buffer.reserve(static_cast<std::size_t>(size));
      st->stream_limit = static_cast<std::size_t>(size);
      st->compressing = true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  qqpdfnew(st, st->next_object, kPdfImage);
  ++st->image_count;
  OpText t;
  t.put("<< /Type /XObject /Subtype /Image\n   /ColorSpace /DeviceRGB\n");
  // The mask gives a lowest and highest value for each of the three components, so pure white
  // pixels are left unpainted.
  if (st->image_mask) t.put("   /Mask [255 255 255 255 255 255]\n");
  t.put("   /Width ").num(st->image_width).put(" /Height ").num(st->image_height).put(" /BitsPerComponent 8\n");
  // A plain image states its length now, as it follows from the pixel size. For a compressed one
  // the dictionary stays open, and its remainder comes with the packed block.
  if (!st->compressing) t.put("   /Length ").num(size).put("\n>>\nstream\n");
  put(st, t);
  st->stream_start = st->offset;
  st->stream_open = true;
  st->image_stream = true;
}

void end_image(PdfState* st) {
  if (!st->stream_open) return;
  const std::int64_t size = image_size(st);
  // Rows that did not come are written as black, so that the stream
  // has the length its dictionary states.
  if (st->compressing) {
    if (static_cast<std::int64_t>(st->stream_buffer.size()) < size) st->stream_buffer.resize(static_cast<std::size_t>(size), 0);
  } else {
    static const std::uint8_t zeros[4096] = {};
    for (std::int64_t have = st->offset - st->stream_start; have < size;) {
      const std::int64_t k = std::min<std::int64_t>(size - have, sizeof zeros);
      qqpdfput(st, zeros, k);
      have += k;
    }
  }
  // Cleared after the padding, which still belongs to the stream, and before the end of the
  // object, which does not.
  st->stream_open = false;
  st->image_stream = false;
  if (st->compressing) {
    end_packed_stream(st, true);
    // An image buffer can be far larger than a content buffer, so its memory is released rather
    // than kept.
    st->stream_buffer.clear();
    st->stream_buffer.shrink_to_fit();
  } else {
    qqpdfputs(st, "endstream\nendobj\n");
  }
}

}  // namespace

int qqpdfopn(PlotContext* ctx, std::FILE* file, int width, int height, int mode, int rotate) {
  PdfState* st = qqpdfstate(ctx);
  if (!st) {
    if (file) std::fclose(file);
    return -2;
  }
  // A file left open by an earlier PDF is closed here, before the reset below forgets its handle.
  close_file(st);
  reset_for_open(st, mode, width, height, rotate != 0);
  st->memory_valid = false;
  if (st->to_memory) {
    st->memory_copy.clear();
    st->memory_copy.shrink_to_fit();
    try {
      st->memory_copy.resize(kMemoryStep);
    } catch (const std::bad_alloc&) {
      return -2;
    }
    if (file) std::fclose(file);
  } else {
    st->file = file;
    if (!st->file) return -1;
    try {
      st->out_block.reserve(kOutBlock);
    } catch (const std::bad_alloc&) {
    }
  }
  qqpdfputs(st, "%PDF-1.3\n");
  begin_content(st);
  qqpdfputs(st, "0.709 w\n2 J\n2 j\n");
  return 0;
}

void qqpdfops(PlotContext* ctx, float x, float y, int op) {
  PdfState* st = existing_pdf_state(ctx);
  if (!st || st->object_kinds.empty()) return;  // no PDF open
  // While an image stream is open only its end and the close apply.
  if (st->image_stream && op != kPdfOpImageEnd && op != kPdfOpFinish) return;
  // Finishing inside an image pads and closes it first. No stream is open after that, so the later
  // end_content returns without writing.
  if (op == kPdfOpFinish && st->image_stream) end_image(st);
  end_text(st);
  // Drawing and filling work on the open path and must leave it as it is; other operations end it
  // with a stroke.
  if (op != kPdfOpDraw && op != kPdfOpFill) stroke_path(st);
  OpText t;
  switch (op) {
    case kPdfOpFinish:
      if (st->clip_active) qqpdfputs(st, "Q\n");
      st->clip_active = false;
      end_content(st);
      write_fonts(st);
      write_page(st);
      write_document_end(st);
      close_file(st);
      st->pipeline.reset();
      st->out_block.clear();
      st->out_block.shrink_to_fit();
      st->memory_valid = st->to_memory;
      st->bookmarks.clear();
      st->object_offsets.clear();
      st->object_kinds.clear();
      st->stream_buffer.clear();
      st->stream_buffer.shrink_to_fit();
      return;
    case kPdfOpDraw:
      qqpdfdraws(ctx, &x, &y, 1);
      return;
    // Nothing is written for a move. The point is held until a draw needs it, so several moves in
    // a row leave no trace in the file.
    case kPdfOpMove:
      st->last_x = x;
      st->last_y = y;
      st->last_op = kPdfOpMove;
      return;
    case kPdfOpNextPage:
      // A clip of this page ends with it and is set again on the next.
      if (st->clip_active) qqpdfputs(st, "Q\n");
      end_content(st);
      // Fonts come before the page so that it can list them, and page_first_object moves on only
      // after write_page has used it.
      write_fonts(st);
      write_page(st);
      ++st->page_number;
      st->page_streams = 0;
      st->page_first_object = st->next_object;
      begin_content(st);
      if (st->clip_active) write_clip(st);
      return;
    case kPdfOpFill:
      qqpdfputs(st, "h\nf*\n");
      return;
    case kPdfOpWidth:
      t.fix(x, 3).put(" w\n");
      break;
    case kPdfOpJoin:
      t.num(static_cast<std::int64_t>(x + 0.5f)).put(" j\n");
      break;
    case kPdfOpCap:
      t.num(static_cast<std::int64_t>(x + 0.5f)).put(" J\n");
      break;
    case kPdfOpMiter:
      t.fix(x, 3).put(" M\n");
      break;
    case kPdfOpImageBegin:
      if (st->clip_active) qqpdfputs(st, "Q\n");
      st->clip_active = false;
      // An image is an object of its own and cannot lie inside a content stream, so the stream is
      // ended here and a new one is begun at the image's end.
      end_content(st);
      st->image_width = x > 0 ? static_cast<int>(x) : 0;
      st->image_height = y > 0 ? static_cast<int>(y) : 0;
      begin_image(st);
      return;
    case kPdfOpImageEnd:
      end_image(st);
      begin_content(st);
      // This saved state is restored by the "Q" of the place operation, which undoes shifts, turns
      // and the scaling made for the image.
      qqpdfputs(st, "q\n");
      return;
    case kPdfOpShift:
      t.put("1 0 0 1 ").fix(x, 2).put(' ').fix(y, 2).put(" cm\n");
      break;
    case kPdfOpTurn:
      t.put("0 1 -1 0 0 0 cm\n");
      break;
    case kPdfOpImagePlace:
      t.fix(x, 2).put(" 0 0 ").fix(y, 2).put(" 0 0 cm\n/Image").num(st->image_count).put(" Do\nQ\n");
      break;
    case kPdfOpImageMask:
      st->image_mask = static_cast<int>(x + 0.5f);
      return;
    case kPdfOpClipFirst:
      st->clip_x1 = x;
      st->clip_y1 = y;
      return;
    case kPdfOpClipSecond:
      st->clip_x2 = x;
      st->clip_y2 = y;
      return;
    case kPdfOpClipSet:
      if (static_cast<int>(x + 0.5f) != 0) {
        if (st->clip_active) qqpdfputs(st, "Q\n");
        st->clip_active = false;
      } else {
        if (st->clip_active) {
          // Restoring the state also brings back the stroke colour from before the old clip, so
          // the current one is written again before the new clip saves it.
          qqpdfputs(st, "Q\n");
          write_stroke_colour(st);
        }
        write_clip(st);
      }
      return;
    default:
      return;
  }
  put(st, t);
}

void qqpdfdraws(PlotContext* ctx, const float* x, const float* y, int n) {
  PdfState* st = existing_pdf_state(ctx);
  if (!st || st->object_kinds.empty() || st->image_stream) return;
  end_text(st);
  // The operators of several points go to the stream in one piece; a
  // compressed stream still ends before the first point that does not fit,
  // as it would point by point.
  constexpr int kGather = 180;
  auto fits = [st](int k) {
    // Tells whether k more bytes stay within the current stream. An uncompressed stream has no
    // limit.
    return !(st->stream_open && st->compressing) || st->stream_buffer.size() + static_cast<std::size_t>(k) <= st->stream_limit;
  };
  OpText gathered, t;
  for (int i = 0; i < n; ++i) {
    const bool same = x[i] == st->last_x && y[i] == st->last_y;
    // A repeated point adds nothing to a path already being drawn, but right after a move it has
    // to leave a dot. A move and a draw both at 10, 10 become a line from 9.65 to 10.35.
    if (same && st->last_op == kPdfOpDraw) continue;
    // A line of no length is drawn as a short horizontal one.
    const float widen = same ? 0.354f : 0.0f;
    t.clear();
    if (st->last_op == kPdfOpMove) qqpathpt(t, kPdfPath, st->last_x - widen, st->last_y, true);
    qqpathpt(t, kPdfPath, x[i] + widen, y[i], false);
    st->last_x = x[i];
    st->last_y = y[i];
    st->path_open = true;
    st->last_op = kPdfOpDraw;
    // The gathered operators go out first, to keep their order. If the point still does not fit
    // the stream, it is passed on alone and qqpdfput starts a new stream with it.
    if (gathered.size() + t.size() > kGather || !fits(gathered.size() + t.size())) {
      put(st, gathered);
      gathered.clear();
      if (!fits(t.size())) {
        put(st, t);
        continue;
      }
    }
    gathered.put(t.data(), t.size());
  }
  put(st, gathered);
}

void qqpdfclr(PlotContext* ctx, int red, int green, int blue, PdfPaint which) {
  PdfState* st = paint_target(ctx);
  if (!st) return;
  if (which == kPdfFill) {
    st->fill_red = red, st->fill_green = green, st->fill_blue = blue;
  } else {
    st->stroke_red = red, st->stroke_green = green, st->stroke_blue = blue;
  }
  OpText t;
  put_component(t, red);
  put_component(t, green);
  put_component(t, blue);
  t.put(which == kPdfFill ? "rg\n" : "RG\n");
  put(st, t);
}

void qqpdfrec(PlotContext* ctx, float x, float y, float width, float height) {
  PdfState* st = paint_target(ctx);
  if (!st) return;
  // A side of almost no length would hardly show, so it is widened about its position: width 0 at
  // x 100 is written as x 99.65 and width 0.71.
  if (width > -0.01f && width < 0.01f) {
    width = 0.708f;
    x -= 0.354f;
  }
  if (height > -0.01f && height < 0.01f) {
    height = 0.708f;
    y -= 0.354f;
  }
  OpText t;
  t.fix(x, 2).put(' ').fix(y, 2).put(' ').fix(width, 2).put(' ').fix(height, 2).put(" re\nf\n");
  put(st, t);
}

void qqpdftxt(PlotContext* ctx, int code, const float m[7], int angle, int font, int size) {
  PdfState* st = existing_pdf_state(ctx);
  if (!content_open(st)) return;
  if (font < 0 || font >= kPsFontCount) font = 0;
  stroke_path(st);
  // Font and size are written only where a text object begins, so a change of either has to end
  // the open one.
  if (st->text_open && (st->text_font != font || st->text_size != size)) end_text(st);
  // A font already written has the value 2 and must keep it, or write_fonts would write it a
  // second time.
  if (!st->font_used[font]) st->font_used[font] = 1;
  st->fonts_on_page = true;
  OpText t;
  if (!st->text_open) {
    // The size comes in tenths: 125 is written as 12.5.
    t.put("BT\n/F").num(font + 1).put(' ').fix(size / 10.0, 1).put(" Tf\n");
    t.num(static_cast<std::int64_t>(100.0f * m[6])).put(" Tz\n");
    st->text_open = true;
    st->text_font = font;
    st->text_size = size;
  }
  if (angle == 0) t.put("1 0 0 1 ");
  else if (angle == 90) t.put("0 1 -1 0 ");
  else t.fix(m[0], 2).put(' ').fix(m[1], 2).put(' ').fix(m[2], 2).put(' ').fix(m[3], 2).put(' ');
  // "Tm" replaces the text matrix rather than adding to it, so each character is placed on its
  // own, whatever the width of the one before.
  t.fix(m[4], 2).put(' ').fix(m[5], 2).put(" Tm\n(");
  int byte = code;
  // Codes 127 to 187 go through the table; higher codes and control codes become a space.
  if (code >= 127) byte = code <= 187 ? kWinAnsi[code - 127] : ' ';
  if (byte < 32) byte = ' ';
  qqescchr(t, static_cast<unsigned char>(byte));
  t.put(") Tj\n");
  put(st, t);
}

void qqpdfraw(PlotContext* ctx, const std::uint8_t* bytes, std::int64_t n) {
  PdfState* st = existing_pdf_state(ctx);
  if (!st || !st->stream_open || !st->image_stream) return;
  // Only the pixels the image dictionary announced are taken.
  const std::int64_t size = static_cast<std::int64_t>(st->image_width) * st->image_height * 3;
  // A compressed image is counted by its buffer and a plain one by the offset since its start. For
  // 300 bytes in total with 290 present, a call with 30 is cut to 10; at zero qqpdfput writes
  // nothing.
  const std::int64_t have = st->compressing ? static_cast<std::int64_t>(st->stream_buffer.size()) : st->offset - st->stream_start;
  if (n > size - have) n = size - have;
  qqpdfput(st, bytes, n);
}

int qqpdfmrk(PlotContext* ctx, const char* text, int level) {
  PdfState* st = existing_pdf_state(ctx);
  if (!st || st->object_kinds.empty() || level < 0 || level > 4) return 0;
  bool seen[5] = {};
  for (const PdfBookmark& b : st->bookmarks) seen[b.level] = true;
  if (st->bookmarks.empty() && level != 0) return 131;
  // Each lower level must have occurred somewhere before: levels 0, 1, 2 are accepted, while 0
  // followed by 2 gives 131. This keeps the outline's first entry at level 0.
  for (int k = 0; k < level; ++k)
    if (!seen[k]) return 131;
  try {
    st->bookmarks.push_back({level, st->page_number, text ? text : ""});
  } catch (const std::bad_alloc&) {
    return 53;
  }
  return 0;
}

std::int64_t qqpdfget(PlotContext* ctx, std::uint8_t* buffer, std::int64_t n) {
  PdfState* st = existing_pdf_state(ctx);
  const bool have = st && st->memory_valid && st->written > 0;
  // A length of 0 asks for the size and leaves the copy in place. Otherwise the results are -1
  // when memory ran out while writing, -2 when there is no finished copy and -3 when the buffer is
  // too small; after -3 the call can be repeated.
  if (n == 0) return have ? st->written : 0;
  if (st && st->memory_valid && st->memory_full) return -1;
  if (!have) return -2;
  if (n < st->written) return -3;
  std::memcpy(buffer, st->memory_copy.data(), static_cast<std::size_t>(st->written));
  const std::int64_t length = st->written;
  // The copy can be fetched once; its memory is released and a further call finds nothing.
  st->memory_copy.clear();
  st->memory_copy.shrink_to_fit();
  st->memory_valid = false;
  st->offset = 0;
  st->written = 0;
  return length;
}

int qqpdfimg(std::FILE* file, int width, int height, int paper_x, int paper_y, int mode,
             const std::uint8_t* rgb) {
  constexpr double k = 0.1417322835;
  PdfState state;
  PdfState* st = &state;
  // Without a paper size the page is 3900 by 5600 before scaling, which gives a media box of 553
  // by 794.
  const double a = paper_x > 0 ? paper_x * 2.0 : 3900.0;
  const double b = paper_y > 0 ? paper_y * 2.0 : 5600.0;
  const bool turned = width > height;
  reset_for_open(st, mode & kPdfCompress, static_cast<int>(a * k + 0.5), static_cast<int>(b * k + 0.5), turned);
  st->file = file;
  qqpdfputs(st, "%PDF-1.3\n");
  begin_content(st);
  qqpdfputs(st, "0.709 w\n2 J\n2 j\n");
  end_content(st);
  st->image_width = width > 0 ? width : 0;
  st->image_height = height > 0 ? height : 0;
  begin_image(st);
  // An image that cannot be buffered for compression ends the call here with -2 instead of being
  // written plain.
  if (st->compress_wanted && !st->compressing) {
    st->file = nullptr;
    return -2;
  }
  qqpdfput(st, rgb, static_cast<std::int64_t>(st->image_width) * st->image_height * 3);
  end_image(st);
  begin_content(st);
  const double p = turned ? b : a, q = turned ? a : b;
  // The smaller ratio keeps the whole image on the page with its proportions. An image of 800 by
  // 400 on the default paper is turned, so p is 5600 and q 3900; the ratios are 7 and 9.75, f is 7
  // and the image measures 793.70 by 396.85.
  const double f = (width > 0 && height > 0) ? std::min(p / width, q / height) : 0.0;
  OpText t;
  t.put("q\n1 0 0 1 ").fix(turned ? a * k : 0.0, 2).put(" 0.00 cm\n");
  if (turned) t.put("0 1 -1 0 0 0 cm\n");
  t.fix(f * width * k, 2).put(" 0 0 ").fix(f * height * k, 2).put(" 0 0 cm\n/Image1 Do\nQ\n");
  put(st, t);
  end_content(st);
  write_page(st);
  write_document_end(st);
  // Gathered bytes have to leave before the handle is dropped, and before write_error is read, as
  // this write can fail too. Without the reset of file, the destructor of the local state would
  // close the caller's file.
  flush_out(st);
  const bool failed = st->write_error;
  st->file = nullptr;  // the caller closes its file
  return failed ? -1 : 0;
}

}  // namespace vk
