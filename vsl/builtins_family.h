// builtins_family.h: what the families of built-in functions share: the
// reading of arguments on the evaluation stack, the placing of results and
// one entry per family routine. The dispatcher in builtins.cpp calls them.
#pragma once

#include <cstdint>
#include <string>

#include "value.h"

namespace vsl {

// ---- argument access -----------------------------------------------------

// The text of a STRING or CHAR array record (up to the first zero element,
// or all elements when there is none). False for any other record.
bool record_text(const ValueRecord& record, std::string& text);
// The text an argument stands for; a name reference reads the variable.
bool argument_text(int index, std::string& text);
// The INT value an argument stands for (a name reference reads the variable).
std::int32_t argument_int(int index);
// The variable a name-reference argument names, or -1.
int argument_variable(int index);

// Replaces the records from `base` up by one result record, whose owned
// blocks pass to the stack.
void place_result(int base, ValueRecord& result);
void place_int(int base, std::int32_t value);
void place_double(int base, double value);
void place_text(int base, const char* text, std::size_t length);

// Stores a value into a variable, releasing its former blocks.

// A fresh array record of `type` with `count` zeroed elements, one dimension.
bool make_array(ValueRecord& record, int type, std::int32_t count);
// Copies the dimension list of `from` into `to` (same element count).
bool copy_shape(ValueRecord& to, const ValueRecord& from);

// ---- families --------------------------------------------------------------

// Conversions: DOUBLE, FLOAT, INT, SHORT, BYTE, CHAR, STRING (target type
// code: kDouble ... kChar, kString) and COMPLEX.
int convert_builtin(int target, int base);
int complex_builtin(int base);

// Arrays.
int alloc_builtin(int type, int base);
int minmax_builtin(bool maximum, int base);
int trpmat_builtin(int base);
int submat_builtin(int base);
int subarr_builtin(int base);
int catarr_builtin(int base);

// Strings.
int atonum_builtin(int base);
int numtoa_builtin(int base);
int strlen_builtin(bool trimmed, int base);
int strcase_builtin(bool upper, int base);
int strrep_builtin(int base);
int strstr_builtin(int base);
int substr_builtin(int base);

// Mathematics: row 77 ... 93 of the table, by function number 0 ... 16.
int math_builtin(int function, const char* name, int base);
// A one-operand mathematical built-in of a real scalar, as math_builtin
// gives it; false for the two-operand ones and outside the domain.
bool math_of_real(int function, double x, double& y);
int abs_builtin(int base);
int arg_builtin(int base);
int conjg_builtin(int base);
int imag_builtin(int base);

// Time, system and inquiries.
int clock_builtin(int base);
int date_builtin(bool time, int base);
int rand_builtin(int base);
int srand_builtin(int base);
int getarg_builtin(int base);
int getenv_builtin(int base);
int getpid_builtin(int base);
int system_builtin(int base);
int inquire_builtin(int base);
int remove_builtin(int base);
int rename_builtin(int base);
int puts_builtin(int base);
int varcnt_builtin(int base);
int vardef_builtin(int base);
int vardim_builtin(int base);
int vartyp_builtin(int base);

// Files (files.cpp) and the formatted family (format.cpp).
enum FileOp { kFopen, kFclose, kFeof, kFgetc, kFgets, kFflush, kFputc, kFputs, kFread, kFseek, kFtell,
              kFwrite, kGets, kRewind };
int file_builtin(int op, int base);
int printf_builtin(int which, int base);  // 0 PRINTF, 1 FPRINTF, 2 SPRINTF
int scanf_builtin(int which, int base);   // 0 SCANF, 1 FSCANF, 2 SSCANF

// Data files (datafile.cpp).
enum DataOp { kDatblk, kDatcnt, kDatcls, kDatfil, kDathdr, kDatmat, kDatray, kDatvar };
int datafile_builtin(int op, int base);

}  // namespace vsl
