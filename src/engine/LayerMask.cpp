/*
 * Maps layer names to numbers and bit masks through one table shared by the whole process.
 */
#include "engine/LayerMask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    auto& n = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (n[i] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        return {};
    return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 1 || layer >= kLayerCount)
        return false;
    Names()[layer] = std::move(name);
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto name : names) {
        int l = NameToLayer(name);
        // Shifting by -1 would be undefined. Layers 0 and 3 give 1 | 8 = 9; the unsigned 1 also
        // covers layer 31.
        if (l >= 0)
            mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

} // namespace engine
