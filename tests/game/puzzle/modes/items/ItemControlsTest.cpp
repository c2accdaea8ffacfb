/*
 * Tests the item controls of a one-off game from the outside: taps go in, and the posted events,
 * the counts and the visible panels are checked. Tapping a button arms it and posts USE_ITEM; the
 * tests then play the board's part by posting USE_ITEM with None and REDUCE_ITEM_COUNT, which
 * disarm the button and spend the item. The fixture creates the event bus first, then the board,
 * then the interface, since listeners need the bus and the buttons and the picker take the board.
 * Time moves only through Frames, so a test that checks an opening or closing panel runs enough
 * frames first.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/M_EventManager.h"
#include "game/core/Translate.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/modes/items/UI_ChangeColorPanel.h"
#include "game/puzzle/modes/items/UI_ItemButton.h"
#include "game/puzzle/modes/items/UI_VideoRewardShuffle.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "support/EventChecks.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using VarnelLibrary::EventSystem::EventManager;

// Every item event in the order it was posted, with its sender and its value.
struct Posted {
    EVENT_TYPE type;
    engine::Object* sender;
    int value; // the ItemType or BlockType
    // Lets a whole expected sequence be compared as one vector, so a missing, extra or reordered
    // post fails the test.
    friend bool operator==(const Posted&, const Posted&) = default;
};

// One handler template serves both value types: registering it for USE_CHANGE_COLOR picks the
// BlockType version, for the two item events the ItemType one. INIT_ITEM_COUNT is not registered,
// so handing out counts leaves no entry.
class EventLog : public engine::Component {
public:
    std::vector<Posted> posts;
    // Heard for the ItemType and the BlockType events.
    template <class P> void OnEvent(EVENT_TYPE type, engine::Object* sender, const P& value) {
        // Both enums become plain ints in one list, so the same number can stand for an item or a
        // colour; the event type stored beside it tells which.
        posts.push_back({type, sender, int(value)});
    }
};

// Builds the buttons and drives the loops in the tests. B() uses map::at, so asking for a type
// that is not listed here throws.
constexpr ItemType kItems[] = {ItemType::Destroy1Block, ItemType::ChangeColor,
                               ItemType::BlockShuffle, ItemType::DestroyAll1Color,
                               ItemType::Refill};

// The five item buttons, the free shuffle and the picker on a one-off interface, over a
// touchable one-cell board with no blocks. The board's own reports are posted by hand.
class ItemControls : public ::testing::Test {
protected:
    // The order matters: the data folder is redirected before the first component is created, the
    // bus exists before listeners are added to it, and the board exists before the buttons and the
    // picker that take it.
    ItemControls() {
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        GameObject* managers = GameObject::Create("Managers");
        managers->AddComponent<M_EventManager>();
        log = managers->AddComponent<EventLog>();
        EventManager* events = EventManager::Instance();
        events->AddListener<EVENT_TYPE::USE_ITEM>(log, &EventLog::OnEvent);
        events->AddListener<EVENT_TYPE::USE_CHANGE_COLOR>(log, &EventLog::OnEvent);
        events->AddListener<EVENT_TYPE::REDUCE_ITEM_COUNT>(log, &EventLog::OnEvent);

        GameObject* camera = GameObject::Create("Camera");
        camera->SetTag("MainCamera");
        cam = camera->AddComponent<engine::Camera>();

        board = GameObject::Create("Board")->AddComponent<GateBoard>();
        board->widthBlockCount = 1;
        board->heightBlockCount = 1;
        board->isPossibleTouch = true;

        GameObject* canvas = GameObject::Create("Canvas");
        // Kept inactive while the panels, the picker and the buttons are added and linked; it is
        // switched on only after that, so the interface comes up with its links set.
        canvas->SetActive(false);
        ui = canvas->AddComponent<S_UIController_OnceGame>();
        GameObject* description = GameObject::Create("Description", canvas->transform());
        ui->itemDescriptionPanelTrans = description->transform();
        ui->itemDescriptionText =
            GameObject::Create("Text", description->transform())->AddComponent<engine::Text>();
        picker = UI_ChangeColorPanel::Create(canvas->transform(), board);
        picker->SetUI(ui);
        // The link goes both ways: the picker already holds the interface, and the interface opens
        // the picker through this field when ControlActiveChangeColorPanel is called.
        ui->changeColorPanel = picker;
        for (ItemType type : kItems) {
            UI_ItemButton* b = UI_ItemButton::Create(canvas->transform(), type, board);
            b->SetUI(ui);
            // Records the count that is left after a use, not the amount used: spending one of two
            // Destroy1Block items adds {Destroy1Block, 1}.
            b->countSpent = [this](ItemType t, int count) { spent.emplace_back(t, count); };
            buttons[type] = b;
        }
        freeShuffle = UI_VideoRewardShuffle::Create(canvas->transform());
        canvas->SetActive(true);
        Frames(1);
        // Posted after the interface has run its first frame. The tests start from these numbers;
        // shuffle, rocket and refill have one each, so a single use takes them to 0.
        GiveCounts({{ItemType::Destroy1Block, 2},
                    {ItemType::ChangeColor, 3},
                    {ItemType::BlockShuffle, 1},
                    {ItemType::DestroyAll1Color, 1},
                    {ItemType::Refill, 1}});
        // Drops anything the setup itself may have posted, so a test can compare the whole log
        // without allowing for the fixture.
        log->posts.clear();
    }
    // The echo switch is a static setting that outlives the fixture, so it has to be turned back
    // on for whatever runs next.
    ~ItemControls() override { Debug::SetEchoToStderr(true); }

    void Frames(int n) { driver.Run(n, 0.01); }
    template <EVENT_TYPE E> void Post(engine::Object* sender, const EventParam_t<E>& param) {
        EventManager::Instance()->PostNotification<E>(sender, param);
    }
    // Puts only the listed types in the table. A type left out has no entry at all, which is
    // different from an entry of 0: the first keeps the button's count, the second sets it to 0.
    void GiveCounts(std::vector<std::pair<ItemType, int>> counts) {
        OnceItemCountList list;
        for (auto [type, count] : counts)
            list.TryAdd(type, SecureInt(count));
        Post<EVENT_TYPE::INIT_ITEM_COUNT>(this_sender(), list);
    }
    // The board's report after an item has acted.
    void BoardActed(ItemType spentItem) {
        // The disarm goes out before the spend, so a button hears REDUCE_ITEM_COUNT when USE_ITEM
        // with None has already been posted. Swapping the two would test a different sequence from
        // the one ColourChangeUseEndsWithThePickerClosed spells out.
        Post<EVENT_TYPE::USE_ITEM>(board, ItemType::None);
        Post<EVENT_TYPE::REDUCE_ITEM_COUNT>(board, spentItem);
    }
    engine::Object* this_sender() { return log; }
    UI_ItemButton* B(ItemType type) { return buttons.at(type); }
    bool DescriptionShown() const {
        return ui->itemDescriptionPanelTrans->gameObject()->activeSelf();
    }
    std::string DescriptionText() const { return ui->itemDescriptionText->text; }
    // Counts across all five buttons, so a test can tell that one item is armed in total and not
    // merely that a given button is.
    int Armed() const {
        int n = 0;
        for (const auto& [type, b] : buttons)
            n += b->isNowUsing ? 1 : 0;
        return n;
    }

    // Declared before the driver, so it is destroyed after it and the folder is still there while
    // the driver shuts down.
    testsupport::TempDir dir;
    engine::Driver driver;
    EventLog* log = nullptr;
    engine::Camera* cam = nullptr;
    // A board whose input gate and colours in play the tests set by hand.
    struct GateBoard : O_Board {
        using O_Board::existBlockTypes;
        using O_Board::isPossibleTouch;
    };
    GateBoard* board = nullptr;
    S_UIController_OnceGame* ui = nullptr;
    UI_ChangeColorPanel* picker = nullptr;
    UI_VideoRewardShuffle* freeShuffle = nullptr;
    std::map<ItemType, UI_ItemButton*> buttons;
    // Filled by the countSpent callbacks in the order they fire; tests that compare it either
    // clear it first or expect the entries to add up.
    std::vector<std::pair<ItemType, int>> spent;
};

// The fixture has already handed out the first counts, so the loop only checks that label and
// number agree; the posts that follow check how a later table is merged in.
TEST_F(ItemControls, CountsComeFromInitItemCountAndTheLastOneWins) {
    for (ItemType type : kItems) {
        EXPECT_EQ(B(type)->countText->text, std::to_string(B(type)->itemCount));
    }
    EXPECT_EQ(B(ItemType::ChangeColor)->itemCount, 3);

    // A resumed game posts the saved counts last; a missing entry leaves the count.
    GiveCounts({{ItemType::ChangeColor, 7}, {ItemType::Refill, 0}});
    // The new value replaces the old one and is not added to it: 3 followed by 7 gives 7, not 10.
    EXPECT_EQ(B(ItemType::ChangeColor)->itemCount, 7);
    EXPECT_EQ(B(ItemType::ChangeColor)->countText->text, "7");
    EXPECT_EQ(B(ItemType::Refill)->itemCount, 0);
    EXPECT_EQ(B(ItemType::Refill)->countText->text, "0");
    // Destroy1Block was not in the second table, so it keeps the 2 from the fixture.
    EXPECT_EQ(B(ItemType::Destroy1Block)->itemCount, 2);

    // Plain counts, as the stage flow hands them out.
    Post<EVENT_TYPE::INIT_ITEM_COUNT>(log, MaskItemCounts({{ItemType::Destroy1Block, 5}}));
    EXPECT_EQ(B(ItemType::Destroy1Block)->itemCount, 5);
    EXPECT_EQ(B(ItemType::Destroy1Block)->countText->text, "5");
}

TEST_F(ItemControls, RefusedTapsChangeNothing) {
    struct Case {
        const char* what;
        ItemType type;
        bool touchable;
        int count;
        bool fullBoard;
    };
    // Each row breaks one condition and leaves the others fulfilled, so the refusal can only come
    // from that one. The refill row, for example, has a touchable board and a count of 3, and is
    // stopped by the full board alone.
    const Case cases[] = {
        {"board not touchable", ItemType::Destroy1Block, false, 2, false},
        {"count 0", ItemType::ChangeColor, true, 0, false},
        {"count below 0", ItemType::BlockShuffle, true, -1, false},
        {"refill on a full board", ItemType::Refill, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->isPossibleTouch = c.touchable;
        // A board without cells has every cell filled.
        board->widthBlockCount = c.fullBoard ? 0 : 1;
        // Written straight to the field, without an event, because -1 is not something the fixture
        // hands out. The label is not updated by this and is not checked here.
        B(c.type)->itemCount = c.count;
        log->posts.clear();
        B(c.type)->ClickButton();
        EXPECT_TRUE(log->posts.empty());
        EXPECT_FALSE(B(c.type)->isNowUsing);
        EXPECT_FALSE(DescriptionShown());
    }
    // The same refill taps once the board has room.
    board->isPossibleTouch = true;
    // One cell and no blocks means there is an empty cell to fill. The button still has the 3 from
    // the last row, so room on the board is the only thing that has changed.
    board->widthBlockCount = 1;
    B(ItemType::Refill)->ClickButton();
    EXPECT_TRUE(B(ItemType::Refill)->isNowUsing);
}

// Only two posts are expected for the two taps: the second USE_ITEM itself switches the first
// button off, and no None goes out in between. The description must end up visible with the new
// item's text, although the first button hides the same panel as it goes off.
TEST_F(ItemControls, ArmingAnotherItemSwitchesTheFirstOff) {
    B(ItemType::Destroy1Block)->ClickButton();
    EXPECT_TRUE(B(ItemType::Destroy1Block)->isNowUsing);
    EXPECT_TRUE(DescriptionShown());
    EXPECT_EQ(DescriptionText(), Translate::Text("망치효과텍스트"));

    B(ItemType::DestroyAll1Color)->ClickButton();
    EXPECT_FALSE(B(ItemType::Destroy1Block)->isNowUsing);
    EXPECT_TRUE(B(ItemType::DestroyAll1Color)->isNowUsing);
    EXPECT_EQ(Armed(), 1);
    EXPECT_TRUE(DescriptionShown()) << "the switched-off button's hiding comes first";
    EXPECT_EQ(DescriptionText(), Translate::Text("로켓효과텍스트"));
    const std::vector<Posted> want = {
        {EVENT_TYPE::USE_ITEM, B(ItemType::Destroy1Block), int(ItemType::Destroy1Block)},
        {EVENT_TYPE::USE_ITEM, B(ItemType::DestroyAll1Color), int(ItemType::DestroyAll1Color)}};
    EXPECT_EQ(log->posts, want);
}

// Covers both ways out of an armed item. The second tap on the same button posts USE_ITEM with
// None, sent by that button, so other listeners learn that nothing is armed.
TEST_F(ItemControls, TappingTheArmedButtonOrTheCloseControlDisarms) {
    UI_ItemButton* paint = B(ItemType::ChangeColor);
    paint->ClickButton();
    paint->ClickButton();
    EXPECT_FALSE(paint->isNowUsing);
    EXPECT_FALSE(DescriptionShown());
    ASSERT_EQ(log->posts.size(), 2u);
    EXPECT_EQ(log->posts[1], (Posted{EVENT_TYPE::USE_ITEM, paint, int(ItemType::None)}));

    paint->ClickButton();
    ui->ClickCloseItemDescriptionPanel();
    EXPECT_FALSE(paint->isNowUsing);
    EXPECT_FALSE(DescriptionShown());
    EXPECT_EQ(paint->itemCount, 3) << "disarming spends nothing";
    // No REDUCE_ITEM_COUNT was posted, so no button may have reported a new count to be saved.
    EXPECT_TRUE(spent.empty());
}

// Goes through the five items in turn on the same fixture, so a button that stayed armed or a
// count that moved for the wrong item would show up in a later round.
TEST_F(ItemControls, EachUseSpendsOneOfItsOwnItem) {
    for (ItemType type : kItems) {
        SCOPED_TRACE(int(type));
        UI_ItemButton* b = B(type);
        const int before = b->itemCount;
        // Cleared each round so that the comparison below sees exactly one entry: for
        // Destroy1Block, 2 before gives {Destroy1Block, 1}.
        spent.clear();
        b->ClickButton();
        ASSERT_TRUE(b->isNowUsing);
        BoardActed(type);
        EXPECT_FALSE(b->isNowUsing);
        EXPECT_FALSE(DescriptionShown());
        EXPECT_EQ(b->itemCount, before - 1);
        EXPECT_EQ(b->countText->text, std::to_string(before - 1));
        EXPECT_EQ(spent, (std::vector<std::pair<ItemType, int>>{{type, before - 1}}));
        for (ItemType other : kItems)
            if (other != type) {
                EXPECT_FALSE(B(other)->isNowUsing);
            }
    }
    // Each count went down once, not once per button.
    EXPECT_EQ(B(ItemType::Destroy1Block)->itemCount, 1);
    EXPECT_EQ(B(ItemType::ChangeColor)->itemCount, 2);
    EXPECT_EQ(B(ItemType::Refill)->itemCount, 0);
    // The count has gone from 1 to 0, so this tap is refused like the "count 0" row of the refused
    // taps.
    B(ItemType::Refill)->ClickButton();
    EXPECT_FALSE(B(ItemType::Refill)->isNowUsing) << "the last one is gone";
}

TEST_F(ItemControls, ColourChangeUseEndsWithThePickerClosed) {
    board->existBlockTypes = {BlockType::Red, BlockType::Blue, BlockType::Green};
    B(ItemType::ChangeColor)->ClickButton();
    // Opens the picker the way a tap on a red block would: a screen position, here left of the
    // middle, and the colour of the block, which the picker leaves out of its choices.
    ui->ControlActiveChangeColorPanel(true, cam->ViewportToScreenPoint({0.3f, 0.5f, 0}),
                                      BlockType::Red);
    // 40 frames are 0.4 s, enough for the picker to finish opening; the same wait further down
    // lets it finish closing.
    Frames(40);
    ASSERT_TRUE(picker->gameObject()->activeSelf());
    // Removes the post made by arming the button, so the log holds only what follows from the
    // choice of a colour.
    log->posts.clear();

    picker->ClickChangeColor(int(BlockType::Green));
    BoardActed(ItemType::ChangeColor);
    const std::vector<Posted> want = {
        {EVENT_TYPE::USE_CHANGE_COLOR, picker, int(BlockType::Green)},
        {EVENT_TYPE::USE_ITEM, board, int(ItemType::None)},
        {EVENT_TYPE::REDUCE_ITEM_COUNT, board, int(ItemType::ChangeColor)}};
    EXPECT_EQ(log->posts, want);
    EXPECT_EQ(B(ItemType::ChangeColor)->itemCount, 2);
    EXPECT_FALSE(B(ItemType::ChangeColor)->isNowUsing);
    Frames(40);
    EXPECT_FALSE(picker->gameObject()->activeSelf());
}

// The posts that an armed button once had to ignore at run time no longer build.
TEST_F(ItemControls, WronglyTypedParametersDoNotBuild) {
    using namespace event_checks;
    // The checks here are made while building, so the body does nothing when run and a broken rule
    // stops the build instead of failing a test.
    static_assert(!Posts<EVENT_TYPE::USE_ITEM, int>);
    static_assert(!PostsNothing<EVENT_TYPE::USE_ITEM>);
    static_assert(!Posts<EVENT_TYPE::REDUCE_ITEM_COUNT, int>);
    static_assert(!Posts<EVENT_TYPE::REDUCE_ITEM_COUNT, std::string>);
    static_assert(!Posts<EVENT_TYPE::INIT_ITEM_COUNT, int>);
    static_assert(!Posts<EVENT_TYPE::INIT_ITEM_COUNT, std::map<int, int>>);
    // Plain counts convert before they are posted.
    static_assert(!Posts<EVENT_TYPE::INIT_ITEM_COUNT, std::map<ItemType, int>>);
    static_assert(Posts<EVENT_TYPE::INIT_ITEM_COUNT, OnceItemCountList>);
    // Nor does a button handler that takes another event's type.
    using OnCounts = void (UI_ItemButton::*)(EVENT_TYPE, engine::Object*, const OnceItemCountList&);
    static_assert(!Hears<EVENT_TYPE::USE_ITEM, UI_ItemButton, OnCounts>);
    // The same handler type is refused for USE_ITEM and accepted here. The accepting cases matter:
    // a check that answered false for everything would pass the negative ones alone.
    static_assert(Hears<EVENT_TYPE::INIT_ITEM_COUNT, UI_ItemButton, OnCounts>);
}

// The board reports a free shuffle exactly as it reports an owned one, so what tells them apart is
// whether the shuffle button itself had been tapped. The Destroy1Block button is armed first to
// show that the free shuffle also switches off another item.
TEST_F(ItemControls, FreeShuffleArmsOnceAndIsSavedWithoutSpendingAnOwnedShuffle) {
    B(ItemType::Destroy1Block)->ClickButton();
    log->posts.clear();
    Frames(100); // past its entrance
    freeShuffle->ClickShowVideo();
    EXPECT_FALSE(B(ItemType::Destroy1Block)->isNowUsing);
    EXPECT_EQ(Armed(), 0);
    EXPECT_EQ(log->posts, (std::vector<Posted>{
                              {EVENT_TYPE::USE_ITEM, freeShuffle, int(ItemType::BlockShuffle)}}));
    // 0.15 s after the tap the control is gone, and a further call to its handler must add nothing
    // to the log.
    Frames(15);
    EXPECT_FALSE(freeShuffle->gameObject()->activeSelf());
    freeShuffle->ClickShowVideo();
    EXPECT_EQ(log->posts.size(), 1u) << "used at most once";

    // The shuffled board is handed on to be saved, with the owned count as it was.
    BoardActed(ItemType::BlockShuffle);
    EXPECT_EQ(B(ItemType::BlockShuffle)->itemCount, 1);
    // The callback fires with the unchanged count of 1. Without that call the shuffled board would
    // not be passed on for saving, as no count has changed.
    EXPECT_EQ(spent, (std::vector<std::pair<ItemType, int>>{{ItemType::BlockShuffle, 1}}));

    // The owned shuffle still counts down when used from its own button.
    B(ItemType::BlockShuffle)->ClickButton();
    BoardActed(ItemType::BlockShuffle);
    EXPECT_EQ(B(ItemType::BlockShuffle)->itemCount, 0);
    // The list was not cleared in between: the first entry is the free shuffle with 1 still owned,
    // the second the owned one with 0 left.
    EXPECT_EQ(spent, (std::vector<std::pair<ItemType, int>>{{ItemType::BlockShuffle, 1},
                                                            {ItemType::BlockShuffle, 0}}));
}

// An owned shuffle would be refused twice over here, by the count of 0 and by the closed board;
// the free one posts regardless.
TEST_F(ItemControls, FreeShuffleWorksWhateverTheCountsAndTheGate) {
    GiveCounts({{ItemType::BlockShuffle, 0}});
    board->isPossibleTouch = false;
    freeShuffle->ClickShowVideo();
    ASSERT_EQ(log->posts.size(), 1u);
    board->isPossibleTouch = true;
    BoardActed(ItemType::BlockShuffle);
    EXPECT_EQ(B(ItemType::BlockShuffle)->itemCount, 0) << "never below zero";
}

TEST_F(ItemControls, PickerOffersTheColoursInPlayButTheBlocksOwn) {
    struct Case {
        const char* what;
        float viewportX;
        std::vector<BlockType> inPlay;
        BlockType focus;
        bool rightSide;
        std::vector<int> shown;
    };
    // The expected indices are the colour values that are in play, less the block's own. In the
    // first row red, blue, green and purple without blue leave 0, 3 and 4; in the last, green is
    // not in play, so nothing is taken out. The panel opens on the side away from the block.
    const Case cases[] = {
        {"left half, four colours",
         0.2f,
         {BlockType::Red, BlockType::Blue, BlockType::Green, BlockType::Purple},
         BlockType::Blue,
         true,
         {0, 3, 4}},
        {"right half, all colours",
         0.8f,
         {BlockType::Red, BlockType::Blue, BlockType::Yellow, BlockType::Green, BlockType::Purple},
         BlockType::Purple,
         false,
         {0, 1, 2, 3}},
        {"middle counts as right half",
         0.5f,
         {BlockType::Yellow, BlockType::Red},
         BlockType::Green,
         false,
         {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->existBlockTypes = c.inPlay;
        const engine::Vector3 at = cam->ViewportToScreenPoint({c.viewportX, 0.4f, 0});
        // The picker is opened again for each row without being closed, so opening must reset all
        // its buttons: the second row shows 0 to 3 on the left, and the third must hide 1 and 3
        // there again.
        ui->ControlActiveChangeColorPanel(true, at, c.focus);
        EXPECT_NEAR(picker->transform()->position().x, at.x, 1e-3);
        EXPECT_EQ(picker->rightPanel->activeSelf(), c.rightSide);
        EXPECT_EQ(picker->leftPanel->activeSelf(), !c.rightSide);
        const auto& side = c.rightSide ? picker->rightColorButtons : picker->leftColorButtons;
        std::vector<int> shown;
        for (int i = 0; i < UI_ChangeColorPanel::kColorCount; ++i)
            if (side[size_t(i)]->activeSelf())
                shown.push_back(i);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ItemControls, PickerChoosesOnlyWhileTheBoardTakesInput) {
    board->existBlockTypes = {BlockType::Red, BlockType::Blue};
    ui->ControlActiveChangeColorPanel(true, cam->ViewportToScreenPoint({0.2f, 0.5f, 0}),
                                      BlockType::Red);
    board->isPossibleTouch = false;
    picker->ClickChangeColor(1);
    EXPECT_TRUE(log->posts.empty());
    board->isPossibleTouch = true;
    // With the board open for input, only the value can be the reason for refusal. Colours run
    // from 0 to 4, so these are one below, one above and one further out.
    for (int bad : {-1, 5, 7})
        picker->ClickChangeColor(bad);
    EXPECT_TRUE(log->posts.empty()) << "only block colours";
    picker->ClickChangeColor(1);
    EXPECT_EQ(log->posts,
              (std::vector<Posted>{{EVENT_TYPE::USE_CHANGE_COLOR, picker, int(BlockType::Blue)}}));
}

TEST_F(ItemControls, PickerClosesOnAnyOtherItem) {
    ui->ControlActiveChangeColorPanel(true, cam->ViewportToScreenPoint({0.2f, 0.5f, 0}),
                                      BlockType::Red);
    Frames(40);
    // The picker belongs to the colour change, so hearing that item must leave it open. The wait
    // afterwards gives a wrongly started closing time to finish and be noticed.
    Post<EVENT_TYPE::USE_ITEM>(board, ItemType::ChangeColor);
    Frames(40);
    EXPECT_TRUE(picker->gameObject()->activeSelf());
    static_assert(!event_checks::Posts<EVENT_TYPE::USE_ITEM, int>, "a wrongly typed value");
    B(ItemType::Destroy1Block)->ClickButton();
    Frames(40);
    EXPECT_FALSE(picker->gameObject()->activeSelf());
}

TEST_F(ItemControls, ButtonsGrowInWhenShown) {
    UI_ItemButton* b = B(ItemType::Refill);
    // The buttons start at scale 0 and stay there until ActiveShow is called, even though the
    // interface has already run a frame.
    EXPECT_EQ(b->transform()->localScale().x, 0.0f);
    static_cast<IOnceItemButton*>(b)->ActiveShow();
    // 0.6 s is enough for the button image, the icon and the count text all to reach full size.
    Frames(60);
    for (engine::Transform* t :
         {b->buttonImage->transform(), b->iconImageTrans.get(), b->countTextTrans.get()})
        EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
}

} // namespace
