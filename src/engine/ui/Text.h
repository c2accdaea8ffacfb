#pragma once
// An interface text: content, font size, colour, 9-way alignment, rich-text bold, wrapping or
// overflow, and optional best fit.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class Text : public Graphic {
public:
    enum class FontStyle { Normal, Bold };

    std::string text;
    std::string font; // face name for the front end; empty = its default
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    TextSettings settings() const;
    // Lines laid out in the current rect; kept until the text, its settings or its rect change.
    const TextLayoutResult& Layout() const;

    float preferredWidth() const override;
    float preferredHeight() const override; // at the current width

private:
    // The last layout and preferred size, with what they were made from: a text that did not
    // change is not measured again each frame. Both compare the content and settings in full.
    struct Inputs {
        std::uint64_t metrics = 0;
        std::string text;
        TextSettings settings;
        Vector2 box; // the layout box, or (wrap width, 0) for the preferred size
        bool operator==(const Inputs&) const = default;
    };
    bool Fresh(const std::optional<Inputs>& made, Vector2 box) const;
    Inputs Current(Vector2 box) const;
    mutable std::optional<Inputs> layoutMadeFrom_;
    mutable TextLayoutResult layout_;
    mutable std::optional<Inputs> sizeMadeFrom_[2]; // preferred width, preferred height
    mutable Vector2 size_[2];
};

} // namespace engine
