// programs.cpp: command buttons start programs with an argument vector.
#include "widget/programs.h"

#include "platform/process.h"

namespace vk {

std::vector<std::string> split_command_line(const std::string& line) {
  constexpr std::size_t kMostWordLength = 256;
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char c : line) {
    if (c == ' ' && in_word && !quoted) {
      words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '"') {
      // A quote only flips the mode and does not end the word, so `a "b c"d` gives the two words
      // `a` and `b cd`.
      quoted = !quoted;
    } else if (c != ' ' || quoted) {
      // Characters past the limit are dropped while the word stays open, so the tail of a long
      // word does not become a word of its own.
      if (word.size() < kMostWordLength) word.push_back(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

int start_command(const std::string& line) {
  const std::vector<std::string> words = split_command_line(line);
  if (words.empty()) return -1;
  std::vector<const char*> argv;
  argv.reserve(words.size() + 1);
  // argv borrows the buffers of words, which must stay unchanged until start_program returns; the
  // null pushed last ends the vector.
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  return platform::start_program(argv.data());
}

}  // namespace vk
