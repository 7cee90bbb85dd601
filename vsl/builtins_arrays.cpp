// builtins_arrays.cpp: DALLOC, FALLOC, IALLOC, MINARR, MAXARR, TRPMAT,
// SUBMAT, SUBARR and CATARR make and reshape arrays on the evaluation
// stack; the result stands where the first argument stood.
#include <cstdlib>
#include <cstring>

#include "builtins_family.h"
#include "eval.h"
#include "program.h"

namespace vsl {
namespace {

// The element kinds the reshaping built-ins accept.
bool reshapable(int type) {
  // SHORT, CHAR and COMPLEX arrays are not in the list, although minmax_builtin does take SHORT
  // ones.
  return type == kByteArray || type == kIntArray || type == kFloatArray || type == kDoubleArray;
}

// Swaps new contents into a stack record in place and takes ownership of block. The record must
// own its old block, which is freed first, so the caller must have finished copying from it.
void replace_block(ValueRecord& r, void* block, std::int32_t count, int ndim, const std::int32_t* dims) {
  std::free(r.value.p);
  // A dims block exists only for two or more dimensions, so the old ndim has to be tested before
  // it is overwritten.
  if (r.ndim > 1) std::free(r.dims);
  r.dims = nullptr;
  r.value.p = block;
  r.count = count;
  r.ndim = static_cast<std::int8_t>(ndim > 1 ? ndim : 1);
  if (ndim > 1) {
    // Room for exactly two sizes, the largest shape the callers here produce. The sizes are
    // copied, so dims may be a local array of the caller.
    auto* d = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * 2));
    if (d) {
      d[0] = dims[0];
      d[1] = dims[1];
      r.dims = d;
    } else {
      r.ndim = 1;  // no room for the shape: the elements stay, in one row
    }
  }
}

// Fills the block with 0, 1, 2 and so on up to n - 1, so IALLOC(4) yields 0, 1, 2, 3. T must match
// the element type the block was allocated for.
template <class T>
void fill_index(void* block, std::int32_t n) {
  T* e = static_cast<T*>(block);
  for (std::int32_t k = 0; k < n; ++k) e[k] = static_cast<T>(k);
}

}  // namespace

// The size is read before place_result releases the argument that holds it. If make_array refuses,
// the argument is still on the stack.
int alloc_builtin(int type, int base) {
  std::int32_t n = argument_int(base);
  ValueRecord r{};
  if (!make_array(r, type, n)) return 1;
  if (type == kDoubleArray) fill_index<double>(r.value.p, n);
  else if (type == kFloatArray) fill_index<float>(r.value.p, n);
  else fill_index<std::int32_t>(r.value.p, n);
  place_result(base, r);
  return 0;
}

// The array may sit in a variable rather than on the stack, so it is only read. BYTE, SHORT and
// INT arrays give an INT, FLOAT and DOUBLE arrays a DOUBLE.
int minmax_builtin(bool maximum, int base) {
  release_stack_from(base + 1);
  int type = stack_at(base).type;
  ValueRecord* a = operand_value(base, type);
  if (!a) return 1;
  // The search starts from element 0, so an empty array has to be refused first.
  if (a->count < 1) {
    print_message("Not enough array elements");
    return 1;
  }
  // The second parameter serves only to name the element type, so best is held in that type. With
  // 3, 9, 2 the maximum is 9 and the minimum 2.
  auto pick = [&](auto* e, auto zero) {
    decltype(zero) best = e[0];
    for (std::int32_t k = 1; k < a->count; ++k) {
      if (maximum ? e[k] > best : e[k] < best) best = e[k];
    }
    return best;
  };
  switch (type) {
    // pick finishes before place_int releases the array it reads. BYTE elements compare as
    // unsigned, so 200 is larger than 100.
    case kByteArray: place_int(base, pick(a->data<std::uint8_t>(), std::uint8_t{})); return 0;
    case kShortArray: place_int(base, pick(a->data<std::int16_t>(), std::int16_t{})); return 0;
    case kIntArray: place_int(base, pick(a->data<std::int32_t>(), std::int32_t{})); return 0;
    case kFloatArray: place_double(base, pick(a->data<float>(), 0.0f)); return 0;
    case kDoubleArray: place_double(base, pick(a->data<double>(), 0.0)); return 0;
    default: return 1;  // refused by the signature
  }
}

int trpmat_builtin(int base) {
  release_stack_from(base + 1);
  ValueRecord& m = stack_at(base);
  // The test must come before the sizes are read, since dims is only present for arrays of several
  // dimensions.
  if (m.ndim != 2 || !reshapable(m.type)) {
    print_message("Parameter in TRPMAT must be a two-dimensional array");
    return 1;
  }
  std::size_t size = static_cast<std::size_t>(element_size(m.type));
  std::int32_t d0 = m.dims[0], d1 = m.dims[1];
  char* block = static_cast<char*>(checked_calloc(static_cast<std::size_t>(m.count), size));
  if (!block) return 1;
  const char* src = static_cast<const char*>(m.value.p);
  for (std::int64_t i = 0; i < d0; ++i) {
    // Rows are stored one after another, so element (i, j) moves from i * d1 + j to j * d0 + i. A
    // 2 by 3 array 1 2 3 4 5 6 becomes the 3 by 2 array 1 4 2 5 3 6.
    for (std::int64_t j = 0; j < d1; ++j) std::memcpy(block + (j * d0 + i) * size, src + (i * d1 + j) * size, size);
  }
  const std::int32_t dims[2] = {d1, d0};
  replace_block(m, block, m.count, 2, dims);
  return 0;
}

// Builds a new matrix from the listed columns, numbered from 0, in the order given. A column may
// be listed more than once.
int submat_builtin(int base) {
  ValueRecord& m = stack_at(base);
  const ValueRecord& cols = stack_at(base + 1);
  // Each way out goes through here, so the column list is dropped but stays readable until the
  // copy is finished.
  auto done = [&](int status) {
    release_stack_from(base + 1);
    return status;
  };
  if (m.ndim != 2) {
    print_message("Parameter 1 in SUBMAT must be a two-dimensional array");
    return done(1);
  }
  std::int32_t d0 = m.dims[0], d1 = m.dims[1], n = cols.count;
  const std::int32_t* c = cols.data<std::int32_t>();
  // The whole list is checked before any memory is taken, because the copy below uses these
  // numbers as offsets unchecked.
  for (std::int32_t k = 0; k < n; ++k) {
    if (c[k] < 0 || c[k] >= d1) {
      print_message("Undefined column numbers in SUBMAT");
      return done(1);
    }
  }
  if (!reshapable(m.type)) {
    print_message("Parameter 1 in SUBMAT must be a two-dimensional array");
    return done(1);
  }
  std::size_t size = static_cast<std::size_t>(element_size(m.type));
  // Repeated columns can make the result larger than the source, so the size is worked out in 64
  // bits: 50000 rows with 50000 listed columns give 2500000000, above what count can hold.
  std::int64_t total = static_cast<std::int64_t>(d0) * n;
  if (total > 0x7fffffff) {
    print_message("Not enough memory");
    return done(1);
  }
  char* block = static_cast<char*>(checked_calloc(static_cast<std::size_t>(total), size));
  if (!block) return done(1);
  const char* src = static_cast<const char*>(m.value.p);
  for (std::int64_t r = 0; r < d0; ++r) {
    // From the 2 by 3 array 1 2 3 4 5 6, the list 2, 0 gives the rows 3 1 and 6 4.
    for (std::int64_t k = 0; k < n; ++k) std::memcpy(block + (r * n + k) * size, src + (r * d1 + c[k]) * size, size);
  }
  const std::int32_t dims[2] = {d0, n};
  replace_block(m, block, static_cast<std::int32_t>(total), 2, dims);
  return done(0);
}

int subarr_builtin(int base) {
  ValueRecord& a = stack_at(base);
  // Both numbers must be fetched before the next line releases them.
  std::int32_t i = argument_int(base + 1), n = argument_int(base + 2);
  release_stack_from(base + 1);
  if (!reshapable(a.type)) {
    print_message("Parameter 1 in SUBARR must be an array");
    return 1;
  }
  // The start counts from 0 and must name an existing element, so an empty array is refused for
  // any start.
  if (i < 0 || i >= a.count) {
    print_message("Parameter 2 is out of range in SUBARR");
    return 1;
  }
  if (n < 0) {
    print_message("Parameter 3 is negative in SUBARR");
    return 1;
  }
  // A length past the end is cut, not refused: 10 elements from start 8 with length 5 give 2.
  // Subtracting i from count avoids the overflow that i + n could cause.
  if (n > a.count - i) n = a.count - i;
  std::size_t size = static_cast<std::size_t>(element_size(a.type));
  char* block = static_cast<char*>(checked_calloc(static_cast<std::size_t>(n), size));
  if (!block) return 1;
  copy_bytes(block, static_cast<const char*>(a.value.p) + static_cast<std::size_t>(i) * size,
             static_cast<std::size_t>(n) * size);
  // The result is one row of elements even when the source was a matrix.
  replace_block(a, block, n, 1, nullptr);
  return 0;
}

int catarr_builtin(int base) {
  ValueRecord& a = stack_at(base);
  ValueRecord& b = stack_at(base + 1);
  auto done = [&](int status) {
    release_stack_from(base + 1);
    return status;
  };
  // No conversion is done between element types. Once they are equal, testing the type of the
  // first array settles both.
  if (a.type != b.type) {
    print_message("Arrays must have identical types in CATARR");
    return done(1);
  }
  if (!reshapable(a.type)) {
    print_message("Parameters in CATARR must be arrays");
    return done(1);
  }
  // Added in 64 bits, since two valid counts can exceed the 32-bit count of the result.
  std::int64_t total = static_cast<std::int64_t>(a.count) + b.count;
  if (total > 0x7fffffff) {
    print_message("Not enough memory");
    return done(1);
  }
  std::size_t size = static_cast<std::size_t>(element_size(a.type));
  char* block = static_cast<char*>(checked_calloc(static_cast<std::size_t>(total), size));
  if (!block) return done(1);
  // Both sources are copied before replace_block frees the first and done releases the second. 1 2
  // joined with 3 gives 1 2 3, with any matrix shape dropped.
  copy_bytes(block, a.value.p, static_cast<std::size_t>(a.count) * size);
  copy_bytes(block + static_cast<std::size_t>(a.count) * size, b.value.p, static_cast<std::size_t>(b.count) * size);
  replace_block(a, block, static_cast<std::int32_t>(total), 1, nullptr);
  return done(0);
}

}  // namespace vsl
