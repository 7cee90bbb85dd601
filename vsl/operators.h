// operators.h: the binary operators and the power operator on the two top
// records of the evaluation stack. The result stands where the left
// operand stood.
#pragma once

namespace vsl {

int binary_operator(int code);
int power_operator();

// The same operators on two INT, FLOAT or DOUBLE scalars, the result in l.
// False, with l and r as they were, where the stack operator would print a
// message (a zero divisor, a non-INT logical or modulo operand, a power
// out of its domain).
struct QuickValue;
bool quick_binary(int code, QuickValue& l, const QuickValue& r);
bool quick_power(QuickValue& base, const QuickValue& exponent);

}  // namespace vsl
