// fits.cpp: FITS files. One open file per context: its header-data units
// (HDUs) are found by scanning their 80-character cards in 2880-byte
// blocks; keywords are looked up card by card, and the data array of the
// current HDU is handed to the caller as its bytes stand in the file.
//
// Every size is counted in 64 bits and checked against the file's length;
// the scan of HDUs ends at the end of the file.
#include "raster/fits.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/messages.h"
#include "raster/image_memory.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr int kCard = 80;
constexpr int kBlock = 2880;
constexpr int kMaxAxes = 999;
// Larger products than this lie beyond every file.
constexpr std::int64_t kHuge = std::int64_t{1} << 62;

enum HduType : int { kPrimary = 0, kImage = 1, kTable = 2, kBinTable = 3 };

// What a header scan finds.
struct Header {
  int type = kPrimary;
  int bitpix = -1;  // -1 until found
  int naxis = -1;   // -1 until found
  std::vector<std::int64_t> axes;  // NAXISn, -1 until found
  std::int64_t pcount = 0, gcount = 1;
  std::int64_t size = 0;  // bytes of all cards with the padding of the last block
};

struct FitsState {
  ImageFile file;
  int hdu = 1;
  std::int64_t start = 0;  // offset of the current HDU's first card
  Header header;
};

FitsState* state_of(PlotContext* ctx) { return static_cast<FitsState*>(ctx->fits_state); }

bool valid_bitpix(long v) { return v == 8 || v == 16 || v == 32 || v == 64 || v == -32 || v == -64; }

// The text of a card after its first "= ", or null.
const char* value_text(const char* card) {
  for (int i = 0; i + 1 < kCard; ++i)
    if (card[i] == '=' && card[i + 1] == ' ') return card + i + 2;
  return nullptr;
}

// An integer at the start of a value (blanks before it); false when there
// is none.
bool integer_value(const char* card, long long* v) {
  const char* p = value_text(card);
  if (!p) return false;
  char text[kCard + 1];
  const std::size_t n = static_cast<std::size_t>(card + kCard - p);
  std::memcpy(text, p, n);
  text[n] = '\0';
  char* end = nullptr;
  errno = 0;
  const long long x = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  *v = x;
  return true;
}

// The string value of an XTENSION card: the text inside its quotes.
std::string quoted(const char* card) {
  const char* p = value_text(card);
  if (!p) return {};
  const char* end = card + kCard;
  while (p < end && *p == ' ') ++p;
  if (p >= end || *p != '\'') return {};
  std::string s;
  for (++p; p < end && *p != '\''; ++p) s += *p;
  return s;
}

bool is_keyword(const char* card, const char* key) {
  const std::size_t n = std::strlen(key);
  return std::memcmp(card, key, n) == 0 && std::all_of(card + n, card + 8, [](char c) { return c == ' '; });
}

// Scans the header that starts at offset: BITPIX, NAXIS, NAXISn, the
// extension's kind and its PCOUNT and GCOUNT, up to the END card and the
// end of its block. A short read ends the scan without padding.
Header scan(ImageFile& f, std::int64_t offset, bool extension) {
  Header h;
  if (!f.seek(offset)) return h;
  char card[kCard];
  while (f.read(card, kCard) == kCard) {
    h.size += kCard;
    long long v = 0;
    if (is_keyword(card, "END")) {
      const std::int64_t used = h.size % kBlock;
      if (used != 0) h.size += kBlock - used;
      break;
    }
    if (std::memcmp(card, "BITPIX  ", 8) == 0) {
      if (integer_value(card, &v) && valid_bitpix(static_cast<long>(v))) h.bitpix = static_cast<int>(v);
    } else if (std::memcmp(card, "NAXIS", 5) == 0) {
      if (card[5] == ' ') {
        if (integer_value(card, &v) && v >= 0 && v <= kMaxAxes) {
          h.naxis = static_cast<int>(v);
          h.axes.assign(static_cast<std::size_t>(v), -1);
        }
      } else {
        // NAXISn: one to three digits in columns 6 to 8, after NAXIS.
        int n = 0, digits = 0;
        for (int i = 5; i < 8 && card[i] >= '0' && card[i] <= '9'; ++i, ++digits) n = 10 * n + (card[i] - '0');
        const bool blanks = std::all_of(card + 5 + digits, card + 8, [](char c) { return c == ' '; });
        if (digits > 0 && blanks && n >= 1 && n <= h.naxis && integer_value(card, &v) && v >= 0)
          h.axes[static_cast<std::size_t>(n - 1)] = v;
      }
    } else if (extension && std::memcmp(card, "XTENSION", 8) == 0) {
      const std::string kind = quoted(card);
      if (kind.find("IMAGE") != std::string::npos)
        h.type = kImage;
      else if (kind.find("BINTABLE") != std::string::npos)
        h.type = kBinTable;
      else if (kind.find("TABLE") != std::string::npos)
        h.type = kTable;
    } else if (extension && std::memcmp(card, "PCOUNT  ", 8) == 0) {
      if (integer_value(card, &v) && v >= 0) h.pcount = v;
    } else if (extension && std::memcmp(card, "GCOUNT  ", 8) == 0) {
      if (integer_value(card, &v) && v >= 0) h.gcount = v;
    }
  }
  return h;
}

// 0, or the status of a header missing BITPIX (-3), NAXIS (-4) or a
// NAXISn (-5).
int completeness(const Header& h) {
  if (h.bitpix == -1) return -3;
  if (h.naxis == -1) return -4;
  for (std::int64_t a : h.axes)
    if (a < 0) return -5;
  return 0;
}

std::int64_t saturating_product(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kHuge / b ? kHuge : a * b;
}

// Bytes of the data array: |BITPIX| / 8 times the product of the NAXISn
// (0 without axes); unknown axes count as 0.
std::int64_t array_bytes(const Header& h) {
  if (h.naxis <= 0) return 0;
  std::int64_t n = std::max(1, std::abs(h.bitpix) / 8);
  for (std::int64_t a : h.axes) n = saturating_product(n, std::max<std::int64_t>(a, 0));
  return n;
}

// Bytes the HDU's data take in the file, up to the next block: an
// extension's heap (PCOUNT) and groups (GCOUNT) included.
std::int64_t data_bytes(const Header& h, bool extension) {
  std::int64_t n = array_bytes(h);
  if (extension && h.naxis > 0) {
    const std::int64_t bytes = std::max(1, std::abs(h.bitpix) / 8);
    n = saturating_product(std::min(n + h.pcount * bytes, kHuge), std::max<std::int64_t>(h.gcount, 0));
  }
  if (n >= kHuge) return kHuge;
  return (n + kBlock - 1) / kBlock * kBlock;
}

// The card of a keyword in the current HDU: its first 8 characters equal
// the keyword cut or blank-padded to 8 (case counts); the END card ends
// the search.
bool find_card(FitsState& s, const char* key, char* card) {
  char want[8];
  std::memset(want, ' ', 8);
  if (key) std::memcpy(want, key, std::min<std::size_t>(std::strlen(key), 8));
  if (!s.file.seek(s.start)) return false;
  while (s.file.read(card, kCard) == kCard) {
    if (std::memcmp(card, want, 8) == 0) return true;
    if (is_keyword(card, "END")) return false;
  }
  return false;
}

// Type of a card's value: 0 integer, 1 real, 2 empty string, 3 string,
// 4 true, 5 false, 6 complex integer, 7 complex real, 8 no value,
// 9 an unterminated string or no "= ".
int classify(const char* card, const char** value_begin, const char** value_end) {
  const char* p = value_text(card);
  if (!p) return 9;
  const char* end = card + kCard;
  while (p < end && *p == ' ') ++p;
  *value_begin = p;
  if (p == end || *p == '/') return 8;
  if (*p == '\'') {
    const char* q = p + 1;
    while (q < end) {
      if (*q == '\'') {
        if (q + 1 < end && q[1] == '\'') {
          q += 2;
          continue;
        }
        *value_end = q + 1;
        return q == p + 1 ? 2 : 3;
      }
      ++q;
    }
    return 9;
  }
  const char* q = p;
  while (q < end && *q != '/') ++q;
  *value_end = q;
  if (*p == 'T') return 4;
  if (*p == 'F') return 5;
  const bool paren = std::find(p, q, '(') != q;
  // A real has a decimal point or an exponent.
  const bool real = std::any_of(p, q, [](char c) { return c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd'; });
  if (paren) return real ? 7 : 6;
  return real ? 1 : 0;
}

// A number from a value's text (FITS writes exponents with D too).
double number(const char* begin, const char* end) {
  std::string text(begin, end);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  return std::strtod(text.c_str(), nullptr);
}

void warn_no_file(PlotContext* ctx) { qqwarn(ctx, 199, "No open FITS file"); }

void warn_missing(PlotContext* ctx, int status) {
  if (status == -3) qqwarn(ctx, 196, "Keyword BITPIX is not defined");
  if (status == -4) qqwarn(ctx, 197, "Keyword NAXIS is not defined");
  if (status == -5) qqwarn(ctx, 198, "Some NAXISn are not defined");
}

// The card of a keyword with its type, after the warnings of a missing
// file or keyword: the type, or -1.
int lookup(PlotContext* ctx, const char* key, char* card, const char** begin, const char** end) {
  FitsState* s = state_of(ctx);
  if (!s) {
    warn_no_file(ctx);
    return -1;
  }
  if (!find_card(*s, key, card)) {
    qqwarn(ctx, 200, "Keyword is not defined in FITS file");
    return -1;
  }
  return classify(card, begin, end);
}

}  // namespace

void qqfitsfree(PlotContext* ctx) {
  delete state_of(ctx);
  ctx->fits_state = nullptr;
}

}  // namespace vk

using namespace vk;

extern "C" {

int fitsopn(const char* cfl) {
  PlotContext* ctx = qqgetctx(0, 3, "fitsopn");
  if (!ctx) return -2;
  // A new file replaces the one open before.
  qqfitsfree(ctx);
  auto* s = new (std::nothrow) FitsState;
  if (!s) {
    qqwarnc(ctx, 53);
    return -2;
  }
  if (!s->file.open(cfl)) {
    delete s;
    qqwarn(ctx, 195, "Open error in FITS file");
    return -1;
  }
  s->header = scan(s->file, 0, false);
  ctx->fits_state = s;
  ctx->hooks.release_fits = qqfitsfree;
  const int status = completeness(s->header);
  warn_missing(ctx, status);
  return status;
}

void fitscls(void) {
  PlotContext* ctx = qqgetctx(0, 3, "fitscls");
  if (!ctx) return;
  if (!state_of(ctx)) return warn_no_file(ctx);
  qqfitsfree(ctx);
}

int fitshdu(int n) {
  PlotContext* ctx = qqgetctx(0, 3, "fitshdu");
  if (!ctx) return -2;
  FitsState* s = state_of(ctx);
  if (!s) {
    warn_no_file(ctx);
    return -6;
  }
  if (n < 1) {
    qqwarnc(ctx, 2);
    return -1;
  }
  std::int64_t start = 0;
  for (int k = 1;; ++k) {
    // An HDU must start inside the file and hold at least one card.
    Header h = start < s->file.size() ? scan(s->file, start, k > 1) : Header{};
    if (h.size == 0) {
      qqwarn(ctx, 201, "No HDU in FITS file");
      return -1;
    }
    if (k >= n) {
      s->hdu = k;
      s->start = start;
      s->header = std::move(h);
      const int status = completeness(s->header);
      warn_missing(ctx, status);
      return status != 0 ? status : s->header.type;
    }
    start += std::min(h.size + data_bytes(h, k > 1), kHuge);
  }
}

int fitsval(const char* ckey) {
  PlotContext* ctx = qqgetctx(0, 3, "fitsval");
  if (!ctx) return -2;
  char card[kCard];
  const char *begin = nullptr, *end = nullptr;
  const int type = lookup(ctx, ckey, card, &begin, &end);
  if (type < 0) return -1;
  if (type == 4) return 1;
  if (type == 5) return 0;
  if (type != 0) {
    qqwarn(ctx, 201, "Keyword does not match type in FITS file");
    return -1;
  }
  const std::string text(begin, end);
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

float fitsflt(const char* ckey) {
  PlotContext* ctx = qqgetctx(0, 3, "fitsflt");
  if (!ctx) return -2.0f;
  char card[kCard];
  const char *begin = nullptr, *end = nullptr;
  const int type = lookup(ctx, ckey, card, &begin, &end);
  if (type < 0) return -1.0f;
  if (type != 0 && type != 1) {
    qqwarn(ctx, 203, "Keyword does not match type in FITS file");
    return -1.0f;
  }
  return static_cast<float>(number(begin, end));
}

int fitstyp(const char* ckey) {
  PlotContext* ctx = qqgetctx(0, 3, "fitstyp");
  if (!ctx) return -2;
  char card[kCard];
  const char *begin = nullptr, *end = nullptr;
  return lookup(ctx, ckey, card, &begin, &end);
}

int fitsstr(const char* ckey, char* cval, int nmax) {
  PlotContext* ctx = qqgetctx(0, 3, "fitsstr");
  if (!ctx) return -2;
  if (nmax < 1 || !cval) {
    qqwarnc(ctx, 2);
    return -1;
  }
  cval[0] = '\0';
  char card[kCard];
  const char *begin = nullptr, *end = nullptr;
  const int type = lookup(ctx, ckey, card, &begin, &end);
  if (type < 0) return -1;
  if (type != 2 && type != 3) {
    qqwarn(ctx, 201, "Keyword does not match type in FITS file");
    return -1;
  }
  // Inside the quotes a doubled quote stands for one; trailing blanks do
  // not count.
  std::string text;
  for (const char* p = begin + 1; p < end - 1; ++p) {
    text += *p;
    if (*p == '\'') ++p;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::size_t room = static_cast<std::size_t>(nmax - 1);
  const std::size_t n = std::min(text.size(), room);
  std::memcpy(cval, text.data(), n);
  cval[n] = '\0';
  if (text.size() > room) {
    qqwarn(ctx, 204, "String does not fit into buffer");
    return -1;
  }
  return 0;
}

int fitsimg(unsigned char* iray, int nmax) {
  PlotContext* ctx = qqgetctx(0, 3, "fitsimg");
  if (!ctx) return -2;
  FitsState* s = state_of(ctx);
  if (!s) {
    warn_no_file(ctx);
    return -3;
  }
  if (nmax < 0) {
    qqwarnc(ctx, 2);
    return -2;
  }
  const std::int64_t size = array_bytes(s->header);
  // The count must fit the result.
  if (size > INT_MAX) {
    qqwarn(ctx, 201, "Not enough space in array for FITS image");
    return -1;
  }
  if (nmax == 0 || size == 0) return static_cast<int>(size);
  if (nmax < size || !iray) {
    qqwarn(ctx, 201, "Not enough space in array for FITS image");
    return -1;
  }
  const std::int64_t at = s->start + s->header.size;
  if (!s->file.seek(std::min(at, s->file.size())) || at > s->file.size() ||
      s->file.read(iray, static_cast<std::size_t>(size)) != static_cast<std::size_t>(size)) {
    qqwarn(ctx, 202, "Syntax error in FITS file");
    return -2;
  }
  return static_cast<int>(size);
}

}  // extern "C"
