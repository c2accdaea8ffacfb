/*
 * Drives a text field and a toggle group through simulated taps, typing and keys. FieldScene
 * builds a field with its text and placeholder, and records what the field reports in changes and
 * ends. Events sent through Input are followed by a Frame, which steps the driver, before their
 * effect is checked, whereas ui::TapAt acts at once. The toggle test builds its own scene and
 * counts the change reports of each toggle.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiActions.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

struct FieldScene {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes, ends;

    FieldScene() {
        Image* box = UiScene::MakeImage("NameField", canvas->transform(), {600, 100});
        field = box->gameObject()->AddComponent<InputField>();
        shown = UiScene::MakeRect("Text", box->transform(), {600, 100})
                    ->gameObject()
                    ->AddComponent<Text>();
        // The text lies over the box, so it has to let taps through to the object that carries the
        // InputField.
        shown->raycastTarget = false;
        hint = UiScene::MakeRect("Placeholder", box->transform(), {600, 100})
                   ->gameObject()
                   ->AddComponent<Text>();
        hint->raycastTarget = false;
        hint->text = "Enter a name";
        field->textComponent = shown;
        field->placeholder = hint;
        field->characterLimit = 6;
        // The listeners hold this, so a FieldScene must stay where it was built.
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        UiScene::MakeImage("Elsewhere", canvas->transform(), {100, 100}, {0, 600});
    }
    void Frame() { scene.driver.Step(1.0 / 60); }
};

} // namespace

TEST(InputFieldEditing, FocusTypingLimitBackspaceAndReturn) {
    FieldScene s;
    EXPECT_FALSE(s.field->isFocused());
    Input::TypeText("ignored"); // nothing focused yet
    Input::Tap(Screen({0, 0}));
    s.Frame();
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_EQ(EventSystem::current()->focusedInputField(), s.field);
    // The text sent ahead of the tap must not turn up in the field, although a single Frame
    // follows both.
    EXPECT_EQ(s.field->text(), "");

    Input::TypeText("김철");
    // Two characters are in already, so four of these seven fit: 수abc stays and def is dropped.
    Input::TypeText("수abcdef");
    s.Frame();
    EXPECT_EQ(s.field->text(), "김철수abc"); // six characters, not six bytes
    EXPECT_EQ(s.shown->text, "김철수abc");
    EXPECT_FALSE(s.hint->gameObject()->activeSelf());

    Input::KeyPress(KeyCode::Backspace);
    // The release between the two presses makes the second a new key press, so one frame deletes
    // two characters, c and then b.
    Input::KeyRelease(KeyCode::Backspace);
    Input::KeyPress(KeyCode::Backspace);
    s.Frame();
    EXPECT_EQ(s.field->text(), "김철수a");

    Input::KeyPress(KeyCode::Return);
    s.Frame();
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.ends, (std::vector<std::string>{"김철수a"}));
    EXPECT_EQ(s.changes.back(), "김철수a");
}

TEST(InputFieldEditing, CompositionShowsUntilCommittedAndTappingElsewhereEndsTheEdit) {
    FieldScene s;
    ui::TapAt(Screen({0, 0}));
    Input::Queue(InputEvent::CompositionText("ㅎ"));
    s.Frame();
    EXPECT_EQ(s.shown->text, "ㅎ");
    EXPECT_EQ(s.field->text(), "");
    // The commit replaces the pending composition within the same frame; otherwise 하 would linger
    // on screen next to the committed text.
    Input::Queue(InputEvent::CompositionText("하"));
    Input::TypeText("한");
    s.Frame();
    EXPECT_EQ(s.field->text(), "한");
    EXPECT_EQ(s.shown->text, "한");

    Input::Tap(Screen({0, 600}));
    s.Frame();
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.ends, (std::vector<std::string>{"한"}));
}

TEST(InputFieldEditing, EscapeClosesTheEditWithoutReachingTheGameAsTheBackKey) {
    FieldScene s;
    ui::TapAt(Screen({0, 0}));
    Input::KeyPress(KeyCode::Escape);
    s.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(s.field->isFocused());
    Input::KeyRelease(KeyCode::Escape);
    s.Frame();
    Input::KeyPress(KeyCode::Escape);
    s.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)); // with no edit open it is the back key
}

TEST(InputFieldEditing, ContentTypesFilterWhatIsSet) {
    FieldScene s;
    // Takes the fixture's limit of six out of play, so the content type alone shapes the results.
    s.field->characterLimit = 0;
    s.field->contentType = InputField::ContentType::IntegerNumber;
    // The minus sign survives in front; the letter and the second minus are dropped.
    s.field->SetText("-12a3-4");
    EXPECT_EQ(s.field->text(), "-1234");
    s.field->contentType = InputField::ContentType::Alphanumeric;
    s.field->SetText("ab_c 9!");
    EXPECT_EQ(s.field->text(), "abc9");
}

TEST(ToggleGroups, OnlyOneToggleOfAGroupStaysOn) {
    UiScene scene;
    Canvas* canvas = scene.MakeCanvas();
    auto* group = GameObject::Create("Tabs")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Image* img = UiScene::MakeImage("Tab" + std::to_string(i), canvas->transform(), {100, 100},
                                        {i * 150.0f, 0});
        Toggle* t = img->gameObject()->AddComponent<Toggle>();
        t->graphic = UiScene::MakeImage("Check", img->transform(), {50, 50});
        t->graphic->raycastTarget = false;
        // Membership comes from SetGroup: the group sits on an object of its own, outside the
        // tabs' tree.
        t->SetGroup(group);
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    ui::TapAt(Screen({150, 0}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->graphic->gameObject()->activeSelf());
    ui::TapAt(Screen({150, 0})); // the last one on cannot be switched off
    EXPECT_TRUE(toggles[1]->isOn());
    // Toggle 0 went on and then off again for 2, toggle 1 went on for 1, and the refused tap
    // reported nothing.
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
    group->allowSwitchOff = true;
    ui::TapAt(Screen({150, 0}));
    EXPECT_FALSE(group->AnyTogglesOn());
}
