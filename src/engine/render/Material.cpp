/*
 * Keeps colours and floats in two separate maps by property name. Reads fall back to a default
 * without adding an entry, and a string is built only when a new property is stored.
 */
#include "engine/render/Material.h"

namespace engine {

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::SetColor(std::string_view property, Color c) {
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), c);
    else
        it->second = c;
}

bool Material::HasProperty(std::string_view property) const {
    // Tells a property set to white or 0 from one that only reads so by default.
    return colors_.find(property) != colors_.end() || floats_.find(property) != floats_.end();
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), v);
    else
        it->second = v;
}

} // namespace engine
