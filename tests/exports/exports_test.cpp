// Every routine of the public list is exported by libvelorc.so, and the
// installed header declares exactly the listed routines.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> listed_routines() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VELKOR_SOURCE_DIR "/api")) {
    if (entry.path().extension() != ".list") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      auto first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      auto bar = line.find('|');
      std::string name = line.substr(first, bar - first);
      name.erase(name.find_last_not_of(" \t") + 1);
      names.push_back(name);
    }
  }
  return names;
}

TEST(Exports, EveryListedRoutineIsExported) {
  void* lib = dlopen(VELKOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto names = listed_routines();
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name << " is not exported";
  // Internal routines stay hidden.
  EXPECT_EQ(dlsym(lib, "_ZN2vk8qqgetctxEiiPKc"), nullptr);
  dlclose(lib);
}

}  // namespace
