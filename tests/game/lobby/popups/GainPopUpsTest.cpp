// The two gain pop-ups: what each opening shows and posts, and one close per opening.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/lobby/popups/UI_PopUp_GainFurniture.h"
#include "game/lobby/popups/UI_PopUp_GainInGameItem.h"
#include "game/player/RecordWorld.h"

namespace {

using VarnelLibrary::EventSystem::EventManager;

// Keeps every posted id next to its sender in two parallel lists, filled in the order of the
// posts, so a test can check the latest entry as well as the whole sequence.
class FurnitureListener : public engine::Component {
public:
    std::vector<int> heard;
    std::vector<engine::Object*> senders;
    void OnEvent(EVENT_TYPE, engine::Object* sender, const int& itemId) {
        heard.push_back(itemId);
        senders.push_back(sender);
    }

protected:
    void Awake() override {
        EventManager::Instance()->AddListener<EVENT_TYPE::BUY_FURNITURE>(
            this, &FurnitureListener::OnEvent);
    }
};

class GainPopUpsTest : public ::testing::Test {
protected:
    // One key gets a sentence with an &x slot and the others come back marked "T:", so a test can
    // see both that a name was filled in and that a word went through the translator.
    void SetUp() override {
        Translate::SetTranslator([](std::string_view key) {
            return key == "가구획득텍스트" ? std::string("Got &x!") : "T:" + std::string(key);
        });
        auto* managers = engine::GameObject::Create("SceneManagers");
        // Added ahead of the listener, whose Awake registers for the event.
        managers->AddComponent<M_EventManager>();
        managers->AddComponent<S_ResourceTable>();
        listener = managers->AddComponent<FurnitureListener>();
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>()->FitToScreen();
        auto* popUps =
            engine::GameObject::CreateWith<engine::RectTransform>("PopUps", canvas->transform());
        popUps->SetActive(false); // the controller finds its pop-ups when it wakes
        static_cast<engine::RectTransform*>(popUps->transform())->Stretch();
        furniture = UI_PopUp_GainFurniture::Create(popUps->transform());
        item = UI_PopUp_GainInGameItem::Create(popUps->transform());
        popUps->AddComponent<S_PopUpController>();
        // By now both pop-ups are children and the controller is attached, so waking it finds
        // them. The two frames that follow run before a test body starts.
        popUps->SetActive(true);
        Step(2);
    }
    // The translator is static state, so a later test would inherit it.
    void TearDown() override { Translate::SetTranslator(nullptr); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.driver().Step(1.0f / 60);
    }
    // The first item of the table of a brand (Brand0) or of any other.
    const C_ItemStaticInfo& FirstItem(bool builder) {
        // Takes the first match in the map's own order and returns a reference into world.data, so
        // it holds only as long as that entry does. No match throws, since there is nothing to
        // refer to.
        for (const auto& [id, info] : world.data->itemStaticInfo)
            if ((info.brandType == BrandType::Brand0) == builder)
                return info;
        throw std::logic_error("no such item");
    }

    // Constructed before SetUp runs, so its driver and item data exist when the scene objects are
    // created. The pointers below own nothing.
    recordtest::RecordWorld world;
    FurnitureListener* listener = nullptr;
    UI_PopUp_GainFurniture* furniture = nullptr;
    UI_PopUp_GainInGameItem* item = nullptr;
};

TEST_F(GainPopUpsTest, EveryFurnitureOpeningShowsThePieceAndPostsItsId) {
    const C_ItemStaticInfo& builder = FirstItem(true);
    const C_ItemStaticInfo& other = FirstItem(false);
    struct Case {
        const C_ItemStaticInfo* info;
        bool builderBack;
    };
    // All cases share one pop-up. The second shows that the back colour returns to white after the
    // Brand0 tint, the third that repeating an id is not filtered out.
    for (const Case& c : {Case{&builder, true}, Case{&other, false}, Case{&other, false}}) {
        SCOPED_TRACE(c.info->id);
        S_PopUpController::Instance()->OpenPopUp("GainFurniture", std::any(c.info->id));
        // No frame has run since OpenPopUp, so the post must happen inside that call. The
        // assertion stops the test before back() is used on an empty list.
        ASSERT_FALSE(listener->heard.empty());
        EXPECT_EQ(listener->heard.back(), c.info->id);
        EXPECT_EQ(listener->senders.back(), furniture);
        EXPECT_FLOAT_EQ(furniture->fadeImage->color.a, 1) << "the flash starts white";
        // Thirty frames are half a second, enough for the flash to go from alpha 1 to 0.
        Step(30);
        EXPECT_TRUE(furniture->isNowOpen);
        EXPECT_FLOAT_EQ(furniture->fadeImage->color.a, 0);
        EXPECT_EQ(furniture->itemBackImage->color,
                  c.builderBack ? furniture->builderBrandBackColor : engine::Color::white());
        // The item name takes the place of &x: a piece named Chair would read "Got Chair!".
        EXPECT_EQ(furniture->itemNameText->text, "Got " + c.info->ItemName() + "!");
        EXPECT_EQ(furniture->itemThumbnail->sprite, "Furniture_" + std::to_string(c.info->id));
        ASSERT_TRUE(engine::ui::TapButton("Canvas/PopUps/GainFurniture/Panel/CloseButton"));
        Step(30);
    }
    // The same piece twice posts twice.
    EXPECT_EQ(listener->heard, (std::vector<int>{builder.id, other.id, other.id}));
}

TEST_F(GainPopUpsTest, ADoubleCloseClosesOncePerOpening) {
    for (UI_PopUp* popUp : std::initializer_list<UI_PopUp*>{furniture, item}) {
        SCOPED_TRACE(popUp->popUpId);
        int closes = 0;
        // Each opening must close again: the flag of the last one must not keep it open.
        for (int opening = 0; opening < 2; ++opening) {
            // Each pop-up unpacks its own argument type, an int id here and an ItemType below.
            if (popUp == furniture)
                furniture->OpenPopUp(std::any(FirstItem(false).id));
            else
                item->OpenPopUp(std::any(ItemType::Refill));
            Step(30);
            ASSERT_TRUE(popUp->isNowOpen);
            popUp->ClosePopUp();
            EXPECT_FALSE(popUp->isNowOpen);
            // Five frames are a twelfth of a second, so the second close arrives while the first
            // is still shrinking the card.
            Step(5);
            popUp->ClosePopUp(); // tapped twice
            Step(30);
            // Adds one only if the object has gone inactive, so a total of 2 means that both
            // openings ended closed.
            closes += popUp->gameObject()->activeSelf() ? 0 : 1;
        }
        EXPECT_EQ(closes, 2);
    }
    // The flag is what keeps the second close out.
    furniture->OpenPopUp(std::any(FirstItem(false).id));
    // Opening clears the flag and the first close sets it.
    EXPECT_FALSE(furniture->isClicked);
    furniture->ClosePopUp();
    EXPECT_TRUE(furniture->isClicked);
}

TEST_F(GainPopUpsTest, InGameItemsAreNamedWithOneMore) {
    const std::pair<ItemType, const char*> cases[] = {
        {ItemType::Destroy1Block, "T:망치 +1"},    {ItemType::ChangeColor, "T:페인트 +1"},
        {ItemType::BlockShuffle, "T:블럭섞기 +1"}, {ItemType::DestroyAll1Color, "T:로켓 +1"},
        {ItemType::Refill, "T:블럭채우기 +1"},
    };
    for (const auto& [type, name] : cases) {
        S_PopUpController::Instance()->OpenPopUp("GainInGameItem", std::any(type));
        Step(30);
        EXPECT_EQ(item->itemNameText->text, name);
        // The expected picture comes from the resource table itself, so the test follows the
        // table.
        EXPECT_EQ(item->itemThumbnail->sprite,
                  S_ResourceTable::Instance()->InGameItemPicture(type));
        item->ClosePopUp();
        Step(30);
    }
    // The listener was registered through all five openings and heard nothing.
    EXPECT_TRUE(listener->heard.empty()) << "items are not furniture";
}

} // namespace
