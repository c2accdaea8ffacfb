// What a player must read stands out at phone size: each screen is drawn offscreen by the
// software renderer at 540 x 960. The colour of a label is compared with every pixel under its
// words (drawn once without the label); a ratio of 3 is the least that large, bold game text
// needs to be read at a glance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/sdl/Frontend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/GameArt.h"
#include "game/lobby/assets/UI_AssetPanel.h"
#include "game/login/S_LogInUIController.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/modes/result/UI_PopUp_GameResult.h"
#include "game/puzzle/modes/start/UI_PopUp_MainStart.h"
#include "support/RealFonts.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(double r, double g, double b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

class Readability : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fonts.Open());
        GameObject* go = GameObject::CreateWith<engine::RectTransform>("Canvas");
        go->AddComponent<engine::Canvas>();
        canvas = go->transform();
    }

    void Draw() {
        driver.Step(1.0 / 60);
        frontend->Render();
    }

    // RGB of a game screen point (origin bottom-left) as drawn.
    std::uint32_t At(Vector2 screen) {
        const Vector2 out = frontend->letterbox().ToOutput(screen);
        return frontend->ReadPixel(static_cast<int>(out.x), static_cast<int>(out.y)) >> 8;
    }

    // The worst contrast between the label's colour and the picture under its laid-out
    // words, in output pixels.
    double WorstContrastUnder(engine::Text* text) {
        Draw();
        auto* rect = static_cast<engine::RectTransform*>(text->transform());
        const Rect screen = rect->worldRect();
        const float scale = screen.width / rect->rect().width;
        const engine::TextLayoutResult layout = text->Layout();
        EXPECT_FALSE(layout.lines.empty()) << text->gameObject()->name();
        const Color ink = text->color;
        const double inkLuminance = Luminance(ink.r, ink.g, ink.b);
        const std::string shown = text->text;
        text->text.clear();
        Draw();
        double worst = 100;
        const auto& box = frontend->letterbox();
        for (const auto& line : layout.lines) {
            // Line boxes run from the rect's top-left corner downward; the screen's y goes up.
            const float x0 = screen.xMin() + line.x * scale;
            const float top = screen.yMax() - line.y * scale;
            const float bottom = top - layout.lineHeight * scale;
            for (float y = bottom + 1; y < top - 1; y += 1) {
                for (float x = x0 + 1; x < x0 + line.width * scale - 1; x += 1) {
                    const Vector2 out = box.ToOutput({x, y});
                    const std::uint32_t p =
                        frontend->ReadPixel(static_cast<int>(out.x), static_cast<int>(out.y));
                    const double l = Luminance((p >> 24) / 255.0, ((p >> 16) & 0xFF) / 255.0,
                                               ((p >> 8) & 0xFF) / 255.0);
                    worst = std::min(worst, Contrast(l, inkLuminance));
                }
            }
        }
        text->text = shown;
        return worst;
    }

    testsupport::RealFonts fonts;
    engine::Driver& driver = fonts.driver;
    std::unique_ptr<engine::sdl::Frontend>& frontend = fonts.frontend;
    engine::Transform* canvas = nullptr;
};

constexpr double kReadable = 3.0;

// The layouts alone: the controllers that would run the screens are taken off.
template <class T> void KeepOnlyTheLayout(T* controller) {
    engine::DestroyImmediate(controller);
}

// The result pop-up's layout, without the pop-up that would run it.
struct ResultLayout {
    engine::Transform* panel;
    engine::Transform* glow;
    engine::Transform* gain;
    engine::Text* score;
    engine::Text* keyCount;
    engine::Image* keyMeter;

    static ResultLayout Build(engine::Transform* parent) {
        UI_PopUp_GameResult* popUp = UI_PopUp_GameResult::Create(parent);
        ResultLayout parts{popUp->popUpTrans.get(),    popUp->newRecordBackEffectTrans.get(),
                           popUp->gainShowPanel.get(), popUp->scoreText.get(),
                           popUp->keyAmountText.get(), popUp->keyAmountGauge.get()};
        KeepOnlyTheLayout(popUp);
        return parts;
    }
};

TEST_F(Readability, LoginTitleStandsOutFromTheSky) {
    S_LogInUIController* login = S_LogInUIController::Create(canvas);
    GameObject* title = login->titleAnimationObject.get();
    engine::Image* fade = login->fadeImage.get();
    KeepOnlyTheLayout(login);
    title->SetActive(true);
    fade->gameObject()->SetActive(false);
    engine::Transform* words = title->transform()->Find("TitleText");
    ASSERT_NE(words, nullptr);
    EXPECT_GE(WorstContrastUnder(words->gameObject()->GetComponent<engine::Text>()), kReadable);
}

// The key count stays readable over any fill of its meter: checked with the meter full.
TEST_F(Readability, KeyCountsReadOverAFullMeter) {
    UI_AssetPanel* bar = UI_AssetPanel::Create(canvas);
    engine::Text* lobbyCount = bar->nowKeyText.get();
    engine::Image* lobbyMeter = bar->keyGauge.get();
    GameObject* lobbyBar = bar->gameObject();
    KeepOnlyTheLayout(bar);
    lobbyCount->text = "10/10";
    lobbyMeter->gameObject()->SetActive(true);
    lobbyMeter->SetFillAmount(1.0f);
    EXPECT_GE(WorstContrastUnder(lobbyCount), kReadable) << "lobby";
    lobbyBar->SetActive(false);

    const ResultLayout result = ResultLayout::Build(canvas);
    result.gain->gameObject()->SetActive(true);
    for (engine::Graphic* g :
         result.gain->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
        g->color.a = 1;
    result.keyCount->text = "10/10";
    result.keyMeter->gameObject()->SetActive(true);
    EXPECT_GE(WorstContrastUnder(result.keyCount), kReadable) << "result";
}

TEST_F(Readability, ResultScoreStandsOutFromTheCard) {
    const ResultLayout result = ResultLayout::Build(canvas);
    engine::Text* score = result.score;
    result.panel->gameObject()->SetActive(true);
    result.panel->SetLocalScale(engine::Vector3::one());
    result.glow->SetLocalScale(engine::Vector3::one());
    score->transform()->SetLocalScale(engine::Vector3::one());
    score->text = "31,900";
    EXPECT_GE(WorstContrastUnder(score), kReadable);
}

// The selected group's outline is a bold band, not a hairline, on a board cell of 40 pixels.
TEST_F(Readability, SelectionOutlineIsBoldOnThePhoneSizedBoard) {
    constexpr float kBoardSpan = 5.5f; // as the one-off scene: 11 cells in 5.5 units
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6;
    camera->backgroundColor = Color(0.16f, 0.2f, 0.32f, 1);
    GameObject* block = engine::Instantiate(BoardPrefabs::ColorBlock(kBoardSpan));
    block->transform()->SetLocalScale(engine::Vector3::one() * (1.0f / 11));
    engine::Transform* outline = block->transform()->Find("FocusLine");
    ASSERT_NE(outline, nullptr);
    outline->gameObject()->SetActive(true);
    Draw();

    // Across the block's left side along its middle row: the band of the outline's light
    // colours (its yellow and white), in output pixels.
    const auto& box = frontend->letterbox();
    const auto output = [&](float worldX) {
        const engine::Vector3 s = camera->WorldToScreenPoint({worldX, 0, 0});
        return box.ToOutput({s.x, s.y});
    };
    const Vector2 from = output(-0.35f), to = output(0);
    int band = 0;
    for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
        const std::uint32_t p = frontend->ReadPixel(x, static_cast<int>(to.y));
        const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF);
        band += r > 200 && g > 170;
    }
    EXPECT_GE(band, 4);
}

// Between the start button and the edge of its frame the card shows through: the frame is a
// rim, not a plate of its own behind the button.
TEST_F(Readability, StartButtonHasNoPlateBehindIt) {
    UI_PopUp_MainStart* popUp = UI_PopUp_MainStart::Create(canvas);
    auto* panel = popUp->popUpTrans.get();
    auto* button = static_cast<engine::RectTransform*>(popUp->startButtonTrans.get());
    auto* frame = static_cast<engine::RectTransform*>(popUp->startButtonFrameTrans.get());
    KeepOnlyTheLayout(popUp);
    for (engine::Transform* t :
         {panel, static_cast<engine::Transform*>(button), static_cast<engine::Transform*>(frame)})
        t->SetLocalScale(engine::Vector3::one());
    Draw();
    const Rect b = button->worldRect(), f = frame->worldRect();
    ASSERT_GT(f.xMax(), b.xMax() + 6) << "the frame reaches past the button";
    const float y = b.center().y;
    const std::uint32_t between = At({(b.xMax() + f.xMax()) / 2, y});
    const std::uint32_t card = At({f.xMax() + 12, y});
    EXPECT_EQ(between, card) << std::hex << between << " beside the button, " << card
                             << " on the card";
}

} // namespace
