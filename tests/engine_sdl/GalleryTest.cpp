/*
 * Draws the gallery scene offscreen through the real Frontend and judges the picture by reading
 * single pixels. Each test first calls Open, which attaches the front end to the driver, loads the
 * scene and runs a few frames. Sample points come from the scene itself, either from a UI object's
 * rect or from a world position projected by the camera. Both are game screen points, which are
 * then mapped through the letterbox to an output pixel and compared with a colour within a
 * tolerance.
 */
#include "engine/sdl/Gallery.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/sdl/Frontend.h"
#include "engine/ui/RectTransform.h"
#include "game/art/GameArt.h"
#include "support/TempDir.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::sdl::Frontend;
using engine::sdl::LaunchOptions;

struct Rgb {
    int r, g, b;
};

// Splits 0xRRGGBB, so 0x8FC8F0 becomes 143, 200, 240. Red is not masked, so the top byte of the
// value has to be zero.
Rgb Hex(uint32_t v) {
    return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
    // The tolerance holds for each channel alone; one channel too far off fails the whole colour.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ") within " << tolerance;
}

// The gallery drawn offscreen by the software renderer, as `poptower --offscreen` does.
class GalleryOffscreen : public ::testing::Test {
protected:
    void Open(int width = 540, int height = 960) {
        LaunchOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
        frontend = std::make_unique<Frontend>(o, art::GamePictures());
        std::string error;
        ASSERT_TRUE(frontend->Open(error)) << error;
        driver.service<engine::Audio>().SetClipSource(art::GameClips());
        frontend->Attach(driver);
        engine::sdl::RegisterGalleryScene();
        ASSERT_TRUE(engine::SceneManager::LoadScene(engine::sdl::kGalleryScene));
        // The frames run before any sample is taken, so the scene has been laid out and drawn by
        // then.
        frontend->Run(driver, 3);
    }
    void TearDown() override { frontend.reset(); }

    // A game screen point (origin bottom-left) as drawn.
    Rgb At(Vector2 screen) {
        const auto& box = frontend->letterbox();
        if (screen.x < 0 || screen.y < 0 || screen.x >= box.w || screen.y >= box.h) {
            ADD_FAILURE() << "sample off the screen: " << screen.x << ", " << screen.y;
            // No drawn colour comes near this value, but a check that expects a mismatch would
            // pass with it. The failure added above is what makes such a test fail.
            return {-1000, -1000, -1000};
        }
        // Turns the bottom-left origin into the output's top-left one and adds the bars.
        const Vector2 out = box.ToOutput(screen);
        const uint32_t rgba = frontend->ReadPixel(static_cast<int>(out.x), static_cast<int>(out.y));
        // ReadPixel packs red into the top byte and alpha into the lowest, so 0x45C266FF reads as
        // 69, 194, 102 and the alpha is left out.
        return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
                static_cast<int>((rgba >> 8) & 0xFF)};
    }
    Rect ScreenRect(const char* path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        // The cast is unchecked, so the path must name a UI object with a RectTransform. A missing
        // object is recorded as a failure and gives an empty rect.
        return go ? static_cast<engine::RectTransform*>(go->transform())->worldRect() : Rect{};
    }
    Vector2 WorldToScreen(engine::Vector3 p) {
        auto* cam = GameObject::Find("Gallery Camera")->GetComponent<engine::Camera>();
        const engine::Vector3 s = cam->WorldToScreenPoint(p);
        return {s.x, s.y};
    }

    engine::Driver driver; // before the front end, which detaches from it first
    std::unique_ptr<Frontend> frontend;
};

const Rgb kSky = Hex(0x8FC8F0);

TEST_F(GalleryOffscreen, WorldSpritesOverTheCamerasBackground) {
    Open();
    // The plain background must match almost exactly; the blocks below get more room because their
    // art is drawn and scaled.
    EXPECT_TRUE(Near(At(WorldToScreen({-5.2f, 7.4f, 0})), kSky, 1));
    EXPECT_TRUE(Near(At(WorldToScreen({-4.0f, 6.2f, 0})), Hex(0xF0505A), 6)) << "red block";
    EXPECT_TRUE(Near(At(WorldToScreen({2.0f, 6.2f, 0})), Hex(0x45C266), 6)) << "green block";
    // The colour-blind red block has its white mark in the middle.
    EXPECT_TRUE(Near(At(WorldToScreen({-4.0f, 4.2f - 0.05f, 0})), Hex(0xFFFFFF), 8));
}

TEST_F(GalleryOffscreen, InterfaceTextsButtonsListAndFadedGroup) {
    Open();
    // CJK text: dark ink inside the text's rect, on the light panel.
    const Rect lang = ScreenRect("Gallery Canvas/Texts/Languages");
    int ink = 0, inkInHangul = 0;
    for (int y = static_cast<int>(lang.yMin()); y < static_cast<int>(lang.yMax()); ++y) {
        for (int x = static_cast<int>(lang.xMin()); x < static_cast<int>(lang.xMax()); ++x) {
            const Rgb p = At({static_cast<float>(x), static_cast<float>(y)});
            // The light panel is far above both limits, so only the dark strokes of the text are
            // counted.
            if (p.r < 120 && p.g < 140) {
                ++ink;
                // The comparison adds 1 or 0. Only the first tenth of the rect counts here, so in
                // a rect 400 wide that would be its first 40 columns.
                inkInHangul += x < lang.xMin() + lang.width * 0.1f;
            }
        }
    }
    EXPECT_GT(ink, 800);
    EXPECT_GT(inkInHangul, 60) << "the Korean at the start of the line is drawn";

    // The button's body, away from its label, lip and gloss.
    const Rect play = ScreenRect("Gallery Canvas/Buttons/Play");
    const Vector2 body{play.x + play.width * 0.08f, play.y + play.height * 0.45f};
    EXPECT_TRUE(Near(At(body), Hex(0x45C266), 6));

    // The list is clipped to its viewport: rows inside show, rows scrolled below it do not.
    const Rect view = ScreenRect("Gallery Canvas/List/Viewport");
    const Rect inside = ScreenRect("Gallery Canvas/List/Viewport/Content/Row 2");
    ASSERT_GT(inside.yMin(), view.yMin());
    // The first row wholly below the viewport whose middle is still on the screen.
    Rect below;
    // y grows upwards, so a row is wholly below when its top, yMax, is under the viewport's
    // bottom, yMin. Its middle must also be on the screen, or the sample would count as a failure.
    // The loop stops at the first such row; if there is none, the height stays 0 and the assertion
    // after it ends the test.
    for (int i = 3; i <= 10 && below.height == 0; ++i) {
        const std::string path = "Gallery Canvas/List/Viewport/Content/Row " + std::to_string(i);
        const Rect r = ScreenRect(path.c_str());
        if (r.yMax() < view.yMin() && r.center().y > 1) {
            below = r;
        }
    }
    ASSERT_GT(below.height, 0);
    const float x = inside.x + inside.width * 0.93f; // right of the label
    EXPECT_TRUE(Near(At({x, inside.center().y}), Hex(0xFFFFFF), 3)) << "row inside";
    // The same column is white in a visible row, so a colour close to white here would mean that
    // the clipping had not worked.
    const Rgb under = At({x, below.center().y});
    EXPECT_FALSE(Near(under, Hex(0xFFFFFF), 30)) << "row below the viewport is drawn";

    // The faded group: its cream panel half over the sky.
    const Rect faded = ScreenRect("Gallery Canvas/Faded");
    const Rgb cream = Hex(0xFFF7E8);
    // An alpha of one half gives the mean of the two colours: (255 + 143) / 2 = 199 red, (247 +
    // 200) / 2 = 223 green and (232 + 240) / 2 = 236 blue.
    const Rgb half{(cream.r + kSky.r) / 2, (cream.g + kSky.g) / 2, (cream.b + kSky.b) / 2};
    EXPECT_TRUE(Near(At({faded.x + faded.width * 0.5f, faded.yMax() - 10}), half, 4));
}

TEST_F(GalleryOffscreen, PressedButtonIsDarkerUntilReleased) {
    Open();
    const Rect play = ScreenRect("Gallery Canvas/Buttons/Play");
    const Vector2 body{play.x + play.width * 0.08f, play.y + play.height * 0.45f};
    const Rgb normal = At(body);
    // The press goes straight into the input model, without an SDL event. It takes a frame to
    // reach the button and be drawn.
    engine::Input::Press(play.center());
    frontend->Frame(driver);
    const Rgb pressed = At(body);
    // Green is the strongest channel of this button, about 194 at rest, so it shows the darkening
    // best.
    EXPECT_LT(pressed.g, normal.g - 20);
    engine::Input::Release(play.center());
    frontend->Frame(driver);
    // Back to its colour (a hovered button keeps a faint highlight).
    const Rgb after = At(body);
    EXPECT_GT(after.g, pressed.g + 20);
    EXPECT_TRUE(Near(after, normal, 10));
}

TEST_F(GalleryOffscreen, ScreenshotIsWrittenAsPng) {
    Open();
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "gallery.png").string();
    std::string error;
    ASSERT_TRUE(frontend->SaveScreenshot(path, error)) << error;
    // Reading the file back with SDL_image shows that it is a complete picture of the right size,
    // not merely that something was written.
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    SDL_FreeSurface(png);
    // The folder does not exist, so saving must return false and name the file in its error.
    EXPECT_FALSE(frontend->SaveScreenshot((dir.path() / "no/such/dir/x.png").string(), error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

TEST_F(GalleryOffscreen, WideOutputGetsBlackBarsAndTheGameKeepsNineBySixteen) {
    Open(800, 960);
    // The height limits the box to 960 * 9 / 16 = 540 columns, and the remaining 260 make two bars
    // of 130.
    EXPECT_EQ(frontend->letterbox().x, 130);
    EXPECT_EQ(frontend->letterbox().w, 540);
    // The shift drops the alpha byte, so black compares equal to 0 whatever its alpha.
    const auto rgb = [&](int x, int y) { return frontend->ReadPixel(x, y) >> 8; };
    // Column 10 lies in the left bar, 790 in the right one, which starts at 130 + 540 = 670, and
    // 400 in the middle of the game.
    EXPECT_EQ(rgb(10, 480), 0u);
    EXPECT_EQ(rgb(790, 480), 0u);
    EXPECT_NE(rgb(400, 480), 0u);
    // The game sees a 540 x 960 screen.
    EXPECT_TRUE(Near(At(WorldToScreen({-4.0f, 6.2f, 0})), Hex(0xF0505A), 6));
}

} // namespace
