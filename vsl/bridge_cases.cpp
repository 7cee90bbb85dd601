// bridge_cases.cpp: the routine and function entries that do more than call
// their library routine: the plot start, output arrays the interpreter
// allocates, texts kept in variables, arrays the library writes into, and
// functions that fill text buffers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "bridge.h"
#include "core/strutil.h"
#include "program.h"
#include "reader.h"
#include "state.h"
#include "tables_gen.h"

namespace vsl {
namespace {

// ---- output arrays -----------------------------------------------------

// SPLINE's arrays are made for the most points that spline can return:
// splmod allows at most 30000 intervals. The library's count changes with
// velini and reset, so no copy of it sizes them; after the call they are
// cut to the points made.
constexpr int kSplineLength = -2;
// One more than the number of intervals, since a row of n intervals has n + 1 end points.
constexpr std::int64_t kMostSplinePoints = 30001;

// One array that a routine fills. Its length is the product of up to two size arguments: {4,
// kFloatArray, {5, 6}} gives argument 4 a block of cells[5] * cells[6] floats. An element takes
// four bytes, except in a kString, which takes one byte a character and one more for the
// terminator.
struct ArrayOut {
  std::int8_t position;  // 0-based argument position, -1 unused
  std::int8_t type;      // kFloatArray, kIntArray or kString
  std::int8_t length[2]; // positions of the factors of the length, -1 unused; kSplineLength
};

// What run_output_case needs to know of one routine. The positions count the arguments from 0 and
// must agree with the entry's signature in the routine table, because nothing here checks one
// against the other.
struct OutputCase {
  int entry;
  // The positions listed here are tested one by one, not as a product. They may name arguments
  // that size no array: STMPTS tests 2 and 3 although its arrays depend on 10 alone.
  std::int8_t tests[4][2];  // size tests: products of argument positions
  ArrayOut arrays[3];
};

// Filler for unused array places; the loops over the arrays skip a negative position.
constexpr ArrayOut kNone{-1, 0, {-1, -1}};

// run_routine_case searches this table before its switch, so a routine listed here does not reach
// a case label of the same name.
const OutputCase kOutputCases[] = {
    {kR_BEZIER, {{5, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{3, kFloatArray, {5, -1}}, {4, kFloatArray, {5, -1}}, kNone}},
    {kR_COLRAY, {{2, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{1, kIntArray, {2, -1}}, kNone, kNone}},
    {kR_CONPTS, {{8, -1}, {10, -1}, {-1, -1}, {-1, -1}},
     {{6, kFloatArray, {8, -1}}, {7, kFloatArray, {8, -1}}, {9, kIntArray, {10, -1}}}},
    {kR_GETMAT, {{5, 6}, {-1, -1}, {-1, -1}, {-1, -1}},
     {{4, kFloatArray, {5, 6}}, {8, kIntArray, {5, 6}}, {9, kFloatArray, {5, 6}}}},
    {kR_GWGTBL, {{2, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{1, kFloatArray, {2, -1}}, kNone, kNone}},
    {kR_HISTOG, {{1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{2, kFloatArray, {1, -1}}, {3, kFloatArray, {1, -1}}, kNone}},
    {kR_ISOPTS, {{11, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
     {{8, kFloatArray, {11, -1}}, {9, kFloatArray, {11, -1}}, {10, kFloatArray, {11, -1}}}},
    {kR_LICPTS, {{2, 3}, {-1, -1}, {-1, -1}, {-1, -1}}, {{5, kIntArray, {2, 3}}, {6, kFloatArray, {2, 3}}, kNone}},
    {kR_POLCLP, {{5, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{3, kFloatArray, {5, -1}}, {4, kFloatArray, {5, -1}}, kNone}},
    {kR_SPLINE, {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
     {{3, kFloatArray, {kSplineLength, -1}}, {4, kFloatArray, {kSplineLength, -1}}, kNone}},
    {kR_STMPTS, {{2, -1}, {3, -1}, {10, -1}, {-1, -1}}, {{8, kFloatArray, {10, -1}}, {9, kFloatArray, {10, -1}}, kNone}},
    {kR_STMPTS3D, {{3, -1}, {4, -1}, {5, -1}, {15, -1}},
     {{12, kFloatArray, {15, -1}}, {13, kFloatArray, {15, -1}}, {14, kFloatArray, {15, -1}}}},
    {kR_TRFMAT, {{4, 5}, {-1, -1}, {-1, -1}, {-1, -1}}, {{3, kFloatArray, {4, 5}}, kNone, kNone}},
    {kR_TRIANG, {{6, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
     {{3, kIntArray, {6, -1}}, {4, kIntArray, {6, -1}}, {5, kIntArray, {6, -1}}}},
    {kR_TRIPTS, {{11, -1}, {13, -1}, {-1, -1}, {-1, -1}},
     {{9, kFloatArray, {11, -1}}, {10, kFloatArray, {11, -1}}, {12, kIntArray, {13, -1}}}},
    {kR_TXTURE, {{1, 2}, {-1, -1}, {-1, -1}, {-1, -1}}, {{0, kIntArray, {1, 2}}, kNone, kNone}},
    {kR_UTFINT, {{2, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{1, kIntArray, {2, -1}}, kNone, kNone}},
    {kR_INTUTF, {{3, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, {{2, kString, {3, -1}}, kNone, kNone}},
};

// An unused factor counts as 1, so {5, -1} gives just cells[5]. The product is formed in 64 bits:
// sizes of 100000 and 100000 give 10000000000, which the caller can then refuse instead of seeing
// a wrapped value.
std::int64_t product(const CallFrame& frame, const std::int8_t* factors) {
  std::int64_t n = 1;
  for (int k = 0; k < 2; ++k) {
    if (factors[k] == kSplineLength) n *= kMostSplinePoints;
    else if (factors[k] >= 0) n *= frame.cells[factors[k]].i;
  }
  return n;
}

// Takes over the block: it either becomes the value of the variable or, when the argument has no
// variable (negative index), is freed at once. The caller must not free it afterwards.
void give_array(int index, int type, void* block, std::int32_t count) {
  if (index < 0) {
    std::free(block);
    return;
  }
  ValueRecord& v = variable(index);
  // The old value is given up while the record still describes it; after the assignments below its
  // type and pointer are gone.
  release_value(v);
  v.type = static_cast<std::int8_t>(type);
  v.ndim = 1;
  v.dims = nullptr;
  v.count = count;
  v.value.p = block;
}

// Works in a fixed order: test the sizes, allocate the blocks, call the library, store the scalar
// outputs, then hand the blocks to their variables. The variables stay as they were until the call
// has been made. Returns 1 for refused sizes or failed allocation, and 0 otherwise, also when the
// routine is reported as not built.
int run_output_case(const OutputCase& oc, int index, CallFrame& frame) {
  const TableEntry& entry = kRoutineTable[index];
  // Each size argument must be positive: two negative ones make a
  // positive product that no routine can fill.
  for (const auto& test : oc.tests) {
    for (const std::int8_t position : test) {
      if (position >= 0 && frame.cells[position].i < 1) {
        print_message("Non positive parameter");
        return 1;
      }
    }
  }
  void* blocks[3] = {};
  std::int64_t lengths[3] = {};
  bool failed = false;
  for (int a = 0; a < 3; ++a) {
    const ArrayOut& out = oc.arrays[a];
    if (out.position < 0) continue;
    lengths[a] = product(frame, out.length);
    std::int64_t bytes = out.type == kString ? lengths[a] + 1 : lengths[a] * 4;
    // The limit on the bytes also makes the length fit the 32-bit count of a variable. For
    // example, 30000 by 30000 floats need 3600000000 bytes, more than 2147483647, and end in the
    // memory message.
    if (lengths[a] < 1 || bytes > std::numeric_limits<std::int32_t>::max()) {
      failed = true;
      break;
    }
    // Zero filled, so elements that the routine leaves untouched have a defined value when the
    // program reads them.
    blocks[a] = std::calloc(static_cast<std::size_t>(bytes), 1);
    if (!blocks[a]) {
      failed = true;
      break;
    }
    frame.slot[out.position] = blocks[a];
  }
  AnyFn fn = routine_fn(index);
  if (failed || !fn) {
    // Blocks not reached by the loop are still null, and free accepts null, so a stop at any of
    // the three arrays needs no special handling.
    for (void* b : blocks) std::free(b);
    if (failed) print_message("Not enough memory");
    else report_not_built(entry.name, kTableRoutines);
    return failed ? 1 : 0;
  }
  // Where the outputs go: taken before the call, which may call back.
  std::int32_t targets[kMaxCallArguments];
  for (int k = 0; k < kMaxCallArguments; ++k) targets[k] = frame.args.arg_variables[k];
  call_shim(entry, fn, frame);

  // Scalar outputs first: SPLINE's point count sets its arrays' length.
  int position = 0, out = 0;
  std::int32_t made = 0;
  for (const char* p = entry.signature; *p; ++p) {
    if (*p == ',') {
      ++position;
      continue;
    }
    // A 'U' marks an output only as the first character of an argument, at the start of the
    // signature or right after a comma.
    if (*p != 'U' || (p != entry.signature && p[-1] != ',')) continue;
    // The outputs text has one letter for each 'U' argument, arrays included. The counter
    // therefore moves on before arrays are skipped; otherwise later scalars would get the wrong
    // letter.
    char kind = entry.outputs[out++];
    bool array = false;
    for (const ArrayOut& a : oc.arrays) array = array || a.position == position;
    if (array) continue;
    // With 'r' the value is what the routine returned, otherwise what it wrote into the argument's
    // cell. The last scalar stays in made and serves below as the length for SPLINE and for text
    // outputs.
    made = kind == 'r' ? frame.result.i : frame.cells[position].i;
    store_int(targets[position], made);
  }
  for (int a = 0; a < 3; ++a) {
    const ArrayOut& arr = oc.arrays[a];
    if (arr.position < 0) continue;
    std::int32_t count = static_cast<std::int32_t>(lengths[a]);
    if (oc.entry == kR_SPLINE) {
      // The count is held between 0 and the allocated length: 200 points cut a block of 120004
      // bytes to 800. At least one element is kept, because realloc with size 0 may free the
      // block. If realloc fails, the old block is still valid and is used uncut.
      count = made < 0 ? 0 : made > count ? count : made;
      if (void* cut = std::realloc(blocks[a], static_cast<std::size_t>(count > 0 ? count : 1) * 4)) blocks[a] = cut;
    }
    if (arr.type == kString) {
      // A count outside 1 to the allocated length gives an empty text. The terminator fits even at
      // full length, thanks to the extra byte allocated for strings.
      count = made > 0 && made <= count ? made : 0;
      static_cast<char*>(blocks[a])[count] = '\0';
    }
    give_array(targets[arr.position], arr.type, blocks[a], count);
  }
  return 0;
}

// ---- texts kept in variables -------------------------------------------

bool legend_variable(const char* name, const ValueRecord& v) {
  const BridgeState& s = bridge_state();
  // Block address and length must both match what run_legini recorded, so another string with the
  // same contents is refused. The recorded pointer is just compared here, not read through.
  if (v.type == kString && s.legend_buffer && v.value.p == s.legend_buffer && v.count == s.legend_size) return true;
  print_message_text("Parameter 1 must be the STRING variable of LEGINI in", name);
  return false;
}

// The legend's limits in the library: lines, and characters a line.
constexpr std::int32_t kLegendLines = 80;
constexpr std::int32_t kLegendLineLength = 256;

int run_legini(int index, CallFrame& frame) {
  BridgeState& s = bridge_state();
  // The earlier legend is forgotten before any check, so that after a refused LEGINI the legend
  // routines accept no variable until a later one succeeds.
  s.legend_buffer = nullptr;
  s.legend_size = 0;
  const std::int32_t lines = frame.cells[1].i, length = frame.cells[2].i;
  if (lines < 1 || length < 1) {
    print_message("Non positive parameter");
    return 1;
  }
  // Sizes the library refuses: it warns and ends its earlier legend, and
  // the variable keeps its block, which no legend routine takes any more.
  if (lines > kLegendLines || length > kLegendLineLength) {
    if (AnyFn fn = routine_fn(index)) reinterpret_cast<R_LEGINI>(fn)(nullptr, lines, length);
    return 1;
  }
  // At most 80 * 256 = 20480 characters after the checks above; the allocation adds one byte for
  // the terminator.
  const std::int64_t n = static_cast<std::int64_t>(lines) * length;
  char* block = n < std::numeric_limits<std::int32_t>::max() ? static_cast<char*>(std::calloc(static_cast<std::size_t>(n) + 1, 1)) : nullptr;
  if (!block) {
    print_message("Not enough memory");
    return 1;
  }
  int target = frame.args.arg_variables[0];
  give_array(target, kString, block, static_cast<std::int32_t>(n));
  // From here the variable owns the block, and these two fields are what legend_variable later
  // compares with. They are set before the library call, so they hold even when the routine is not
  // built.
  s.legend_buffer = block;
  s.legend_size = static_cast<std::int32_t>(n);
  frame.slot[0] = block;
  AnyFn fn = routine_fn(index);
  if (!fn) {
    report_not_built(kRoutineTable[index].name, kTableRoutines);
    return 0;
  }
  call_shim(kRoutineTable[index], fn, frame);
  return 0;
}

// Lets the library append an item to a text variable. The old text is first moved to a larger
// block, since the library writes in place. With `bounded`, argument 1 caps the size of that
// block, terminator included.
int run_itmcat(int index, CallFrame& frame, bool bounded) {
  const char* name = kRoutineTable[index].name;
  int target = frame.args.arg_variables[0];
  ValueRecord& v = variable(target);
  if (v.type != kString) {
    print_message_text("Parameter 1 must be a STRING variable in", name);
    return 1;
  }
  const char* item = static_cast<const char*>(frame.args.pointer_args[0]);
  std::size_t old_len = std::strlen(v.text());
  // Two bytes more than both texts together: an old text of 5 and an item of 3 characters give 10.
  std::int64_t size = static_cast<std::int64_t>(old_len) + static_cast<std::int64_t>(std::strlen(item)) + 2;
  if (bounded) {
    std::int64_t nmax = frame.cells[1].i;
    if (nmax < size) size = nmax;
    if (size < 1) {
      print_message("Non positive parameter");
      return 1;
    }
  }
  char* block = static_cast<char*>(std::calloc(static_cast<std::size_t>(size), 1));
  if (!block) {
    print_message("Not enough memory");
    return 1;
  }
  // Cuts the old text when the cap is smaller than it needs: 5 characters with a cap of 4 keep 3,
  // leaving the last byte for the terminator. As size is at least 1, size - 1 cannot go below
  // zero.
  std::size_t keep = old_len < static_cast<std::size_t>(size - 1) ? old_len : static_cast<std::size_t>(size - 1);
  // Must come before give_array, which releases the old text that v still points to.
  std::memcpy(block, v.text(), keep);
  give_array(target, kString, block, static_cast<std::int32_t>(size - 1));
  frame.slot[0] = block;
  AnyFn fn = routine_fn(index);
  if (!fn) {
    report_not_built(name, kTableRoutines);
    return 0;
  }
  call_shim(kRoutineTable[index], fn, frame);
  // The library may have made the text shorter than its block.
  variable(target).count = static_cast<std::int32_t>(std::strlen(block));
  return 0;
}

// ---- arrays the library writes into ------------------------------------

int check_variable_array(CallFrame& frame, int position, int type, std::int64_t need, const char* kind,
                         const char* name) {
  // The library writes straight into the program's array, so the argument has to be a variable of
  // the exact type with at least `need` elements. Both failures are reported here; the callers
  // just return 1.
  int index = frame.args.arg_variables[position];
  char text[96];
  if (index < 0 || variable(index).type != type) {
    std::snprintf(text, sizeof text, "%s array in %s must be a variable", kind, name);
    print_message(text);
    return 1;
  }
  if (variable(index).count < need) {
    std::snprintf(text, sizeof text, "%s array too small in %s", kind, name);
    print_message(text);
    return 1;
  }
  return 0;
}

// Calls the library and copies integer and float outputs back to their variables; outputs of other
// kinds are left alone. Returns 0 in either case, so callers must do their own checks first.
int ordinary(int index, CallFrame& frame) {
  const TableEntry& entry = kRoutineTable[index];
  AnyFn fn = routine_fn(index);
  if (!fn) {
    report_not_built(entry.name, kTableRoutines);
    return 0;
  }
  std::int32_t targets[kMaxCallArguments];
  // Copied before the call, as in run_output_case, because a callback during the call may reuse
  // the argument lists.
  for (int k = 0; k < kMaxCallArguments; ++k) targets[k] = frame.args.arg_variables[k];
  call_shim(entry, fn, frame);
  // Integer outputs of the cursor routines.
  int position = 0, out = 0;
  for (const char* p = entry.signature; *p; ++p) {
    if (*p == ',') {
      ++position;
      continue;
    }
    if (*p == 'U' && (p == entry.signature || p[-1] == ',')) {
      char kind = entry.outputs[out++];
      if (kind == 'i') store_int(targets[position], frame.cells[position].i);
      else if (kind == 'f') store_double(targets[position], frame.cells[position].f);
    }
  }
  return 0;
}

// Hands the library a temporary copy of the integer array in argument 1, with its length taken
// from argument 3, so that changes the library makes to it do not reach the program's variable.
int run_shd(int index, CallFrame& frame) {
  std::int32_t n = frame.cells[3].i;
  if (n < 1) {
    print_message("Non positive parameter");
    return 1;
  }
  auto* copy = static_cast<std::int32_t*>(std::malloc(static_cast<std::size_t>(n) * 4));
  if (!copy) {
    std::string text = std::string("Not enough memory in ") + kRoutineTable[index].name;
    print_message(text.c_str());
    return 1;
  }
  std::memcpy(copy, frame.args.pointer_args[1], static_cast<std::size_t>(n) * 4);
  frame.args.pointer_args[1] = copy;
  int status = ordinary(index, frame);
  // The copy has to outlive the library call inside ordinary, and nothing uses it after that.
  std::free(copy);
  return status;
}

}  // namespace

// Picks the handling by table index: first the output table, then the cases below, and what is
// left goes to register_callback. A result of 1 means that the arguments were refused and a
// message was printed, or that LEGINI's sizes were too large.
int run_routine_case(int index, CallFrame& frame) {
  BridgeState& s = bridge_state();
  const char* name = kRoutineTable[index].name;
  for (const OutputCase& oc : kOutputCases) {
    if (oc.entry == index) return run_output_case(oc, index, frame);
  }
  switch (index) {
    case kR_VELINI: {
      // A device given in the options is set just before the start routine runs, and so after any
      // METAFL of the program itself.
      if (vm().options.device_given) {
        auto metafl = reinterpret_cast<R_METAFL>(routine_fn(kR_METAFL));
        if (metafl) metafl(vm().options.device_keyword.c_str());
        s.metafl_called = true;
      }
      int status = ordinary(index, frame);
      s.plot_started = true;
      // Follows the start call and the plot_started mark, so the system variables are applied to a
      // plot that has begun.
      apply_system_variables(-1);
      return status;
    }
    case kR_METAFL:
      s.metafl_called = true;
      return ordinary(index, frame);
    case kR_INCVSL: {
      // No library routine is involved: the file named by the argument is passed to the reader as
      // further input.
      std::string file = static_cast<const char*>(frame.args.pointer_args[0]);
      push_input_file(file);
      return 0;
    }
    case kR_LEGINI:
      return run_legini(index, frame);
    case kR_LEGEND:
    case kR_LEGLIN: {
      const ValueRecord& v = variable(frame.args.arg_variables[0]);
      if (!legend_variable(name, v)) return 1;
      // The library gets the very block that LEGINI made, not a copy of its text.
      frame.slot[0] = v.value.p;
      return ordinary(index, frame);
    }
    case kR_PIEGRF: {
      // The lines of the segments are read from a legend buffer: only the
      // block of LEGINI is long enough for them.
      if (frame.cells[1].i > 0) {
        const int k = frame.args.arg_variables[0];
        if (k < 0) {
          print_message_text("Parameter 1 must be the STRING variable of LEGINI in", name);
          return 1;
        }
        if (!legend_variable(name, variable(k))) return 1;
      }
      return ordinary(index, frame);
    }
    case kR_ITMCAT:
      return run_itmcat(index, frame, false);
    case kR_ITMNCAT:
      return run_itmcat(index, frame, true);
    case kR_CSRMOV:
    case kR_CSRPOL:
    case kR_CSRPTS:
      // Both arrays need as many elements as argument 2 says. The second is not looked at when the
      // first fails, so one message appears.
      if (check_variable_array(frame, 0, kIntArray, frame.cells[2].i, "Int", name) != 0 ||
          check_variable_array(frame, 1, kIntArray, frame.cells[2].i, "Int", name) != 0) {
        return 1;
      }
      return ordinary(index, frame);
    case kR_IMGMOD: {
      // The pixel routines' buffers hold three bytes a value in RGB mode.
      const char* mode = static_cast<const char*>(frame.args.pointer_args[0]);
      // Only the first three letters count, in either case, so "rgb" sets 3 bytes. Any other mode
      // leaves the value as it was. The pixel routines below size their buffer check by it.
      if (mode && std::strlen(mode) >= 3) {
        char key[3];
        for (int k = 0; k < 3; ++k) key[k] = vk::qqupper(mode[k]);
        if (std::memcmp(key, "RGB", 3) == 0) s.pixel_bytes = 3;
        if (std::memcmp(key, "IND", 3) == 0) s.pixel_bytes = 1;
      }
      return ordinary(index, frame);
    }
    case kR_RPIXLS:
    case kR_WPIXLS:
      // Width times height times bytes a value: 640 by 480 needs 307200 bytes in index mode and
      // 921600 in RGB mode. The cast makes the whole product 64-bit, so large sizes do not wrap
      // before the comparison.
      if (check_variable_array(frame, 0, kByteArray,
                               static_cast<std::int64_t>(frame.cells[3].i) * frame.cells[4].i * s.pixel_bytes, "Byte",
                               name) != 0) {
        return 1;
      }
      return ordinary(index, frame);
    case kR_RPXROW:
    case kR_WPXROW:
      // A single row: 640 values need 1920 bytes in RGB mode.
      if (check_variable_array(frame, 0, kByteArray, static_cast<std::int64_t>(frame.cells[3].i) * s.pixel_bytes, "Byte",
                               name) != 0)
        return 1;
      return ordinary(index, frame);
    case kR_SHDAFR:
    case kR_SHDASI:
    case kR_SHDAUS:
    case kR_SHDEUR:
    case kR_SHDNOR:
    case kR_SHDSOU:
    case kR_SHDUSA:
      return run_shd(index, frame);
    default:
      return register_callback(index, frame);
  }
}

int run_function_case(int index, CallFrame& frame, ValueRecord& result) {
  // The index comes from the distance to variable 0, so result must be a record in the variable
  // table itself; a local record would give a meaningless index.
  int target = static_cast<int>(&result - &variable(0));
  const char* name = kFunctionTable[index].name;
  AnyFn fn = function_fn(index);
  if (!fn) {
    report_not_built(name, kTableFunctions);
    return 0;
  }
  // Cleared beforehand, so a function that writes nothing yields an empty text.
  char buffer[258] = {};
  const std::int32_t* ints = frame.args.int_args;
  switch (index) {
    case kF_GETUNI:
      store_int(target, reinterpret_cast<F_GETUNI>(fn)() != 0 ? 6 : 0);
      break;
    case kF_CSRPOS: {
      std::int32_t targets[2] = {frame.args.arg_variables[0], frame.args.arg_variables[1]};
      // The arguments serve as start values and the library overwrites these local copies, which
      // are stored in the variables after the call.
      int ix = ints[0], iy = ints[1];
      int key = reinterpret_cast<F_CSRPOS>(fn)(&ix, &iy);
      store_int(target, key);
      store_int(targets[0], ix);
      store_int(targets[1], iy);
      break;
    }
    case kF_FITSSTR:
      reinterpret_cast<F_FITSSTR>(fn)(static_cast<const char*>(frame.args.pointer_args[0]), buffer, 257);
      store_text(target, buffer);
      break;
    case kF_GWGFIL:
      reinterpret_cast<F_GWGFIL>(fn)(ints[0], buffer);
      store_text(target, buffer);
      break;
    case kF_GWGTXT:
      reinterpret_cast<F_GWGTXT>(fn)(ints[0], buffer);
      store_text(target, buffer);
      break;
    case kF_GWGTBS:
      reinterpret_cast<F_GWGTBS>(fn)(ints[0], ints[1], ints[2], buffer);
      store_text(target, buffer);
      break;
    case kF_NXLEGN:
    case kF_NYLEGN: {
      const ValueRecord& v = variable(frame.args.arg_variables[0]);
      if (!legend_variable(name, v)) return 1;
      // NYLEGN is called through the type of NXLEGN, which requires both to have the same
      // signature; fn already points to the one that index selects.
      store_int(target, reinterpret_cast<F_NXLEGN>(fn)(static_cast<const char*>(v.value.p)));
      break;
    }
    case kF_ITMSTR: {
      char* text = reinterpret_cast<F_ITMSTR>(fn)(static_cast<const char*>(frame.args.pointer_args[0]), ints[0]);
      store_text(target, text);
      // The text is allocated by the library and belongs to the caller, so it is freed once
      // store_text is done with it.
      std::free(text);
      break;
    }
    case kF_DWGTXT: {
      void* const* s = frame.args.pointer_args;
      char* text = reinterpret_cast<F_DWGTXT>(fn)(static_cast<const char*>(s[0]), static_cast<const char*>(s[1]));
      // A null result is stored as an empty text, and free accepts the null as well.
      store_text(target, text ? text : "");
      std::free(text);
      break;
    }
    case kF_DWGFIL: {
      void* const* s = frame.args.pointer_args;
      char* text = reinterpret_cast<F_DWGFIL>(fn)(static_cast<const char*>(s[0]), static_cast<const char*>(s[1]),
                                                  static_cast<const char*>(s[2]));
      store_text(target, text ? text : "");
      std::free(text);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace vsl
