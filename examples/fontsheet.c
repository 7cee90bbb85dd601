/* fontsheet.c: a contact sheet of the stroke fonts. One plot per font, each
 * with seven blocks: the standard alphabet in the ISO 8859-1 and 8859-2
 * codings, then the Greek, mathematical, italic, script and Cyrillic
 * alphabets. A block shows every code from 32 to 127 and from 160 to 255,
 * sixteen to a row; the row's first code is written beside it.
 *
 * Usage: fontsheet [DEVICE]   (a metafl keyword; GKSV by default)
 * The plots go to velkor.<ext>, then velkor_1.<ext> and so on, one file
 * per font in the order of the table below. */
#include <stdio.h>

#include "velorc.h"

struct font {
  const char *name;
  void (*select)(void);
};

static const struct font fonts[] = {
    {"velalf", velalf}, {"complx", complx}, {"simplx", simplx}, {"duplx", duplx},
    {"triplx", triplx}, {"gothic", gothic}, {"helve", helve},   {"helves", helves},
    {"helvet", helvet}, {"serif", serif},
};

struct block {
  const char *alphabet;
  const char *coding;
  const char *title;
};

static const struct block blocks[] = {
    {"STAN", "ISO1", "standard, ISO 8859-1"}, {"STAN", "ISO2", "standard, ISO 8859-2"},
    {"GREE", "ISO1", "Greek"},                {"MATH", "ISO1", "mathematical"},
    {"ITAL", "ISO1", "italic"},               {"SCRI", "ISO1", "script"},
    {"RUSS", "ISO1", "Cyrillic"},
};

enum { COLUMNS = 16, CELL_W = 42, CELL_H = 78, BLOCK_W = 735, BLOCK_H = 1000, GLYPH_H = 32 };

/* The codes of a block: 32 to 127, then 160 to 255. */
enum { CODES = 192 };
static int code_at(int i) { return i < 96 ? 32 + i : 160 + (i - 96); }

static void label(const char *text, int x, int y, int h)
{
  velalf();
  basalf("STAN");
  chacod("ISO1");
  height(h);
  messag(text, x, y);
}

static void draw_block(const struct font *f, const struct block *b, int bx, int by)
{
  char text[64];
  int i, row;
  label(b->title, bx, by, 25);
  for (row = 0; row * COLUMNS < CODES; ++row) {
    snprintf(text, sizeof text, "%d", code_at(row * COLUMNS));
    label(text, bx, by + 45 + row * CELL_H, 16);
  }
  f->select();
  basalf(b->alphabet);
  chacod(b->coding);
  height(GLYPH_H);
  for (i = 0; i < CODES; ++i) {
    char glyph[2] = {(char)code_at(i), '\0'};
    messag(glyph, bx + 50 + (i % COLUMNS) * CELL_W, by + 40 + (i / COLUMNS) * CELL_H);
  }
}

int main(int argc, char **argv)
{
  const char *device = argc > 1 ? argv[1] : "GKSV";
  size_t k, j;
  for (k = 0; k < sizeof fonts / sizeof fonts[0]; ++k) {
    metafl(device);
    velini();
    label(fonts[k].name, 20, 20, 40);
    for (j = 0; j < sizeof blocks / sizeof blocks[0]; ++j)
      draw_block(&fonts[k], &blocks[j], 20 + (int)(j % 4) * BLOCK_W, 100 + (int)(j / 4) * BLOCK_H);
    velfin();
  }
  return 0;
}
