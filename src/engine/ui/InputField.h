#pragma once
// A one-line (or multi-line) text entry. A click focuses it; while focused it takes the text
// and IME composition the front end queues, Backspace deletes a character and Return ends the
// edit (single line). The edit also ends when focus moves elsewhere; onEndEdit then fires with
// the text. characterLimit counts characters (code points), 0 for none.
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber, Alphanumeric };
    enum class LineType { SingleLine, MultiLineNewline };

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;

    const std::string& text() const { return text_; }
    // Cut to the limit and filtered by the content type; onValueChanged fires on a change.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    const std::string& compositionString() const { return composition_; }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnComposition(const std::string& utf8) override;
    void OnKey(KeyCode key) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string Filter(const std::string& in) const;
    void Assign(std::string value, bool notify);
    void Refresh();

    std::string text_;
    std::string composition_;
    bool focused_ = false;
};

} // namespace engine
