/* logogen.c: makes the logo images of krslogo (the installation folder's
 * krs folder) from the vector logo of kranpl, with the library's own GIF
 * writer: for each size a "note" image (the logo and the name) and a "text"
 * image (the same with a line of text below).
 *
 *   logogen FOLDER           writes logo<size>.gif and logo<size>t.gif
 *   logogen --check FOLDER   renders them into a temporary folder and
 *                            fails when a file in FOLDER differs
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <velorc.h>

/* Plot units per pixel: the page is drawn finer than the image. */
#define SCALE 10

struct image {
  int size, width, height, note_height; /* note_height: 0 for a note image */
};

static const struct image kImages[] = {
    {100, 100, 40, 0},  {100, 100, 58, 40},   {125, 124, 52, 0},  {125, 124, 71, 52},
    {150, 149, 65, 0},  {150, 148, 82, 65},   {175, 176, 76, 0},  {175, 176, 96, 76},
    {200, 200, 100, 0}, {200, 200, 120, 100}, {300, 300, 130, 0}, {300, 300, 170, 130},
};

enum { kBlue = 5 };

/* Writes text centred in the band x0 .. x0 + w at the baseline y, as high
 * as fits in both h and w. */
static void text_in(const char *text, int x0, int w, int y, int h) {
  height(h);
  int len = nlmess(text);
  if (len > w) {
    h = h * w / len;
    height(h);
    len = nlmess(text);
  }
  messag(text, x0 + (w - len) / 2, y - h);
}

static int render(const struct image *im, const char *path) {
  const int w = im->width * SCALE, h = im->height * SCALE;
  const int band = (im->note_height ? im->note_height : im->height) * SCALE;
  metafl("GIF");
  filmod("DELETE");
  setfil(path);
  page(w, h);
  sclmod("FULL");
  winsiz(im->width, im->height);
  scrmod("REVERS");
  velini();
  errmod("ALL", "OFF");
  setind(kBlue, 0.08f, 0.22f, 0.52f);
  /* The logo square fills the band's height, the name beside it. */
  const int margin = band / 10;
  const int side = band - 2 * margin;
  krlsiz(side);
  krlpos(margin, margin);
  krlclr(kBlue, 0);
  kranpl(4);
  setclr(kBlue);
  complx();
  const int name_x = margin + side + margin;
  text_in("VELKOR", name_x, w - name_x - margin, margin + side / 2 + side / 5, side * 2 / 5);
  if (im->note_height) {
    const int rest = h - band;
    text_in("scientific plotting", margin, w - 2 * margin, h - rest / 4, rest / 2);
  }
  velfin();
  return 0;
}

static int same_file(const char *a, const char *b) {
  FILE *fa = fopen(a, "rb"), *fb = fopen(b, "rb");
  int same = fa && fb;
  while (same) {
    int ca = fgetc(fa), cb = fgetc(fb);
    if (ca != cb) same = 0;
    if (ca == EOF || cb == EOF) break;
  }
  if (fa) fclose(fa);
  if (fb) fclose(fb);
  return same;
}

static void name_of(const struct image *im, char *out, size_t size) {
  snprintf(out, size, "logo%d%s.gif", im->size, im->note_height ? "t" : "");
}

int main(int argc, char **argv) {
  const int check = argc == 3 && strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    fprintf(stderr, "usage: logogen [--check] FOLDER\n");
    return 2;
  }
  const char *folder = argv[argc - 1];
  char temp[] = "/tmp/velkor_logogen_XXXXXX";
  const char *out = folder;
  if (check) {
    if (!mkdtemp(temp)) return 2;
    out = temp;
  }
  int failed = 0;
  for (size_t i = 0; i < sizeof kImages / sizeof kImages[0]; ++i) {
    char name[32], path[1024], committed[1024];
    name_of(&kImages[i], name, sizeof name);
    snprintf(path, sizeof path, "%s/%s", out, name);
    render(&kImages[i], path);
    if (check) {
      snprintf(committed, sizeof committed, "%s/%s", folder, name);
      if (!same_file(path, committed)) {
        fprintf(stderr, "%s differs from what logogen makes\n", committed);
        failed = 1;
      }
      remove(path);
    }
  }
  if (check) rmdir(temp);
  return failed;
}
