// folderlist_fuzz.cpp: the file dialog's listing of a folder. The input's
// first line is the mask given to wgfil (a user's filter list when it holds
// a '+'); every further line names a file, or a folder when it ends with
// '/', made in a scratch folder that the dialog then lists.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "widget/file_dialog.h"
#include "widget/text_coding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  vk::fuzz::scratch();
  ::mkdir("listed", 0777);
  std::size_t at = input.find('\n');
  const std::string mask = input.substr(0, at);
  int made = 0;
  while (at != std::string::npos && made < 200) {
    const std::size_t end = input.find('\n', at + 1);
    std::string name = input.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at = end;
    const bool folder = !name.empty() && name.back() == '/';
    if (folder) name.pop_back();
    // A name the file system takes: one part, no NUL, not "." or "..".
    if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || name == "." || name == "..")
      continue;
    const std::string path = "listed/" + name;
    if (folder) {
      ::mkdir(path.c_str(), 0777);
    } else {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
      if (fd >= 0) ::close(fd);
    }
    ++made;
  }
  const std::u16string list = vk::file_filter(vk::from_utf8(mask), mask.find('+') != std::string::npos);
  std::vector<std::string> folders, files;
  for (int filter = 0; filter < 3; ++filter) vk::list_dialog_folder("listed", list, filter, &folders, &files);
  vk::list_dialog_folder("listed/../listed/./", list, 0, &folders, &files);
  vk::fuzz::clear_scratch();
  return 0;
}
