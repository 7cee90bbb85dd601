// system.h: the installation folder, the version of the library and the
// small system services that isolate the host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vk {

struct PlotContext;

// Puts the installation folder into buffer (size bytes, terminator
// included), by the selector: "VELKOR" gives $VELKOR, else the folder kept
// in the settings store, else the built-in folder; "VELENV" gives $VELKOR,
// else leaves the buffer as the caller filled it (the velenv folder); any
// other selector gives that environment variable when it is set. Returns 1
// (buffer unchanged) when the folder does not fit, else 0.
int qqinsdir(const char* selector, char* buffer, int size);
// The "Path" value of the settings store into buffer: 0 found, 1 not (also
// when the value does not fit its 132-byte area or the buffer).
int qqregdir(char* buffer, int size);
// The installation folder as its users build it: the velenv folder when one
// was given, else the VELKOR lookup. 0 on success, 1 when it does not fit.
int qqinspath(const PlotContext* ctx, char* buffer, int size);

// A block for a picture of a megabyte or more (a raster, the image memory):
// aligned to 2 MB and offered to the kernel as huge pages, so that its first
// touch costs a few page faults instead of one for every 4 KB. Smaller
// blocks come from malloc. Freed with std::free; null without memory.
void* qqbigalloc(std::size_t bytes);

// The smaller of two values; the second when they are equal or unordered.
float qqfmin(float a, float b);
// Kind of display system: 2 (windows).
void qqdspknd(std::int32_t* kind);

constexpr float kLibraryVersion = 11.5f;
constexpr int kLibraryPatchLevel = 2;

}  // namespace vk
