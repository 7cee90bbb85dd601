// programs.h: the command of a command button, split into words and
// started without a command processor.
#pragma once

#include <string>
#include <vector>

namespace vk {

// The words of a command line: blanks separate words, double quotes join
// what they enclose (blanks included) and are dropped; a word keeps at most
// 256 characters.
std::vector<std::string> split_command_line(const std::string& line);
// Starts the command without waiting: 0 when it started, -1 otherwise.
int start_command(const std::string& line);

}  // namespace vk
