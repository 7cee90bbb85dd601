// filetype.h: the type of a file to include or to ask about, found from its
// first bytes, with the picture size where the format gives one.
#pragma once

namespace vk {

struct PlotContext;

// Type codes of qqftype.
enum FileType : int {
  kFileMissing = -1,   // cannot be opened
  kFileShort = 0,      // shorter than two bytes: nothing to tell it by
  kFileGksvel = 1,     // any other text
  kFileCgm = 2,
  kFileBmp = 3,
  kFileGif = 4,
  kFileWmf = 5,
  kFileHpgl = 6,
  kFilePostScript = 7,
  kFilePng = 8,
  kFileTiff = 9,
  kFileTiffSpecial = 10,  // compression 1, photometric 1, 5 samples a pixel
  kFileRawImage = 11,
  kFilePdf = 12,
  kFilePlaceableWmf = 13,
};

// Reads at most a few header bytes (and a TIFF's first directory) of the
// file; width and height get the picture size in pixels, else 0. A short
// or damaged file is never read past its end.
int qqftype(PlotContext* ctx, const char* name, int* width, int* height);

}  // namespace vk
