// statements.h: the keyword statements: declarations, FREE, PRINT, PRINTL,
// LIST, HELP, LOGON, LOGOFF, EXIT and the hand-over of the others.
#pragma once

namespace vsl {

int find_keyword(const char* word);
int exec_keyword_statement(int second_token, const char* first_word);
void LIST(int selector);

}  // namespace vsl
