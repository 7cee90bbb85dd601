// statements.cpp: the keyword table and the keyword statements. Each row
// names a keyword and the code that runs it; the table order is the search
// order.
#include "statements.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bridge.h"
#include "control.h"
#include "eval.h"
#include "files.h"
#include "lexer.h"
#include "program.h"
#include "routines.h"
#include "name_index.h"
#include "state.h"
#include "value.h"

namespace vsl {
namespace {

// ---- declarations and FREE --------------------------------------------------

void declare(int type) {
  // Takes one "NAME[extents]" item per pass, so "INT A[3], B[2,2]" goes round twice. Items are
  // created as they are read: when a later one has a syntax error, the arrays before it stay
  // declared. A comma at the end leads to another pass, which finds no name and reports a syntax
  // error.
  for (;;) {
    if (next_token() != kTokName) {
      print_message("Syntax error");
      return;
    }
    // Copied out because the next next_token() replaces the current token.
    char name[kNameSize];
    copy_name(name, current_token().name);
    if (next_token() != '[') {
      print_message("Syntax error");
      return;
    }
    int index = find_variable(name);
    if (index >= 0) {
      free_variable(index);  // the slot keeps its name and level
    } else {
      // A new slot gets its name and the current routine level here; the level decides where LIST
      // shows the variable.
      index = new_variable();
      if (index < 0) return;
      copy_name(variable(index).name, name);
      variable(index).level = static_cast<std::int8_t>(vm().routine_level);
    }
    // The extents are left on the evaluation stack, where create_array() finds them. The stack is
    // released before the result is tested, so the failing path leaves it empty too.
    parse_expression(kValues);
    int failed = create_array(type, index);
    release_stack_from(0);
    if (failed) return;
    // The expression parser stops at the first token it cannot use and keeps it, so the closing
    // bracket is looked up with parser_token() and not read with next_token().
    if (parser_token() != ']') {
      print_message("Syntax error");
      return;
    }
    int token = next_token();
    if (token == kTokEnd) return;
    if (token != ',') {
      print_message("Syntax error");
      return;
    }
  }
}

// Frees names as they are read. An unknown name is reported and the rest of the list still runs,
// while a token that is neither a name nor a comma ends the statement, with the variables before
// it already freed. Commas are skipped wherever they stand, so "FREE A B" works like "FREE A,B".
void exec_free() {
  for (;;) {
    int token = next_token();
    if (token == kTokEnd) return;
    if (token == ',') continue;
    if (token != kTokName) {
      print_message("Syntax error - Expected identifier");
      return;
    }
    int index = find_variable(current_token().name);
    if (index >= 0) free_variable(index);
    else print_message_text("Undefined variable", current_token().name);
  }
}

// ---- PRINT and PRINTL ---------------------------------------------------------

bool exponent_form(double v) {
  // Both limits belong to the fixed form: 1000000.0 prints with %lf, 2000000.0 and 0.0000005 with
  // %le. Zero is excepted, since it would otherwise fall below the lower limit.
  double a = std::fabs(v);
  return a > 1000000.0 || (a < 0.000001 && v != 0.0);
}

// Number k of a numeric record (scalar or array element) as integer or real.
bool element_is_integer(int type) {
  // An array code is the code of its element type plus kArrayOffset, so subtracting the offset
  // lets one test serve both.
  int e = is_array(type) ? type - kArrayOffset : type;
  return e == kChar || e == kByte || e == kShort || e == kInt;
}

// Gives a numeric value of whatever type as a double, which holds a 32-bit integer exactly, so
// print_number() can cast it back without loss. A scalar ignores k. Text and complex records would
// give 0.0, so the print statements handle those before they come here.
double element_value(const ValueRecord& r, std::int32_t k) {
  switch (r.type) {
    case kChar: return r.value.c;
    case kByte: return r.value.b;
    case kShort: return r.value.s;
    case kInt: return r.value.i;
    case kFloat: return r.value.f;
    case kDouble: return r.value.d;
    case kByteArray: return r.data<std::uint8_t>()[k];
    case kShortArray: return r.data<std::int16_t>()[k];
    case kIntArray: return r.data<std::int32_t>()[k];
    case kFloatArray: return r.data<float>()[k];
    case kDoubleArray: return r.data<double>()[k];
    default: return 0.0;
  }
}

// PRINT asks for the wide form, 15 columns and a blank; PRINTL for the narrow one without padding.
// The caller chooses integer by element type, because the double no longer tells 3 from 3.0.
void print_number(double v, bool integer, bool wide) {
  if (integer) std::printf(wide ? "%15d " : "%d ", static_cast<int>(v));
  else if (exponent_form(v)) std::printf(wide ? "%15le " : "%le ", v);
  else std::printf(wide ? "%15lf " : "%lf ", v);
}

// A CHAR array need not end with a NUL, so the search is bounded by its count. Five elements
// holding "ab", NUL, "xy" give "ab"; without a NUL all five are kept.
std::string char_array_text(const ValueRecord& r) {
  const char* p = r.text();
  const void* nul = std::memchr(p, '\0', static_cast<std::size_t>(r.count));
  std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : static_cast<std::size_t>(r.count);
  return std::string(p, n);
}

// Numeric scalars share lines, four to a line, and anything else starts on a line of its own. The
// loop prints the stack from index 0, so it counts on the stack being empty when the statement
// begins.
void exec_print() {
  parse_expression(kValues);
  int scalars = 0;
  // Ends a partly filled line of scalars. With five scalars and then a string, the newline after
  // the fourth comes from the loop and the one after the fifth from here, before the string. After
  // exactly four there is nothing to end.
  auto end_line = [&] {
    if (scalars % 4 != 0) std::printf("\n");
    scalars = 0;
  };
  for (int k = 0; k < stack_count(); ++k) {
    const ValueRecord& r = stack_at(k);
    // Relies on the type codes from kChar to kDouble being the numeric scalars without a gap. A
    // CHAR scalar therefore prints as its number, not as a character.
    if (r.type >= kChar && r.type <= kDouble) {
      print_number(element_value(r, 0), element_is_integer(r.type), true);
      if (++scalars % 4 == 0) std::printf("\n");
      continue;
    }
    end_line();
    switch (r.type) {
      case kString: std::printf("     %s\n", r.text()); break;
      case kComplex: std::printf("     (%f, %f)\n", r.value.cx[0], r.value.cx[1]); break;
      case kCharArray: std::printf("     %s\n", char_array_text(r).c_str()); break;
      case kComplexArray:
        // The count is in complex elements, each two floats: element i lies at 2 * i and 2 * i +
        // 1.
        for (std::int32_t i = 0; i < r.count; ++i) {
          std::printf("     (%f, %f)\n", r.data<float>()[2 * i], r.data<float>()[2 * i + 1]);
        }
        break;
      default:
        if (!is_array(r.type)) break;
        for (std::int32_t i = 0; i < r.count; ++i) {
          print_number(element_value(r, i), element_is_integer(r.type), true);
          // Breaks after every fourth element and after the last: six elements give lines of four
          // and two, and eight give no empty line at the end. An array without elements prints
          // nothing.
          if ((i + 1) % 4 == 0 || i + 1 == r.count) std::printf("\n");
        }
    }
  }
  end_line();
  release_stack_from(0);
}

// Prints all values on one line, arrays included, and ends it once at the end. With no values it
// still prints an empty line, where PRINT prints nothing.
void exec_printl() {
  parse_expression(kValues);
  for (int k = 0; k < stack_count(); ++k) {
    const ValueRecord& r = stack_at(k);
    switch (r.type) {
      case kString: std::printf("%s ", r.text()); break;
      case kCharArray: std::printf("%s ", char_array_text(r).c_str()); break;
      case kComplex: std::printf("%f %f ", r.value.cx[0], r.value.cx[1]); break;
      case kComplexArray:
        for (std::int32_t i = 0; i < r.count; ++i) std::printf("%f %f ", r.data<float>()[2 * i], r.data<float>()[2 * i + 1]);
        break;
      default:
        if (r.type >= kChar && r.type <= kDouble) {
          print_number(element_value(r, 0), element_is_integer(r.type), false);
        } else if (is_array(r.type)) {
          for (std::int32_t i = 0; i < r.count; ++i) print_number(element_value(r, i), element_is_integer(r.type), false);
        }
    }
  }
  std::printf("\n");
  release_stack_from(0);
}

// ---- LIST ---------------------------------------------------------------------

void list_one(const ValueRecord& slot) {
  // A reference is shown under its own name but with the type, count and value of the variable it
  // refers to. One step is followed, so a record that is itself a reference would be listed as
  // such.
  const ValueRecord* v = &slot;
  if (slot.type == kRef && slot.value.i >= 0) v = &variable(slot.value.i);
  std::printf(" Name : %-8s, Type : %-8s, Count: %d", slot.name, type_name(v->type), v->count);
  switch (v->type) {
    case kChar: std::printf(", Value: %c\n", v->value.c); break;
    case kByte: std::printf(", Value: %d\n", v->value.b); break;
    case kShort: std::printf(", Value: %d\n", v->value.s); break;
    case kInt: std::printf(", Value: %d\n", v->value.i); break;
    case kFloat: std::printf(", Value: %f\n", v->value.f); break;
    case kDouble: std::printf(", Value: %lf\n", v->value.d); break;
    case kComplex: std::printf(", Value: (%f,%f)\n", v->value.cx[0], v->value.cx[1]); break;
    case kString:
      // Longer strings show their count alone, which keeps the entry on one line.
      if (v->count <= 25) std::printf(", Value: %s\n", v->text());
      else std::printf("\n");
      break;
    case kCharArray: {
      // The limit of 25 applies to the text in front of the NUL, not to the size of the array: 80
      // elements holding "abc" still show their value.
      bool terminated = std::memchr(v->text(), '\0', static_cast<std::size_t>(v->count)) != nullptr;
      std::string text = char_array_text(*v);
      if ((terminated ? static_cast<std::int32_t>(text.size()) : v->count) <= 25) std::printf(", Value: %s\n", text.c_str());
      else std::printf("\n");
      break;
    }
    default:
      // One-dimensional arrays are described by the count already printed; a 2 by 3 array adds
      // "Dim: [2,3]".
      if (is_array(v->type) && v->ndim > 1) {
        std::printf(", Dim: [");
        for (int d = 0; d < v->ndim; ++d) std::printf(d + 1 < v->ndim ? "%d," : "%d]", v->dims[d]);
      }
      std::printf("\n");
  }
}

void exec_list() {
  int token = next_token();
  if (token == kTokEnd) {
    LIST(-1);
    return;
  }
  // The minus can arrive under either token code, so both are accepted.
  if (token == '-' || token == kTokUnaryMinus) {
    if (next_token() != kTokName) {
      print_message("Syntax error - Expected identifier");
      return;
    }
    const char* option = current_token().name;
    if (std::strcmp(option, "S") == 0) LIST(-2);
    else if (std::strcmp(option, "U") == 0) LIST(-3);
    else print_message_text("Undefined LIST option", option);
    return;
  }
  // The first token was read above to tell the forms apart, so the loop starts with it and reads
  // on at the end of a pass. Unknown names are reported without ending the list.
  for (; token != kTokEnd; token = next_token()) {
    if (token == ',') continue;
    if (token != kTokName) {
      print_message("Syntax error - Expected identifier");
      return;
    }
    int index = find_variable(current_token().name);
    if (index >= 0) LIST(index);
    else print_message_text("Undefined variable", current_token().name);
  }
}

// ---- interactive statements -------------------------------------------------

void exec_help() {
  if (!vm().interactive) return;
  // Each row is an argument list closed by a null pointer, and row n - 1 belongs to menu option n.
  static const char* const kCommands[][3] = {
      {"velman", nullptr, nullptr}, {"vslman", nullptr, nullptr}, {"velhlp", "?", nullptr}, {"vslhlp", "?", nullptr}};
  // The help programs are installed apart: say so when one is missing.
  auto start = [](const char* const* argv) {
    if (!run_program_argv(argv)) print_message((std::string("Program ") + argv[0] + " is not installed").c_str());
  };
  if (std::strcmp(display_type(), "XWIN") == 0) {
    const char* argv[] = {"vslhelp", nullptr};
    start(argv);
    return;
  }
  for (;;) {
    std::printf("\n                   VSL Online Help\n \n");
    std::printf("           1: VELKOR Manual\n");
    std::printf("           2: VSL Manual\n");
    std::printf("           3: Alphabetical List of VELKOR Routines\n");
    std::printf("           4: Alphabetical List of VSL Routines\n");
    std::printf("           5: EXIT\n\n");
    std::printf("           Option: ");
    // The prompt has no newline, so it could stay in the buffer while the program waits for input.
    std::fflush(stdout);
    char line[40];
    if (!std::fgets(line, sizeof line, stdin)) return;
    if (!std::strchr(line, '\n')) {  // drop the rest of a long answer
      int c;
      while ((c = std::getchar()) != EOF && c != '\n') {
      }
    }
    // An answer that does not start with a number gives 0 and is refused like any number out of
    // range; the menu then appears again. End of input leaves the loop above.
    long option = std::strtol(line, nullptr, 10);
    if (option < 1 || option > 5) {
      print_message("Not allowed option");
      continue;
    }
    if (option < 5) start(kCommands[option - 1]);
    return;
  }
}

// May be called with no log open. Clearing the pointer keeps a later call from closing the same
// stream twice.
void close_log() {
  if (vm().log_file) std::fclose(vm().log_file);
  vm().log_file = nullptr;
  vm().log_on = false;
}

void exec_logon() {
  if (!vm().interactive) return;
  if (!parse_expression(kValues)) {
    print_message("Missing file parameter in LOGON");
    return;
  }
  if (stack_at(0).type != kString) {
    print_message("Parameter mismatch in LOGON");
    release_stack_from(0);
    return;
  }
  // The name is copied before the stack record that holds its text is released, and cut to 256
  // characters.
  vm().log_name = std::string(stack_at(0).text()).substr(0, 256);
  release_stack_from(0);
  // The old log is closed first, as the new one may have the same name and "w" empties the file.
  // If opening then fails, logging stays off.
  close_log();
  vm().log_file = std::fopen(vm().log_name.c_str(), "w");
  if (!vm().log_file) {
    print_message_text("Cannot open file", vm().log_name.c_str());
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::fprintf(vm().log_file, "%%VSL\n");
  std::fprintf(vm().log_file, "// VSL Log File, %02d.%02d.%04d, %02d:%02d:%02d\n", t.tm_mday, t.tm_mon + 1,
               t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  // Set last, when the file is open and its heading written.
  vm().log_on = true;
}

void exec_logoff() {
  if (vm().interactive) close_log();
}

// The plot, the log and the files are closed before the process ends. exit_program() must not come
// back, since returning from a noreturn function is undefined.
[[noreturn]] void exec_exit() {
  finish_open_plot();
  close_log();
  DATCLS();
  close_all_files();
  exit_program(exit_status());
}

// ---- the table ------------------------------------------------------------------

enum Action : int { kDeclare, kCall, kQuickPlot, kOther };

// Parses in the mode that passes names by reference, unlike the kValues of PRINT, and leaves the
// arguments on the stack for exec_quick_plot(). The word tells it which plot is meant.
void quick_plot(const char* word) {
  parse_expression(kNamesByReference);
  exec_quick_plot(word);
}

// The action decides which fields count: a declaration uses argument, a quick plot uses word, and
// kOther calls run, which must not be null there.
struct KeywordRow {
  const char* word;
  Action action;
  int argument;  // array code of a declaration
  void (*run)();
};

// These adapt the statement functions to the void (*)() of the table. Results such as the int of
// exec_return() are dropped, so a failure inside them does not reach the caller of
// exec_keyword_statement().
void run_break() { exec_break(); }
void run_continue() { exec_continue(); }
void run_extern() { exec_extern(); }
void run_function() { parse_routine_header(2); }
void run_subroutine() { parse_routine_header(1); }
void run_goto() { exec_goto(); }
void run_return() { exec_return(); }

constexpr KeywordRow kKeywords[] = {
    {"BREAK", kOther, 0, run_break},
    {"BYTE", kDeclare, kByteArray, nullptr},
    {"CALL", kCall, 0, nullptr},
    {"CHAR", kDeclare, kCharArray, nullptr},
    {"COMPLEX", kDeclare, kComplexArray, nullptr},
    {"CONTINUE", kOther, 0, run_continue},
    {"CONSHADE", kQuickPlot, 0, nullptr},
    {"CONTOUR", kQuickPlot, 0, nullptr},
    {"DOUBLE", kDeclare, kDoubleArray, nullptr},
    {"EXIT", kOther, 0, exec_exit},
    {"EXTERN", kOther, 0, run_extern},
    {"FLOAT", kDeclare, kFloatArray, nullptr},
    {"FREE", kOther, 0, exec_free},
    {"FUNCTION", kOther, 0, run_function},
    {"GOTO", kOther, 0, run_goto},
    {"HELP", kOther, 0, exec_help},
    {"INT", kDeclare, kIntArray, nullptr},
    {"LIST", kOther, 0, exec_list},
    {"LOGOFF", kOther, 0, exec_logoff},
    {"LOGON", kOther, 0, exec_logon},
    {"PLOT", kQuickPlot, 0, nullptr},
    {"PLOT3", kQuickPlot, 0, nullptr},
    {"PLOT3R", kQuickPlot, 0, nullptr},
    {"PRINT", kOther, 0, exec_print},
    {"PRINTL", kOther, 0, exec_printl},
    {"RETURN", kOther, 0, run_return},
    {"SCATTR", kQuickPlot, 0, nullptr},
    {"SHORT", kDeclare, kShortArray, nullptr},
    {"SUBROUTINE", kOther, 0, run_subroutine},
    {"SURF3", kQuickPlot, 0, nullptr},
    {"SURFACE", kQuickPlot, 0, nullptr},
    {"SURSHADE", kQuickPlot, 0, nullptr},
};

}  // namespace

// Gives the row of a keyword, negative when there is none. The index is built on the first call
// from the constant table and takes its size from it, so a new row needs no change here. It holds
// nothing of a run, so interpreters can share it.
int find_keyword(const char* word) {
  static const NameIndex index(static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]),
                               [](int row) { return kKeywords[row].word; });
  return index.find(word);
}

// The caller has already read the second token, so the scanner is set back for the handler to read
// the arguments from the start. In "  INT A[3]" the word begins at 2, the blank is at 5 and
// scanning resumes at 6, on the "A". Returns 1 for an unknown command and 0 otherwise, even when
// the handler printed a message.
int exec_keyword_statement(int second, const char* first) {
  int row = find_keyword(first);
  if (second != kTokEnd) {
    // The first argument begins behind the first blank that follows a
    // non-blank character.
    const std::string& st = vm().current_statement;
    std::size_t word = st.find_first_not_of(' ');
    std::size_t blank = word == std::string::npos ? std::string::npos : st.find(' ', word);
    if (blank != std::string::npos) {
      // The scanner keeps a pointer into current_statement, so that string must not change while
      // the arguments are being read.
      set_scanner(st.c_str());
      set_scan_position(static_cast<int>(blank) + 1);
    }
  }
  if (row < 0) {
    print_message_text("Undefined command", first);
    return 1;
  }
  const KeywordRow& k = kKeywords[row];
  switch (k.action) {
    case kDeclare: declare(k.argument); break;
    case kCall: call_user_routine(1, nullptr, -1); break;
    case kQuickPlot: quick_plot(k.word); break;
    default: k.run(); break;
  }
  return 0;
}

// A selector from 0 up picks one slot; -1 lists all names, -2 those beginning with "%", -3 the
// others. The level test applies to all of these, so a slot of another routine level prints
// nothing even when picked by index.
void LIST(int selector) {
  for (int i = 0; i < kMaxVariables; ++i) {
    const ValueRecord& v = variable(i);
    if (v.type == kFree || v.level != vm().routine_level) continue;
    if (selector >= 0 && i != selector) continue;
    if (selector == -2 && v.name[0] != '%') continue;
    if (selector == -3 && v.name[0] == '%') continue;
    list_one(v);
  }
}

}  // namespace vsl
