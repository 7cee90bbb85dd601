// name_index.h: a hash index over a fixed table of names (the built-ins,
// the routine and function tables). It is built once from its table and
// only read afterwards, so a name is found in one or two comparisons
// instead of a walk over the whole table.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace vsl {

// Whether two names are equal; names are short, so this beats a library call.
inline bool same_name(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b) {
    if (*a == '\0') return true;
  }
  return false;
}

inline std::uint32_t name_hash(const char* name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
  return h;
}

class NameIndex {
 public:
  // name_of(i) gives the name of row i of a table of count rows.
  template <class NameOf>
  NameIndex(int count, NameOf name_of) {
    std::size_t capacity = 16;
    while (capacity < static_cast<std::size_t>(count) * 2) capacity *= 2;
    mask_ = static_cast<std::uint32_t>(capacity - 1);
    slots_.assign(capacity, Slot{nullptr, -1});
    for (int i = 0; i < count; ++i) {
      const char* name = name_of(i);
      std::uint32_t k = name_hash(name) & mask_;
      while (slots_[k].row >= 0 && !same_name(slots_[k].name, name)) k = (k + 1) & mask_;
      if (slots_[k].row < 0) slots_[k] = Slot{name, i};  // the first of equal names wins, as a walk finds it
    }
  }

  // Row of the name, or -1.
  int find(const char* name) const {
    for (std::uint32_t k = name_hash(name) & mask_;; k = (k + 1) & mask_) {
      const Slot& s = slots_[k];
      if (s.row < 0) return -1;
      if (same_name(s.name, name)) return s.row;
    }
  }

 private:
  struct Slot {
    const char* name;
    int row;
  };
  std::vector<Slot> slots_;
  std::uint32_t mask_ = 0;
};

}  // namespace vsl
