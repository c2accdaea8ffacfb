#pragma once
// An interface text: content, font size, colour, 9-way alignment, rich-text bold, wrapping or
// overflow, and optional best fit.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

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
    // Lines laid out in the current rect.
    TextLayoutResult Layout() const;

    float preferredWidth() const override;
    float preferredHeight() const override; // at the current width
};

} // namespace engine
