// program.cpp: the program entry of velvsl, its options, the lookup of the
// script file, the version box and the message printers.
#include "program.h"

#include <cstdarg>

#include <cstdlib>
#include <cstring>

#include "core/strutil.h"
#include "platform/install_dir.h"
#include "platform/open_regular.h"
#include "bridge.h"
#include "files.h"
#include "reader.h"
#include "state.h"
#include "value.h"
#include "velkor_version.h"
#include "velorc.h"

namespace vsl {
namespace {

// Takes a command line to an exit status. run_program installs the interpreter, parse_options
// fills vm().options and makes the argument variables, open_script finds and checks the script,
// and read_statements works on the entry that run_program pushed on vm().inputs. Messages pass
// through emit, which names the place from the last entry of vm().inputs, or through print_error;
// both raise errors_reported, from which exit_status later takes its answer. Variables must be
// cleared before the options are parsed, and the open plot finished before the status is taken.
constexpr std::size_t kMaxNameLength = 256;
constexpr const char* kVersion = VELKOR_VERSION;

// Works on a copy, so parse_options can match a key in either case and still take the file name
// behind it as typed.
std::string upper_copy(const std::string& s, std::size_t n) {
  std::string u = s.substr(0, n);
  vk::qqupstr(u);
  return u;
}

bool starts_with(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// One message line: the text, an optional word or quoted character, and in
// script mode the record number and file name of the current input.
void emit(const char* text, const char* word, char c) {
  ++vm().errors_reported;
  const char* prefix = " >>>> ";
  std::string body = text;
  if (word) body += std::string(" ") + word;
  if (c) body += std::string(" '") + c + "'";
  // An interactive session gets no record number. With the log on, the message also goes there,
  // written as a // comment.
  if (vm().interactive) {
    std::printf("%s%s\n", prefix, body.c_str());
    if (vm().log_on && vm().log_file) std::fprintf(vm().log_file, " // >>>> %s\n", body.c_str());
    return;
  }
  // Before an input is pushed, the place is record 1 of the script name from the options.
  int record = 1;
  const char* name = vm().options.script_name.c_str();
  if (!vm().inputs.empty()) {
    record = vm().inputs.back().record_counter + 1;
    name = vm().inputs.back().file_name.c_str();
  }
  std::printf("%s%s in record %d (%s)\n", prefix, body.c_str(), record, name);
}

void create_argument_variable(int number, const char* word) {
  int index = new_variable();
  if (index < 0) return;
  ValueRecord& v = variable(index);
  std::snprintf(v.name, sizeof v.name, "%cARG%d", '%', number);
  v.level = 0;
  // A word that could not be stored gives its record back as kFree, so no half-made variable stays
  // behind.
  if (set_string_value(&v, word) != 0) v.type = kFree;
}

}  // namespace

// ---- messages ------------------------------------------------------------

int print_error(const char* format, ...) {
  ++vm().errors_reported;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  return 0;
}

// A script run fails when it reported an error, and when the library said
// that a plot file was not made or is not complete (a refused device, a
// file that could not be created, a write, flush or close that failed).
int exit_status() {
  if (vm().saved_interactive) return 0;
  return vm().errors_reported > 0 || ::velkor_lost_plots() > 0 ? 1 : 0;
}

int print_message(const char* text) {
  emit(text, nullptr, 0);
  return 0;
}

int print_message_text(const char* text, const char* word) {
  emit(text, word, 0);
  return 0;
}

int print_message_char(const char* text, char c) {
  // emit takes a zero character as "none", so a zero is shown as a quoted blank instead.
  emit(text, nullptr, c ? c : ' ');
  return 0;
}

// ---- files ---------------------------------------------------------------

bool read_line(std::FILE* file, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  int c = std::getc(file);
  // Only an end of file before the first character counts as the end; a last line without a line
  // feed is still returned.
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    // Characters past the limit are dropped but still read, so the next call starts at the next
    // line and not in the middle of this one.
    if (line.size() < kMaxLineLength) line += static_cast<char>(c);
    else too_long = true;
    c = std::getc(file);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::FILE* open_regular(const std::string& name) { return vk::platform::open_regular(name.c_str(), "r"); }

std::FILE* open_in_search_path(const std::string& name, std::string& opened_as) {
  opened_as = name;
  if (std::FILE* f = open_regular(name)) return f;
  if (const char* path = std::getenv("VSL_PATH")) {
    // VSL_PATH is used whole as one directory; it is not split into a list.
    opened_as = std::string(path) + "/" + name;
    if (std::FILE* f = open_regular(opened_as)) return f;
  }
  const char* root = std::getenv("VELKOR");
  // The VELKOR variable goes before the installed folder, which is looked up only when the
  // variable is not set.
  opened_as = (root ? std::string(root) : vk::platform::find_install_dir(reinterpret_cast<const void*>(&velini))) +
              "/vsl/" + name;
  if (std::FILE* f = open_regular(opened_as)) return f;
  opened_as = name;
  return nullptr;
}

void add_default_extension(std::string& name, std::size_t limit, const char* extension) {
  // The search for a dot starts at the separator, so a dot in front of it does not count: "./plot"
  // becomes "./plot.vsl", while "plot.txt" stays as it is. The limit can cut the extension short.
  std::size_t sep = name.find(']');
  if (sep == std::string::npos) sep = name.find('/');
  bool has_extension = sep != std::string::npos ? name.find('.', sep) != std::string::npos
                                                : name.find('.') != std::string::npos;
  if (has_extension) return;
  for (const char* e = extension; *e && name.size() < limit; ++e) name += *e;
}

std::FILE* open_script(const std::string& name, int& records_skipped) {
  records_skipped = 0;
  std::string opened_as;
  std::FILE* f = open_in_search_path(name, opened_as);
  if (!f) {
    print_error(" >>>> Open error in file %s\n", name.c_str());
    return nullptr;
  }
  std::string line;
  bool too_long = false;
  for (;;) {
    // The file ended before a header line was found; this is reported like a file that did not
    // open.
    if (!read_line(f, line, too_long)) {
      std::fclose(f);
      print_error(" >>>> Open error in file %s\n", name.c_str());
      return nullptr;
    }
    // Lines starting with # or // may stand before the header. They are counted, so that record
    // numbers in messages still fit the file.
    if (line[0] == '#' || starts_with(line, "//")) {
      ++records_skipped;
      continue;
    }
    break;
  }
  // Upper-casing lets %vsl pass as well. Only the start of the line is tested, and a hyphen right
  // after %VSL refuses the file.
  std::string header = upper_copy(line, line.size());
  if (!starts_with(header, "%VSL") || starts_with(header, "%VSL-")) {
    print_error(" >>>> Not allowed file format in %s\n", name.c_str());
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// ---- options ---------------------------------------------------------------

int parse_options(int argc, char** argv) {
  CommandOptions& o = vm().options;
  bool keep_name = false;
  int nargs = 0;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    // Four characters are enough for each key below, the longest being three.
    std::string key = upper_copy(word, 4);
    if (starts_with(key, "-V")) {
      o.version_box = true;
    } else if (starts_with(key, "-O")) {
      o.output_window = true;
    } else if (starts_with(key, "-F=")) {
      // The match on "-F=" guarantees three characters, so substr cannot throw. This test must
      // stand before the one for "-F", which would also match.
      o.data_file_name = word.substr(3, kMaxNameLength);
      o.data_file_given = true;
    } else if (starts_with(key, "-F")) {
      keep_name = true;
    } else if (starts_with(key, "-I=")) {
      o.include_file_name = word.substr(3, kMaxNameLength);
      o.include_file_given = true;
    } else if (starts_with(key, "-D")) {
      const char* keyword = nullptr;
      // Without "=", the next word is taken as the keyword and skipped by the loop; when "-D" is
      // the last word, no device is set.
      if (word.size() > 2 && word[2] == '=') keyword = argv[i] + 3;
      else if (i + 1 < argc) keyword = argv[++i];
      if (keyword) {
        o.device_keyword = std::string(keyword).substr(0, 6);
        o.device_given = true;
      }
    } else if (!o.script_given && (word == "--help" || word == "-h")) {
      // Help is recognised only before the script name; behind it, -h is an argument for the
      // script.
      o.usage_asked = true;
    } else if (!o.script_given) {
      o.script_name = word.substr(0, kMaxNameLength);
      o.script_given = true;
    } else {
      // For "velvsl plot a b" this makes %ARG1 "a" and %ARG2 "b"; %NARGS becomes 2 and the script
      // name "plot.vsl".
      create_argument_variable(++nargs, argv[i]);
    }
  }
  // Made after the loop, when the number of arguments is known.
  int index = new_variable();
  if (index >= 0) {
    ValueRecord& v = variable(index);
    copy_name(v.name, "%NARGS");
    v.level = 0;
    v.type = kInt;
    v.count = 1;
    v.value.i = nargs;
  }
  if (o.script_given && !keep_name) add_default_extension(o.script_name, kMaxNameLength, ".vsl");
  return 0;
}

void print_usage() {
  std::printf(
      "Usage: velvsl [options] script [arguments]\n"
      "       velvsl               (statements from standard input)\n"
      "\n"
      "Runs a VSL script; \".vsl\" is added to a name without an extension.\n"
      "Words after the script name become the STRING variables %%ARG1, %%ARG2, ...\n"
      "and their number %%NARGS. Options may stand anywhere on the line, in\n"
      "either case:\n"
      "  -D=device, -D device  the output device, a METAFL keyword such as png,\n"
      "                        pdf, svg or ps (at most 6 characters), applied\n"
      "                        when the script calls VELINI\n"
      "  -F=file               open file as the data file before the script runs\n"
      "  -F                    take the script name as it is, without \".vsl\"\n"
      "  -I=file               the first INCLUDE statement reads file instead\n"
      "  -O                    accepted, without effect\n"
      "  -V                    print the version box at the end (alone: only it)\n"
      "  -h, --help            print this text\n");
}

void print_version_box() {
  const char* border = "     +--------------------------------------------------------+\n";
  std::printf("\n%s", border);
  const std::string version = std::string("  VSL, Version ") + kVersion + ",";
  // The padding keeps the right edge straight; it is a minimum width, so a longer version text
  // would push the bar out.
  std::printf("     |%-56s|\n", version.c_str());
  std::printf("     |%-56s|\n", "");
  std::printf("%s\n", border);
}

int run_program(Interpreter& interpreter, int argc, char** argv) {
  UseInterpreter use(interpreter);
  // Must come before parse_options, whose %ARG and %NARGS variables it would otherwise remove.
  clear_variables();
  // "0" turns statement plans off, another value turns them on, and an unset variable leaves the
  // interpreter's setting.
  if (const char* plans = std::getenv("VSL_PLANS")) vm().plans = std::strcmp(plans, "0") != 0;
  std::FILE* input = stdin;
  int records_skipped = 0;
  if (argc <= 1) {
    vm().interactive = vm().saved_interactive = true;
  } else {
    parse_options(argc, argv);
    if (vm().options.usage_asked) {
      print_usage();
      std::fflush(stdout);
      return 0;
    }
    // Without a script, -V prints the box and ends here, before a data file is opened.
    if (!vm().options.script_given && vm().options.version_box) {
      print_version_box();
      return 0;
    }
  }
  // A data file that does not open ends the run with status 1 before the script is looked up.
  if (vm().options.data_file_given && DATFIL(vm().options.data_file_name.c_str(), 0) != 0) {
    std::fflush(stdout);
    return 1;
  }
  if (vm().interactive) {
    std::printf("VELVSL %s, VSL interpreter; EXIT ends the session\n", kVersion);
  } else {
    // On failure input is null and the statements are skipped; the error already counted by
    // open_script makes the exit status 1.
    input = open_script(vm().options.script_name, records_skipped);
  }
  if (input) {
    clear_labels();
    init_file_table();
    for (RoutineLevel& level : vm().levels) level.labels_defined = false;
    InputFileEntry entry;
    entry.file = input;
    entry.file_name = vm().interactive ? std::string("stdin") : vm().options.script_name;
    // The header itself is not counted: after two comment lines the counter is 2, and emit, adding
    // one, would name record 3, the header line.
    entry.record_counter = records_skipped;
    vm().inputs.push_back(entry);
    read_statements();
    // The first entry is the script pushed above; it may already be gone after read_statements.
    // Standard input of a session is not closed.
    if (!vm().saved_interactive && !vm().inputs.empty()) {
      std::fclose(vm().inputs.front().file);
      vm().inputs.clear();
    }
  }
  // Stands before exit_status, so that errors and lost plots counted while finishing still reach
  // the status.
  finish_open_plot();
  if (vm().options.version_box) print_version_box();
  std::fflush(stdout);
  return exit_status();
}

}  // namespace vsl
