// assign.h: NAME = right side, array constants and element assignments.
#pragma once

#include <cstdint>

#include "eval.h"
#include "value.h"

namespace vsl {

int exec_assignment(const char* name);
int assign_array_constant(const char* name, int index);
int assign_element(const char* name);
int store_element(ValueRecord& variable, std::int64_t index, const ValueRecord& value);
int store_section(ValueRecord& variable, const SubscriptList& list, const ValueRecord& value);

// The plans of NAME = expression and NAME[i, ...] = expression (see
// quick.h): true when the statement ran, false, with no effect, when the
// plan declines.
struct StatementPlan;
bool run_assign_plan(StatementPlan& plan);
bool run_element_plan(StatementPlan& plan);

}  // namespace vsl
