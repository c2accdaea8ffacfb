#pragma once
#include <functional>
#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/board/BlockType.h"

// Pieces the puzzle scenes' interface controllers share: the duplicate-login
// watch, the fade out to another scene (started once) and the panels that show
// and hide by their height.
namespace PuzzleScreenKit {

// Watches the player's "lastLogin" value under the tag "lastLogin", skipping the
// first event (the player's own stamp): every later change runs onChange. Without
// a signed-in player or a database nothing is watched. Stop (or the destructor)
// removes the watch once.
class LastLoginWatch {
public:
    static constexpr const char* kTag = "lastLogin";

    LastLoginWatch() = default;
    LastLoginWatch(const LastLoginWatch&) = delete;
    LastLoginWatch& operator=(const LastLoginWatch&) = delete;
    ~LastLoginWatch() { Stop(); }

    void Start(std::function<void()> onChange);
    void Stop();
    bool IsWatching() const { return watching_; }

private:
    bool watching_ = false;
};

// Fades the black cover in over 0.5 s and then loads the scene by name, directly;
// only the first call acts, later ones return false. Without a cover the scene
// loads at once.
class SceneFadeOut {
public:
    static constexpr float kFadeSeconds = 0.5f;
    bool Start(const engine::Ref<engine::Image>& fadeImage, const std::string& sceneName);
    bool IsStarted() const { return started_; }

private:
    bool started_ = false;
};

// The puzzle scenes' back key, once per frame: when it went down and none of the blocking
// pop-ups is open, closes the last open pop-up, or toggles "Exit" when none is open.
void HandleBackKey(std::span<const char* const> blocking);

// Tweens a transform's y scale (its other axes stay), targeted at the transform so
// a kill of its tweens stops it.
engine::Tweener ScaleYTo(engine::Transform* t, float y, float seconds, engine::Ease ease);
// Shows a panel (y to 1 in 0.2 s, out-back) or hides it (y to 0, in-back), after
// stopping its tweens.
void ShowPanelY(engine::Transform* panel, bool shown);
// Stops a text's tweens, sets its scale to 1 and punches it by 0.1 for 0.2 s.
void PunchText(engine::Transform* text);

// The opening's cover: fades to alpha 0 in 0.5 s and its object goes inactive.
void FadeAwayCover(const engine::Ref<engine::Image>& fadeImage);
// Moves `what` to where `where` lies in `seconds`, out-back; nothing when either is missing.
void MoveTo(const engine::Ref<engine::Transform>& what, const engine::Ref<engine::Transform>& where,
            float seconds);

// The focused-group panel: hidden, or the colour's picture and "x n = score" (the score left
// out when gainScore is negative) with the panel grown and the text punched. The picture
// follows the colour-blind mode unless `plainPicture`.
void ShowFocusPanel(engine::Transform* panel, engine::Image* icon, engine::Text* text,
                    bool isActive, int blockCount, int gainScore, BlockType blockType,
                    bool plainPicture = false);
// The item description: shown with its text grown in when isActive and content is not empty,
// otherwise inactive with the text flattened.
void ShowItemDescription(engine::Transform* panel, engine::Text* text, bool isActive,
                         const std::string& content);
// The colour picker (a component implementing IOnceColorPicker): grown in and placed, or
// flattened and then deactivated.
void ShowColorPicker(engine::Component* picker, bool isActive, engine::Vector3 screenPos,
                     BlockType focusColor);
// Posts USE_ITEM with None, which ends any armed item.
void CloseItemDescription(engine::Object* sender);

// Counts *shown to `to` over 0.5 s of game time, a step a frame, handing each value to show.
engine::Routine CountUp(int* shown, int to, std::function<void(int)> show);
inline constexpr float kCountUpSeconds = 0.5f;

} // namespace PuzzleScreenKit
