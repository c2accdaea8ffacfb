/*
 * Builds one item's button in code and keeps it in step with the board through the event bus. A
 * tap toggles the button and posts USE_ITEM with the item, or with None to disarm; an armed button
 * for another item hears the same event and switches itself off. Counts arrive with
 * INIT_ITEM_COUNT, and a REDUCE_ITEM_COUNT for this item hands the resulting count on through
 * countSpent, which has to be set by then. Listening follows the enabled state, so a disabled
 * button misses whatever is posted meanwhile.
 */
#include "game/puzzle/modes/items/UI_ItemButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/core/Translate.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/board/items/BoardItems.h"

using VarnelLibrary::EventSystem::EventManager;

namespace {

// The items' description texts.
constexpr const char* kDestroy1BlockKey = "망치효과텍스트";
constexpr const char* kChangeColorKey = "페인트효과텍스트";
constexpr const char* kBlockShuffleKey = "블럭섞기효과텍스트";
constexpr const char* kDestroyAll1ColorKey = "로켓효과텍스트";
constexpr const char* kRefillKey = "블럭채우기효과텍스트";

// Create uses the result twice, as the icon's sprite and as the tail of the object's name: Refill
// gives "ItemButton_Item_Refill".
const char* SpriteOf(ItemType itemType) {
    switch (itemType) {
    case ItemType::Destroy1Block:
        return "Item_Destroy1Block";
    case ItemType::ChangeColor:
        return "Item_ChangeColor";
    case ItemType::BlockShuffle:
        return "Item_BlockShuffle";
    case ItemType::DestroyAll1Color:
        return "Item_DestroyAll1Color";
    case ItemType::Refill:
        return "Item_Refill";
    default:
        return "";
    }
}

} // namespace

// Gives the key and not the text; ControlActiveButton translates it each time the panel opens.
const char* UI_ItemButton::DescriptionKey(ItemType itemType) {
    switch (itemType) {
    case ItemType::Destroy1Block:
        return kDestroy1BlockKey;
    case ItemType::ChangeColor:
        return kChangeColorKey;
    case ItemType::BlockShuffle:
        return kBlockShuffleKey;
    case ItemType::DestroyAll1Color:
        return kDestroyAll1ColorKey;
    case ItemType::Refill:
        return kRefillKey;
    default:
        return "";
    }
}

UI_ItemButton* UI_ItemButton::Create(engine::Transform* parent, ItemType itemType, O_Board* board,
                                     engine::Vector2 anchoredPos) {
    engine::GameObject* root =
        engine::GameObject::Create(std::string("ItemButton_") + SpriteOf(itemType), parent);
    // Kept inactive while the parts are added and the fields filled, so that the button starts
    // listening only once itemType and countText are set.
    root->SetActive(false);
    auto* rect = root->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({150, 150});
    rect->SetAnchoredPosition(anchoredPos);
    auto* picture = root->AddComponent<engine::Image>();
    picture->sprite = "Button_White";
    auto* button = root->AddComponent<engine::Button>();

    engine::GameObject* icon = engine::GameObject::Create("Icon", root->transform());
    auto* iconRect = icon->AddComponent<engine::RectTransform>();
    iconRect->SetSizeDelta({120, 120});
    icon->AddComponent<engine::Image>()->sprite = SpriteOf(itemType);

    engine::GameObject* badge = engine::GameObject::Create("CountBadge", root->transform());
    auto* badgeRect = badge->AddComponent<engine::RectTransform>();
    badgeRect->SetSizeDelta({64, 64});
    badgeRect->SetAnchoredPosition({55, 55});
    badge->AddComponent<engine::Image>()->sprite = "Badge_Red";
    engine::GameObject* count = engine::GameObject::Create("CountText", badge->transform());
    count->AddComponent<engine::RectTransform>()->SetSizeDelta({64, 64});
    auto* text = count->AddComponent<engine::Text>();
    text->fontSize = 36;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->text = "0";

    auto* self = root->AddComponent<UI_ItemButton>();
    self->board = board;
    self->itemType = itemType;
    self->buttonImage = picture;
    self->iconImageTrans = icon->transform();
    // This is the badge, not the text itself: the text is the badge's child, so scaling the badge
    // grows both together.
    self->countTextTrans = badge->transform();
    self->countText = text;
    // Hidden until the opening grows them in.
    for (engine::Transform* t : {root->transform(), icon->transform(), badge->transform()})
        t->SetLocalScale(engine::Vector3{0, 0, 0});
    // The listener holds a Ref and looks it up at the tap, so a tap after the component is gone
    // does nothing.
    engine::Ref<UI_ItemButton> ref = self;
    button->onClick.AddListener([ref] {
        if (auto* b = ref.get())
            b->ClickButton();
    });
    root->SetActive(true);
    return self;
}

void UI_ItemButton::OnEnable() {
    Listen(true);
}

void UI_ItemButton::OnDisable() {
    Listen(false);
}

// Adds or removes the three listeners as one set. listening_ remembers which state holds, so a
// repeated call returns early and no handler is registered twice.
void UI_ItemButton::Listen(bool add) {
    if (listening_ == add)
        return;
    EventManager* events = EventManager::Instance();
    if (!add) {
        // The bus may be torn down in the same scene unload: nothing left to remove then.
        listening_ = false;
        if (events) {
            events->RemoveListener<EVENT_TYPE::USE_ITEM>(this, &UI_ItemButton::OnEvent);
            events->RemoveListener<EVENT_TYPE::INIT_ITEM_COUNT>(this, &UI_ItemButton::OnEvent);
            events->RemoveListener<EVENT_TYPE::REDUCE_ITEM_COUNT>(this, &UI_ItemButton::OnEvent);
        }
        return;
    }
    ERR_RETURN_IF(!events, "No event bus; the button hears no counts and arms nothing");
    // Set only once the bus is found: after a failed attempt the next OnEnable tries again.
    listening_ = true;
    events->AddListener<EVENT_TYPE::USE_ITEM>(this, &UI_ItemButton::OnEvent);
    events->AddListener<EVENT_TYPE::INIT_ITEM_COUNT>(this, &UI_ItemButton::OnEvent);
    events->AddListener<EVENT_TYPE::REDUCE_ITEM_COUNT>(this, &UI_ItemButton::OnEvent);
}

// The payload's type separates the two overloads: the count list comes here, a single item goes to
// the one below.
void UI_ItemButton::OnEvent(EVENT_TYPE eventType, engine::Object*,
                            const OnceItemCountList& counts) {
    if (eventType == EVENT_TYPE::INIT_ITEM_COUNT)
        InitItemCount(counts);
}

void UI_ItemButton::OnEvent(EVENT_TYPE eventType, engine::Object* sender, const ItemType& item) {
    switch (eventType) {
    case EVENT_TYPE::USE_ITEM:
        // Our item armed by another control (the free shuffle): its use is not ours.
        if (item == itemType && sender != this)
            armedHere_ = false;
        // Reached for this button's own post as well, where UseItem changes nothing.
        UseItem(item);
        break;
    case EVENT_TYPE::REDUCE_ITEM_COUNT:
        ReduceItemCount(item);
        break;
    default:
        break;
    }
}

// An item absent from the list leaves the old count and its text as they are.
void UI_ItemButton::InitItemCount(const OnceItemCountList& counts) {
    if (const SecureInt* count = counts.Find(itemType)) {
        itemCount = count->Value();
        UpdateItemCountText();
    }
}

void UI_ItemButton::UpdateItemCountText() {
    if (engine::Text* text = countText.get())
        text->text = std::to_string(itemCount);
}

void UI_ItemButton::ClickButton() {
    O_Board* b = board.get();
    // Checked before the toggle, so these conditions hold back disarming as well as arming.
    if (!b || !b->IsPossibleTouch() || itemCount <= 0)
        return;
    if (itemType == ItemType::Refill && BoardItems::IsFullBlock(*b))
        return;
    // Both flags change before the post because this button hears its own event: on a disarm
    // isNowUsing is already false when None comes back, so UseItem returns at once.
    isNowUsing = !isNowUsing;
    if (isNowUsing)
        armedHere_ = true;
    // A listener may destroy this button during the post, so members are touched afterwards only
    // if the Ref still resolves.
    engine::Ref<UI_ItemButton> self = this;
    if (EventManager* events = EventManager::Instance())
        events->PostNotification<EVENT_TYPE::USE_ITEM>(this,
                                                       isNowUsing ? itemType : ItemType::None);
    // Comes after the post on purpose. If ChangeColor was armed and Refill is tapped, the
    // ChangeColor button closes the description while hearing the event; opening Refill's text
    // earlier would let that close hide it.
    if (self.get())
        ControlActiveButton(isNowUsing);
}

// With ChangeColor armed, hearing Refill or None switches it off, while hearing ChangeColor leaves
// it on. Nothing is posted from here, otherwise the buttons would answer one another.
void UI_ItemButton::UseItem(ItemType usedType) {
    if (!isNowUsing || usedType == itemType)
        return;
    isNowUsing = false;
    ControlActiveButton(false);
}

// With 3 shuffles owned, one armed here goes to 2 and hands on 2; one armed by the free button
// hands on 3. For the other items armedHere_ makes no difference and the count drops each time.
void UI_ItemButton::ReduceItemCount(ItemType reducedType) {
    if (reducedType != itemType)
        return;
    // A free shuffle spends no owned shuffle, but the board it shuffled is handed on with the
    // count as it is, so that the game is saved with it.
    if (itemType != ItemType::BlockShuffle || armedHere_) {
        // Cleared with the use, so the next shuffle is charged only if this button arms it again.
        armedHere_ = false;
        --itemCount;
        UpdateItemCountText();
    }
    ERR_RETURN_IF(!countSpent, "no receiver set for the spent count (countSpent)");
    countSpent(itemType, itemCount);
}

// Touches only the description panel; the callers have already set isNowUsing.
void UI_ItemButton::ControlActiveButton(bool isActive) {
    IItemScreen* screen = ui_.get();
    ERR_RETURN_IF(!screen, "no interface set for the item's description (ui)");
    if (isActive)
        screen->ControlActiveItemDescriptionPanel(true, Translate::Text(DescriptionKey(itemType)));
    else
        screen->ControlActiveItemDescriptionPanel(false, std::string());
}

void UI_ItemButton::ActiveShow() {
    StartCoroutine(Active());
}

// Background first, icon 0.1 s later, badge 0.15 s after the start; the last growth ends at about
// 0.45 s. The icon and badge are children of the root, so they also follow its scale.
engine::Routine UI_ItemButton::Active() {
    auto grow = [](engine::Transform* t) {
        if (t) {
            // Ends a scale tween still running on the part, so that two do not drive the same
            // scale.
            engine::Tween::Kill(t);
            engine::Tween::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
        }
    };
    grow(buttonImage ? buttonImage->transform() : nullptr);
    co_await engine::WaitForSeconds{0.1f};
    grow(iconImageTrans.get());
    co_await engine::WaitForSeconds{0.05f};
    grow(countTextTrans.get());
}
