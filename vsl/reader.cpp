// reader.cpp: turns lines of the current input into statements (joining
// continuation lines, dropping comments and repeated blanks), runs each
// statement and replays stored statements for loops, labels and routines.
#include "reader.h"

#include <cstdio>
#include <cstring>

#include "assign.h"
#include "bridge.h"
#include "control.h"
#include "files.h"
#include "lexer.h"
#include "program.h"
#include "routines.h"
#include "state.h"
#include "statements.h"

namespace vsl {
namespace {

// Statement being built; quote state and parenthesis count carry over
// continuation lines. The blank-run mark is not reset between statements.
struct Builder {
  std::string text;
  char quote = 0;
  int parens = 0;
  bool overflow = false;
  bool continued = false;
  bool blank_run = false;

  void take(char c) {
    if (text.size() >= static_cast<std::size_t>(kMaxStatementLength)) overflow = true;
    else text += c;
    continued = false;
    if (c != ' ') blank_run = false;
  }

  void add_line(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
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
        case '@':
          continued = true;
          break;
        default:
          take(c);
      }
    }
  }

  // Checks a finished statement; false (after one message) drops it.
  bool check() {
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
};

Builder builder;
StatementHook statement_hook = nullptr;

void replay_stored() {
  while (g.replay_index < g.stored_count()) {
    std::string text = g.stored[static_cast<std::size_t>(g.replay_index)];
    exec_statement(text);
    ++g.replay_index;
  }
  if (g.replay_index > g.stored_count()) g.replay_index = g.stored_count();
}

// End of the current input; false when the main input has ended.
bool end_of_input() {
  InputFileEntry& in = g.inputs.back();
  if (in.included && g.inputs.size() > 1) {
    pop_input_file();
    return true;
  }
  if (g.routine_level >= 1) {
    print_message("Missing END statement");
    end_routine_level();
    g.return_seen = 0;
    recompute_skip();
    if (g.recording && g.live()) store_statement("END");
    return true;
  }
  if (g.if_depth > 0) print_message("Missing END IF");
  return false;
}

}  // namespace

int store_statement(const std::string& text) {
  if (text.empty()) return 0;
  if (g.stored_count() >= kMaxStatements) {
    print_message("Too many statements in the statement buffer");
    return 1;
  }
  g.stored.push_back(text);
  ++g.replay_index;
  return 0;
}

void read_statements() {
  g.keep_reading = true;
  builder.text.clear();
  std::string line;
  for (;;) {
    if (g.interactive) {
      std::printf("VSL> ");
      std::fflush(stdout);
    }
    bool too_long = false;
    if (!read_line(g.inputs.back().file, line, too_long)) {
      builder.text.clear();
      if (!end_of_input()) return;
      continue;
    }
    ++g.inputs.back().record_counter;
    if (g.interactive && g.log_on && g.log_file) std::fprintf(g.log_file, "%s\n", line.c_str());

    if (line[0] == '$') {
      // A command line is the author's shell command, run as it is read,
      // like a directive: never stored nor replayed, and run in skipped
      // blocks too; the statement being built is kept.
      if (too_long) {
        print_message("Statement overflow");
      } else {
        std::size_t cut = line.find_first_of("\r\n");
        run_command(line.substr(1, cut == std::string::npos ? std::string::npos : cut - 1).c_str());
        if (g.interactive) std::printf("\n");
      }
      continue;
    }
    if (line[0] == '#' || (line[0] == '/' && line[1] == '/')) continue;

    builder.add_line(line);
    if (too_long) builder.overflow = true;
    if (builder.continued) continue;
    if (builder.check() && !builder.text.empty()) {
      std::string statement = builder.text;
      builder.text.clear();
      exec_statement(statement);
      replay_stored();
    }
    builder.text.clear();
    if (!g.keep_reading) {
      g.keep_reading = true;
      return;
    }
  }
}

void set_statement_hook(StatementHook hook) { statement_hook = hook; }

int exec_statement(const std::string& text) {
  if (text.empty()) return 0;
  if (statement_hook) statement_hook();
  g.current_statement = text;
  set_scanner(g.current_statement.c_str());
  int first = next_token();
  if (first == kTokEnd) return 0;
  if (first == kTokName && std::strcmp(current_token().name, "INCLUDE") == 0) {
    // Include files are read in place and never stored.
    if (g.skip_sum == 0) exec_include();
    return 0;
  }
  if (g.recording && g.live()) store_statement(text);
  if (first != kTokName) {
    if (g.skip_sum == 0) {
      std::string word(g.current_statement, static_cast<std::size_t>(token_start()),
                       static_cast<std::size_t>(scan_position() - token_start()));
      print_message_text("Undefined command", word.substr(0, kNameSize - 1).c_str());
    }
    return 0;
  }
  char word[kNameSize];
  copy_name(word, current_token().name);
  int second = next_token();
  if (exec_if_statement(second, word) == 1 && exec_loop_statement(second, word) == 1 &&
      exec_switch_statement(second, word) == 1 && exec_end(second, word) == 1) {
    dispatch_statement(second, word);
  }
  return 0;
}

int dispatch_statement(int second, const char* first) {
  bool skipping = g.skip_sum != 0;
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

int push_input_file(const std::string& name) {
  if (static_cast<int>(g.inputs.size()) >= kMaxInputFiles) {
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
  for (char& c : header) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!ok || header.compare(0, 4, "%VSL") != 0 || header.compare(0, 5, "%VSL-") == 0) {
    print_error(" >>>> Not allowed file format in %s\n", name.c_str());
    std::fclose(f);
    return 1;
  }
  InputFileEntry entry;
  entry.file = f;
  entry.file_name = opened_as;
  g.inputs.push_back(entry);
  g.interactive = false;  // messages name the file while it is read
  return 0;
}

void pop_input_file() {
  if (g.inputs.size() <= 1) return;
  std::fclose(g.inputs.back().file);
  g.inputs.pop_back();
  if (g.inputs.size() == 1) g.interactive = g.saved_interactive;
}

bool scan_behind_first_paren() {
  std::size_t open = g.current_statement.find('(');
  if (open == std::string::npos) return false;
  set_scanner(g.current_statement.c_str());
  set_scan_position(static_cast<int>(open) + 1);
  return true;
}

}  // namespace vsl
