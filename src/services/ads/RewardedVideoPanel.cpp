/*
 * Builds the ad screen in code and keeps its display in step with the playing time. Create
 * assembles the object tree and stores references to the three parts that are used later. The
 * panel has no clock of its own: its owner calls ShowProgress with the time left, and a tap on the
 * close button only runs the owner's callback. Taking the panel down is left to the owner too.
 */
#include "services/ads/RewardedVideoPanel.h"

#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ads {
namespace {

// The unchecked cast holds only for objects whose transform is a RectTransform, as for those made
// by Child.
engine::RectTransform* Rect(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

engine::GameObject* Child(const char* name, engine::Transform* parent) {
    return engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
}

engine::Text* AddText(engine::GameObject* go, int size, engine::Color color) {
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // Text stays out of tap hit testing, so the "X" stretched over the close button does not take
    // the button's taps.
    text->raycastTarget = false;
    return text;
}

} // namespace

// Rounds up, so 4.2 seconds shows 5 and 0.1 still shows 1; "Reward in 0" never appears, because
// zero and below switch to the earned text.
std::string RewardedVideoPanel::CountdownText(double remaining) {
    if (remaining <= 0)
        return "Reward earned";
    return "Reward in " + std::to_string(static_cast<long long>(std::ceil(remaining)));
}

RewardedVideoPanel* RewardedVideoPanel::Create(std::function<void()> onClose) {
    engine::GameObject* root = Child(kObjectName, nullptr);
    // Keeps the panel through a scene change, so a video under way is not cut off by a load.
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->matchWidthOrHeight = 0.5f;

    // The backdrop takes every tap, so nothing of the game underneath reacts while the
    // video plays.
    engine::GameObject* backdrop = Child("Backdrop", root->transform());
    Rect(backdrop)->Stretch();
    backdrop->AddComponent<engine::Image>()->color = engine::Color(0.02f, 0.02f, 0.03f, 0.96f);

    engine::GameObject* video = Child("Video", root->transform());
    Rect(video)->SetSizeDelta({960, 540});
    Rect(video)->SetAnchoredPosition({0, 80});
    video->AddComponent<engine::Image>()->color = engine::Color(0.12f, 0.16f, 0.26f, 1);
    engine::GameObject* label = Child("Label", video->transform());
    Rect(label)->Stretch();
    AddText(label, 64, engine::Color(0.85f, 0.88f, 0.95f, 1))->text = "Rewarded video";

    engine::GameObject* bar = Child("Progress", video->transform());
    // Anchored along the whole bottom edge of the video area: the width delta of 0 leaves the bar
    // as wide as the video, and the pivot at the bottom lets its 16 units of height grow upwards.
    Rect(bar)->SetAnchors({0, 0}, {1, 0});
    Rect(bar)->SetPivot({0.5f, 0});
    Rect(bar)->SetSizeDelta({0, 16});
    auto* barImage = bar->AddComponent<engine::Image>();
    barImage->color = engine::Color(0.98f, 0.75f, 0.2f, 1);
    barImage->type = engine::Image::Type::Filled;
    barImage->fillMethod = engine::Image::FillMethod::Horizontal;
    barImage->SetFillAmount(0);
    barImage->raycastTarget = false;

    engine::GameObject* countdown = Child("Countdown", root->transform());
    Rect(countdown)->SetSizeDelta({900, 100});
    Rect(countdown)->SetAnchoredPosition({0, -300});
    engine::Text* countdownText = AddText(countdown, 56, engine::Color::white());

    engine::GameObject* close = Child("Close", root->transform());
    // Anchor and pivot are both the top right corner, so the offset of -40, -40 moves the button
    // inwards from that corner by 40 units each way.
    Rect(close)->SetAnchors({1, 1}, {1, 1});
    Rect(close)->SetPivot({1, 1});
    Rect(close)->SetSizeDelta({140, 140});
    Rect(close)->SetAnchoredPosition({-40, -40});
    close->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.2f);
    auto* button = close->AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClose));
    engine::GameObject* cross = Child("Label", close->transform());
    Rect(cross)->Stretch();
    AddText(cross, 72, engine::Color::white())->text = "X";

    // Added once the parts exist, so the references can be filled in before the panel is returned
    // to the caller.
    auto* panel = root->AddComponent<RewardedVideoPanel>();
    panel->countdownText = countdownText;
    panel->progressBar = barImage;
    panel->closeButton = button;
    return panel;
}

void RewardedVideoPanel::ShowProgress(double remaining, double total) {
    if (engine::Text* text = countdownText.get())
        text->text = CountdownText(remaining);
    // The bar fills as time runs out: 7.5 of 30 seconds left gives 0.75. A total of zero counts as
    // finished, which also avoids dividing by zero.
    if (engine::Image* bar = progressBar.get())
        bar->SetFillAmount(total > 0 ? static_cast<float>(1.0 - remaining / total) : 1.0f);
}

std::string RewardedVideoPanel::countdown() const {
    engine::Text* text = countdownText.get();
    // Gives an empty string when the text object no longer exists.
    return text ? text->text : std::string();
}

} // namespace ads
