// pdf.h: the PDF writer. All bytes pass through one writer that counts the
// offset of every object, so the cross-reference table is written from a
// list; content and image streams are deflated when compression is on, on
// worker threads (device/pdfpipe.h); the file goes to disk in large writes
// or into a memory copy that pdfbuf hands out.
//
// The record is the PDF driver's state: made on first use, kept after
// velfin (the memory copy must outlive the plot) and freed with the
// context.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/driver.h"
#include "device/psfont.h"

namespace vk {

struct PlotContext;
class PdfPipeline;

struct PdfBookmark {
  int level;  // 0 CHAP to 4 SUBP
  int page;
  std::string title;
};

// Object kinds of the cross-reference list.
enum PdfKind : std::uint8_t {
  kPdfOther = 0, kPdfContent = 1, kPdfPage = 2, kPdfImage = 3, kPdfForm = 4, kPdfOutline = 5,
  kPdfFont = 10,  // 10 + font index
};

struct PdfState {
  std::FILE* file = nullptr;
  std::int32_t page_first_object = 1;
  std::int32_t page_streams = 0;
  std::int32_t last_stream = 0;
  // Bytes written outside compressed streams. While compressed streams
  // wait for their worker, the file position of later bytes is not known
  // yet: an object's position is its offset plus the sizes of the
  // compressed streams queued before it (object_blocks), resolved when the
  // cross-reference table is written.
  std::int64_t offset = 0;
  std::int64_t written = 0;  // bytes in the file, also the length of the memory copy
  std::int32_t blocks = 0;   // compressed streams queued in this file
  std::vector<std::int64_t> block_lengths;  // their sizes, as they reach the file
  std::int32_t next_object = 3;
  std::int32_t media_width = 0, media_height = 0;
  std::int32_t text_font = -1, text_size = 0;
  std::int32_t fill_red = -1, fill_green = -1, fill_blue = -1;
  std::int32_t stroke_red = 0, stroke_green = 0, stroke_blue = 0;
  std::int32_t image_count = 0, form_count = 0;
  std::int32_t image_width = 0, image_height = 0;
  std::int32_t page_number = 1;
  std::int64_t stream_start = 0;
  std::int32_t image_mask = 0;
  float last_x = 0, last_y = 0;
  float clip_x1 = 0, clip_y1 = 0, clip_x2 = 0, clip_y2 = 0;
  std::vector<std::int64_t> object_offsets;
  std::vector<std::uint8_t> object_kinds;
  std::vector<std::int32_t> object_blocks;
  std::uint8_t font_used[kPsFontCount] = {};
  bool path_open = false;
  bool stream_open = false;
  bool image_stream = false;  // the open stream is an image
  bool fonts_on_page = false;
  bool compressing = false, compress_wanted = false;
  bool text_open = false;
  bool memory_full = false;
  bool to_memory = false;
  bool rotate = false;
  bool clip_active = false;
  bool write_error = false;
  std::int32_t last_op = 3;  // kPdfOpMove or kPdfOpDraw: what the path did last
  std::vector<std::uint8_t> stream_buffer;
  std::size_t stream_limit = 0;  // bytes the compression buffer takes
  std::vector<std::uint8_t> memory_copy;  // size() is the capacity; written the length
  std::vector<std::uint8_t> out_block;    // file bytes gathered into large writes
  // Threads that compress streams: -1 one per processor, 0 none (each
  // stream is compressed where it ends). The file is the same either way.
  std::int32_t deflate_threads = -1;
  std::unique_ptr<PdfPipeline> pipeline;
  bool memory_valid = false;  // a finished PDF waits in memory_copy
  std::vector<PdfBookmark> bookmarks;

  PdfState();
  ~PdfState();
};

// The context's record, made on first use (null when memory is short).
PdfState* qqpdfstate(PlotContext* ctx);
// The record if it has been made, else null.
PdfState* existing_pdf_state(PlotContext* ctx);

// pdfmod bits.
constexpr int kPdfCompress = 1;
constexpr int kPdfMemory = 2;

// Opens the output into the given file (owned from then on) or, with the
// memory bit, into memory: 0, -1 no file, -2 no memory.
int qqpdfopn(PlotContext* ctx, std::FILE* file, int width, int height, int mode, int rotate);
void qqpdfput(PdfState* st, const void* bytes, std::int64_t n);
void qqpdfputs(PdfState* st, const char* text);
void qqpdfnew(PdfState* st, int number, int kind);
// Operations of qqpdfops, x and y in points where they are a position;
// draw and move are the line verb's pen codes.
enum PdfOp : int {
  kPdfOpFinish = 1,               // ends the document (pages, fonts, cross-reference list)
  kPdfOpDraw = kPenDraw,          // a line to (x, y)
  kPdfOpMove = kPenMove,          // the pen to (x, y)
  kPdfOpNextPage = 4,             // ends the page and begins the next
  kPdfOpFill = 5,                 // closes and fills (even-odd) the path drawn so far
  kPdfOpWidth = 6,                // line width x
  kPdfOpJoin = 7,                 // line join x
  kPdfOpCap = 8,                  // line cap x
  kPdfOpMiter = 9,                // miter limit x
  kPdfOpImageBegin = 10,          // an image stream of x by y pixels; its rows follow as bytes
  kPdfOpImageEnd = 11,            // ends it; the content goes on with the graphics state saved
  kPdfOpShift = 12,               // moves the origin to (x, y)
  kPdfOpTurn = 13,                // turns the axes a quarter
  kPdfOpImagePlace = 14,          // draws the image x by y large, restores the state
  kPdfOpImageMask = 15,           // x 1: white pixels of the next image are not painted; x 0: they are
  kPdfOpClipFirst = 16,           // (x, y): first corner of the next clip rectangle
  kPdfOpClipSecond = 17,          // (x, y): its second corner
  kPdfOpClipSet = 18,             // x rounds to 0: clip to the rectangle; else lift the clip
};
// Path and state operations.
void qqpdfops(PlotContext* ctx, float x, float y, int op);
// Lines to each of n points in turn (points), as n calls of qqpdfops with
// kPdfOpDraw.
void qqpdfdraws(PlotContext* ctx, const float* x, const float* y, int n);

// Which colour qqpdfclr sets.
enum PdfPaint : int { kPdfStroke = 0, kPdfFill = 1 };
void qqpdfclr(PlotContext* ctx, int red, int green, int blue, PdfPaint which);
void qqpdfrec(PlotContext* ctx, float x, float y, float width, float height);
// One character: matrix a b c d x y and the horizontal scale; angle in
// degrees; font 0 to 34; size in tenths of a point.
void qqpdftxt(PlotContext* ctx, int code, const float matrix[7], int angle, int font, int size);
void qqpdfraw(PlotContext* ctx, const std::uint8_t* bytes, std::int64_t n);
// pdfmrk's store: 0, or the warning code (131 structure, 53 memory).
int qqpdfmrk(PlotContext* ctx, const char* text, int level);
// Copy of the memory PDF: length (n = 0 measures), -1 overflowed, -2 empty,
// -3 buffer too small.
std::int64_t qqpdfget(PlotContext* ctx, std::uint8_t* buffer, std::int64_t n);
// A whole one-image PDF written to an open file: rgb rows (w x h x 3 bytes,
// top row first); paper in PostScript units (0: the default 3900 x 5600).
// 0, or -2 when memory is short, -1 on a write error.
int qqpdfimg(std::FILE* file, int width, int height, int paper_x, int paper_y, int mode,
             const std::uint8_t* rgb);

// WinAnsi code of the library's codes 127 to 187 (0 outside).
int qqwinansi(int code);

}  // namespace vk
