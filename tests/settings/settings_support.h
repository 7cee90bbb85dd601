// settings_support.h: a context set up as velini leaves it on the default
// page, without opening a device.
#pragma once

#include <cmath>
#include <string>

#include "core/settings.h"
#include "support/fresh_context.h"

namespace vk::test {

// The page values velini computes for the page and units in force.
inline void compute_page(PlotContext* c) {
  c->page_width = static_cast<std::int32_t>(std::lround(c->page_size_x / c->units_factor));
  c->page_height = static_cast<std::int32_t>(std::lround(c->page_size_y / c->units_factor));
  c->default_axis_length_x = static_cast<std::int32_t>(std::lround((c->page_width + 1) * 2.0 / 3.0));
  c->default_axis_length_y = static_cast<std::int32_t>(std::lround((c->page_height + 1) * 2.0 / 3.0));
  c->default_axis_x = (c->page_width - c->default_axis_length_x) / 2;
  c->default_axis_y = c->page_height - static_cast<std::int32_t>(std::lround(300 / c->units_factor));
}

// The calling thread's context at level 0 (created quietly).
inline PlotContext* level0() {
  PlotContext* c = nullptr;
  stdout_of([&] { c = qqctxany("test"); });
  return c;
}

// A context at level 1 with the page computed and the defaults given.
inline PlotContext* plot_started() {
  PlotContext* c = level0();
  compute_page(c);
  c->level = 1;
  qqdeflt(c);
  return c;
}

}  // namespace vk::test
