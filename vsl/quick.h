// quick.h: the numeric form of an expression tape (QuickExpression in
// state.h) and the plans of stored statements built on it.
#pragma once

#include <cstdint>

#include "state.h"

namespace vsl {

// The numeric form of a tape; false (q left empty) when the tape has a step
// the form does not cover or does not leave exactly one value.
bool compile_quick(const ExpressionTape& tape, QuickExpression& q);

// Runs a numeric form; false, with no effect, where the tape would print a
// message or meets a value that is not an INT, FLOAT or DOUBLE scalar.
bool run_quick(QuickExpression& q, QuickValue& result);

// A handler that may give the current statement its plan asks first
// whether one is wanted (the stored statement runs on the ordinary path for
// the first time), and after its run whether the statement is still the
// current one in the store.
struct Planning {
  int index = -1;
  std::uint64_t serial = 0;
  bool wanted() const { return index >= 0; }
};
Planning plan_wanted();
StoredStatement* planned_statement(const Planning& p);

// Runs the plan of the stored statement `index` (the current statement);
// false, with no effect, when the statement has none or its plan declines,
// and the statement then takes the ordinary path.
bool run_plan(int index);

}  // namespace vsl
