// builtins_system.cpp: the clock, date and time, random numbers, the
// command-line words and environment, the process id, shell commands, file
// inquiries and removal, PUTS, and the inquiries about variables.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "builtins_family.h"
#include "files.h"
#include "eval.h"
#include "program.h"
#include "state.h"

namespace vsl {
namespace {

// The generator of RAND: the same sequence for a seed on every platform,
// numbers 0 to 32767.

int next_random() {
  // The step relies on unsigned wraparound of the product; signed arithmetic would overflow here.
  vm().system.random_state = vm().system.random_state * 1103515245u + 12345u;
  // Takes bits 16 to 30 of the state, because the low bits of such a generator repeat after short
  // periods. Seed 1 leads to state 1103527590 and so to 16838.
  return static_cast<int>((vm().system.random_state / 65536u) % 32768u);
}

}  // namespace

int clock_builtin(int base) {
  using namespace std::chrono;
  // The steady clock does not follow changes of the system time, so a difference cannot turn
  // negative.
  double t = static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) / 1000.0;
  // Seconds since the previous CLOCK call, not since the start: calls at 10.0, 10.25 and 11.0 give
  // 0, 0.25 and 0.75.
  double result = vm().system.clock_called ? t - vm().system.clock_last : 0.0;
  vm().system.clock_called = true;
  vm().system.clock_last = t;
  place_double(base, result);
  return 0;
}

int date_builtin(bool time, int base) {
  std::time_t clock_now = std::time(nullptr);
  std::tm now{};
  localtime_r(&clock_now, &now);
  char text[64];
  if (time) std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  else std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  // The arguments go first, so that the pushed text becomes the record at `base`.
  release_stack_from(base);
  push_text(text);
  return 0;
}

int rand_builtin(int base) {
  // Both ends can occur: 0 gives 0.0 and 32767 gives exactly 1.0.
  place_double(base, next_random() / 32767.0);
  return 0;
}

int srand_builtin(int base) {
  // A negative seed is taken modulo 2^32, so -1 becomes 4294967295. No result record is left
  // afterwards.
  vm().system.random_state = static_cast<std::uint32_t>(argument_int(base));
  release_stack_from(base);
  return 0;
}

int getarg_builtin(int base) {
  std::int32_t n = argument_int(base);
  if (n < 1) {
    print_message("Non positive parameter in GETARG");
    place_text(base, "", 0);
    return 0;
  }
  char name[kNameSize + 8];
  // Word 3 is looked up as the variable "%ARG3"; a number without such a variable yields an empty
  // text.
  std::snprintf(name, sizeof name, "%cARG%d", '%', n);
  name[kNameSize - 1] = '\0';
  int index = find_variable(name);
  std::string text;
  if (index >= 0) record_text(variable(index), text);
  place_text(base, text.data(), text.size());
  return 0;
}

int getenv_builtin(int base) {
  std::string name;
  argument_text(base, name);
  const char* value = std::getenv(name.c_str());
  // An unset variable and an empty one look the same to the script.
  if (!value) value = "";
  place_text(base, value, std::strlen(value));
  return 0;
}

int getpid_builtin(int base) {
  place_int(base, static_cast<std::int32_t>(getpid()));
  return 0;
}

int system_builtin(int base) {
  std::string command;
  argument_text(base, command);
  int status = command_status(command.c_str());
  int code = -1;
  if (status != -1 && WIFEXITED(status)) code = WEXITSTATUS(status);
  // Exit codes 0 and 1 pass through. Code 2, an end by signal or a failed start becomes -1.
  place_int(base, code == 0 || code == 1 ? code : -1);
  return 0;
}

// 1 for a regular file that opens for reading.
int inquire_builtin(int base) {
  std::string name;
  argument_text(base, name);
  int result = 0;
  if (std::FILE* f = open_regular(name)) {
    std::fclose(f);
    result = 1;
  }
  place_int(base, result);
  return 0;
}

int remove_builtin(int base) {
  std::string name;
  argument_text(base, name);
  int result = 0;
  // A failure gives the message and the result -1, while the return code stays 0.
  if (unlink(name.c_str()) != 0) {
    print_message_text("Cannot remove file", name.c_str());
    result = -1;
  }
  place_int(base, result);
  return 0;
}

// An existing target is never replaced.
int rename_builtin(int base) {
  std::string from, to;
  argument_text(base, from);
  argument_text(base + 1, to);
  // The check for the target and the rename are one step in the kernel, so no other process can
  // create the target in between.
  int rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace flag: link and unlink refuse a target too.
    rc = link(from.c_str(), to.c_str());
    // The old name goes after the new one exists; a failed link leaves the source as it was.
    if (rc == 0) unlink(from.c_str());
  }
  if (rc != 0) print_message_text("Cannot rename file", from.c_str());
  place_int(base, rc == 0 ? 0 : -1);
  return 0;
}

int puts_builtin(int base) {
  std::string text;
  argument_text(base, text);
  int rc = std::puts(text.c_str());
  place_int(base, rc < 0 ? -1 : 0);
  return 0;
}

int varcnt_builtin(int base) {
  int index = argument_variable(base);
  place_int(base, index < 0 ? -1 : variable(index).count);
  return 0;
}

int vardef_builtin(int base) {
  place_int(base, argument_variable(base) >= 0 ? 1 : 0);
  return 0;
}

int vardim_builtin(int base) {
  std::int32_t k = argument_int(base + 1);
  // Checked before the variable is looked up, so a bad number is reported for an undefined
  // variable too.
  if (k < 1) {
    print_message("Parameter 2 in vardim must be greater than 0");
    release_stack_from(base + 1);
    return 1;
  }
  int index = argument_variable(base);
  std::int32_t result = -1;
  if (index >= 0) {
    const ValueRecord& v = variable(index);
    // A scalar counts as one dimension, whose size is `count`. With dims {3, 4}, k = 2 gives 4 and
    // k = 3 gives 0; an undefined variable gives -1.
    int ndim = v.ndim < 1 ? 1 : v.ndim;
    if (k > ndim) result = 0;
    else if (ndim <= 1) result = v.count;
    else result = v.dims[k - 1];
  }
  place_int(base, result);
  return 0;
}

int vartyp_builtin(int base) {
  int index = argument_variable(base);
  const char* name = index >= 0 ? type_name(variable(index).type) : "NONE";
  std::string copy = name;
  place_text(base, copy.data(), copy.size());
  return 0;
}

}  // namespace vsl
