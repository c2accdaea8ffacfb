/*
 * Measures and places a text block in the world. The same settings feed both layout and measuring,
 * so drawn lines and bounds agree; worldSize scales the font units, blockOffset shifts the block
 * by its anchor, and WorldBounds transforms the four corners.
 */
#include "engine/render/TextMesh.h"

#include "engine/Transform.h"

#include <algorithm>

namespace engine {

namespace {
TextSettings SettingsOf(const TextMesh& t) {
    TextSettings s;
    s.fontSize = t.fontSize;
    s.richText = t.richText;
    // Anchors are numbered row by row in threes, so value 5 (middle right) becomes 2 (upper
    // right).
    int h = static_cast<int>(t.alignment) % 3;
    s.alignment = static_cast<TextAnchor>(h); // upper row, horizontal part only
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}
} // namespace

TextLayoutResult TextMesh::Layout() const {
    TextSettings s = SettingsOf(*this);
    // The box is the text's own preferred size, so alignment moves shorter lines only within the
    // block's width.
    Vector2 box = TextLayout::PreferredSize(text, s);
    return TextLayout::Layout(text, s, box);
}

Vector2 TextMesh::worldSize() const {
    return TextLayout::PreferredSize(text, SettingsOf(*this)) * characterSize;
}

Vector2 TextMesh::blockOffset() const {
    Vector2 size = worldSize();
    int a = static_cast<int>(anchor);
    // A centred anchor is 4, giving 0.5 for both parts: a 4 x 2 block starts at {-2, 1}.
    float h = (a % 3) * 0.5f, v = (a / 3) * 0.5f;
    return {-h * size.x, v * size.y};
}

bool TextMesh::WorldBounds(Vector3& lo, Vector3& hi) const {
    Vector2 size = worldSize();
    // Text without extent has no bounds to report.
    if (size.x <= 0 || size.y <= 0)
        return false;
    Vector2 tl = blockOffset();
    Matrix4 m = transform()->localToWorldMatrix();
    Vector3 c[4] = {m.MultiplyPoint3x4({tl.x, tl.y - size.y, 0}),
                    m.MultiplyPoint3x4({tl.x, tl.y, 0}),
                    m.MultiplyPoint3x4({tl.x + size.x, tl.y, 0}),
                    m.MultiplyPoint3x4({tl.x + size.x, tl.y - size.y, 0})};
    lo = hi = c[0];
    for (auto& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return true;
}

} // namespace engine
