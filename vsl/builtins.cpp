// builtins.cpp: the built-in function table and its dispatcher. Each row
// names a function, its argument signature and argument mode, and the code
// that runs it. The row order is fixed: the mathematical functions share one
// entry path and stay the last 17 rows.
#include "builtins.h"

#include <cstdlib>
#include <cstring>

#include "bridge.h"
#include "name_index.h"
#include "builtins_family.h"
#include "eval.h"
#include "program.h"
#include "routines.h"

namespace vsl {
namespace {

using BuiltinCode = int (*)(int base);

// One table row as exec_builtin uses it: the stacked arguments are checked against signature, and
// then code runs with the stack index of the first argument.
struct BuiltinRow {
  const char* name;
  const char* signature;
  // One of 0, 1 or 2. The dispatcher below does not read it; builtin_argument_mode hands it to
  // whoever stacks the arguments, so it must agree with what the function expects to find at base.
  int mode;
  // Null in the mathematical rows, which exec_builtin sends to math_builtin instead. The status
  // returned is not read there, so a function has to print its own message when it refuses.
  BuiltinCode code;
};

// The release comes before the push so that the count lands at base, where the caller looks for
// the result.
int argcnt_row(int base) {
  release_stack_from(base);
  push_int(ARGCNT());
  return 0;
}

// Same order as argcnt_row: clear from base up, then push, which leaves one value at base.
int keycnt_row(int base) {
  release_stack_from(base);
  push_int(KEYCNT());
  return 0;
}

// Index of the ACOS row counted from 0: 94 rows less the 17 mathematical ones. Adding or removing
// a row above ACOS shifts it, and this constant must move along; otherwise exec_builtin would call
// a null code pointer or hand an ordinary row to math_builtin.
constexpr int kFirstMathRow = 77;

// clang-format off
constexpr BuiltinRow kBuiltins[] = {
    {"ABS",     "*",      0, abs_builtin},
    {"ARG",     "*",      0, arg_builtin},
    {"ARGCNT",  "",       0, argcnt_row},
    {"ATONUM",  "S",      0, atonum_builtin},
    {"BYTE",    "*",      1, [](int b) { return convert_builtin(kByte, b); }},
    {"CATARR",  "AR,AR",  0, catarr_builtin},
    {"CHAR",    "*",      1, [](int b) { return convert_builtin(kChar, b); }},
    {"CLOCK",   "",       0, clock_builtin},
    {"COMPLEX", ".",      1, complex_builtin},
    {"CONJG",   "*",      0, conjg_builtin},
    {"DALLOC",  "I",      0, [](int b) { return alloc_builtin(kDoubleArray, b); }},
    {"DATBLK",  "I",      0, [](int b) { return datafile_builtin(kDatblk, b); }},
    {"DATCNT",  "S",      0, [](int b) { return datafile_builtin(kDatcnt, b); }},
    {"DATE",    "",       0, [](int b) { return date_builtin(false, b); }},
    {"DATCLS",  "",       0, [](int b) { return datafile_builtin(kDatcls, b); }},
    {"DATFIL",  "S",      0, [](int b) { return datafile_builtin(kDatfil, b); }},
    {"DATHDR",  "",       0, [](int b) { return datafile_builtin(kDathdr, b); }},
    {"DATMAT",  "",       0, [](int b) { return datafile_builtin(kDatmat, b); }},
    {"DATRAY",  "I",      0, [](int b) { return datafile_builtin(kDatray, b); }},
    {"DATVAR",  "S",      0, [](int b) { return datafile_builtin(kDatvar, b); }},
    {"DOUBLE",  "*",      1, [](int b) { return convert_builtin(kDouble, b); }},
    {"FALLOC",  "I",      0, [](int b) { return alloc_builtin(kFloatArray, b); }},
    {"FCLOSE",  "I",      0, [](int b) { return file_builtin(kFclose, b); }},
    {"FEOF",    "I",      0, [](int b) { return file_builtin(kFeof, b); }},
    {"FGETC",   "I",      0, [](int b) { return file_builtin(kFgetc, b); }},
    {"FGETS",   "S,I,I",  1, [](int b) { return file_builtin(kFgets, b); }},
    {"FFLUSH",  "I",      0, [](int b) { return file_builtin(kFflush, b); }},
    {"FLOAT",   "*",      1, [](int b) { return convert_builtin(kFloat, b); }},
    {"FOPEN",   "S,S",    0, [](int b) { return file_builtin(kFopen, b); }},
    {"FPRINTF", ".",      1, [](int b) { return printf_builtin(1, b); }},
    {"FPUTC",   "I,I",    0, [](int b) { return file_builtin(kFputc, b); }},
    {"FPUTS",   "S,I",    1, [](int b) { return file_builtin(kFputs, b); }},
    {"FREAD",   "AR,I,I", 1, [](int b) { return file_builtin(kFread, b); }},
    {"FSCANF",  ".",      2, [](int b) { return scanf_builtin(1, b); }},
    {"FSEEK",   "I,I",    0, [](int b) { return file_builtin(kFseek, b); }},
    {"FTELL",   "I",      0, [](int b) { return file_builtin(kFtell, b); }},
    {"FWRITE",  "AR,I,I", 1, [](int b) { return file_builtin(kFwrite, b); }},
    {"GETARG",  "I",      0, getarg_builtin},
    {"GETENV",  "S",      1, getenv_builtin},
    {"GETPID",  "",       0, getpid_builtin},
    {"GETS",    "S",      1, [](int b) { return file_builtin(kGets, b); }},
    {"IALLOC",  "I",      0, [](int b) { return alloc_builtin(kIntArray, b); }},
    {"IMAG",    "*",      1, imag_builtin},
    {"INQUIRE", "S",      1, inquire_builtin},
    {"INT",     "*",      1, [](int b) { return convert_builtin(kInt, b); }},
    {"KEYCNT",  "",       0, keycnt_row},
    {"MAXARR",  "AR",     1, [](int b) { return minmax_builtin(true, b); }},
    {"MINARR",  "AR",     1, [](int b) { return minmax_builtin(false, b); }},
    {"NUMTOA",  "X,I",    0, numtoa_builtin},
    {"PRINTF",  ".",      1, [](int b) { return printf_builtin(0, b); }},
    {"PUTS",    "S",      1, puts_builtin},
    {"RAND",    "",       0, rand_builtin},
    {"REMOVE",  "S",      1, remove_builtin},
    {"RENAME",  "S,S",    1, rename_builtin},
    {"REWIND",  "I",      0, [](int b) { return file_builtin(kRewind, b); }},
    {"SCANF",   ".",      2, [](int b) { return scanf_builtin(0, b); }},
    {"SHORT",   "*",      1, [](int b) { return convert_builtin(kShort, b); }},
    {"SPRINTF", ".",      1, [](int b) { return printf_builtin(2, b); }},
    {"SRAND",   "I",      0, srand_builtin},
    {"SSCANF",  ".",      2, [](int b) { return scanf_builtin(2, b); }},
    {"STRING",  "*",      1, [](int b) { return convert_builtin(kString, b); }},
    {"STRLEN",  "S",      1, [](int b) { return strlen_builtin(false, b); }},
    {"STRLWR",  "S",      0, [](int b) { return strcase_builtin(false, b); }},
    {"STRREP",  "S,I",    1, strrep_builtin},
    {"STRSTR",  "S,S",    0, strstr_builtin},
    {"STRUPR",  "S",      0, [](int b) { return strcase_builtin(true, b); }},
    {"SUBARR",  "AR,I,I", 0, subarr_builtin},
    {"SUBMAT",  "AR,IR",  0, submat_builtin},
    {"SUBSTR",  "S,I,I",  0, substr_builtin},
    {"SYSTEM",  "S",      0, system_builtin},
    {"TIME",    "",       0, [](int b) { return date_builtin(true, b); }},
    {"TRMLEN",  "S",      1, [](int b) { return strlen_builtin(true, b); }},
    {"TRPMAT",  "AR",     0, trpmat_builtin},
    {"VARCNT",  "U",      2, varcnt_builtin},
    {"VARDEF",  "U",      2, vardef_builtin},
    {"VARDIM",  "U,I",    2, vardim_builtin},
    {"VARTYP",  "U",      2, vartyp_builtin},
    {"ACOS",    "*",      0, nullptr},
    {"ASIN",    "*",      0, nullptr},
    {"ATAN",    "*",      0, nullptr},
    {"ATAN2",   "*,*",    0, nullptr},
    {"CEIL",    "*",      0, nullptr},
    {"COS",     "*",      0, nullptr},
    {"COSH",    "*",      0, nullptr},
    {"EXP",     "*",      0, nullptr},
    {"FLOOR",   "*",      0, nullptr},
    {"FMOD",    "*,*",    0, nullptr},
    {"LOG",     "*",      0, nullptr},
    {"LOG10",   "*",      0, nullptr},
    {"SIN",     "*",      0, nullptr},
    {"SINH",    "*",      0, nullptr},
    {"SQRT",    "*",      0, nullptr},
    {"TAN",     "*",      0, nullptr},
    {"TANH",    "*",      0, nullptr},
};
// clang-format on
constexpr int kBuiltinCount = static_cast<int>(sizeof kBuiltins / sizeof kBuiltins[0]);
// Stops the build when the row count changes, a reminder to adjust kFirstMathRow as well. It
// cannot notice two rows that changed places.
static_assert(kBuiltinCount == 94, "the built-in table has 94 rows");

// An INT where the signature says "X" arrives as a DOUBLE of the same value.
void widen_real_arguments(const char* signature, int base) {
  int position = 0;
  for (const char* p = signature; *p; ++p) {
    if (*p == ',') {
      ++position;
      continue;
    }
    // An argument the caller left out is skipped here, so that check_signature gets to judge the
    // short list.
    if (*p != 'X' || base + position >= stack_count()) continue;
    ValueRecord& r = stack_at(base + position);
    // A reference holds a variable's index in value.i, and a negative index names no variable.
    // Following it here lets an INT variable be widened just like an INT value.
    ValueRecord* v = r.type == kRef ? (r.value.i >= 0 ? &variable(r.value.i) : nullptr) : &r;
    if (!v || v->type != kInt) continue;
    // Read the number before the release, because v may point at r itself. A 32-bit integer fits a
    // DOUBLE exactly, so 7 becomes 7.0 with no loss.
    double value = v->value.i;
    // The stack record alone is rewritten. When it was a reference, the variable behind it stays
    // an INT.
    release_value(r);
    r.type = kDouble;
    r.count = 1;
    r.ndim = 0;
    r.value.d = value;
  }
}

// What a refused call leaves on the stack holds values, never name
// references: a reference taken over by an assignment would alias a variable.
void settle_references(int base) {
  // Runs after accepted calls too, so whatever the function left from base up is covered. Records
  // below base belong to the surrounding expression and are not touched.
  for (int k = base; k < stack_count(); ++k) {
    ValueRecord& r = stack_at(k);
    if (r.type != kRef) continue;
    // A reference with no variable, or one whose value cannot be fetched, becomes a plain INT
    // record. That way no reference outlives the call even when materialize fails.
    if (r.value.i < 0 || materialize(k) != 0) {
      r = ValueRecord{};
      r.type = kInt;
      r.count = 1;
    }
  }
}

}  // namespace

// The index is a static local, built from the table on the first call and kept for later ones. It
// returns row numbers, so they stay in step with kBuiltins without a second list of names.
int find_builtin(const char* name) {
  static const NameIndex index(kBuiltinCount, [](int row) { return kBuiltins[row].name; });
  return index.find(name);
}

// Needs a real row number. The -1 that find_builtin gives for an unknown name must be sorted out
// before the call, as no range test is made here.
int builtin_argument_mode(int row) { return kBuiltins[row].mode; }
// Gives null for a row outside 0 to 93, where the mode and signature functions expect a valid row.
const char* builtin_name(int row) { return row >= 0 && row < kBuiltinCount ? kBuiltins[row].name : nullptr; }
const char* builtin_signature(int row) { return kBuiltins[row].signature; }

// Row 77 (ACOS) gives 0 and row 93 (TANH) gives 16, the same numbering exec_builtin passes to
// math_builtin.
int math_function(int row) { return row >= kFirstMathRow && row < kBuiltinCount ? row - kFirstMathRow : -1; }

// The order matters: widening has to come first, because caller_signature describes the stack as
// it then stands. For NUMTOA, signature "X,I", a call with two INT values is seen as a DOUBLE and
// an INT.
void exec_builtin(int row, int base) {
  const BuiltinRow& r = kBuiltins[row];
  widen_real_arguments(r.signature, base);
  const char* caller = caller_signature(base);
  // Zero means the arguments fit. Otherwise the function is not run and its arguments stay on the
  // stack for settle_references to tidy.
  if (check_signature(r.signature, caller, r.name) == 0) {
    // The range test must precede any use of r.code, which is null from row 77 on. ATAN2 in row 80
    // becomes function 3.
    if (row >= kFirstMathRow) math_builtin(row - kFirstMathRow, r.name, base);
    else r.code(base);
  }
  // Needed on both paths, since a refused call and a function that gave up halfway can both leave
  // references behind.
  settle_references(base);
}

// ---- shared helpers ------------------------------------------------------

bool record_text(const ValueRecord& record, std::string& text) {
  const char* p = record.text();
  // A STRING carries its length in count, so zero bytes inside it are kept. A null pointer gives
  // an empty text.
  if (record.type == kString) {
    text.assign(p ? p : "", p ? static_cast<std::size_t>(record.count) : 0);
    return true;
  }
  if (record.type == kCharArray) {
    // A CHAR array ends at its first zero byte, or at count if it has none: ten elements holding
    // "abc" and then zeros give a text of length 3. The search is bounded by count because no
    // terminator is promised.
    std::size_t n = static_cast<std::size_t>(record.count);
    const void* zero = p ? std::memchr(p, '\0', n) : nullptr;
    if (zero) n = static_cast<std::size_t>(static_cast<const char*>(zero) - p);
    text.assign(p ? p : "", p ? n : 0);
    return true;
  }
  // Other types leave text as it was, so callers must look at the result before using it.
  return false;
}

// operand_value resolves a reference and updates type to that of the value found. False means
// there was no value or it was not text.
bool argument_text(int index, std::string& text) {
  int type = stack_at(index).type;
  ValueRecord* v = operand_value(index, type);
  return v && record_text(*v, text);
}

// A missing value gives 0, which the caller cannot tell from a real 0.
std::int32_t argument_int(int index) {
  int type = stack_at(index).type;
  ValueRecord* v = operand_value(index, type);
  if (!v) return 0;
  return value_to_int(*v, type);
}

// Gives the variable's index without fetching its value, which suits functions that ask about the
// variable itself. A plain value gives -1.
int argument_variable(int index) {
  const ValueRecord& r = stack_at(index);
  return r.type == kRef ? r.value.i : -1;
}

// Puts a finished record where the first argument stood and takes over its memory. The record must
// not borrow a block from an argument at base or above, because those are released before the
// push.
void place_result(int base, ValueRecord& result) {
  release_stack_from(base);
  push_record(result);
  // The stack now owns the block and the shape. Clearing the caller's copy keeps a later release
  // from freeing them twice.
  result.type = kFree;
  result.value.p = nullptr;
  result.dims = nullptr;
}

// The number is passed by value, so it may be computed from an argument that the release then
// frees.
void place_int(int base, std::int32_t value) {
  release_stack_from(base);
  push_int(value);
}

void place_double(int base, double value) {
  release_stack_from(base);
  push_double(value);
}

// The bytes are copied before place_result releases the arguments, so text may point into one of
// them. If the memory cannot be had, the stack is left unchanged.
void place_text(int base, const char* text, std::size_t length) {
  // One byte more than length for the closing zero, which count does not include.
  char* copy = static_cast<char*>(checked_malloc(length + 1));
  if (!copy) return;
  copy_bytes(copy, text, length);
  copy[length] = '\0';
  ValueRecord r{};
  r.type = kString;
  r.count = static_cast<std::int32_t>(length);
  r.ndim = 1;
  r.value.p = copy;
  place_result(base, r);
}

bool make_array(ValueRecord& record, int type, std::int32_t count) {
  // Cleared before anything can fail, so a caller may pass the record to release_value after a
  // false result.
  record = ValueRecord{};
  if (count < 0) {
    print_message("Not enough memory");
    return false;
  }
  // The elements start at zero. convert_elements and complex_array rely on this when they leave an
  // element unwritten.
  void* block = checked_calloc(static_cast<std::size_t>(count), static_cast<std::size_t>(element_size(type)));
  if (!block) return false;
  record.type = static_cast<std::int8_t>(type);
  record.count = count;
  record.ndim = 1;
  record.value.p = block;
  return true;
}

bool copy_shape(ValueRecord& to, const ValueRecord& from) {
  // A scalar or a plain array counts as one dimension and needs no dims block.
  to.ndim = from.ndim > 1 ? from.ndim : 1;
  to.dims = nullptr;
  if (from.ndim <= 1) return true;
  // The copy gets its own dims block, because each record frees its own. On failure to.dims stays
  // null while to.ndim is already set, so the caller must discard the record.
  auto* dims = static_cast<std::int32_t*>(checked_malloc(sizeof(std::int32_t) * static_cast<std::size_t>(from.ndim)));
  if (!dims) return false;
  copy_bytes(dims, from.dims, sizeof(std::int32_t) * static_cast<std::size_t>(from.ndim));
  to.dims = dims;
  return true;
}

}  // namespace vsl
