// settings_rows.h: what the generated row tables need: the context and the
// VK_FIELD macro, which turns a field name into a FieldRef.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/context.h"
#include "core/settings.h"

namespace vk {

template <class T>
struct FieldTraits {
  static_assert(sizeof(T) == 0, "a setting field must be int32, uint8, float or char[]");
};
template <>
struct FieldTraits<std::int32_t> {
  static constexpr FieldKind kind = FieldKind::kI32;
  static constexpr std::size_t count = 1;
};
template <>
struct FieldTraits<std::uint8_t> {
  static constexpr FieldKind kind = FieldKind::kU8;
  static constexpr std::size_t count = 1;
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::kF32;
  static constexpr std::size_t count = 1;
};
template <std::size_t N>
struct FieldTraits<char[N]> {
  static constexpr FieldKind kind = FieldKind::kChars;
  static constexpr std::size_t count = N;
};
// Arrays of numbers: one element per axis, curve or position; arrays of
// arrays are flattened.
template <class T, std::size_t N>
struct FieldTraits<T[N]> {
  static constexpr FieldKind kind = FieldTraits<T>::kind;
  static constexpr std::size_t count = N * FieldTraits<T>::count;
  static_assert(kind != FieldKind::kChars, "arrays of strings are set by hand-written routines");
};

template <class T>
constexpr FieldRef field_ref(void* (*at)(PlotContext*)) {
  using Traits = FieldTraits<std::remove_cv_t<T>>;
  static_assert(Traits::count < 65536);
  return FieldRef{at, Traits::kind, static_cast<std::uint16_t>(Traits::count)};
}

}  // namespace vk

#define VK_FIELD(f) \
  ::vk::field_ref<decltype(::vk::PlotContext::f)>(+[](::vk::PlotContext* c) -> void* { return &c->f; })
#define VK_NO_FIELD ::vk::FieldRef{nullptr, ::vk::FieldKind::kNone, 0}
