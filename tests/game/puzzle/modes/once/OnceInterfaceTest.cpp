/*
 * Exercises the one-off game's interface without its full scene: banners, running score and coin
 * texts, focus panel, back key, retry, colour picker and item description. The `OnceInterface`
 * fixture builds the managers, a pop-up layer and a canvas by hand, and each of its tests then
 * calls the interface and steps the driver by a set number of frames. Since a frame is 0.01 s, the
 * frame counts are the timing checks, often placed just before and just after an effect should
 * end. Digit grouping and the key's growing animation are tested apart from the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CustomUtil.h"
#include "game/core/M_EventManager.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/puzzle/modes/once/S_UIController_OnceGame.h"
#include "game/puzzle/modes/once/UI_KeyShake.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;

// The interface with its texts, banner panel and a pop-up layer holding "Settings",
// "Exit", "GameResult" and "DuplicateLogin". Frames are 0.01 s.
class OnceInterface : public ::testing::Test {
protected:
    // The managers come first, with the user's best score already set, because the interface shows
    // that score when it starts. The pop-up layer and the canvas are both kept inactive while they
    // are filled, so that activation finds the ids, panels and texts in place.
    OnceInterface() {
        engine::Services::UsePersistentDataFolder(dir.path());
        Debug::SetEchoToStderr(false);
        GameObject* managers = GameObject::Create("Managers");
        data = managers->AddComponent<M_DataManager>();
        user = std::make_shared<C_DBUser>();
        user->topScore = 2000;
        data->dbUser = user;
        managers->AddComponent<M_EventManager>();

        GameObject* layer = GameObject::Create("PopUps");
        layer->SetActive(false);
        for (const char* id : {"Settings", "Exit", "GameResult", "DuplicateLogin"}) {
            GameObject* go = GameObject::Create(id, layer->transform());
            go->AddComponent<UI_PopUp>()->popUpId = id;
        }
        popUps = layer->AddComponent<S_PopUpController>();
        layer->SetActive(true);

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->SetActive(false);
        GameObject* banners = GameObject::Create("Banners", canvas->transform());
        show = banners->AddComponent<UI_PopResultShowPanel>();
        show->goodPanel = Panel(banners, "Good");
        show->coolPanel = Panel(banners, "Cool");
        show->clearPanel = Panel(banners, "Clear");
        ui = canvas->AddComponent<S_UIController_OnceGame>();
        ui->showPanel = show;
        ui->totalScoreText = TextOn(canvas, "Score");
        ui->topScoreText = TextOn(canvas, "Best");
        ui->topScoreHeaderText = TextOn(canvas, "BestHeader");
        ui->topScoreBonusText = TextOn(canvas, "Bonus");
        ui->gainCoinText = TextOn(canvas, "Coins");
        ui->gainKeyText = TextOn(canvas, "Keys");
        ui->focusingBlockCountText = TextOn(canvas, "FocusCount");
        GameObject* icon = GameObject::Create("FocusIcon", canvas->transform());
        ui->focusingBlockIconImage = icon->AddComponent<engine::Image>();
        ui->focusingBlockCountPanelTrans = icon->transform();
        ui->overTopScoreTextColor = gold;
        canvas->SetActive(true);
    }
    ~OnceInterface() override { Debug::SetEchoToStderr(true); }

    // The panel starts hidden, so a test that finds it active knows that the interface showed it.
    static engine::Ref<GameObject> Panel(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->SetActive(false);
        return go;
    }
    static engine::Text* TextOn(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent->transform())->AddComponent<engine::Text>();
    }
    void Frames(int n) { driver.Run(n, 0.01); }
    // Runs only two frames, one with the key down and one after its release. A pop-up's closing
    // tween may still be running on return, which is why callers add frames before opening the
    // next one.
    void Back() {
        engine::Input::KeyPress(engine::KeyCode::Escape);
        Frames(1);
        engine::Input::KeyRelease(engine::KeyCode::Escape);
        Frames(1);
    }

    // Members are built in this order and destroyed in reverse, so the folder and the driver exist
    // before the constructor body creates any object, and the folder outlives the driver.
    testsupport::TempDir dir;
    engine::Driver driver;
    M_DataManager* data = nullptr;
    std::shared_ptr<C_DBUser> user;
    S_PopUpController* popUps = nullptr;
    UI_PopResultShowPanel* show = nullptr;
    S_UIController_OnceGame* ui = nullptr;
    const engine::Color gold{1, 0.8f, 0, 1};
};

// Good starts at 0 s and Cool at 0.5 s. At 1.3 s Good has gone while Cool, 0.8 s old, still shows;
// at 1.8 s Cool has gone too. Each banner therefore needs its own hide, although they share one
// playing flag.
TEST_F(OnceInterface, OverlappingBannersEachHideTheirOwnPanel) {
    Frames(1);
    ui->ActiveMainGameShow(MainGameShowType::Good);
    EXPECT_TRUE(show->goodPanel->activeSelf());
    EXPECT_TRUE(ui->IsShowPlaying());
    Frames(50);
    ui->ActiveMainGameShow(MainGameShowType::Cool);
    Frames(80); // 1.3 s after Good
    EXPECT_FALSE(show->goodPanel->activeSelf());
    EXPECT_TRUE(show->coolPanel->activeSelf());
    EXPECT_FALSE(ui->IsShowPlaying()) << "the first banner to end clears the flag";
    Frames(50);
    EXPECT_FALSE(show->coolPanel->activeSelf());

    // Awesome has no panel in this scene: nothing shows and nothing plays.
    ui->ActiveMainGameShow(MainGameShowType::Awesome);
    EXPECT_FALSE(ui->IsShowPlaying());
    ui->ActiveMainGameShow(static_cast<MainGameShowType>(9));
    EXPECT_FALSE(ui->IsShowPlaying());
}

TEST_F(OnceInterface, ScoreCountsUpAndTakesOverTheBestScore) {
    Frames(1);
    // The bonus text is a tenth of the best score: 2000 gives 200.
    EXPECT_EQ(ui->topScoreBonusText->text, "200");
    EXPECT_EQ(ui->topScoreText->text, "2,000");
    ui->UpdateScore(1000);
    Frames(60);
    EXPECT_EQ(ui->totalScoreText->text, "1,000");
    EXPECT_NE(ui->topScoreText->color.g, gold.g) << "untouched below the best";
    EXPECT_EQ(ui->topScoreText->text, "2,000");

    ui->UpdateScore(2500);
    // The count runs from 1000 to 2500 in half a second, so 0.25 s gives 1000 + 750 = 1750. The
    // bounds below leave room for a few frames either way.
    Frames(25); // half-way: about 1,750
    const int shown = ui->nowShowTotalScore;
    EXPECT_GT(shown, 1600);
    EXPECT_LT(shown, 1900);
    // The shown value, about 1,750, is still under the old best of 2000. The takeover therefore
    // depends on the new target of 2500, and the best-score text drops for a moment before it
    // climbs.
    EXPECT_EQ(ui->topScoreText->text, CustomUtil::FormatGrouped(shown))
        << "past the best, the best-score text follows the running score";
    EXPECT_EQ(ui->topScoreText->color.g, gold.g);
    EXPECT_EQ(ui->topScoreHeaderText->color.g, gold.g);

    // A newer update counts on from the value shown, without a jump back.
    ui->UpdateScore(3000); // counts its first step at once, like every routine
    EXPECT_GE(ui->nowShowTotalScore, shown);
    // The count to 3000 takes its own half second: at 0.47 s it is unfinished and at 0.50 s it is
    // complete. Had it kept the earlier update's clock, it would have ended after about 25 frames.
    Frames(47);
    EXPECT_LT(ui->nowShowTotalScore, 3000) << "a fresh half second from the new call";
    Frames(3);
    EXPECT_EQ(ui->totalScoreText->text, "3,000");
    EXPECT_EQ(ui->topScoreText->text, "3,000");
}

// Unlike the score, coins are written without a thousands comma, so 1500 stays "1500". The check
// after 25 frames catches the count part-way, while the key text is read before any frame has run.
TEST_F(OnceInterface, CoinsCountUpPlainAndKeysShowAtOnce) {
    Frames(1);
    ui->UpdateCoin(1500);
    ui->UpdateKey(3);
    EXPECT_EQ(ui->gainKeyText->text, "3");
    Frames(25);
    EXPECT_GT(ui->nowShowCoin, 0);
    EXPECT_LT(ui->nowShowCoin, 1500);
    Frames(30);
    EXPECT_EQ(ui->gainCoinText->text, "1500");
}

TEST_F(OnceInterface, FocusPanelShowsCountScoreAndColour) {
    GameObject* tableGo = GameObject::Create("Table");
    auto* table = tableGo->AddComponent<S_ResourceTable>();
    // Sprites are looked up by block type in one of two arrays. Only Yellow is filled, as it is
    // the only colour whose icon is checked.
    table->colorBlindModeOffBlock[static_cast<int>(BlockType::Yellow)] = "Block_Yellow";
    table->colorBlindModeOnBlock[static_cast<int>(BlockType::Yellow)] = "Block_Yellow_Mark";
    Frames(1);
    // The 600 is passed in and shown as given; the panel does not work it out from the 4.
    ui->ControlActiveFocusingBlockCountPanel(true, 4, 600, BlockType::Yellow);
    EXPECT_EQ(ui->focusingBlockCountText->text, "x 4 = 600");
    EXPECT_EQ(ui->focusingBlockIconImage->sprite, "Block_Yellow");
    Frames(30);
    EXPECT_FLOAT_EQ(ui->focusingBlockCountPanelTrans->localScale().y, 1.0f);
    // The mode is read when the panel is shown, so a second call is needed before the marked
    // sprite appears.
    data->SetIsOnColorBlindMode(true);
    ui->ControlActiveFocusingBlockCountPanel(true, 4, 600, BlockType::Yellow);
    EXPECT_EQ(ui->focusingBlockIconImage->sprite, "Block_Yellow_Mark");
    ui->ControlActiveFocusingBlockCountPanel(false, 0, 0, BlockType::Red);
    Frames(30);
    // Closing folds the panel to a height of 0, so the scale is what tells open from closed here.
    EXPECT_FLOAT_EQ(ui->focusingBlockCountPanelTrans->localScale().y, 0.0f);
}

TEST_F(OnceInterface, BackKeyClosesTogglesOrWaits) {
    Frames(1);
    Back();
    EXPECT_TRUE(popUps->IsNowOpen("Exit"));
    Back();
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    // Lets the closing tween finish before another pop-up opens.
    Frames(30);

    popUps->OpenPopUp("Settings");
    Back();
    EXPECT_FALSE(popUps->IsNowOpen("Settings"));
    EXPECT_FALSE(popUps->IsNowOpen("Exit"));
    Frames(30);

    // Settings is opened on top of the blocking pop-up. The back key would close Settings on its
    // own, as shown above, but must leave both open here. Both are then closed so that the next
    // round starts with nothing open.
    for (const char* blocking : {"GameResult", "DuplicateLogin"}) {
        popUps->OpenPopUp(blocking);
        popUps->OpenPopUp("Settings");
        Back();
        EXPECT_TRUE(popUps->IsNowOpen(blocking)) << blocking;
        EXPECT_TRUE(popUps->IsNowOpen("Settings")) << blocking;
        popUps->ClosePopUp("Settings");
        popUps->ClosePopUp(blocking);
        Frames(30);
    }
}

TEST_F(OnceInterface, RetryFadesThenReloadsTheScene) {
    int built = 0;
    engine::SceneManager::RegisterScene("OnceGame", [&](engine::Scene) { ++built; });
    GameObject* cover = GameObject::Create("Fade");
    // The cover is assigned before the first frame so that the opening fade finds it.
    ui->fadeImage = cover->AddComponent<engine::Image>();
    Frames(60); // the opening fades the cover out and hides it
    EXPECT_FALSE(cover->activeSelf());
    ui->ClickRetry();
    EXPECT_TRUE(ui->fadeImage->gameObject()->activeSelf());
    // The reload waits for the fade: nothing is built at 0.45 s, and by 0.55 s the scene has been
    // built exactly once.
    Frames(45);
    EXPECT_EQ(built, 0);
    Frames(10);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "OnceGame");
}

// The colour picker as the interface sees it.
class FakePicker : public engine::Component, public IOnceColorPicker {
public:
    // Gains one entry for each `Init` call, so comparing the whole list checks both the colour and
    // that the picker was set up only once.
    std::vector<BlockType> offeredWithout;
    void Init(engine::Vector3, BlockType focusColor) override {
        offeredWithout.push_back(focusColor);
    }
};

TEST_F(OnceInterface, PickerAndDescriptionOpenAndClose) {
    GameObject* pickerGo = GameObject::Create("Picker");
    auto* picker = pickerGo->AddComponent<FakePicker>();
    ui->changeColorPanel = picker;
    GameObject* description = GameObject::Create("Description");
    ui->itemDescriptionPanelTrans = description->transform();
    ui->itemDescriptionText = TextOn(description, "Text");
    Frames(1);

    ui->ControlActiveChangeColorPanel(true, engine::Vector3{100, 200, 0}, BlockType::Green);
    EXPECT_TRUE(pickerGo->activeSelf());
    EXPECT_EQ(picker->offeredWithout, std::vector<BlockType>{BlockType::Green});
    Frames(15);
    EXPECT_FLOAT_EQ(pickerGo->transform()->localScale().y, 1.0f);
    ui->ControlActiveChangeColorPanel(false, engine::Vector3{}, BlockType::Blue);
    EXPECT_TRUE(pickerGo->activeSelf()) << "hidden once the fold has ended";
    Frames(15);
    EXPECT_FALSE(pickerGo->activeSelf());
    // Reopened during a fold: the fold's hide must not follow.
    ui->ControlActiveChangeColorPanel(true, engine::Vector3{}, BlockType::Red);
    ui->ControlActiveChangeColorPanel(false, engine::Vector3{}, BlockType::Blue);
    // The fold is 0.05 s old when the picker reopens. It would have ended within 0.15 s, so the 20
    // frames after reopening run past that point and would expose a leftover hide.
    Frames(5);
    ui->ControlActiveChangeColorPanel(true, engine::Vector3{}, BlockType::Red);
    Frames(20);
    EXPECT_TRUE(pickerGo->activeSelf());

    ui->ControlActiveItemDescriptionPanel(true, "Pops one block");
    EXPECT_TRUE(description->activeSelf());
    EXPECT_EQ(ui->itemDescriptionText->text, "Pops one block");
    // An empty text overrides the `true`. The panel is hidden and the text folded to 0 within the
    // call, as no frame runs before the checks.
    ui->ControlActiveItemDescriptionPanel(true, "");
    EXPECT_FALSE(description->activeSelf()) << "an empty text shows no panel";
    EXPECT_FLOAT_EQ(ui->itemDescriptionText->transform()->localScale().y, 0.0f);
}

// 999 and 1000 sit on either side of the first comma. With negative numbers the sign must not
// count as a digit, and the smallest `int` has no positive counterpart in `int`, so simply
// negating it would overflow.
TEST(OnceInterfaceText, GroupsDigitsByThousands) {
    struct Case {
        int value;
        const char* text;
    };
    for (const Case c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
          Case{-45000, "-45,000"}, Case{-2147483647 - 1, "-2,147,483,648"}})
        EXPECT_EQ(CustomUtil::FormatGrouped(c.value), c.text);
}

} // namespace

namespace {

// Each wait is checked from both sides: at 2.9 s the scale is still 1, and at 4.1 s it has reached
// 3.
TEST(OnceKeyShake, GrowsAfterThreeSecondsAndAgainWhenShownAnew) {
    engine::Driver driver;
    engine::GameObject* key = engine::GameObject::Create("Key");
    key->AddComponent<UI_KeyShake>();
    auto scale = [&] { return key->transform()->localScale().x; };
    driver.Run(290, 0.01);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    driver.Run(120, 0.01);
    EXPECT_FLOAT_EQ(scale(), 3.0f);

    // Something else shrinks it; the next round grows it back.
    key->transform()->SetLocalScale({1, 1, 1});
    driver.Run(300, 0.01);
    EXPECT_FLOAT_EQ(scale(), 3.0f);

    // Hidden, the routine stops; shown again, it waits 3 s afresh.
    key->SetActive(false);
    // The scale is reset while the key is hidden, so any growth seen later belongs to the new
    // round. A wait carried over from before would run out early and fail the check at 2.9 s.
    key->transform()->SetLocalScale({1, 1, 1});
    key->SetActive(true);
    driver.Run(290, 0.01);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    driver.Run(120, 0.01);
    EXPECT_FLOAT_EQ(scale(), 3.0f);
}

} // namespace
