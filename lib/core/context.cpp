// context.cpp: finding, creating and freeing the calling thread's context,
// thread mode with its slots, and the routine prologues.
#include "core/context.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "platform/platform.h"
#include "velorc.h"

namespace vk {
namespace {

// Process-wide slot table: the one piece of library state that no context
// can hold, since it is what finds the contexts.
struct SlotTable {
  bool thread_mode = false;
  PlotContext* single_context = nullptr;
  std::int32_t slot_count = 0;
  std::uint64_t* slot_thread = nullptr;
  std::int32_t* slot_in_use = nullptr;
  PlotContext** slot_context = nullptr;
  std::uint64_t* slot_serial = nullptr;  // claim number, to recognise the claimant
  // Starts at 1 because a thread without a claim holds 0, and is never reset, so a claim number is
  // not given out twice.
  std::uint64_t next_serial = 1;
  bool thrini_done = false;
  std::int32_t thrini_slots = 0;
};
SlotTable g_slots;

// The calling thread's claim: its slot and the claim number it was given.
// A new thread starts unclaimed, so it never inherits a context of a thread
// that has ended, even where the system hands out the same thread id again.
thread_local std::int32_t t_slot = -1;
thread_local std::uint64_t t_serial = 0;

// The cached slot alone proves nothing: the slot may have been freed and claimed again, or the
// tables rebuilt with fewer slots. The claim number settles it: a thread still holding 3 does not
// match a slot now claimed as 7, and gets -1.
int own_slot() {
  if (t_slot < 0 || t_slot >= g_slots.slot_count || !g_slots.slot_in_use) return -1;
  if (g_slots.slot_in_use[t_slot] == 1 && g_slots.slot_serial[t_slot] == t_serial) return t_slot;
  return -1;
}

void free_tables() {
  std::free(g_slots.slot_thread);
  std::free(g_slots.slot_in_use);
  std::free(g_slots.slot_context);
  std::free(g_slots.slot_serial);
  g_slots.slot_thread = nullptr;
  g_slots.slot_in_use = nullptr;
  g_slots.slot_context = nullptr;
  g_slots.slot_serial = nullptr;
}

// Closes and frees only what the record holds directly. What the layers hang on it is released
// through the hooks, so qqfree_records has to run first, while the record still exists.
void destroy_context(PlotContext* ctx) {
  if (!ctx) return;
  if (ctx->unit_file) std::fclose(ctx->unit_file);
  if (ctx->error_file) std::fclose(ctx->error_file);
  std::free(ctx->horizon_upper);
  std::free(ctx->user_symbol_x);
  std::free(ctx->user_symbol_y);
  delete ctx;
}

// Sets status to 0 only for a record made by this call, which still lacks its starting values, and
// to 1 for one that already existed. The caller must initialise on 0.
PlotContext* find_or_create(std::int32_t* status) {
  *status = 1;
  int slot = -1;
  if (!g_slots.thread_mode) {
    if (g_slots.single_context) return g_slots.single_context;
  } else {
    slot = own_slot();
    if (slot >= 0) return g_slots.slot_context[slot];
    {
      // Searching and marking happen under one lock, so two threads cannot take the same free
      // slot. The lock ends before the context is allocated.
      LibraryLock lock;
      for (int i = 0; i < g_slots.slot_count; ++i) {
        if (g_slots.slot_in_use[i] == 0) {
          slot = i;
          g_slots.slot_thread[i] = platform::thread_id();
          g_slots.slot_serial[i] = g_slots.next_serial++;
          g_slots.slot_in_use[i] = 1;
          break;
        }
      }
    }
    // Slots are not shared or waited for: after thrini(4), a fifth thread ends the program here
    // while the other four hold their claims.
    if (slot < 0) {
      std::fputs(">>>> Too many threads!\n", stdout);
      platform::exit_process(1);
    }
    t_slot = slot;
    t_serial = g_slots.slot_serial[slot];
  }
  // The empty parentheses value-initialise the record; without them, plain fields such as level
  // and the file pointers would start indeterminate.
  PlotContext* ctx = new (std::nothrow) PlotContext();
  if (!ctx) {
    std::fputs("Not enough memory for global variables!\n", stdout);
    platform::exit_process(1);
  }
  if (slot >= 0)
    g_slots.slot_context[slot] = ctx;
  else
    g_slots.single_context = ctx;
  *status = 0;
  return ctx;
}

// The values a new context is given before its first routine goes on.
void init_new_context(PlotContext* ctx) {
  ctx->pi = 3.1415927f;
  ctx->deg_to_rad = 0.017453292f;
  ctx->epsilon = 1e-35f;
  // In tenths of a millimetre: 296.9 by 209.9 mm, landscape.
  ctx->page_size_x = 2969.0f;
  ctx->page_size_y = 2099.0f;
  qqstrcpy(ctx->page_name, "DA4L", 4);
  ctx->units_factor = 1.0f;
  ctx->scale_factor = 1.0f;
  ctx->hw_scale_factor = 1.0f;
  ctx->zbuffer_raster_scale = 1.0f;
  ctx->screen_mode = 4;
  ctx->byte_swap = 1;
  ctx->message_unit = 6;
  ctx->warnings_on = 1;
  ctx->cgm_version = 1;
  ctx->pdf_mode = 1;
  ctx->tiff_resolution = 100;
  ctx->tiff_resolution_unit = 2;
  ctx->bmp_resolution = 2500;
  ctx->file_number_digits = 4;
  ctx->first_background_mode = -1;
  qqsetdefaults(ctx, true);  // the level-0 settings of the settings list
}

}  // namespace

// The meaning of inout depends on op: kCtxThreadsOn reads the slot count from it and kCtxSlot a
// slot index, and both then overwrite it with a status, so callers pass a copy.
PlotContext* qqctxmgr(int op, std::int32_t* inout) {
  switch (op) {
    case kCtxFind:
      return find_or_create(inout);
    case kCtxFree:
      if (!g_slots.thread_mode) {
        destroy_context(g_slots.single_context);
        g_slots.single_context = nullptr;
      } else if (g_slots.slot_in_use) {
        LibraryLock lock;
        int slot = own_slot();
        if (slot >= 0) {
          // Clearing the mark ends the claim: own_slot no longer accepts this thread's cached
          // slot, and its next routine claims a slot and a context anew.
          g_slots.slot_in_use[slot] = 0;
          destroy_context(g_slots.slot_context[slot]);
          g_slots.slot_context[slot] = nullptr;
        }
      }
      *inout = 0;
      return nullptr;
    case kCtxThreadsOn: {
      const std::int32_t n = *inout;
      platform::lock_create();
      // At least one element, since calloc may return null for a size of zero, which would look
      // like lack of memory.
      const auto count = static_cast<std::size_t>(n > 0 ? n : 1);
      g_slots.slot_thread = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
      g_slots.slot_in_use = static_cast<std::int32_t*>(std::calloc(count, sizeof(std::int32_t)));
      g_slots.slot_context = static_cast<PlotContext**>(std::calloc(count, sizeof(PlotContext*)));
      g_slots.slot_serial = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
      if (!g_slots.slot_thread || !g_slots.slot_in_use || !g_slots.slot_context || !g_slots.slot_serial) {
        free_tables();
        platform::lock_destroy();
        *inout = 2;
        return nullptr;
      }
      // A context made before thread mode would be out of reach afterwards, because lookups then
      // go through the slots alone. The call is refused and everything made above is undone.
      if (g_slots.single_context) {
        free_tables();
        platform::lock_destroy();
        *inout = 3;
        return nullptr;
      }
      // Switched on only once the lock and all four tables exist, since from here on qqlock and
      // own_slot use them.
      g_slots.thread_mode = true;
      g_slots.slot_count = n;
      *inout = 0;
      return nullptr;
    }
    case kCtxThreadsOff:
      // The contexts are destroyed without taking the lock, which is itself destroyed below, so
      // the other threads must have finished with the library.
      g_slots.thread_mode = false;
      if (g_slots.slot_in_use) {
        for (int i = 0; i < g_slots.slot_count; ++i) {
          if (g_slots.slot_in_use[i] == 1) {
            g_slots.slot_in_use[i] = 0;
            destroy_context(g_slots.slot_context[i]);
            g_slots.slot_context[i] = nullptr;
          }
        }
        free_tables();
        platform::lock_destroy();
      }
      g_slots.slot_count = 0;
      *inout = 0;
      return nullptr;
    case kCtxSlot: {
      const std::int32_t i = *inout;
      if (!g_slots.slot_context || i < 0 || i >= g_slots.slot_count) {
        *inout = 1;
        return nullptr;
      }
      *inout = 0;
      // May be null with status 0: the slot exists but no thread has a context in it.
      return g_slots.slot_context[i];
    }
    default:
      return nullptr;
  }
}

void qqlock(int mode) {
  if (!g_slots.thread_mode) return;
  if (mode == 0)
    platform::lock_enter();
  else if (mode == 1)
    platform::lock_leave();
}

PlotContext* qqcurctx() {
  if (!g_slots.thread_mode) return g_slots.single_context;
  int slot = own_slot();
  return slot >= 0 ? g_slots.slot_context[slot] : nullptr;
}

PlotContext* qqgetctx(int min_level, int max_level, const char* name) {
  std::int32_t status = 0;
  PlotContext* ctx = qqctxmgr(kCtxFind, &status);
  // Status 0 marks a record just created; an existing one keeps its settings.
  if (status == 0) init_new_context(ctx);
  qqstrcpy(ctx->routine_name, name ? name : "", 8);
  if (ctx->level >= min_level && ctx->level <= max_level) return ctx;
  // At level 0 the message unit goes back to standard output before the warning is given.
  if (ctx->level == 0) ctx->message_unit = 6;
  qqwarni(ctx, 3, ctx->level);
  return nullptr;
}

PlotContext* qqctxany(const char* name) {
  if (PlotContext* ctx = qqcurctx()) {
    qqstrcpy(ctx->routine_name, name ? name : "", 8);
    // A wrong level only warns here, and the context is still returned, so the setting takes
    // effect.
    if (ctx->level < 1 || ctx->level > 3) qqwarni(ctx, 3, ctx->level);
    return ctx;
  }
  // No context yet: qqgetctx creates one, but at level 0 it warns and returns null, so the new
  // context is fetched separately.
  qqgetctx(1, 3, name);
  return qqcurctx();
}

void qqpenflush(PlotContext* ctx) {
  if (ctx->hooks.flush_pen) ctx->hooks.flush_pen(ctx);
}

// A null hook is skipped, so a layer that set none costs nothing. The context itself stays
// allocated for the caller to free.
void qqfree_records(PlotContext* ctx) {
  if (ctx->hooks.close_plot_file) ctx->hooks.close_plot_file(ctx);
  if (ctx->hooks.release_fonts) ctx->hooks.release_fonts(ctx);
  if (ctx->hooks.release_device) ctx->hooks.release_device(ctx);
  if (ctx->hooks.release_widgets) ctx->hooks.release_widgets(ctx);
  if (ctx->hooks.release_fits) ctx->hooks.release_fits(ctx);
  if (ctx->hooks.release_depth_store) ctx->hooks.release_depth_store(ctx);
}

}  // namespace vk

using namespace vk;

extern "C" {

void thrini(int n) {
  if (g_slots.thrini_done) {
    std::fputs(">>>> thrini is already called before!\n", stdout);
    return;
  }
  if (n < 1) {
    std::fputs(">>>> Invalid parameter in thrini!\n", stdout);
    return;
  }
  // Carries the slot count in and the result out.
  std::int32_t status = n;
  qqctxmgr(kCtxThreadsOn, &status);
  if (status == 2) {
    // Reported and left off: ending the program here would hide the failure
    // behind a successful exit status.
    std::fputs(">>>> Not enough memory in thrini!\n", stdout);
    return;
  }
  if (status == 3) {
    std::fputs(">>>> A VELKOR routine is called before thrini!\n", stdout);
    return;
  }
  // Set only on success, so a refused thrini may be called again.
  g_slots.thrini_done = true;
  g_slots.thrini_slots = n;
}

void qqthrfin(void) {
  if (!g_slots.thrini_done) {
    std::fputs(">>>> thrini is not called before!\n", stdout);
    return;
  }
  // The records go first, because kCtxThreadsOff deletes the contexts that lead to them. Slots
  // without a context are passed over.
  for (int i = 0; i < g_slots.thrini_slots; ++i) {
    std::int32_t slot = i;
    if (PlotContext* ctx = qqctxmgr(kCtxSlot, &slot)) qqfree_records(ctx);
  }
  std::int32_t status = 0;
  qqctxmgr(kCtxThreadsOff, &status);
  g_slots.thrini_done = false;
}

void delglb(void) {
  PlotContext* ctx = qqcurctx();
  // Acts only at level 0, so a context with a plot in progress is left untouched.
  if (!ctx || ctx->level != 0) return;
  qqfree_records(ctx);
  std::int32_t status = 0;
  qqctxmgr(kCtxFree, &status);
}

}  // extern "C"
