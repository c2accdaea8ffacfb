/*
 * Builds a button that arms one BlockShuffle without charging an owned one, then shrinks away. The
 * tap posts USE_ITEM with this component as sender; the shuffle's item button sees a foreign
 * sender and leaves its count alone when the shuffle is reported spent. The parts start at scale
 * zero and grow in from Start, and used_ is never reset here.
 */
#include "game/puzzle/modes/items/UI_VideoRewardShuffle.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/board/ItemType.h"

using VarnelLibrary::EventSystem::EventManager;

UI_VideoRewardShuffle* UI_VideoRewardShuffle::Create(engine::Transform* parent,
                                                     engine::Vector2 anchoredPos) {
    engine::GameObject* root = engine::GameObject::Create("VideoRewardShuffle", parent);
    root->SetActive(false);
    auto* rect = root->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({150, 150});
    rect->SetAnchoredPosition(anchoredPos);
    auto* button = root->AddComponent<engine::Button>();

    auto part = [root](const char* name, const char* sprite, engine::Vector2 size,
                       engine::Vector2 pos) {
        engine::GameObject* go = engine::GameObject::Create(name, root->transform());
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(pos);
        go->AddComponent<engine::Image>()->sprite = sprite;
        // Only the parts are scaled to zero, the root is not: Active grows the parts, while
        // InactiveButton shrinks the root and everything under it.
        go->transform()->SetLocalScale(engine::Vector3{0, 0, 0});
        return go->transform();
    };
    auto* self = root->AddComponent<UI_VideoRewardShuffle>();
    self->backImage = part("Back", "Button_Green", {150, 150}, {0, 0});
    self->iconImageTrans = part("Icon", "Item_BlockShuffle", {110, 110}, {0, 0});
    self->videoImageTrans = part("Badge", "Badge_Gold", {56, 56}, {55, 55});
    engine::Ref<UI_VideoRewardShuffle> ref = self;
    button->onClick.AddListener([ref] {
        if (auto* s = ref.get())
            s->ClickShowVideo();
    });
    root->SetActive(true);
    return self;
}

void UI_VideoRewardShuffle::Start() {
    StartCoroutine(Active());
}

// The parts begin to grow at 0.7, 0.8 and 0.85 s after the start.
engine::Routine UI_VideoRewardShuffle::Active() {
    auto grow = [](engine::Transform* t) {
        if (t) {
            engine::Tween::Kill(t);
            engine::Tween::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
        }
    };
    co_await engine::WaitForSeconds{0.7f};
    grow(backImage.get());
    co_await engine::WaitForSeconds{0.1f};
    grow(iconImageTrans.get());
    co_await engine::WaitForSeconds{0.05f};
    grow(videoImageTrans.get());
}

void UI_VideoRewardShuffle::ClickShowVideo() {
    // A second tap while it shrinks away would arm a second free shuffle.
    if (used_)
        return;
    // Set before the post, so a tap arriving while the listeners run is refused too.
    used_ = true;
    // A listener may destroy this button, so the shrinking starts only if it still exists.
    engine::Ref<UI_VideoRewardShuffle> self = this;
    if (EventManager* events = EventManager::Instance())
        events->PostNotification<EVENT_TYPE::USE_ITEM>(this, ItemType::BlockShuffle);
    if (self.get())
        InactiveButton();
}

void UI_VideoRewardShuffle::InactiveButton() {
    engine::Transform* t = transform();
    engine::Tween::Kill(t);
    engine::Ref<engine::GameObject> go = gameObject();
    // Deactivated at the end of the tween, since doing it at once would hide the shrinking. The
    // Ref covers an object destroyed within that 0.1 s.
    engine::Tween::Scale(t, 0.0f, 0.1f).OnComplete([go] {
        if (auto* g = go.get())
            g->SetActive(false);
    });
}
