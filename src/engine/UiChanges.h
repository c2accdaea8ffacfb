#pragma once
// A running count of the changes that can alter what the interface lays out or what a pointer
// hits there: rect transforms moving or resizing, objects and components switching on or off,
// being added or destroyed, reparented or reordered. Caches of laid-out and hit-tested state keep
// the count they were built at and rebuild only when it moved on. Main thread only, like the rest
// of the engine; one count serves every Driver (a change in one only costs another a rebuild).
#include <cstdint>

namespace engine::uichanges {

inline std::uint64_t& Counter() {
    static std::uint64_t count = 1;
    return count;
}
inline std::uint64_t Current() {
    return Counter();
}
inline void Bump() {
    ++Counter();
}

} // namespace engine::uichanges
