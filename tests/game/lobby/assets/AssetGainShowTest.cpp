/*
 * Plays bursts of gain icons and follows them frame by frame from the call to CreateAssetGainShow
 * until the amount event goes out. The fixture builds the event bus, resources, sound, canvas,
 * icon pool and controller, and replaces the random source so that the icons' scatter is fixed.
 * Tests start a burst, step the driver in frames of a sixtieth of a second, and compare the pool's
 * active icons and the listener's log with the expected frames. The listener notes the frame of
 * each event, so the timing can be measured from the frame in which the icons appear.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPool.h"
#include "engine/ui/RectTransform.h"
#include "game/core/M_EventManager.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/core/widgets/UI_AssetGainShow.h"
#include "game/lobby/assets/S_AssetGainShowController.h"

namespace {

// At this rate the 0.7 s from the icons' appearance to the event are 42 frames, the number the
// tests count to.
constexpr double kFrame = 1.0 / 60;

// Float draws answer the top of their range, so every scatter is +0.2.
class TopRandom : public engine::IRandomSource {
public:
    int Range(int min, int) override { return min; }
    float Range(float, float max) override { return max; }
    float Value() override { return 1; }
};

// Hears UPDATE_ASSET_AMOUNT like the asset bar.
class AmountListener : public engine::Component {
public:
    // The two lists grow together: entry i of each belongs to the same event.
    std::vector<AssetType> types;
    std::vector<int> frames;
    void OnEvent(EVENT_TYPE, engine::Object*, const AssetType& type) {
        types.push_back(type);
        frames.push_back(engine::Time::frameCount());
    }

protected:
    void Awake() override {
        VarnelLibrary::EventSystem::EventManager::Instance()
            ->AddListener<EVENT_TYPE::UPDATE_ASSET_AMOUNT>(this, &AmountListener::OnEvent);
    }
};

class AssetGainShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        driver.service<engine::ApplicationService>().SetScreenSize(1080, 1920);
        // The random source is set globally, not per fixture, so the old one is kept here and put
        // back in TearDown for tests that run later.
        previousRandom = engine::Random::SetSource(std::make_unique<TopRandom>());
        engine::GameObject::Create("Bus")->AddComponent<M_EventManager>();
        engine::GameObject::Create("Resources")->AddComponent<S_ResourceTable>();
        listener = engine::GameObject::Create("Listener")->AddComponent<AmountListener>();
        engine::GameObject* soundGo = engine::GameObject::Create("Sound");
        // The object stays off until its clips are added, so that the sound manager becomes active
        // with them in place. The controller below is built the same way for its aims, pool and
        // flash.
        soundGo->SetActive(false);
        sound = soundGo->AddComponent<M_SoundManager>();
        sound->AddLibraryClips();
        soundGo->SetActive(true);

        engine::GameObject* canvasGo =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvasGo->AddComponent<engine::Canvas>()->FitToScreen();
        engine::Transform* canvas = canvasGo->transform();
        auto aim = [canvas](const char* name, engine::Vector3 at) {
            engine::GameObject* go =
                engine::GameObject::CreateWith<engine::RectTransform>(name, canvas);
            go->transform()->SetPosition(at);
            return go->transform();
        };
        engine::GameObject* flash =
            engine::GameObject::CreateWith<engine::RectTransform>("Flash", canvas);
        auto* flashImage = flash->AddComponent<engine::Image>();
        engine::GameObject* poolGo =
            engine::GameObject::CreateWith<engine::RectTransform>("Pool", canvas);
        pool = poolGo->AddComponent<engine::ObjectPool>();
        // An icon starts at scale zero, and the tests expect a landed one to be back at that
        // scale.
        pool->prefab = [] {
            engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Icon");
            auto* icon = go->AddComponent<UI_AssetGainShow>();
            icon->assetImage = go->AddComponent<engine::Image>();
            go->transform()->SetLocalScale(engine::Vector3::zero());
            return go;
        };
        engine::GameObject* controllerGo = engine::GameObject::Create("AssetGainShow");
        controllerGo->SetActive(false);
        controller = controllerGo->AddComponent<S_AssetGainShowController>();
        // The aims lie 300 units apart at one height, so the distances tell which one an icon
        // flies to. Keys have no aim of their own.
        controller->heartAimTrans = aim("HeartAim", {100, 1850, 0});
        controller->coinAimTrans = aim("CoinAim", {400, 1850, 0});
        controller->gemAimTrans = aim("GemAim", {700, 1850, 0});
        controller->assetGainShowPool = pool;
        controller->gainFadeImage = flashImage;
        controllerGo->SetActive(true);
        driver.Step(kFrame);
    }
    void TearDown() override { engine::Random::SetSource(std::move(previousRandom)); }

    std::vector<UI_AssetGainShow*> ActiveIcons() const {
        std::vector<UI_AssetGainShow*> icons;
        for (engine::GameObject* go : pool->members())
            if (go->activeSelf())
                icons.push_back(go->GetComponent<UI_AssetGainShow>());
        return icons;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            driver.Step(kFrame);
    }

    // Declared first and so destroyed last. The raw pointers below own nothing.
    engine::Driver driver;
    std::unique_ptr<engine::IRandomSource> previousRandom;
    AmountListener* listener = nullptr;
    M_SoundManager* sound = nullptr;
    engine::ObjectPool* pool = nullptr;
    S_AssetGainShowController* controller = nullptr;
};

// Counted from the frame the icons appear, the burst is checked at frame 24, the flight to the aim
// at 41 and the landing with its event at 42. Both sides of that last step are checked, so a shift
// of one frame either way fails.
TEST_F(AssetGainShowTest, IconsBurstFlyToTheirAimAndTheEventFollowsThemIn) {
    const engine::Vector3 from(540, 600, 0);
    engine::GameObject* flash = controller->gainFadeImage->gameObject();
    EXPECT_FALSE(flash->activeSelf()) << "hidden at start";
    controller->CreateAssetGainShow(AssetType::Key, from, 3);
    EXPECT_TRUE(sound->IsPlayingSFX(SFX::Reward));
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(ActiveIcons().empty()) << "icons appear after one frame";

    Frames(1);
    const int firstFrame = engine::Time::frameCount();
    auto icons = ActiveIcons();
    ASSERT_EQ(icons.size(), 3u);
    for (auto* icon : icons)
        EXPECT_EQ(icon->assetImage->sprite, S_ResourceTable::Instance()->keySprite);

    // The burst target is 0.2 of the screen up and right of the start.
    Frames(24);
    const engine::Vector3 burst(540 + 216, 600 + 384, 0);
    for (auto* icon : ActiveIcons()) {
        EXPECT_NEAR(icon->transform()->position().x, burst.x, 15);
        EXPECT_NEAR(icon->transform()->position().y, burst.y, 15);
        EXPECT_NEAR(icon->transform()->localScale().x, 1, 0.01);
    }
    // Keys fly to the coin aim: most of the way there just before they land.
    Frames(17);
    const engine::Vector3 coinAim(400, 1850, 0), gemAim(700, 1850, 0);
    auto distance = [](engine::Vector3 a, engine::Vector3 b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    ASSERT_EQ(ActiveIcons().size(), 3u);
    for (auto* icon : ActiveIcons()) {
        const engine::Vector3 p = icon->transform()->position();
        // From the burst at (756, 984) to the coin aim at (400, 1850) is about 936 units, so each
        // icon has to be within about 468 by now.
        EXPECT_LT(distance(p, coinAim), 0.5 * distance(burst, coinAim));
        EXPECT_LT(distance(p, coinAim), distance(p, gemAim));
    }
    EXPECT_FALSE(flash->activeSelf()) << "the flash ends 0.3 s after the icons";
    EXPECT_TRUE(listener->types.empty());

    Frames(1);
    ASSERT_EQ(listener->types.size(), 1u);
    EXPECT_EQ(listener->types[0], AssetType::Key);
    EXPECT_EQ(listener->frames[0] - firstFrame, 42) << "0.7 s after the icons appear";
    // Landed icons are back in the pool, ready for their next use.
    EXPECT_TRUE(ActiveIcons().empty());
    // The next burst takes these same icons, so scale and alpha have to be reset; a leftover fade
    // would carry over into it.
    for (engine::GameObject* go : pool->members()) {
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0);
        EXPECT_FLOAT_EQ(go->GetComponent<engine::Image>()->color.a, 1);
    }
    controller->CreateAssetGainShow(AssetType::Gem, from, 3);
    Frames(1);
    EXPECT_EQ(pool->countAll(), 3) << "the pool's icons are reused";
    for (auto* icon : ActiveIcons())
        EXPECT_EQ(icon->assetImage->sprite, S_ResourceTable::Instance()->gemSprite);
}

TEST_F(AssetGainShowTest, EveryBurstPostsItsEventEvenWithoutIcons) {
    struct Case {
        const char* name;
        int maxIcons;
        int count;
        int expectIcons;
    };
    const Case cases[] = {
        {"no icons asked", 30, 0, 0},
        {"more asked than the pool holds", 2, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through both cases, so the first case's event has to be cleared before
        // the second is counted.
        listener->types.clear();
        listener->frames.clear();
        controller->maxIconCount = c.maxIcons;
        controller->CreateAssetGainShow(AssetType::Coin, {540, 600, 0}, c.count);
        Frames(1);
        const int firstFrame = engine::Time::frameCount();
        EXPECT_EQ(static_cast<int>(ActiveIcons().size()), c.expectIcons);
        // Runs three frames past the expected 42, which leaves room for a second, unwanted event
        // to show up.
        Frames(45);
        ASSERT_EQ(listener->frames.size(), 1u);
        EXPECT_EQ(listener->frames[0] - firstFrame, 42);
    }
}

TEST_F(AssetGainShowTest, OverlappingBurstsPostOneEventEach) {
    controller->CreateAssetGainShow(AssetType::Coin, {540, 600, 0}, 2);
    Frames(5);
    controller->CreateAssetGainShow(AssetType::Coin, {540, 600, 0}, 2);
    // The first event comes 43 frames after the first call and the second 48, so both are in by
    // now; the 5 frames between the calls have to remain between the events.
    Frames(60);
    EXPECT_EQ(listener->types, (std::vector<AssetType>{AssetType::Coin, AssetType::Coin}));
    EXPECT_EQ(listener->frames[1] - listener->frames[0], 5);
}

} // namespace
