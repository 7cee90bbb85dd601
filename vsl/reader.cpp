// reader.cpp: turns lines of the current input into statements (joining
// continuation lines, dropping comments and repeated blanks), runs each
// statement and replays stored statements for loops, labels and routines.
#include "reader.h"

#include <cstdio>
#include <cstring>

#include "core/strutil.h"
#include "assign.h"
#include "bridge.h"
#include "control.h"
#include "files.h"
#include "lexer.h"
#include "name_index.h"
#include "program.h"
#include "quick.h"
#include "routines.h"
#include "state.h"
#include "statements.h"

namespace vsl {

// Appends one character, or only raises overflow once the text is full, so check() can report it
// later. Any character taken clears continued, so an '@' joins the next line only if nothing is
// stored after it.
void StatementBuilder::take(char c) {
  if (text.size() >= static_cast<std::size_t>(kMaxStatementLength)) overflow = true;
  else text += c;
  continued = false;
  if (c != ' ') blank_run = false;
}

// Quote, parenthesis and blank state live in the builder, not here, so a continuation line resumes
// where the last one stopped. `A  =  1 // x` leaves "A = 1 ".
void StatementBuilder::add_line(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // Inside a string everything is kept as it stands, including '#', "//", '@' and repeated
    // blanks. Only the same quote character closes it, so "it's" stays one string.
    if (quote) {
      take(c);
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '\'':
      case '"':
        take(c);
        quote = c;
        break;
      case '#':
        return;
      case '/':
        if (i + 1 < line.size() && line[i + 1] == '/') return;
        take(c);
        break;
      case '\r':
      case '\n':
        break;
      case '\t':
      case ' ':
        if (!blank_run) {
          take(' ');
          blank_run = true;
        }
        break;
      case '(':
        take(c);
        ++parens;
        break;
      case ')':
        take(c);
        --parens;
        break;
      // The '@' itself is not stored. A comment behind it stores nothing either, so the statement
      // still continues.
      case '@':
        continued = true;
        break;
      default:
        take(c);
    }
  }
}

// Reports one problem at most, the quote first, because an unclosed string also hides the
// parentheses behind it. The three states are reset even on failure, so that a bad statement does
// not spoil the next one; the caller clears the text.
bool StatementBuilder::check() {
  bool ok = true;
  if (quote) {
    print_message("Missing Apostroph or Quotation mark");
    ok = false;
  } else if (parens != 0) {
    print_message("Missing '(' or ')'");
    ok = false;
  } else if (overflow) {
    print_message("Statement overflow");
    ok = false;
  }
  quote = 0;
  parens = 0;
  overflow = false;
  return ok;
}

namespace {

// Runs stored statements from replay_index to the end of the store. Both bounds are read again on
// each pass, since a statement may move the index or change the store. When nothing moved the
// index back, it already equals the count and the loop does not run.
void replay_stored() {
  while (vm().replay_index < vm().stored_count()) {
    // The text is copied into the current statement before anything can
    // change the store.
    exec_statement(vm().stored[static_cast<std::size_t>(vm().replay_index)].text, vm().replay_index);
    // Applied after the statement, so an index the statement itself set is advanced as well: set
    // to 4, the next one run is 5.
    ++vm().replay_index;
  }
  // A statement that shortened the store can leave the index beyond its end; it is pulled back so
  // that later additions keep the two in step.
  if (vm().replay_index > vm().stored_count()) vm().replay_index = vm().stored_count();
}

// End of the current input; false when the main input has ended.
bool end_of_input() {
  InputFileEntry& in = vm().inputs.back();
  if (in.included && vm().inputs.size() > 1) {
    pop_input_file();
    return true;
  }
  // The open routine is closed as if its END had been read, and that END is recorded too. The true
  // result makes the caller read again, which comes back here if the input has nothing more.
  if (vm().routine_level >= 1) {
    print_message("Missing END statement");
    end_routine_level();
    vm().return_seen = 0;
    recompute_skip();
    if (vm().recording && vm().live()) store_statement("END");
    return true;
  }
  // Blocks still open when the main input ends were never closed.
  if (vm().if_depth > 0) print_message("Missing END IF");
  bool open_do = false, open_while = false;
  // The loop only collects which kinds are open, so each message appears once however many loops
  // were left open.
  for (int k = 0; k < vm().loop_depth; ++k) (vm().loops[k].is_while ? open_while : open_do) = true;
  if (open_do) print_message("Missing END DO");
  if (open_while) print_message("Missing END WHILE");
  if (vm().switch_depth > 0) print_message("Missing END SWITCH");
  return false;
}

}  // namespace

// Returns 1 only when the store is full; empty text is ignored. The fresh serial lets
// exec_statement tell whether a slot still holds the same statement. Advancing replay_index with
// the push, say from 5 of 5 to 6 of 6, keeps replay_stored from running the new statement a second
// time.
int store_statement(const std::string& text) {
  if (text.empty()) return 0;
  if (vm().stored_count() >= kMaxStatements) {
    print_message("Too many statements in the statement buffer");
    return 1;
  }
  vm().stored.push_back(StoredStatement{text, ++vm().stored_serial, {}, {}, -1, {}, 0});
  ++vm().replay_index;
  return 0;
}

// Returns when the main input has ended or when a statement has cleared keep_reading.
void read_statements() {
  vm().keep_reading = true;
  vm().builder.text.clear();
  std::string line;
  for (;;) {
    if (vm().interactive) {
      std::printf("VSL> ");
      std::fflush(stdout);
    }
    bool too_long = false;
    if (!read_line(vm().inputs.back().file, line, too_long)) {
      vm().builder.text.clear();
      if (!end_of_input()) return;
      continue;
    }
    ++vm().inputs.back().record_counter;
    if (vm().interactive && vm().log_on && vm().log_file) std::fprintf(vm().log_file, "%s\n", line.c_str());

    if (line[0] == '$') {
      // A command line is the author's shell command, run as it is read,
      // like a directive: never stored nor replayed, and run in skipped
      // blocks too; the statement being built is kept.
      if (too_long) {
        print_message("Statement overflow");
      } else {
        std::size_t cut = line.find_first_of("\r\n");
        // The line end is cut off: for "$ls\n" the cut is at 3, so two characters from position 1
        // give "ls".
        run_command(line.substr(1, cut == std::string::npos ? std::string::npos : cut - 1).c_str());
        if (vm().interactive) std::printf("\n");
      }
      continue;
    }
    // Skipped before the builder sees it, so a comment line may stand between continuation lines
    // without ending the statement.
    if (line[0] == '#' || (line[0] == '/' && line[1] == '/')) continue;

    vm().builder.add_line(line);
    if (too_long) vm().builder.overflow = true;
    if (vm().builder.continued) continue;
    if (vm().builder.check() && !vm().builder.text.empty()) {
      // Copied out first, so the builder is already empty while the statement runs.
      std::string statement = vm().builder.text;
      vm().builder.text.clear();
      exec_statement(statement);
      replay_stored();
    }
    vm().builder.text.clear();
    if (!vm().keep_reading) {
      // Set again so that the request ends this call only.
      vm().keep_reading = true;
      return;
    }
  }
}

void set_statement_hook(StatementHook hook) { vm().hooks.statement = hook; }

int exec_statement(const std::string& text, int stored_index) {
  if (text.empty()) return 0;
  ++vm().statements_run;
  if (StatementHook hook = vm().hooks.statement) hook();
  vm().running_stored = stored_index;
  if (stored_index >= 0 && vm().skip_sum != 0 && skip_recorded_body(stored_index)) return 0;
  // A plan reads nothing of the statement's text, which is copied only for
  // the ordinary path; the text kept from before is then no stored one.
  if (stored_index >= 0 && run_plan(stored_index)) {
    vm().current_stored = -1;
    return 0;
  }
  // From here on only the copy may be read: text can refer into the store, and store_statement may
  // reallocate that.
  vm().current_statement = text;
  vm().current_stored = stored_index;
  set_scanner(vm().current_statement.c_str());
  int first = next_token();
  if (first == kTokEnd) return 0;
  if (first == kTokName && same_name(current_token().name, "INCLUDE")) {
    // Include files are read in place and never stored.
    if (vm().skip_sum == 0) exec_include();
    return 0;
  }
  // Recording is tested before the statement runs, so one that switches it off is itself still
  // stored.
  if (vm().recording && vm().live()) store_statement(vm().current_statement);
  if (first != kTokName) {
    if (vm().skip_sum == 0) {
      std::string word(vm().current_statement, static_cast<std::size_t>(token_start()),
                       static_cast<std::size_t>(scan_position() - token_start()));
      print_message_text("Undefined command", word.substr(0, kNameSize - 1).c_str());
    }
    return 0;
  }
  // Copied because next_token replaces the current token.
  char word[kNameSize];
  copy_name(word, current_token().name);
  int second = next_token();
  const std::uint64_t serial = stored_index >= 0 && stored_index < vm().stored_count()
                                   ? vm().stored[static_cast<std::size_t>(stored_index)].serial
                                   : 0;
  bool control;
  if (stored_index >= 0 && stored_index < vm().stored_count()) {
    // A negative value means not yet looked up; the answer is kept with the statement, so replays
    // save the search.
    std::int8_t& known = vm().stored[static_cast<std::size_t>(stored_index)].control_word;
    if (known < 0) known = is_control_word(word) ? 1 : 0;
    control = known == 1;
  } else {
    control = is_control_word(word);
  }
  const bool skipping = vm().skip_sum != 0;  // a skipped statement tells nothing of its plan
  // The control statements whose text alone says what they do.
  PlanKind fixed = kPlanNone;
  // ELSE counts only when nothing follows it, and END only with nothing or one of three words;
  // other forms get no fixed plan here.
  if (control && same_name(word, "END") && second == kTokName) {
    if (same_name(current_token().name, "DO")) fixed = kPlanEndDo;
    else if (same_name(current_token().name, "WHILE")) fixed = kPlanEndWhile;
    else if (same_name(current_token().name, "IF")) fixed = kPlanEndIf;
  } else if (control && same_name(word, "END") && second == kTokEnd) {
    fixed = kPlanEnd;
  } else if (control && same_name(word, "ENDIF")) {
    fixed = kPlanEndIf;
  } else if (control && same_name(word, "ELSE") && second == kTokEnd) {
    fixed = kPlanElse;
  }
  // Each handler returns 1 when the statement is not its own, so the chain stops at the first that
  // takes it, and dispatch_statement gets what none took.
  if (!control || (exec_if_statement(second, word) == 1 && exec_loop_statement(second, word) == 1 &&
                                 exec_switch_statement(second, word) == 1 && exec_end(second, word) == 1)) {
    dispatch_statement(second, word);
  }
  // The first replay that ran on this path made the statement's plan, or
  // found that none fits.
  if ((!skipping || fixed != kPlanNone) && stored_index >= 0 && stored_index < vm().stored_count() &&
      vm().stored[static_cast<std::size_t>(stored_index)].serial == serial) {
    // Looked up afresh by index, and only with an unchanged serial, because the handlers may have
    // moved, removed or replaced the slot.
    StatementPlan& plan = vm().stored[static_cast<std::size_t>(stored_index)].plan;
    if (!plan.tried && fixed != kPlanNone && vm().plans) plan.kind = fixed;
    plan.tried = true;
  }
  return 0;
}

// The token after the first word decides: `X = 1` is an assignment, `X[2] = 1` an element
// assignment. Labels are handled even in skipped blocks; the other forms do nothing there.
int dispatch_statement(int second, const char* first) {
  bool skipping = vm().skip_sum != 0;
  switch (second) {
    case '(':
      if (!skipping) call_routine(first);
      break;
    case ':':
      exec_label(first);
      break;
    case '=':
      if (!skipping) exec_assignment(first);
      break;
    case '[':
      if (!skipping) assign_element(first);
      break;
    default:
      if (!skipping) exec_keyword_statement(second, first);
  }
  return 0;
}

// On failure returns 1 and leaves the inputs unchanged. On success the header line is already
// consumed, so reading starts at the line behind it.
int push_input_file(const std::string& name) {
  if (static_cast<int>(vm().inputs.size()) >= kMaxInputFiles) {
    print_message("Too many opened files");
    return 1;
  }
  std::string opened_as;
  std::FILE* f = open_in_search_path(name, opened_as);
  if (!f) {
    print_error(" >>>> Open error in file %s\n", name.c_str());
    return 1;
  }
  std::string header;
  bool too_long = false;
  bool ok = read_line(f, header, too_long);
  vk::qqupstr(header);
  // The header must begin with "%VSL" but not with "%VSL-". The file is closed here because no
  // entry owns it yet.
  if (!ok || header.compare(0, 4, "%VSL") != 0 || header.compare(0, 5, "%VSL-") == 0) {
    print_error(" >>>> Not allowed file format in %s\n", name.c_str());
    std::fclose(f);
    return 1;
  }
  InputFileEntry entry;
  entry.file = f;
  entry.file_name = opened_as;
  vm().inputs.push_back(entry);
  vm().interactive = false;  // messages name the file while it is read
  return 0;
}

// The main input is never popped. The interactive state returns only when that input is current
// again, not on leaving a nested file.
void pop_input_file() {
  if (vm().inputs.size() <= 1) return;
  std::fclose(vm().inputs.back().file);
  vm().inputs.pop_back();
  if (vm().inputs.size() == 1) vm().interactive = vm().saved_interactive;
}

// Restarts the scanner on the current statement just behind its first '(': for `F(X)` that is
// position 2, the X. Without a parenthesis the scanner is left alone.
bool scan_behind_first_paren() {
  std::size_t open = vm().current_statement.find('(');
  if (open == std::string::npos) return false;
  set_scanner(vm().current_statement.c_str());
  set_scan_position(static_cast<int>(open) + 1);
  return true;
}

}  // namespace vsl
