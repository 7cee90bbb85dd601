// platform.h: the few operating-system services the library takes from its
// host: the library lock, thread identity, ending the process, message boxes,
// the local clock and the small settings store that stands in for a registry;
// with open_regular.h, the one way files are opened for reading. Each service
// that tests must observe can be redirected through a hook.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/open_regular.h"

namespace vk::platform {

// Re-entrant lock: a thread that holds it may enter again (a warning printed
// while the lock is held must not deadlock).
void lock_create();
void lock_destroy();
void lock_enter();
void lock_leave();

// An identifier of the calling thread, unique among living threads.
std::uint64_t thread_id();

// Ends the process. Tests may install a hook that throws or long-jumps
// instead; without a hook the process exits with the status.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);
[[noreturn]] void exit_process(int status);

// Message boxes. Without a sink the text goes to standard error as
// "title: text". Returns the button chosen (1 = OK).
using MessageBoxSink = int (*)(const char* text, const char* title, int style);
void set_message_box_sink(MessageBoxSink sink);
int message_box(const char* text, const char* title, int style = 0);

// Local date and time; the clock can be replaced so that files carrying a
// date can be compared byte for byte.
struct LocalTime {
  int year, month, day, hour, minute, second;
};
using ClockHook = LocalTime (*)();
void set_clock(ClockHook hook);
LocalTime local_time();

// Settings store: a text file of "key=value" lines per section, standing in
// for the registry. The file is $VELKOR_REGISTRY, else ~/.config/velkor/registry.
// Returns false when the value is absent.
bool store_read(const char* section, const char* key, std::string& value);
bool store_write(const char* section, const char* key, const char* value);

// The installation folder used when nothing names another one.
const char* default_install_dir();

}  // namespace vk::platform
