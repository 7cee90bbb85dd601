// files.cpp: the file slots of FOPEN and the built-ins that use them, the
// command processor and program starts. A slot's number is the file number
// scripts use; the name "con:" stands for the console.
#include "files.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/open_regular.h"
#include "builtins_family.h"
#include "eval.h"
#include "program.h"
#include "state.h"

// Built-ins find their arguments on the evaluation stack from a base index upward, and their
// integer result is put back at that base, with -1 for failure. A file number is checked for range
// and use before its slot is touched, and reads and writes must also fit the access kind fixed at
// opening. Opening fills a slot and closing resets it, which frees the number for the next open.
// Commands, program starts and exit first flush stdout, then go to a hook kept in vm() when one is
// set, otherwise to the system.
extern char** environ;

namespace vsl {
namespace {

// Access kinds fixed by the mode of FOPEN.
enum Access { kReadText = 0, kWriteText = 1, kReadBinary = 2, kWriteBinary = 3, kUpdateText = 4, kUpdateBinary = 5 };

FileSlot* slots() { return vm().files; }

// One accepted spelling of a mode: the text a script passes, the equivalent for the C library, and
// the access kind that later calls are tested against.
struct ModeRow {
  const char* mode;
  const char* open_as;
  int access;
};

// Scripts may put the b first: "br" is opened as "rb". The access kind can be narrower than the
// stream: "w+" counts as text writing, so FGETS on it is refused.
constexpr ModeRow kModes[] = {
    {"r", "r", kReadText},       {"w", "w", kWriteText},       {"w+", "w+", kWriteText},
    {"a", "a", kWriteText},      {"a+", "a+", kWriteText},     {"rb", "rb", kReadBinary},
    {"br", "rb", kReadBinary},   {"wb", "wb", kWriteBinary},   {"bw", "wb", kWriteBinary},
    {"ab", "ab", kWriteBinary},  {"ba", "ab", kWriteBinary},   {"a+b", "a+b", kWriteBinary},
    {"r+", "r+", kUpdateText},   {"r+b", "r+b", kUpdateBinary},
};

// The op is used as an index without a check, so the order of the names must follow the values of
// the op constants.
const char* op_name(int op) {
  static const char* const names[] = {"FOPEN", "FCLOSE", "FEOF",  "FGETC", "FGETS", "FFLUSH", "FPUTC",
                                      "FPUTS", "FREAD",  "FSEEK", "FTELL", "FWRITE", "GETS",  "REWIND"};
  return names[op];
}

// Lowers only A to Z and keeps four characters, enough for "con:" and for each mode, the longest
// of which has three. A fourth character stays in the key, so "r+bx" matches no mode.
std::string lower4(const std::string& s) {
  std::string l = s.substr(0, 4);
  for (char& c : l) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return l;
}

// A mode that reads (alone or with writing) opens only a regular file; one
// that only writes makes or extends the file.
std::FILE* open_named_file(const std::string& name, const ModeRow& row) {
  if (vk::platform::open_flags_of_mode(row.open_as) >= 0) return vk::platform::open_regular(name.c_str(), row.open_as);
  const bool append = row.open_as[0] == 'a';
  if (row.access == kWriteBinary) return std::fopen(name.c_str(), append ? "ab" : "wb");
  return std::fopen(name.c_str(), append ? "a" : "w");
}

// Returns the lowest free slot number, or -1 after a message. in_use is set last, so a failed open
// leaves the slot free.
int open_file(const std::string& name, const std::string& mode) {
  int slot = 0;
  while (slot < kFileSlots && slots()[slot].in_use) ++slot;
  if (slot == kFileSlots) {
    print_message("Maximal number of open files is reachend");
    return -1;
  }
  const ModeRow* row = nullptr;
  std::string key = lower4(mode);
  for (const ModeRow& m : kModes) {
    if (key == m.mode) row = &m;
  }
  if (!row) {
    print_message_text("Undefined file mode in FOPEN", mode.c_str());
    return -1;
  }
  FileSlot& s = slots()[slot];
  // Only the first four characters are compared, so "CON:" and "con:xyz" both mean the console.
  if (lower4(name) == "con:") {
    // In interactive mode the console can be opened for text writing only.
    if (vm().interactive && row->access != kWriteText) {
      print_message_text("Not allowed file mode in FOPEN", mode.c_str());
      return -1;
    }
    s.stream = row->access == kReadText || row->access == kReadBinary ? stdin : stdout;
    s.console = true;
  } else {
    s.stream = open_named_file(name, *row);
    if (!s.stream) {
      print_message_text("Open error in", name.c_str());
      return -1;
    }
    s.console = false;
  }
  s.access = row->access;
  s.in_use = true;
  return slot;
}

// The number must have passed check_file_number, since it indexes the table directly. Operations
// not listed, such as FSEEK or FCLOSE, are allowed for every access kind.
bool access_ok(int number, int op) {
  int a = slots()[number].access;
  bool ok = true;
  switch (op) {
    case kFgetc: case kFgets: ok = a == kReadText; break;
    case kFread: ok = a == kReadBinary; break;
    case kFputc: case kFputs: ok = a == kWriteText || a == kUpdateText; break;
    case kFwrite: ok = a == kWriteBinary; break;
    default: break;
  }
  if (!ok) print_message_text("Illegal file access in", op_name(op));
  return ok;
}

// Drops a carriage return that stands before the line end (or at the end).
void drop_carriage_return(char* line) {
  std::size_t n = std::strlen(line);
  // "ab\r\n" becomes "ab\n"; the line end itself stays.
  if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
    line[n - 2] = '\n';
    line[n - 1] = '\0';
  } else if (n >= 1 && line[n - 1] == '\r') {
    line[n - 1] = '\0';
  }
}

// The CHAR array variable of FGETS and GETS; null after the message.
ValueRecord* char_array_argument(int index, const char* message) {
  int v = argument_variable(index);
  // A negative index means no variable, so it has to be tested before variable(v) is evaluated.
  if (v < 0 || variable(v).type != kCharArray) {
    print_message(message);
    return nullptr;
  }
  return &variable(v);
}

// The caller has made sure that the array holds at least count elements. A count of 5 takes at
// most four characters and the closing null; the rest of a longer line waits for the next call. On
// failure the array keeps its old contents.
int read_line_into(ValueRecord& array, int count, std::FILE* stream) {
  if (count < 1) return -1;
  std::string line(static_cast<std::size_t>(count) + 1, '\0');
  if (!std::fgets(line.data(), count, stream)) return -1;
  drop_carriage_return(line.data());
  std::size_t n = std::strlen(line.c_str());
  copy_bytes(array.value.p, line.data(), n + 1);
  return 0;
}

int gets_line(ValueRecord& array) {
  if (vm().interactive) {
    print_message("GETS cannot be used in interactive mode");
    return -1;
  }
  // Room for kMaxGetsLine characters, the line end and the closing null.
  char buffer[kMaxGetsLine + 2];
  char* out = array.text();
  if (!std::fgets(buffer, sizeof buffer, stdin)) {
    if (array.count > 0) out[0] = '\0';
    return -1;
  }
  std::size_t n = std::strlen(buffer);
  // The line feed goes first, so that a carriage return before it becomes the last character:
  // "ab\r\n" ends as "ab". Unlike FGETS, GETS stores no line end.
  if (n > 0 && buffer[n - 1] == '\n') buffer[--n] = '\0';
  if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = '\0';
  if (array.count < 1) return 0;
  // One element is kept for the closing null: with a count of 4, "abcdef" is stored as "abc" and
  // the remainder is dropped.
  std::size_t room = static_cast<std::size_t>(array.count) - 1;
  if (n > room) n = room;
  copy_bytes(out, buffer, n);
  out[n] = '\0';
  return 0;
}

int binary_transfer(int op, int base, int number) {
  std::int32_t n = argument_int(base + 1);
  const char* name = op_name(op);
  if (n <= 0) {
    print_message(op == kFread ? "Non positive value in FREAD paramter 2" : "Non positive value in FWRITE paramter 2");
    return -1;
  }
  int type = stack_at(base).type;
  // operand_value takes type by reference, so that a name reference can be replaced by the
  // variable's own type. The element size below must therefore be worked out after this call.
  ValueRecord* a = operand_value(base, type);
  if (!a) return -1;
  if (a->count < n) {
    print_message_text("Not enough array elements in", name);
    return -1;
  }
  std::size_t size = static_cast<std::size_t>(element_size(type));
  if (op == kFread) {
    std::size_t got = std::fread(a->value.p, size, static_cast<std::size_t>(n), slots()[number].stream);
    // FREAD gives the number of elements read, which may be below n: with 4 left, a request for 10
    // returns 4 and the next one -1.
    return got > 0 ? static_cast<int>(got) : -1;
  }
  std::size_t put = std::fwrite(a->value.p, size, static_cast<std::size_t>(n), slots()[number].stream);
  return put > 0 ? 0 : -1;
}

}  // namespace


// Returns 0 for an open slot and -1 after a message. The range test comes first because the second
// test indexes the table.
int check_file_number(int number, const char* name) {
  if (number < 0 || number >= kFileSlots) {
    print_message_text("Undefined file number in", name);
    return -1;
  }
  if (!slots()[number].in_use) {
    print_message_text("File is not open in", name);
    return -1;
  }
  return 0;
}

// Gives the stream for text input or output under the same access rules as FGETS and FPUTS, or
// null after a message.
std::FILE* text_stream(int number, const char* name, bool writing) {
  if (check_file_number(number, name) != 0) return nullptr;
  const int a = slots()[number].access;
  if (writing ? a != kWriteText && a != kUpdateText : a != kReadText) {
    print_message_text("Illegal file access in", name);
    return nullptr;
  }
  return slots()[number].stream;
}

// Overwrites the slots without closing their streams; for a table in use, close_all_files does
// both.
void init_file_table() {
  for (FileSlot& s : vm().files) s = FileSlot{};
}

void close_all_files() {
  for (FileSlot& s : vm().files) {
    // Console slots share the process's own stdin or stdout, so they are flushed but not closed.
    if (s.in_use && !s.console && s.stream) std::fclose(s.stream);
    if (s.in_use && s.console && s.stream) std::fflush(s.stream);
    s = FileSlot{};
  }
}

int file_builtin(int op, int base) {
  // Every early break below leaves this value, so a refused call reports -1 to the script.
  int result = -1;
  switch (op) {
    case kFopen: {
      std::string name, mode;
      argument_text(base, name);
      argument_text(base + 1, mode);
      result = open_file(name, mode);
      break;
    }
    case kGets: {
      ValueRecord* a = char_array_argument(base, "A CHAR array must be passed to GETS");
      if (a) result = gets_line(*a);
      break;
    }
    case kFgets: {
      ValueRecord* a = char_array_argument(base, "A CHAR array must be passed to FGETS");
      if (!a) break;
      std::int32_t count = argument_int(base + 1);
      // This bound is what lets read_line_into copy without checking the array again.
      if (a->count < count) {
        print_message("Not enough array elements in FGETS");
        break;
      }
      int number = argument_int(base + 2);
      if (check_file_number(number, "FGETS") != 0 || !access_ok(number, op)) break;
      result = read_line_into(*a, count, slots()[number].stream);
      break;
    }
    case kFread:
    case kFwrite: {
      int number = argument_int(base + 2);
      if (check_file_number(number, op_name(op)) != 0 || !access_ok(number, op)) break;
      result = binary_transfer(op, base, number);
      break;
    }
    case kFputc:
    case kFputs: {
      int number = argument_int(base + 1);
      if (check_file_number(number, op_name(op)) != 0 || !access_ok(number, op)) break;
      std::FILE* f = slots()[number].stream;
      if (op == kFputc) {
        // Only the low byte is written: 321 gives 65, the letter A.
        result = std::fputc(argument_int(base) & 0xff, f) == EOF ? -1 : 0;
      } else {
        std::string text;
        argument_text(base, text);
        result = std::fwrite(text.data(), 1, text.size(), f) == text.size() ? 0 : -1;
      }
      break;
    }
    // These operations take the file number as their first argument.
    default: {
      int number = argument_int(base);
      if (check_file_number(number, op_name(op)) != 0) break;
      FileSlot& s = slots()[number];
      switch (op) {
        case kFclose:
          // The bytes still buffered are written by the close: a close
          // that fails has lost them.
          result = (s.console ? std::fflush(s.stream) : std::fclose(s.stream)) == 0 ? 0 : -1;
          // The slot is cleared even when the close fails, because the stream may not be used
          // after fclose in either case.
          s = FileSlot{};
          break;
        case kFflush: result = std::fflush(s.stream) == 0 ? 0 : -1; break;
        case kRewind: std::rewind(s.stream); result = 0; break;
        case kFtell: {
          long p = std::ftell(s.stream);
          // A position above 2147483647 doesn't fit the script's integer and is reported as -1.
          result = p < 0 || p > 0x7fffffffL ? -1 : static_cast<int>(p);
          break;
        }
        // The end is seen only after a read has run into it, not when the last byte has just been
        // read.
        case kFeof: result = std::feof(s.stream) ? 1 : 0; break;
        case kFgetc:
          if (access_ok(number, op)) {
            int c = std::fgetc(s.stream);
            // Bytes come back as 0 to 255, so -1 can't be confused with data.
            result = c == EOF ? -1 : c;
          }
          break;
        case kFseek: {
          std::int32_t position = argument_int(base + 1);
          if (position < 0) {
            print_message("Negative offset in FSEEK");
            break;
          }
          result = std::fseek(s.stream, position, SEEK_SET) == 0 ? 0 : -1;
          break;
        }
        default: break;
      }
    }
  }
  place_int(base, result);
  return 0;
}

// A null hook restores the real command processor and program starts.
void set_command_hook(CommandHook hook) { vm().hooks.command = hook; }
void set_exit_hook(ExitHook hook) { vm().hooks.exit = hook; }

int command_status(const char* text) {
  std::fflush(stdout);
  // The shift puts the hook's exit code where a wait status holds it, so both paths return the
  // same form: 3 becomes 768.
  if (CommandHook hook = vm().hooks.command) return hook(text) << 8;
  return std::system(text);
}

void exit_program(int status) {
  std::fflush(stdout);
  // If the hook returns, the process still ends below.
  if (ExitHook hook = vm().hooks.exit) hook(status);
  std::exit(status);
}

void run_command(const char* text) { (void)command_status(text); }

namespace {

// The program of that name in the folder of the running interpreter, where
// the utility programs are installed beside it; empty when there is none.
std::string program_beside_interpreter(const char* name) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  // readlink writes no closing null, so the length must come from n.
  std::string path(self, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  path = path.substr(0, slash + 1) + name;
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

}  // namespace

// argv must end with a null pointer. Returns false only when the program couldn't be started; its
// exit status is not passed on. A hook receives just the name, without the arguments.
bool run_program_argv(const char* const* argv) {
  std::fflush(stdout);
  if (CommandHook hook = vm().hooks.command) {
    hook(argv[0]);
    return true;
  }
  pid_t pid;
  const std::string beside = program_beside_interpreter(argv[0]);
  // Without a program beside the interpreter, posix_spawnp searches PATH.
  const int failed = beside.empty()
                         ? posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ)
                         : posix_spawn(&pid, beside.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (failed != 0) return false;
  int status = 0;
  // A signal can interrupt the wait; without the retry the script would go on while the program
  // still runs.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace vsl
