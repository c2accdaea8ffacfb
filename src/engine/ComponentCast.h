#pragma once
// Casts of components to the types that lookups ask for, without a dynamic_cast per visit.
// Each dynamic component class gets a dense id on first sight; for each asked type T a table
// keeps, per class id, whether that class is a T and where the T part sits. The first question
// about a pair runs one dynamic_cast; every later one is an index and an add. The offset is
// fixed for a complete object of a given class, so it is the same for every instance.
//
//   if (Image* img = engine::ComponentCast<Image>(component)) ...
//
// Main thread only, like every other engine call.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

namespace detail {

// Dense id of a dynamic class (the same for the life of the process).
std::uint32_t ComponentClassId(const std::type_info& type);

inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kCastNone = PTRDIFF_MIN + 1;

template <class T> std::vector<std::ptrdiff_t>& CastTable() {
    static std::vector<std::ptrdiff_t> table;
    return table;
}

} // namespace detail

template <class T> T* ComponentCast(Component* c);
template <class T> const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

} // namespace engine
