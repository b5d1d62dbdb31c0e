/// @file
/// Bitwise operators for the flag enumerations of the library.
#pragma once

#include <type_traits>

namespace vantrel {
inline namespace v1 {

/// Specialised to true for each enumeration whose values are bits to be combined.
template <typename E>
struct is_bitmask : std::false_type {};

/// An enumeration whose values are bits.
template <typename E>
concept Bitmask = std::is_enum_v<E> && is_bitmask<E>::value;

/// The bits of either.
template <Bitmask E>
constexpr E operator|(E a, E b) noexcept {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(static_cast<U>(a) | static_cast<U>(b)));
}
/// The bits of both.
template <Bitmask E>
constexpr E operator&(E a, E b) noexcept {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(static_cast<U>(a) & static_cast<U>(b)));
}
/// The bits of one but not the other.
template <Bitmask E>
constexpr E operator^(E a, E b) noexcept {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(static_cast<U>(a) ^ static_cast<U>(b)));
}
/// Every bit not set.
template <Bitmask E>
constexpr E operator~(E a) noexcept {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(~static_cast<U>(a)));
}
/// Adds the bits of b.
template <Bitmask E>
constexpr E& operator|=(E& a, E b) noexcept {
  return a = a | b;
}
/// Keeps only the bits of b.
template <Bitmask E>
constexpr E& operator&=(E& a, E b) noexcept {
  return a = a & b;
}
/// Flips the bits of b.
template <Bitmask E>
constexpr E& operator^=(E& a, E b) noexcept {
  return a = a ^ b;
}
/// True when any bit of `bits` is set in `flags`.
template <Bitmask E>
constexpr bool has_any(E flags, E bits) noexcept {
  return static_cast<std::underlying_type_t<E>>(flags & bits) != 0;
}

}  // namespace v1
}  // namespace vantrel
