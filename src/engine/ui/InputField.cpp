/*
 * Holds the edited text and the focus state of an entry field. Every change of the text goes
 * through Assign, which filters it, refreshes the visible components and then notifies if asked.
 * Focus normally arrives through the event system's selection and OnSelect, and every way of
 * ending an edit meets in DeactivateInputField. The IME composition is kept apart from the text:
 * it is shown while focused but is not part of what the events report.
 */
#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <cctype>

namespace engine {

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t start = i;
        char32_t cp = utf8::Decode(in, i);
        // Only accepted characters count towards the limit: with a limit of 3, a number field
        // turns "1a234" into "123".
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit))
            break;
        bool ok = true;
        switch (contentType) {
        case ContentType::Standard:
            ok = cp != '\n' || lineType == LineType::MultiLineNewline;
            ok = ok && cp != '\r' && cp != 0xFFFD && (cp >= 0x20 || cp == '\n' || cp == '\t');
            break;
        case ContentType::IntegerNumber:
            // A minus passes only while nothing has been accepted yet, so "-5" stays and "1-2"
            // becomes "12".
            ok = (cp >= '0' && cp <= '9') || (cp == '-' && out.empty());
            break;
        case ContentType::Alphanumeric:
            // The range test comes first because std::isalnum is undefined for values that don't
            // fit an unsigned char.
            ok = cp < 0x80 && std::isalnum(static_cast<int>(cp));
            break;
        }
        if (!ok)
            continue;
        out.append(in, start, i - start);
        ++count;
    }
    return out;
}

void InputField::Assign(std::string value, bool notify) {
    value = Filter(value);
    // An unchanged value raises no event but still refreshes, because the composition may have
    // been cleared just before.
    if (value == text_) {
        Refresh();
        return;
    }
    text_ = std::move(value);
    Refresh();
    if (notify)
        onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& text) {
    Assign(text, true);
}
void InputField::SetTextWithoutNotify(const std::string& text) {
    Assign(text, false);
}

void InputField::Refresh() {
    std::string shown = text_ + (focused_ ? composition_ : std::string());
    if (Text* t = textComponent.get())
        t->text = shown;
    // A running composition hides the placeholder too, even while the text itself is empty.
    if (Graphic* p = placeholder.get())
        p->gameObject()->SetActive(shown.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly)
        return;
    if (EventSystem* es = EventSystem::current())
        if (es->currentSelectedGameObject() != gameObject())
            es->SetSelectedGameObject(gameObject()); // OnSelect focuses
    // Needed when there is no event system, or when the object is still selected after Return
    // ended its last edit; no selection change happens then.
    focused_ = true;
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the event is raised, so a handler that leads back here returns at once and
    // onEndEdit fires once per edit.
    focused_ = false;
    composition_.clear();
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (!focused_ && IsInteractable() && !readOnly) {
        focused_ = true;
        Refresh();
    }
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || readOnly)
        return;
    composition_.clear();
    std::string value = text_;
    for (char c : utf8) {
        if ((c == '\n' || c == '\r') && lineType == LineType::SingleLine) {
            SetText(value);
            DeactivateInputField();
            return;
        }
    }
    value += utf8;
    SetText(value);
}

void InputField::OnComposition(const std::string& utf8) {
    if (!focused_ || readOnly)
        return;
    composition_ = utf8;
    Refresh();
}

void InputField::OnKey(KeyCode key) {
    if (!focused_)
        return;
    switch (key) {
    case KeyCode::Backspace:
        if (!composition_.empty() || readOnly)
            return; // the IME edits its own composition
        if (!text_.empty()) {
            // Removes a whole code point; cutting one byte would leave broken UTF-8 after a
            // multi-byte character.
            auto cps = utf8::SplitCodepoints(text_);
            cps.pop_back();
            std::string v;
            for (auto& c : cps)
                v += c;
            SetText(v);
        }
        return;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        // In a multi-line field the new line passes the filter like other input, so a reached
        // limit or a number field drops it.
        if (lineType == LineType::SingleLine)
            DeactivateInputField();
        else if (!readOnly)
            SetText(text_ + "\n");
        return;
    case KeyCode::Escape:
        DeactivateInputField();
        return;
    default:
        return;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    // The edit ends before the selection is cleared, so an OnDeselect that follows finds no focus
    // and onEndEdit does not fire twice.
    DeactivateInputField();
    if (EventSystem* es = EventSystem::current())
        if (es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    Selectable::OnDisable();
}

} // namespace engine
