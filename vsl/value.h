// value.h: the value record of the interpreter, its type codes, the
// variable table with its routine levels, the label table, the numeric
// conversions and the allocations that report their failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vsl {

// Type codes of a value record.
constexpr int kFree = 0;
constexpr int kRef = 1; // name reference: value.i is a variable index or -1
constexpr int kChar = 5;
constexpr int kByte = 6;
constexpr int kShort = 7;
constexpr int kInt = 8;
constexpr int kFloat = 9;
constexpr int kDouble = 10;
constexpr int kComplex = 11;
constexpr int kString = 12;
constexpr int kArrayOffset = 8; // array code = element code + 8 (13 CHAR ... 19 COMPLEX)
constexpr int kCharArray = 13;
constexpr int kByteArray = 14;
constexpr int kShortArray = 15;
constexpr int kIntArray = 16;
constexpr int kFloatArray = 17;
constexpr int kDoubleArray = 18;
constexpr int kComplexArray = 19;

constexpr int kNameSize = 16;        // 15 characters and the NUL
constexpr int kMaxVariables = 500;
constexpr int kMaxLabels = 100;
constexpr int kMaxDimensions = 8;

inline bool is_array(int type) { return type >= kCharArray && type <= kComplexArray; }
inline bool owns_data(int type) { return type >= kString && type <= kComplexArray; }

union Scalar {
  std::int8_t c;
  std::uint8_t b;
  std::int16_t s;
  std::int32_t i;
  float f;
  double d;
  float cx[2];
  void* p;
};

struct ValueRecord {
  char name[kNameSize];
  std::int8_t type;
  std::int8_t level;
  std::int8_t ndim;
  std::int32_t count;
  std::int32_t* dims;  // the ndim lengths, only when ndim > 1
  Scalar value;

  char* text() const { return static_cast<char*>(value.p); }
  template <class T>
  T* data() const { return static_cast<T*>(value.p); }
};

struct LabelRecord {
  std::int32_t statement_index;
  std::int8_t level;
  std::uint8_t in_use;
  std::int8_t if_depth, loop_depth, switch_depth;
  std::uint8_t skip_state;
  char name[kNameSize];
};

// Variable table.
void clear_variables();
int find_variable(const char* name);
struct NameCache;
int find_variable(NameCache& cache);  // the same answer, from the slot found last time when it still holds
int new_variable();
// A free slot, as new_variable finds it (-1, without a message, when the
// table is full), for a variable named at a routine level above 0 with a
// name that does not begin with "%". Unlike new_variable it leaves the names
// found before valid: the caller calls note_level_names for the level
// unless no name found at that level can have changed its first match.
int take_free_slot();
void note_level_names(int level);
void free_variable(int index);
void free_level_variables(int level);
int assign_variable(ValueRecord* value, int index);
int set_string_value(ValueRecord* record, const char* text);
int check_terminated(const ValueRecord* record);
ValueRecord& variable(int index);

// Stores a value into a variable (its old blocks are released); nothing
// for an index below 0.
void store_int(int index, std::int32_t value);
void store_double(int index, double value);
void store_text(int index, const char* text);

// The variable `index` emptied for a new value (its blocks released), or
// when index < 0 a new variable `name` of the current routine level; -1
// when no slot is left.
int reuse_or_new_variable(int index, const char* name);

// Releases the owned blocks of a record (text, elements, dimensions) and
// leaves it FREE; the name and level stay.
void release_value(ValueRecord& record);

// Types and conversions.
int element_size(int type);
const char* type_name(int type);
int type_keyword(const char* word, int array_flag);
double value_to_double(const ValueRecord& record, int& type);
std::int32_t value_to_int(const ValueRecord& record, int& type);
void STRLWR(char* text);

// Float to integer conversions that never overflow: truncation toward
// zero, saturated at the type's range, NaN giving 0.
std::int32_t saturate_int(double v);

// Memory.
void* checked_calloc(std::size_t count, std::size_t size);
void* checked_malloc(std::size_t bytes);
void copy_bytes(void* destination, const void* source, std::size_t bytes);
int create_array(int type, int index);

// Dimension length d (0-based) of an array or STRING record.
std::int32_t dimension_length(const ValueRecord& record, int d);

// Labels.
void clear_labels();
int find_label(const char* name);
int new_label(const char* name);
void free_level_labels(int level);
LabelRecord& label(int index);

// Bounded copy of a name into a 16-character field.
void copy_name(char* dest, const char* src);

}  // namespace vsl
