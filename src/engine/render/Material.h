#pragma once
// Named colour properties ("_Color" is the main colour that tints a renderer) and an optional
// texture name. Renderers share one through a shared_ptr; Renderer::material() makes the
// renderer's own copy on first use.
#include "engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}

    std::string name;
    std::string mainTexture; // sprite name, optional

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // White for a property never set.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color c);
    bool HasProperty(std::string_view property) const;

    float GetFloat(std::string_view property) const; // 0 when never set
    void SetFloat(std::string_view property, float v);

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
