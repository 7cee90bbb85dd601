// operators.h: the binary operators and the power operator on the two top
// records of the evaluation stack. The result stands where the left
// operand stood.
#pragma once

namespace vsl {

int binary_operator(int code);
int power_operator();

}  // namespace vsl
