// value.cpp: the variable table, labels, type names and conversions, and
// the creation of arrays from a dimension list on the evaluation stack.
#include "value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "builtins.h"
#include "eval.h"
#include "files.h"
#include "program.h"
#include "name_index.h"
#include "state.h"

namespace vsl {

// Each thread has its own pointer, null at first and set without any start-up code, so threads can
// run separate interpreters.
constinit thread_local Interpreter* current_interpreter = nullptr;

Interpreter::~Interpreter() {
  // The clean-up calls below take no interpreter argument and work on the current one, so this one
  // has to be made current first.
  UseInterpreter use(*this);
  close_all_files();
  DATCLS();
  release_stack_from(0);
  for (ValueRecord& v : variables) release_value(v);
  for (InputFileEntry& in : inputs)
    if (in.file && in.file != stdin) std::fclose(in.file);
  if (log_file) std::fclose(log_file);
}

void copy_name(char* dest, const char* src) {
  std::size_t n = std::strlen(src);
  // Longer names are cut to kNameSize - 1 characters and still terminated, so dest needs kNameSize
  // bytes, and two long names that differ only after the cut are stored alike.
  if (n > kNameSize - 1) n = kNameSize - 1;
  std::memcpy(dest, src, n);
  dest[n] = '\0';
}

ValueRecord& variable(int index) { return vm().variables[index]; }

void release_value(ValueRecord& record) {
  // The dimension list is a block of its own only above one dimension. With the pointers nulled
  // and the type set to kFree, a second release does no harm; name and level stay in the record.
  if (owns_data(record.type)) {
    std::free(record.value.p);
    if (record.ndim > 1) std::free(record.dims);
  }
  record.value.p = nullptr;
  record.dims = nullptr;
  record.type = kFree;
}

void store_int(int index, std::int32_t value) {
  // A negative index means there is no variable to store into and is ignored.
  if (index < 0) return;
  ValueRecord& v = variable(index);
  release_value(v);
  v.type = kInt;
  v.count = 1;
  v.ndim = 0;
  v.value.i = value;
}

void store_double(int index, double value) {
  if (index < 0) return;
  ValueRecord& v = variable(index);
  release_value(v);
  v.type = kDouble;
  v.count = 1;
  v.ndim = 0;
  v.value.d = value;
}

void store_text(int index, const char* text) {
  if (index < 0) return;
  ValueRecord& v = variable(index);
  ValueRecord fresh{};
  // The copy is made before the old value is released, so text may point into this very variable,
  // and a failed allocation leaves the old value in place.
  if (set_string_value(&fresh, text ? text : "") != 0) return;
  release_value(v);
  // The fields are copied one by one because assigning the whole record would wipe the variable's
  // name and level.
  v.type = fresh.type;
  v.count = fresh.count;
  v.ndim = fresh.ndim;
  v.dims = nullptr;
  v.value = fresh.value;
}

// Stores the output cells of an ordinary call into their variables.
int reuse_or_new_variable(int index, const char* name) {
  // Gives back an empty slot: a known variable loses its value but keeps name and level, a new one
  // is named at the current level. Its type is still kFree, so it must be filled before another
  // variable is made, or take_free_slot could hand it out again.
  if (index >= 0) {
    free_variable(index);
    return index;
  }
  index = new_variable();
  if (index < 0) return -1;
  copy_name(variable(index).name, name);
  variable(index).level = static_cast<std::int8_t>(vm().routine_level);
  return index;
}

// ---- variable table ------------------------------------------------------

void clear_variables() {
  for (ValueRecord& v : vm().variables) {
    std::memset(&v, 0, sizeof v);
  }
  vm().variable_end = 0;
  // Raising the generation makes slots remembered in a NameCache count as outdated.
  ++vm().variable_generation;
}

namespace {

// Whether table slot i holds the name as seen from the current level.
bool slot_matches(const ValueRecord& v, const char* name) {
  // Names are local to their routine level, except that "%" names are seen from every level.
  return v.type != kFree && same_name(v.name, name) && (v.level == vm().routine_level || v.name[0] == '%');
}

// The slot holding the name (a reference or the variable itself), or -1.
int find_slot(const char* name) {
  const Interpreter& in = vm();
  const int level = in.routine_level;
  // Slots from variable_end on have not been handed out since the table was cleared, so the search
  // can stop there.
  for (int i = 0; i < in.variable_end; ++i) {
    const ValueRecord& v = in.variables[i];
    if (v.type != kFree && v.name[0] == name[0] && (v.level == level || v.name[0] == '%') && same_name(v.name, name))
      return i;
  }
  return -1;
}

int resolve_slot(int slot) {
  if (slot < 0) return -1;
  const ValueRecord& v = vm().variables[slot];
  // A reference holds the slot of its target in value.i: if slot 7 is a reference with value 3,
  // the answer is 3. Only one step is followed.
  return v.type == kRef ? v.value.i : slot;
}

}  // namespace

int find_variable(const char* name) { return resolve_slot(find_slot(name)); }

// A slot found earlier is still the first match while no variable was made
// since: slots only become named through new_variable, or at a routine
// level whose generation is then counted unless the names made there are
// new to it, so no slot before it can have come to match, and the slot
// itself is checked again.
int find_variable(NameCache& cache) {
  Interpreter& in = vm();
  // The remembered slot may have been released or reused, so its type, name and level are compared
  // again before it is trusted.
  if (name_cache_current(in, cache) && cache.slot >= 0 && slot_matches(in.variables[cache.slot], cache.name)) {
    return resolve_slot(cache.slot);
  }
  int slot = find_slot(cache.name);
  // The slot is stored before references are resolved, since the same reference may later point
  // elsewhere. A miss is stored as -1, which the test above rejects, so the next call searches
  // again.
  cache.slot = slot;
  cache.level = in.routine_level;
  cache.generation = in.variable_generation;
  cache.level_generation = level_generation_of(in, in.routine_level);
  return resolve_slot(slot);
}

int take_free_slot() {
  Interpreter& in = vm();
  for (int i = 0; i < kMaxVariables; ++i) {
    // The lowest free slot is taken, so holes are filled first. If slots 0 to 4 are in use and the
    // end is 5, slot 5 is given out and the end becomes 6. The type stays kFree until the caller
    // sets it.
    if (in.variables[i].type == kFree) {
      in.variables[i].dims = nullptr;
      in.variables[i].value.p = nullptr;
      if (i >= in.variable_end) in.variable_end = i + 1;
      return i;
    }
  }
  return -1;
}

int new_variable() {
  // Counted before the slot is taken, because a new variable may land in front of a remembered
  // slot and become the first match.
  ++vm().variable_generation;
  const int slot = take_free_slot();
  if (slot < 0) print_message("Maximal number of variables is reached");
  return slot;
}

void note_level_names(int level) {
  Interpreter& in = vm();
  // Levels within the array have their own counter, so only caches of that level are affected;
  // other levels fall back on the counter shared by all.
  if (level >= 0 && level < kLevelGenerations) ++in.level_generation[level];
  else ++in.variable_generation;
}

void free_variable(int index) { release_value(vm().variables[index]); }

void free_level_variables(int level) {
  Interpreter& in = vm();
  for (int i = 0; i < in.variable_end; ++i) {
    ValueRecord& v = in.variables[i];
    // Only the exact level is released, and variable_end is not lowered; the holes are filled
    // again by take_free_slot.
    if (v.type != kFree && v.level == level) release_value(v);
  }
}

int assign_variable(ValueRecord* value, int index) {
  // Index -1 makes a new variable under the name in the record. Only then is the name checked
  // against the built-ins, so an existing index skips that test.
  if (index == -1) {
    if (find_builtin(value->name) >= 0) {
      print_message_text("Reserved identifier", value->name);
      return -1;
    }
    index = new_variable();
    if (index < 0) return -1;
    copy_name(vm().variables[index].name, value->name);
    vm().variables[index].level = static_cast<std::int8_t>(vm().routine_level);
  }
  // The slot is overwritten without a release, so an existing variable must have given up its old
  // blocks before the call.
  ValueRecord& v = vm().variables[index];
  v.type = value->type;
  v.count = value->count;
  v.ndim = value->ndim;
  v.dims = value->ndim > 1 ? value->dims : nullptr;
  v.value = value->value;
  // The blocks now belong to the variable.
  if (owns_data(value->type)) {
    // The source is emptied so that releasing it later does not free the same blocks a second
    // time.
    value->value.p = nullptr;
    value->dims = nullptr;
    value->type = kFree;
  }
  return index;
}

int set_string_value(ValueRecord* record, const char* text) {
  std::size_t n = std::strlen(text);
  // The terminator is stored but not counted: "abc" takes 4 bytes and has count 3. The record is
  // written only after the allocation succeeded, and whatever it held before is not released.
  char* copy = static_cast<char*>(checked_malloc(n + 1));
  if (!copy) return 1;
  std::memcpy(copy, text, n + 1);
  record->type = kString;
  record->count = static_cast<std::int32_t>(n);
  record->ndim = 1;
  record->dims = nullptr;
  record->value.p = copy;
  return 0;
}

int check_terminated(const ValueRecord* record) {
  const char* p = record->text();
  // The search stays within the array's count, so it cannot run past the block; a missing block is
  // reported like a missing terminator.
  if (p && std::memchr(p, '\0', static_cast<std::size_t>(record->count)) != nullptr) return 0;
  print_message("Non terminated character array");
  return 1;
}

// ---- types and conversions -----------------------------------------------

int element_size(int type) {
  // Gives bytes per element for array types and 0 for anything else. A complex element takes 8
  // bytes, the same as a double.
  switch (type) {
    case kCharArray:
    case kByteArray:
      return 1;
    case kShortArray:
      return 2;
    case kIntArray:
    case kFloatArray:
      return 4;
    case kDoubleArray:
    case kComplexArray:
      return 8;
    default:
      return 0;
  }
}

const char* type_name(int type) {
  // The order must follow the type codes: scalars are looked up by their distance from kChar,
  // arrays by their distance from kCharArray, so an array shows the name of its element type.
  static const char* const names[] = {"CHAR", "BYTE", "SHORT", "INT", "FLOAT", "DOUBLE", "COMPLEX"};
  const char* name = "NONE";
  if (type == kFree) name = "FREE";
  else if (type >= kChar && type <= kComplex) name = names[type - kChar];
  else if (type == kString) name = "STRING";
  else if (is_array(type)) name = names[type - kCharArray];
  return name;
}

int type_keyword(const char* word, int array_flag) {
  static const struct {
    const char* word;
    int code;
  } rows[] = {{"INT", kInt},   {"FLOAT", kFloat}, {"DOUBLE", kDouble},   {"BYTE", kByte},
              {"CHAR", kChar}, {"SHORT", kShort}, {"COMPLEX", kComplex}};
  for (const auto& r : rows) {
    // Array codes lie kArrayOffset above their scalar codes. STRING, handled below, has no array
    // form and ignores the flag. The match is exact, so lower-case words are refused.
    if (std::strcmp(word, r.word) == 0) return array_flag ? r.code + kArrayOffset : r.code;
  }
  if (std::strcmp(word, "STRING") == 0) return kString;
  print_message_text("Undefined type", word);
  return -1;
}

double value_to_double(const ValueRecord& record, int& type) {
  // type goes in as the record's type and comes out as kDouble on success. For a type that cannot
  // be converted it stays unchanged and the result is 0.0, so callers must look at type to tell
  // this from a real zero.
  switch (type) {
    case kChar: type = kDouble; return record.value.c;
    case kByte: type = kDouble; return record.value.b;
    case kShort: type = kDouble; return record.value.s;
    case kInt: type = kDouble; return record.value.i;
    case kFloat: type = kDouble; return record.value.f;
    case kDouble: return record.value.d;
    default: return 0.0;
  }
}

std::int32_t value_to_int(const ValueRecord& record, int& type) {
  // Works like value_to_double, but FLOAT and DOUBLE are not converted: they give 0 and leave type
  // as it was.
  switch (type) {
    case kChar: type = kInt; return record.value.c;
    case kByte: type = kInt; return record.value.b;
    case kShort: type = kInt; return record.value.s;
    case kInt: return record.value.i;
    default: return 0;
  }
}

void STRLWR(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

std::int32_t saturate_int(double v) {
  // NaN fails both comparisons below, and casting it or an out-of-range value is undefined, so
  // these cases are settled first. 3e9 becomes 2147483647, while 2.9 and -2.9 are cut to 2 and -2.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// ---- memory --------------------------------------------------------------

void* checked_calloc(std::size_t count, std::size_t size) {
  // A size of zero is raised to one, because calloc may return null for an empty request, which
  // would look like lack of memory.
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (!p) print_message("Not enough memory");
  return p;
}

void* checked_malloc(std::size_t bytes) {
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) print_message("Not enough memory");
  return p;
}

void copy_bytes(void* destination, const void* source, std::size_t bytes) {
  // memcpy must not be given null pointers even for zero bytes, so empty copies are skipped.
  if (bytes) std::memcpy(destination, source, bytes);
}

std::int32_t dimension_length(const ValueRecord& record, int d) {
  // Records with at most one dimension have no list, so their count is the length and d is
  // ignored.
  if (record.ndim <= 1) return record.count;
  return record.dims[d];
}

int create_array(int type, int index) {
  // Every entry on the evaluation stack is taken as a dimension, so nothing else may lie there.
  // The entries are only read and stay for the caller to remove.
  int n = stack_count();
  if (n == 0) {
    print_message("Missing parameters");
    return 1;
  }
  for (int k = 0; k < n; ++k) {
    if (stack_at(k).type != kInt) {
      print_message("Dimension parameter must be of type integer");
      return 1;
    }
  }
  if (n > kMaxDimensions) {
    print_message("Too many dimensions");
    return 1;
  }
  // Sizes in 64 bits: the element count must stay a 32-bit number.
  std::int64_t count = 1;
  for (int k = 0; k < n; ++k) {
    std::int32_t d = stack_at(k).value.i;
    if (d < 0) {
      print_message("Dimension parameter must not be negative");
      return 1;
    }
    count *= d;
    // Testing after each factor keeps the product below the 64-bit limit, as both factors fit in
    // 31 bits. 50000 by 50000 gives 2500000000 and is refused.
    if (count > std::numeric_limits<std::int32_t>::max()) {
      print_message("Not enough memory");
      return 1;
    }
  }
  std::int32_t* dims = nullptr;
  if (n > 1) {
    dims = static_cast<std::int32_t*>(checked_calloc(static_cast<std::size_t>(n), sizeof(std::int32_t)));
    if (!dims) return 1;
    for (int k = 0; k < n; ++k) dims[k] = stack_at(k).value.i;
  }
  // The elements start as zero. A dimension of 0 is allowed and gives count 0, still with a block
  // that is not null.
  void* block = checked_calloc(static_cast<std::size_t>(count), static_cast<std::size_t>(element_size(type)));
  if (!block) {
    std::free(dims);
    return 1;
  }
  // The record is touched only after both allocations succeeded, so a failure leaves it as it was.
  // Name and level are not set here, and blocks it held before are not released.
  ValueRecord& v = vm().variables[index];
  v.dims = dims;
  v.value.p = block;
  v.count = static_cast<std::int32_t>(count);
  v.ndim = static_cast<std::int8_t>(n);
  v.type = static_cast<std::int8_t>(type);
  return 0;
}

// ---- labels --------------------------------------------------------------

void clear_labels() { std::memset(vm().labels, 0, sizeof vm().labels); }

LabelRecord& label(int index) { return vm().labels[index]; }

int find_label(const char* name) {
  for (int i = 0; i < kMaxLabels; ++i) {
    const LabelRecord& l = vm().labels[i];
    // Labels are seen only from their own level, so the same name can stand at several levels.
    if (l.in_use && l.level == vm().routine_level && std::strcmp(l.name, name) == 0) return i;
  }
  return -1;
}

int new_label(const char* name) {
  for (int i = 0; i < kMaxLabels; ++i) {
    LabelRecord& l = vm().labels[i];
    if (!l.in_use) {
      // Freed entries keep their old contents, so the record is wiped before reuse.
      std::memset(&l, 0, sizeof l);
      copy_name(l.name, name);
      l.in_use = 1;
      l.level = static_cast<std::int8_t>(vm().routine_level);
      return i;
    }
  }
  print_message("Maximal number of labels is reached");
  return -1;
}

void free_level_labels(int level) {
  for (LabelRecord& l : vm().labels) {
    if (l.in_use && l.level == level) l.in_use = 0;
  }
}

}  // namespace vsl
