// eval.h: the evaluation stack and the expression parser. Expressions are
// evaluated while they are parsed: each operator runs as soon as both
// operands stand on the stack; the result of a list is the stack itself.
#pragma once

#include <cstdint>
#include <vector>

#include "value.h"

namespace vsl {

struct SubscriptList {
  std::int8_t kinds[kMaxDimensions];  // 8 index, 2 whole, 3 lower..upper, 4 lower..end
  std::int8_t subscript_count;
  std::int32_t element_count;
  std::int32_t lower[kMaxDimensions];
  std::int32_t upper[kMaxDimensions];
};

constexpr int kSubIndex = 8;
constexpr int kSubAll = 2;
constexpr int kSubRange = 3;
constexpr int kSubFrom = 4;

// Stack.
int stack_count();
ValueRecord& stack_at(int index);
ValueRecord& stack_top();
int push_value(const ValueRecord& record);
int push_reference(int index);
int push_text(const char* text);
int push_double(double number);
int push_int(std::int32_t number);
int push_record(const ValueRecord& record);  // takes over the record's blocks as they are
void release_stack_from(int index);
void pop_value();
int negate_value(int index);

// Parser. The argument mode says how a name is pushed: its value, or a
// reference to the variable (texts and arrays only, or every variable).
constexpr int kByValue = 0;
constexpr int kArraysByName = 1;
constexpr int kAllByName = 2;
int& parser_token();
int& argument_mode();
// A list of expressions (the stack holds one value each); kNamesByReference
// pushes a bare name (one that is a whole item) as a reference to its
// variable, as routine arguments pass them.
constexpr int kValues = 0;
constexpr int kNamesByReference = 1;
ValueRecord* parse_expression(int list_mode);
// Parses as parse_expression does a text that is not a stored statement,
// and records the parse's steps in `tape`, usable when a tape can repeat
// them.
struct ExpressionTape;
ValueRecord* parse_expression_taped(int list_mode, ExpressionTape& tape);
void parse_logical();
void parse_unary();
void parse_primary();
int parse_subscript(SubscriptList& list, int position);
// The subscripts of an element assignment's target. With `tapes`, each
// subscript's steps are recorded there as well (usable for a plain index).
SubscriptList* parse_target_subscripts(std::vector<ExpressionTape>* tapes = nullptr);
// The tape of a stored statement's expression that begins at `from` after
// the token `previous`, or null.
const ExpressionTape* find_expression_tape(int statement, int from, int previous);
int check_subscripts(const ValueRecord& variable, SubscriptList& list);
std::int64_t element_offset(const ValueRecord& variable, const SubscriptList& list);
std::int64_t section_offset(const ValueRecord& variable, const SubscriptList& list, std::int64_t k);
int extract_section(const ValueRecord& variable, SubscriptList& list);

// The variable a stack record stands for: the record itself, or for a
// name reference the variable it names (null after "Undefined identifier").
ValueRecord* operand_value(int index, int& type);

// Replaces a name reference on the stack by a copy of the variable's value,
// so that operators can work on it. Returns 1 when the name is undefined.
int materialize(int index);

}  // namespace vsl
