// folders.cpp: folder listing with opendir and readdir.
#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vk::platform {

bool list_folder(const std::string& path, std::size_t most, std::vector<FolderEntry>* out, bool* cut) {
  out->clear();
  *cut = false;
  DIR* d = opendir(path.c_str());
  if (!d) return false;
  // The descriptor still belongs to d and is closed along with it by closedir.
  const int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // Tested before the entry is added, so exactly `most` entries leave *cut false and only a
    // further one sets it.
    if (out->size() >= most) {
      *cut = true;
      break;
    }
    bool folder = e->d_type == DT_DIR;
    // The type alone does not settle these cases. fstatat without flags follows links, and a link
    // that leads nowhere counts as no folder.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat s {};
      folder = fstatat(fd, e->d_name, &s, 0) == 0 && S_ISDIR(s.st_mode);
    }
    out->push_back({e->d_name, folder});
  }
  closedir(d);
  return true;
}

bool is_folder(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

std::string current_folder() {
  std::string buffer(4096, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return "/";
  // Cuts the buffer at the terminating null that getcwd wrote.
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace vk::platform
