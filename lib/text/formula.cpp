// formula.cpp: the formula typesetter. With texmod "ON" the text core hands
// every text here twice: a measuring pass that records the widths and
// extents of fractions and operator limits, and a drawing pass that places
// the parts from those records. Each character goes through the text
// core's character output at the current position, raised by the shift of
// its script level, so every font kind works inside formulas.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "text/text.h"
#include "text/text_hooks.h"
#include "velorc.h"

namespace vk {
namespace {

constexpr int kMaxGroups = 8, kMaxScripts = 8, kMaxRoots = 8, kMaxNestedFractions = 8;
constexpr int kMaxBrackets = 20, kMaxNameLength = 32;
// Indexed by style: display, text, script, scriptscript. The factors apply to the base height, not
// to the current one, so they do not multiply when scripts nest.
constexpr float kStyleFactor[4] = {1.0f, 1.0f, 0.6f, 0.5f};
constexpr int kAlphabetStandard = 1, kAlphabetGreek = 2, kAlphabetMath = 3, kAlphabetItalic = 4;

// kSup and kSub occur only in math mode, and the bracket tokens only while the index of a root is
// being read.
enum Token { kEnd, kChar, kCommand, kOpen, kClose, kOpenBracket, kCloseBracket, kSup, kSub };

struct NamedValue {
  const char* name;
  int value;
};
struct NamedFactor {
  const char* name;
  float value;
};

// The values are the same keys as in kGreekKeys of codes.cpp, which is why gamma is 'c' and chi is
// 'g'.
constexpr NamedValue kGreek[] = {
    {"alpha", 'a'},   {"beta", 'b'},  {"gamma", 'c'}, {"delta", 'd'},   {"epsilon", 'e'}, {"zeta", 'z'},
    {"eta", 'h'},     {"theta", 'q'}, {"iota", 'i'},  {"kappa", 'k'},   {"lambda", 'l'},  {"mu", 'm'},
    {"nu", 'n'},      {"xi", 'x'},    {"pi", 'p'},    {"rho", 'r'},     {"sigma", 's'},   {"tau", 't'},
    {"upsilon", 'y'}, {"phi", 'f'},   {"chi", 'g'},   {"psi", 'u'},     {"omega", 'w'},   {"Gamma", 'C'},
    {"Delta", 'D'},   {"Theta", 'Q'}, {"Lambda", 'L'}, {"Xi", 'X'},     {"Pi", 'P'},      {"Sigma", 'S'},
    {"Upsilon", 'Y'}, {"Phi", 'F'},   {"Psi", 'U'},   {"Omega", 'W'}};
// Widths in eighteenths of the text height: quad is one height, the comma a sixth, and "!" steps
// backwards.
constexpr NamedValue kSpacing[] = {{"quad", 18}, {"qquad", 36}, {",", 3}, {":", 4}, {";", 5}, {"!", -3}};
// Codes in the math alphabet. Those from 127 up rely on qqcodmap passing alphabet 3 through
// unchanged.
constexpr NamedValue kSymbols[] = {
    {"pm", 70},        {"mp", 71},          {"times", 68},      {"div", 69},         {"cdot", 127},
    {"ast", 42},       {"star", 42},        {"cap", 76},        {"cup", 77},         {"vee", 112},
    {"wedge", 113},    {"setminus", 92},    {"odot", 106},      {"oplus", 104},      {"ominus", 105},
    {"le", 72},        {"leq", 72},         {"subset", 78},     {"subseteq", 82},    {"in", 87},
    {"ge", 74},        {"geq", 74},         {"supset", 79},     {"supseteq", 83},    {"ni", 89},
    {"neq", 73},       {"cong", 122},       {"equiv", 66},      {"parallel", 84},    {"sim", 126},
    {"mid", 124},      {"notin", 88},       {"not=", 73},       {"leftarrow", 99},   {"Leftarrow", 102},
    {"rightarrow", 97}, {"to", 101},        {"Rightarrow", 101}, {"Leftrightarrow", 103}, {"uparrow", 98},
    {"downarrow", 100}, {"emptyset", 121},  {"nabla", 110},     {"surd", 120},       {"partial", 109},
    {"forall", 107},   {"exists", 85},      {"backslash", 92},  {"infty", 108},      {"perp", 75},
    {"approx", 128},   {"leqslant", 129},   {"geqslant", 130},  {"nless", 131},      {"ngtr", 132},
    {"nleq", 133},     {"ngeq", 134},       {"prec", 137},      {"succ", 138},       {"nprec", 139},
    {"nsucc", 140},    {"preceq", 141},     {"succeq", 142},    {"npreceq", 143},    {"nsucceq", 144},
    {"ll", 145},       {"gg", 146},         {"lll", 147},       {"ggg", 148},        {"not", 149},
    {"sqsubset", 152}, {"sqsupset", 153},   {"doteq", 156},     {"simeq", 157},      {"propto", 158},
    {"angle", 159},    {"nleqslant", 135},  {"ngeqslant", 136}, {"nsubseteq", 150},  {"nsupseteq", 151},
    {"sqsubseteq", 154}, {"sqsupseteq", 155}, {"measuredangle", 160}, {"sphericalangle", 161}, {"circ", 162}};
constexpr NamedValue kFonts[] = {{"rm", 1}, {"gr", 2}, {"it", 4}, {"cal", 5}, {"ru", 6}};
constexpr NamedValue kStyles[] = {{"displaystyle", 0}, {"D", 0}, {"textstyle", 1}, {"T", 1},
                                  {"scriptstyle", 2},  {"S", 2}, {"scriptscriptstyle", 3}, {"SS", 3}};
// Steps of a factor 1.2 around normalsize: 1.2 squared is 1.44, and 1 / 1.2 is about 0.83.
constexpr NamedFactor kSizes[] = {{"tiny", 0.482f},  {"scriptsize", 0.578f}, {"footnotesize", 0.695f},
                                  {"small", 0.83f},  {"normalsize", 1.0f},   {"large", 1.2f},
                                  {"Large", 1.44f},  {"LARGE", 1.728f},      {"huge", 2.0736f},
                                  {"Huge", 2.488f}};
constexpr const char* kColours[] = {"black", "red",    "green",   "blue",  "cyan", "yellow",
                                    "orange", "magenta", "white", "fore",  "back"};
constexpr const char* kFunctions[] = {"arccos", "arcsin", "arctan", "arg", "cos", "cosh", "cot",
                                      "coth",   "csc",    "dec",    "dim", "exp", "hom",  "ln",
                                      "log",    "sec",    "sin",    "sinh", "tan", "tanh"};
constexpr NamedValue kBigOperators[] = {{"sum", 114}, {"prod", 115}, {"int", 118}, {"oint", 119}};
constexpr NamedFactor kBigBrackets[] = {{"big", 1.25f}, {"Big", 1.5f}, {"bigg", 1.75f}, {"Bigg", 2.0f}, {"low", 0.8f}};
// The position of a name is the kind handed to accent, which also indexes its error tables; keep
// the order.
constexpr const char* kAccents[] = {"overline", "underline", "vec", "hat", "tilde", "dot"};

// Names are compared exactly, so gamma and Gamma are different commands. A name not in the table
// gives null.
template <typename T, std::size_t N>
const T* find_name(const T (&table)[N], const char* name) {
  for (const T& row : table)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}
template <std::size_t N>
int find_word(const char* const (&table)[N], const char* name) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::strcmp(table[i], name) == 0) return static_cast<int>(i);
  return -1;
}

// The extent of what was set inside a structure: above and below the
// formula's baseline (bottom 0 or negative).
struct Extent {
  float top = 0, bottom = 0;
  // Hints for accent: a mark sits lower over letters without ascenders, an underline lower under
  // descenders, and a mark over italics moves right.
  bool ascender = false, descender = false, italic = false;
};

struct Point {
  float x, y;
};

// One pass over the formula.
class Typesetter {
 public:
  Typesetter(PlotContext* ctx, bool measuring) : ctx_(ctx), measuring_(measuring) {
    base_height_ = ctx->text_height;
    small_space_ = 0.2f * static_cast<float>(ctx->text_height);
    ctx->formula_height = 0;
    ctx->formula_depth = 0;
    tex_char_ = static_cast<unsigned char>(ctx->control_chars[4]);
  }

  // Returns 1 after an error and 0 otherwise. The error number itself has already been reported by
  // fail.
  int run() {
    Extent all;
    parse_list(&all, kEnd);
    if (error_) return 1;
    return 0;
  }

 private:
  PlotContext* ctx_;
  bool measuring_;
  int pos_ = 0;
  bool math_ = false;
  // Switched on only by root, so that "[" and "]" stay ordinary characters elsewhere.
  bool brackets_as_groups_ = false;
  int style_ = 0;
  // Set inside an index or a denominator; exponents there are raised less, by 0.9 units instead of
  // 1.1.
  bool cramped_ = false;
  // The height that styles are scaled from. Size commands change it, while the text height in the
  // context is the scaled result.
  int base_height_;
  // The sum of the shifts of all enclosing scripts and fractions, measured from the formula's
  // baseline.
  float base_shift_ = 0;
  float small_space_;
  int font_alphabet_ = 0;  // a font command's alphabet, 0 none
  int tex_char_;
  char name_[kMaxNameLength + 1] = "";
  int code_ = 0;
  int groups_ = 0, scripts_ = 0, roots_ = 0, nested_fractions_ = 0, brackets_ = 0;
  // These counters only go up: they number the records that link the two passes. Both passes must
  // therefore meet the fractions and limits in the same order.
  int fraction_count_ = 0, limit_count_ = 0;
  int error_ = 0;

  float height() const { return static_cast<float>(ctx_->text_height); }
  // The drawing pass of a text that is drawn (not of nlmess).
  bool drawing() const { return !measuring_ && !ctx_->measure_only; }

  // Always returns false, so callers can leave with one statement. Only the first error is
  // reported; later ones are consequences of it.
  bool fail(int code, const char* text) {
    if (!error_) {
      error_ = code;
      char kept[9];
      // The routine name is exchanged for the duration of the warning and then put back.
      std::memcpy(kept, ctx_->routine_name, sizeof kept);
      qqstrcpy(ctx_->routine_name, "messag", 8);
      qqwarn(ctx_, code, text);
      std::memcpy(ctx_->routine_name, kept, sizeof kept);
    }
    return false;
  }

  // ---------------------------------------------------------------- tokens
  bool name_end(int c) const {
    // The characters that end a command name. Digits are not among them, so a blank has to
    // separate a name from a number.
    return c == ' ' || c == '{' || c == '}' || c == '^' || c == '_' || c == tex_char_ || c == '$' || c == '[' ||
           c == ']' || c == '-' || c == '+' || c == '/' || c == '*' || c == '=' || c == '(' || c == ')' ||
           c == '.';  // as in \right.
  }

  Token next() {
    const int n = ctx_->code_count;
    for (;;) {
      if (pos_ >= n) return kEnd;
      const int c = ctx_->code_buffer[pos_++];
      if (c == tex_char_) {
        const int d = pos_ < n ? ctx_->code_buffer[pos_] : -1;
        // Behind the command character, a special character stands for itself. This is how a brace
        // gets printed, and how left_right receives one as kChar.
        if (d == tex_char_ || d == '{' || d == '}' || d == '^' || d == '_' || d == '$' || d == '[' || d == ']') {
          ++pos_;
          code_ = d;
          return kChar;
        }
        int len = 0;
        // The spacing commands of one punctuation character.
        if (d == ',' || d == ':' || d == ';' || d == '!') {
          name_[len++] = static_cast<char>(d);
          ++pos_;
        }
        // A punctuation command is complete after its one character, so the loop stops at once for
        // it. Names longer than the buffer are read to their end but stored shortened.
        while (len == 0 || (name_[0] != ',' && name_[0] != ':' && name_[0] != ';' && name_[0] != '!')) {
          if (pos_ >= n || name_end(ctx_->code_buffer[pos_])) break;
          const int k = ctx_->code_buffer[pos_++];
          // Codes outside ASCII become '?', which occurs in none of the name tables, so the
          // command is reported as unknown.
          if (len < kMaxNameLength) name_[len++] = static_cast<char>(k > 0 && k < 128 ? k : '?');
        }
        name_[len] = '\0';
        // The equals sign ends a name, so "not" and the sign behind it are joined by hand to find
        // the entry "not=".
        if (std::strcmp(name_, "not") == 0 && pos_ < n && ctx_->code_buffer[pos_] == '=') {
          ++pos_;
          std::strcpy(name_, "not=");
        }
        // One blank after a command only separates it from what follows and is not printed, even
        // outside math mode.
        if (pos_ < n && ctx_->code_buffer[pos_] == ' ') ++pos_;
        return kCommand;
      }
      code_ = c;
      if (c > 125) return kChar;
      if (c == ' ' && math_) continue;
      // The dollar sign produces no token; it only changes how the next characters are read.
      if (c == '$') {
        math_ = !math_;
        continue;
      }
      if (c == '[' || c == ']') return brackets_as_groups_ ? (c == '[' ? kOpenBracket : kCloseBracket) : kChar;
      if ((c == '^' || c == '_') && math_) return c == '^' ? kSup : kSub;
      if (c == '{') return kOpen;
      if (c == '}') return kClose;
      return kChar;
    }
  }

  // The next token without taking it.
  Token peek() {
    // Position, mode and code are put back, but name_ keeps the name of a command just peeked at.
    // Code that still needs the old name has to test it before peeking.
    const int p = pos_;
    const bool m = math_;
    const int c = code_;
    const Token t = next();
    pos_ = p;
    math_ = m;
    code_ = c;
    return t;
  }

  // -------------------------------------------------------------- geometry
  Point here() const { return {ctx_->text_pos_x, ctx_->text_pos_y}; }
  void go(Point p) {
    ctx_->text_pos_x = p.x;
    ctx_->text_pos_y = p.y;
  }
  // Distance from a along the baseline.
  float along(Point a) const {
    // The inverse of offset: it projects the way from a onto the direction of the text, so the
    // result is right for turned text too. Raises at right angles do not count.
    return (ctx_->text_pos_x - a.x) * ctx_->text_cos - (ctx_->text_pos_y - a.y) * ctx_->text_sin;
  }
  Point offset(Point p, float d, float u) const {
    return {p.x + d * ctx_->text_cos - u * ctx_->text_sin, p.y - d * ctx_->text_sin - u * ctx_->text_cos};
  }
  void line(Point from, const float (*pts)[2], int n) {
    if (!drawing()) return;
    // Characters still being collected are handed over before the line is drawn.
    hand_over_glyphs(ctx_);
    for (int i = 0; i < n; ++i) {
      const Point p = offset(from, pts[i][0], pts[i][1]);
      if (i == 0)
        qqnewpl(ctx_, p.x, p.y);
      else
        qqaddpt(ctx_, p.x, p.y);
    }
    qqflush(ctx_);
  }

  // Extends the structure's own extent and that of the whole formula together. The latter is what
  // qqtexext reports.
  void extend(Extent* e, float top, float bottom) {
    if (top > e->top) e->top = top;
    if (bottom < e->bottom) e->bottom = bottom;
    if (top > ctx_->formula_height) ctx_->formula_height = top;
    if (bottom < ctx_->formula_depth) ctx_->formula_depth = bottom;
  }

  // One character at the current position raised by the base shift, in an
  // alphabet; returns its advance.
  float put_char(Extent* e, int code, int alphabet, bool draw = true) {
    const Point start = here();
    // The raise is taken back after the output, so only the advance along the baseline remains in
    // the text position.
    qqraise(ctx_, base_shift_);
    const int kept_alphabet = ctx_->current_alphabet;
    const std::int32_t kept_measure = ctx_->measure_only;
    // With measure_only set the character still moves the position but does not appear.
    if (!draw) ctx_->measure_only = 1;
    ctx_->current_alphabet = alphabet;
    qqchrout(ctx_, code);
    ctx_->current_alphabet = kept_alphabet;
    ctx_->measure_only = kept_measure;
    qqraise(ctx_, -base_shift_);
    extend(e, height() + base_shift_, base_shift_);
    // The test sees only the code, not the alphabet, so a Greek letter is judged by the Latin key
    // it is set with.
    if (code == 'q' || code == 'p' || code == 'y' || code == 'j' || code == 'g') {
      e->descender = true;
    } else if (!(code == 'a' || code == 'c' || code == 'e' || (code >= 'n' && code <= 'y' && code != 't'))) {
      e->ascender = true;
    }
    return along(start);
  }

  // A height below 1 is not allowed, since deep nesting of small text could round down to 0.
  void set_height(int h) {
    if (h < 1) h = 1;
    if (h != ctx_->text_height) qqsetheight(ctx_, h);
    small_space_ = 0.2f * height();
  }

  // Enters an exponent or index (script) or a fraction part.
  void enter_part(bool script, bool lowered) {
    const int before = style_;
    const float factor = script ? ctx_->tex_exponent_factor : 1.0f;
    // A script in display style goes straight to style 2, skipping text style. A fraction part
    // goes down one step only, so in display style it becomes text style and keeps its size.
    if (script && style_ == 0)
      style_ = 2;
    else if (style_ < 3)
      ++style_;
    // With base height 40 and an exponent factor of 1, a script is set at 24 and a script on it at
    // 20; further nesting stays at style 3 without getting smaller.
    if (style_ != before && style_ != 1)
      set_height(qqnint(static_cast<float>(base_height_) * kStyleFactor[style_] * factor + 0.5f));
    if (lowered) cramped_ = true;
    small_space_ = 0.2f * height();
  }

  // The shift unit of a script in the style it is set in.
  float script_unit() const {
    // Uses the style already entered, so it gives the script's own size only after enter_part.
    return static_cast<float>(
        qqnint(static_cast<float>(base_height_) * kStyleFactor[style_] * ctx_->tex_exponent_factor + 0.5f));
  }

  // What a group may change and must give back. The text position is left out on purpose of its
  // use: after a group the pen stays behind the contents.
  struct Saved {
    int style;
    bool cramped;
    int base_height, height;
    float base_shift;
    std::int32_t colour;
    int font_alphabet;
  };
  Saved save() const {
    return {style_, cramped_, base_height_, ctx_->text_height, base_shift_, ctx_->current_colour, font_alphabet_};
  }
  void restore(const Saved& s) {
    style_ = s.style;
    cramped_ = s.cramped;
    base_height_ = s.base_height;
    set_height(s.height);
    base_shift_ = s.base_shift;
    // Colours are changed in the drawing pass only, so only there can one need putting back.
    if (ctx_->current_colour != s.colour && drawing()) qqdcolour(ctx_, s.colour);
    font_alphabet_ = s.font_alphabet;
  }

  // A group in braces (the "{" taken), its extent into e.
  bool group(Extent* e, Token close = kClose) {
    if (++groups_ > kMaxGroups) return fail(146, "Too many nested parenthesis");
    const Saved s = save();
    // The contents are collected in an extent of their own and then merged, so the caller sees the
    // group as one unit.
    Extent inner;
    const bool ok = parse_list(&inner, close);
    restore(s);
    --groups_;
    extend(e, inner.top, inner.bottom);
    e->ascender |= inner.ascender;
    e->descender |= inner.descender;
    e->italic |= inner.italic;
    return ok;
  }

  // The argument of a script or a structure: a group or one character.
  bool argument(Extent* e) {
    // Without braces only one item is taken: in x^ab just the a is raised, in x^{ab} both letters
    // are.
    const Token t = next();
    if (t == kOpen) return group(e);
    if (t == kChar) return atom_char(e), true;
    if (t == kCommand) return command(e);
    return fail(144, "Syntax error for Indices/Exponents");
  }

  void atom_char(Extent* e) {
    int alphabet = font_alphabet_ ? font_alphabet_ : kAlphabetStandard;
    const int c = code_;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // A font command takes precedence over the automatic italics, which apply to letters in math
    // mode only; digits and signs stay upright.
    if (math_ && ctx_->tex_italic && !font_alphabet_ && letter) {
      alphabet = kAlphabetItalic;
      e->italic = true;
    }
    const bool op = math_ && (c == '=' || c == '*' || c == '+' || c == '-' || c == '/');
    const float space = ctx_->tex_values[4] * small_space_;
    // In math mode these signs get equal space on both sides, tex_values[4] times a fifth of the
    // text height.
    if (op) qqadvance(ctx_, space);
    put_char(e, c, alphabet);
    if (op) qqadvance(ctx_, space);
  }

  // Scripts after a base: one exponent and one index in either order, both
  // from the position after the base; as limits after a big operator.
  bool scripts(Extent* e, bool limits, float operator_width, float operator_gap, bool integral) {
    const Point start = here();
    bool seen[2] = {false, false};
    float widest = 0;
    for (int n = 0;; ++n) {
      const Token t = peek();
      if (t != kSup && t != kSub) break;
      const int kind = t == kSup ? 0 : 1;
      // At most one exponent and one index, in either order. A second one of the same kind, as in
      // x^a^b, is an error; braces make it a nested script.
      if (n >= 2 || seen[kind]) return fail(144, "Syntax error for Indices/Exponents");
      next();
      seen[kind] = true;
      if (++scripts_ > kMaxScripts) return fail(143, "Too many nested exponents/indices");
      const Saved s = save();
      // Read before enter_part, which sets cramped_ for an index; the exponent's raise depends on
      // the base.
      const bool cramped_base = cramped_;
      const float h = height();
      enter_part(true, kind == 1);
      // For base height 40, exponent factor 1 and a base in display style the unit is 24. An
      // exponent is then raised by 26.4 and an index lowered by 14.4; limits go to 55.2 and -43.2.
      const float unit = script_unit();
      float shift;
      if (limits)
        shift = kind == 0 ? unit * 2.3f : -unit * 1.8f;
      else
        shift = kind == 0 ? unit * (cramped_base ? 0.9f : 1.1f) : -unit * 0.6f;
      base_shift_ += shift;
      go(start);
      int record = -1;
      if (limits) {
        record = limit_count_;
        // Centred on the operator by the width the measuring pass found.
        // operator_width: the operator's advance; the position is after it
        // and the gap that follows it.
        const float w = record < 20 ? ctx_->tex_limit_records[kind][record] : 0;
        // With an operator 30 wide, a gap of 5 and a limit 10 wide the position is 35. Then d is
        // -5 - 20 = -25, which starts the limit at 10, leaving 10 on either side.
        float d = -operator_gap - (operator_width + w) / 2;
        // The limits of an integral follow its slope: the upper one moves right by half a height,
        // the lower one left.
        if (integral) d += kind == 0 ? 0.5f * h : -0.5f * h;
        if (!measuring_) qqadvance(ctx_, d);
      }
      const Point from = here();
      Extent inner;
      const bool ok = argument(&inner);
      const float w = along(from) - ctx_->char_gap;
      extend(e, inner.top, inner.bottom);
      // Stored for the drawing pass, which needs the width before it sets the first character of
      // the limit.
      if (limits && measuring_ && record < 20) ctx_->tex_limit_records[kind][record] = w;
      --scripts_;
      restore(s);
      if (!ok) return false;
      if (!limits && w + ctx_->char_gap > widest) widest = w + ctx_->char_gap;
    }
    if (limits) {
      if (seen[0] || seen[1]) {
        if (limit_count_ >= 20) return fail(138, "Too many limits");
        ++limit_count_;
      }
      // Limits take no room of their own: the text goes on right after the operator, however wide
      // they are.
      go(start);
      return true;
    }
    // Text continues after the wider of the two scripts. Without any script widest is 0 and the
    // position does not change.
    go(offset(start, widest, 0));
    return true;
  }

  // ------------------------------------------------------------ structures
  bool fraction(Extent* e) {
    if (peek() != kOpen) return fail(137, "Syntax error for fractions");
    if (fraction_count_ >= 20 || nested_fractions_ >= kMaxNestedFractions) return fail(138, "Too many fractions");
    // Fractions are numbered in the order in which they open, so a nested one gets a higher number
    // than the one around it.
    const int index = fraction_count_++;
    ++nested_fractions_;
    // The record holds width, top and bottom of the numerator, the same three for the denominator,
    // and the text height. While measuring, the values read here are still zero.
    float* rec[7];
    for (int k = 0; k < 7; ++k) rec[k] = &ctx_->tex_fraction_records[k][index];
    const Point start = here();
    const float h = height();
    const float gap = 0.3f * h;
    // The bar lies 0.42 heights above the baseline. At height 40 that is 16.8 and the gap is 12,
    // so a denominator 40 high gets its baseline at 16.8 - 12 - 40 = -35.2.
    const float bar = base_shift_ + 0.42f * h;
    const float num_w = *rec[0], den_w = *rec[3];
    const float widest = num_w > den_w ? num_w : den_w;
    float part_w[2], part_top[2], part_bottom[2];
    for (int part = 0; part < 2; ++part) {
      if (part == 1 && peek() != kOpen) {
        --nested_fractions_;
        return measuring_ ? fail(148, "Missing denominator for fractions") : fail(137, "Syntax error for fractions");
      }
      next();
      const Saved s = save();
      enter_part(false, part == 1);
      // Baselines from the extents of the measuring pass.
      if (part == 0)
        base_shift_ = bar + gap - *rec[2];
      else
        base_shift_ = bar - gap - *rec[4];
      // The narrower part is centred on the wider one. While measuring, the widths are not yet
      // known and both parts begin at the start.
      go(offset(start, measuring_ ? 0 : (widest - (part == 0 ? num_w : den_w)) / 2, 0));
      const Point from = here();
      const float shift = base_shift_;
      Extent inner;
      const bool ok = group(&inner);
      // The gap after the last character is not part of the visible width and would push the
      // centring off.
      part_w[part] = along(from) - ctx_->char_gap;
      part_top[part] = inner.top - shift;
      part_bottom[part] = inner.bottom - shift;
      extend(e, inner.top, inner.bottom);
      restore(s);
      if (!ok) return --nested_fractions_, false;
    }
    --nested_fractions_;
    if (measuring_) {
      *rec[0] = part_w[0], *rec[1] = part_top[0], *rec[2] = part_bottom[0];
      *rec[3] = part_w[1], *rec[4] = part_top[1], *rec[5] = part_bottom[1];
      *rec[6] = h;
    }
    const float w = measuring_ ? (part_w[0] > part_w[1] ? part_w[0] : part_w[1]) : widest;
    const float pts[2][2] = {{0, bar}, {w, bar}};
    line(start, pts, 2);
    // Both passes move on by the same rule, so widths measured around a nested fraction hold when
    // it is drawn.
    go(offset(start, w + 2 * ctx_->char_gap, 0));
    return true;
  }

  bool root(Extent* e) {
    if (++roots_ > kMaxRoots) return fail(136, "Too many nested roots");
    const Point start = here();
    const float h = height();
    // Has to be set before peek, which would otherwise report "[" as an ordinary character.
    brackets_as_groups_ = true;
    const bool indexed = peek() == kOpenBracket;
    if (indexed) {
      // The index in "[" and "]", one style smaller, raised.
      next();
      const Saved s = save();
      enter_part(true, false);
      base_shift_ += script_unit() * 1.25f;
      Extent inner;
      const bool ok = parse_list(&inner, kCloseBracket);
      brackets_as_groups_ = false;
      extend(e, inner.top, inner.bottom);
      restore(s);
      if (!ok) return false;
      // The index does not push the root to the right; the sign is drawn from the same start.
      go(start);
    }
    brackets_as_groups_ = false;
    // Leaves 1.2 heights for the sign, which is drawn after the contents because its height
    // depends on them.
    qqadvance(ctx_, 1.2f * h);
    if (next() != kOpen) return fail(145, "Syntax error - missing root");
    const Point from = here();
    Extent inner;
    if (!group(&inner)) return false;
    const float w = along(from);
    const float t = inner.top - base_shift_, d = base_shift_ - inner.bottom;
    const float b = base_shift_;
    // For height 40, no shift and contents from 0 to 40 the line runs through (0, 20), (10, 20),
    // (20, 0), (40, 56) and on to 48 + w at 56, the bar over the contents.
    const float sign[5][2] = {{0, b + 0.5f * h}, {0.25f * h, b + 0.5f * h}, {0.5f * h, b - d},
                              {1.0f * h, b + 0.4f * h + t}, {1.2f * h + w, b + 0.4f * h + t}};
    const float stroke[2][2] = {{0.15f * h, b + 0.5f * h}, {0.4f * h, b - d}};
    line(start, sign, 5);
    line(start, stroke, 2);
    // roots_ counts this root as well, so the extra 0.4 heights per level apply only inside
    // another root and keep the outer bar clear of the inner one.
    extend(e, b + 0.4f * h + t + 0.4f * h * static_cast<float>(roots_ - 1), inner.bottom);
    --roots_;
    qqadvance(ctx_, ctx_->char_gap);
    return true;
  }

  bool accent(Extent* e, int kind) {
    static const char* const kErrors[6] = {"Syntax error for overstrike", "Syntax error for understrike",
                                           "Syntax error for vec",        "Syntax error for hat",
                                           "Syntax error for tilde",      "Syntax error for dot"};
    static const int kCodes[6] = {139, 141, 140, 139, 139, 139};
    if (next() != kOpen) return fail(kCodes[kind], kErrors[kind]);
    const Point start = here();
    const float h = height();
    Extent inner;
    if (!group(&inner)) return false;
    // The mark is set by moving back over the contents, so the position behind them is kept and
    // restored at the end.
    const Point end = here();
    const float w = along(start) - ctx_->char_gap;
    // At least a full character height is assumed; contents without ascenders then bring the mark
    // 0.3 heights down, except for an underline.
    float top = inner.top > base_shift_ + h ? inner.top : base_shift_ + h;
    if (!inner.ascender && kind != 1) top -= 0.3f * h;
    const float g = ctx_->char_gap;
    if (kind == 0 || kind == 2) {
      const float y = top + 0.3f * h;
      const float pts[2][2] = {{0, y}, {w, y}};
      line(start, pts, 2);
      if (kind == 2) {
        // The arrow head takes its size from the character gap: it starts one gap before the end
        // of the line, above and below it.
        const float head[3][2] = {{w - g, y + g}, {w, y}, {w - g, y - g}};
        line(start, head, 3);
      }
      extend(e, y, inner.bottom);
    } else if (kind == 1) {
      float y = base_shift_ - 0.3f * h;
      if (inner.descender) y -= 0.3f * h;
      const float pts[2][2] = {{0, y}, {w, y}};
      line(start, pts, 2);
      extend(e, inner.top, y);
    } else {
      const int code = kind == 3 ? '^' : kind == 4 ? '~' : 127;
      const float back = kind == 5 ? 0.5f * h : 0.4f * h;
      // Counted from base_shift_, because put_char adds that shift itself.
      const float raise = top - 0.1f * h - base_shift_;
      float d = w / 2 - back;
      if (inner.italic) d += 0.3f * raise;
      go(offset(start, d, raise));
      Extent mark;
      put_char(&mark, code, kind == 5 ? kAlphabetMath : kAlphabetStandard);
      // The mark's extent does not include the raise, as this went into the text position, so it
      // is added here.
      extend(e, mark.top + raise, inner.bottom);
    }
    extend(e, inner.top, inner.bottom);
    go(end);
    return true;
  }

  // A bracket character of the brackets' alphabet at a height, raised by
  // shift; drawn unless draw is false.
  void bracket_char(Extent* e, int c, int size, float shift, bool draw) {
    // A point stands for an invisible bracket: it pairs up with a visible one and takes no room.
    if (c == '.') return;
    const int kept = ctx_->text_height;
    const float kept_width = ctx_->char_width;
    if (ctx_->tex_values[3] != 1) ctx_->char_width = ctx_->tex_values[3];
    set_height(size);
    const float kept_shift = base_shift_;
    // The shift replaces the current one instead of adding to it, so callers pass the complete
    // distance from the formula's baseline.
    base_shift_ = shift;
    put_char(e, c, ctx_->tex_brackets == 1 ? kAlphabetMath : kAlphabetStandard, draw);
    base_shift_ = kept_shift;
    set_height(kept);
    ctx_->char_width = kept_width;
  }

  // The point counts as both opening and closing, so either side of a pair can be left out.
  static bool opening(int c) { return c == '(' || c == '[' || c == '{' || c == '.'; }
  static bool closing(int c) { return c == ')' || c == ']' || c == '}' || c == '.'; }

  // 1 when a PostScript or system font sets the brackets (in its standard
  // alphabet), else 0.9.
  float bracket_k() const {
    return (ctx_->font_kind == 1 || ctx_->font_kind == 2) && ctx_->tex_brackets != 1 ? 1.0f : 0.9f;
  }
  // The device spaces growing brackets evenly: nothing extra after an
  // opening one, 0.2 heights before a closing one.
  bool even_brackets() const { return qqcurdrv(ctx_)->brackets == BracketSpacing::kEven; }

  // The opening bracket must be as tall as contents that are not read yet. Its room is reserved
  // first, then the contents are set, and at last the position goes back to draw it before the
  // closing one follows.
  bool left_right(Extent* e) {
    Token t = next();
    if (t != kChar || !opening(code_)) return fail(176, "Not allowed bracket symbol");
    if (++brackets_ > kMaxBrackets) return fail(177, "Too many brackets");
    const int open = code_;
    const float h = height();
    // h1 is the space between brackets and contents, h2 the space outside them, both in units of
    // 0.2 heights.
    const float h1 = ctx_->tex_values[0], h2 = ctx_->tex_values[1], vbra = ctx_->tex_values[2];
    if (h2 != 0 && open != '.') qqadvance(ctx_, h2 * 0.2f * h);
    const Point at = here();
    const float shift = base_shift_;
    const float k = bracket_k();
    const bool even = even_brackets();
    if (k == 1 && !even && open != '.') qqadvance(ctx_, 0.2f * h);
    Extent probe;
    // Drawn invisibly at the normal height, only to advance by the bracket's width.
    bracket_char(&probe, open, ctx_->text_height, base_shift_, false);
    if (open == '{') qqadvance(ctx_, 0.3f * h);
    qqadvance(ctx_, h1 * 0.2f * h);
    Extent inner;
    // Starts with one full line, so brackets around small or empty contents are not smaller than
    // that.
    inner.top = shift + h;
    inner.bottom = shift;
    // The content up to the matching \right.
    for (;;) {
      t = next();
      if (t == kEnd) return fail(176, "Missing left bracket symbol");
      // An inner pair is read completely by its own call, so the first \right seen here belongs to
      // this \left.
      if (t == kCommand && std::strcmp(name_, "right") == 0) break;
      if (!item(&inner, t)) return false;
    }
    t = next();
    if (t != kChar || !closing(code_)) return fail(176, "Not allowed bracket symbol");
    const int close = code_;
    const float top = inner.top - shift, bottom = inner.bottom - shift;
    // Contents reaching from -20 to 60 are 80 high; with k = 0.9 and vbra = 1 the bracket gets a
    // height of about 72.
    const int size = qqnint(k * vbra * static_cast<float>(qqnint(top - bottom + 0.5f)) + 0.5f);
    float bshift = shift;
    // Contents below the baseline pull the bracket down with them: a bottom of -20 gives -18 here.
    // Otherwise only the enlargement by vbra is shared out, half of it downwards.
    if (std::fabs(bottom) >= 0.001f)
      bshift += k * vbra * bottom;
    else
      bshift -= k * top * (vbra - 1) / 2;
    if (k == 1) bshift += 0.09f * static_cast<float>(size);
    const Point end = here();
    go(at);
    if (k == 1 && !even && static_cast<float>(size) > 2 * h) qqadvance(ctx_, -0.3f * h);
    bracket_char(e, open, size, bshift, true);
    go(end);
    if (close != '.') {
      if ((close == '}' && k != 1) || even) qqadvance(ctx_, 0.2f * h);
      if (h1 != 0) qqadvance(ctx_, h1 * 0.2f * h);
      // The space a character brings along grows with its size; this takes back the surplus before
      // a bracket taller than the text.
      if (static_cast<float>(size) > h) qqadvance(ctx_, -(ctx_->work_spacing + 0.1f) * (static_cast<float>(size) - h));
      bracket_char(e, close, size, bshift, true);
      qqadvance(ctx_, h2 * 0.2f * h);
    }
    extend(e, inner.top, inner.bottom);
    --brackets_;
    return true;
  }

  bool big_bracket(Extent* e, float factor) {
    if (next() != kChar || !(opening(code_) || closing(code_)) || code_ == '.')
      return fail(143, "Not allowed bracket symbol");
    const float h = height();
    const float vbra = ctx_->tex_values[2];
    const int c = code_;
    const bool is_open = opening(c);
    if (is_open && ctx_->tex_values[1] != 0) qqadvance(ctx_, ctx_->tex_values[1] * 0.2f * h);
    if (!is_open && ctx_->tex_values[0] != 0) qqadvance(ctx_, ctx_->tex_values[0] * 0.2f * h);
    // Shares the growth between top and bottom. At factor 2, vbra 1 and height 40 the bracket is
    // 80 high and lowered by 20, so its middle stays at 20.
    float shift = base_shift_ - (factor * vbra - 1) * h / 2;
    if (ctx_->font_kind == 3) shift = base_shift_;
    if (ctx_->font_kind == 1 || ctx_->font_kind == 2) shift += 0.09f * h;
    bracket_char(e, c, qqnint(factor * vbra * h), shift, true);
    return true;
  }

  bool big_operator(Extent* e, int code, bool lim) {
    qqadvance(ctx_, ctx_->char_gap);
    const Point start = here();
    if (lim) {
      for (const char* p = "lim"; *p; ++p) put_char(e, *p, kAlphabetStandard);
    } else {
      put_char(e, code, kAlphabetMath);
    }
    // The context gives the default; a limits or nolimits command right behind the operator
    // overrides it for this one.
    bool limits = ctx_->tex_limits != 0;
    if (peek() == kCommand) {
      // Any other command is not ours, so the position is put back and the command is read again
      // by the list.
      const int p = pos_;
      next();
      if (std::strcmp(name_, "limits") == 0)
        limits = true;
      else if (std::strcmp(name_, "nolimits") == 0)
        limits = false;
      else
        pos_ = p;
    }
    const float gap = ctx_->char_gap;
    // Width without the following gap; scripts receives both separately because centring needs
    // them apart.
    const float w = along(start) - gap;
    const Point end = here();
    if (!scripts(e, limits, w, gap, code == 118 || code == 119)) return false;
    if (limits) go(end);
    return true;
  }

  // --------------------------------------------------------------- commands
  bool command(Extent* e) {
    const float h = height();
    if (const NamedValue* g = find_name(kGreek, name_)) {
      put_char(e, g->value, kAlphabetGreek);
      return true;
    }
    if (const NamedValue* s = find_name(kSpacing, name_)) {
      qqadvance(ctx_, static_cast<float>(s->value) / 18.0f * h);
      return true;
    }
    if (std::strcmp(name_, "left") == 0) return left_right(e);
    // left_right takes the \right that belongs to it out of the token stream, so one that arrives
    // here has no opening partner.
    if (std::strcmp(name_, "right") == 0) return fail(176, "Missing left bracket symbol");
    if (const NamedFactor* b = find_name(kBigBrackets, name_)) return big_bracket(e, b->value);
    if (const NamedValue* s = find_name(kSymbols, name_)) {
      const Point start = here();
      put_char(e, s->value, kAlphabetMath);
      if (s->value == 127 && std::strcmp(name_, "cdot") == 0) qqadvance(ctx_, 0.25f * h);
      // Going back to the start lets the next symbol be printed over the stroke.
      if (std::strcmp(name_, "not") == 0) go(start);
      return true;
    }
    if (const NamedValue* f = find_name(kFonts, name_)) {
      // Holds until the enclosing group ends, where restore brings the former alphabet back.
      font_alphabet_ = f->value;
      return true;
    }
    if (const NamedValue* s = find_name(kStyles, name_)) {
      const int before = style_;
      style_ = s->value;
      // Display and text style have the same size, so changing between them keeps the height.
      if (!(before <= 1 && style_ <= 1)) set_height(qqnint(static_cast<float>(base_height_) * kStyleFactor[style_] + 0.5f));
      return true;
    }
    if (const NamedFactor* s = find_name(kSizes, name_)) {
      // Taken from the height saved for the text, not from the current one, so two size commands
      // in a row do not multiply.
      base_height_ = qqnint(static_cast<float>(ctx_->saved_height) * s->value);
      set_height(base_height_);
      return true;
    }
    if (find_word(kColours, name_) >= 0) {
      if (drawing()) {
        char kept[9];
        std::memcpy(kept, ctx_->routine_name, sizeof kept);
        // Characters collected so far still belong to the old colour and must go out before it
        // changes.
        hand_over_glyphs(ctx_);
        color(name_);
        std::memcpy(ctx_->routine_name, kept, sizeof kept);
      }
      return true;
    }
    if (find_word(kFunctions, name_) >= 0) {
      qqadvance(ctx_, ctx_->char_gap);
      for (const char* p = name_; *p; ++p) put_char(e, static_cast<unsigned char>(*p), kAlphabetStandard);
      qqadvance(ctx_, ctx_->char_gap);
      return true;
    }
    if (std::strcmp(name_, "copyright") == 0) {
      // The sign is 264 in the internal numbering of coding 0 and 169 in the others.
      put_char(e, ctx_->char_coding != 0 ? 169 : 264, kAlphabetStandard);
      return true;
    }
    if (std::strcmp(name_, "diameter") == 0) {
      const int coding = ctx_->char_coding;
      // Internal code 135 and code point 216 are the same letter, O with a stroke. Other codings
      // have no place for it here and give a blank.
      put_char(e, coding == 0 ? 135 : (coding == 1 || coding == 6) ? 216 : ' ', kAlphabetStandard);
      return true;
    }
    if (const NamedValue* op = find_name(kBigOperators, name_)) return big_operator(e, op->value, false);
    if (std::strcmp(name_, "lim") == 0) return big_operator(e, 0, true);
    if (std::strcmp(name_, "frac") == 0) return fraction(e);
    if (std::strcmp(name_, "sqrt") == 0) return root(e);
    const int a = find_word(kAccents, name_);
    if (a >= 0) return accent(e, a);
    if (std::strcmp(name_, "limits") == 0 || std::strcmp(name_, "nolimits") == 0) return true;
    return fail(142, "Unknown TeX command");
  }

  // One item of a list and the scripts on it.
  bool item(Extent* e, Token t) {
    switch (t) {
      case kChar:
        atom_char(e);
        break;
      case kCommand: {
        // Determined before the command runs, because reading its arguments overwrites name_.
        const bool big = find_name(kBigOperators, name_) || std::strcmp(name_, "lim") == 0;
        if (!command(e)) return false;
        if (big) return true;  // its scripts were taken as limits or scripts
        break;
      }
      case kOpen:
        if (!group(e)) return false;
        break;
      case kClose:
        return fail(147, "Unbalanced parenthesis");
      case kCloseBracket:
        return fail(145, "Syntax error - missing root");
      case kSup:
      case kSub:
        // The script mark is a single character, so one step back lets scripts read it again, with
        // the current position as its base.
        --pos_;  // scripts on an empty base
        break;
      default:
        break;
    }
    return scripts(e, false, 0, 0, false);
  }

  bool parse_list(Extent* e, Token until) {
    for (;;) {
      const Token t = next();
      if (error_) return false;
      // Tested before kEnd is treated as an error, so the outermost list, which waits for kEnd,
      // finishes normally.
      if (t == until) return true;
      if (t == kEnd) return until == kEnd ? true : fail(until == kCloseBracket ? 145 : 147,
                                                         until == kCloseBracket ? "Syntax error - missing root"
                                                                                : "Unbalanced parenthesis");
      if (!item(e, t)) return false;
    }
  }
};

}  // namespace

// Mode 1 measures and must run first on the same text, as it clears and fills the records that the
// other pass reads. The result is 1 after a syntax error, else 0.
int qqtex(PlotContext* ctx, int mode) {
  if (mode == 1) {
    std::memset(ctx->tex_fraction_records, 0, sizeof ctx->tex_fraction_records);
    std::memset(ctx->tex_limit_records, 0, sizeof ctx->tex_limit_records);
  }
  Typesetter pass(ctx, mode == 1);
  const int result = pass.run();
  // Done after an error too, so no characters of this pass stay behind in the collection.
  hand_over_glyphs(ctx);
  return result;
}

// Reports the extent of the latest pass, as each new Typesetter starts both values at 0. The depth
// is zero or negative.
void qqtexext(PlotContext* ctx, float* height, float* depth) {
  *height = ctx->formula_height;
  *depth = ctx->formula_depth;
}

}  // namespace vk
