/*
 * Checks the small promotion icon that picks one game from a pool, loads its picture and opens the
 * store on a tap. The pool comes from the promotion answer if that arrives within the first twenty
 * frames, otherwise from the copy BadgePoolCacher keeps in the preferences; with neither, the
 * badge hides itself. The tests place answers straight into PromotionData, script the random
 * source to know the pick, and let a local promotion service deliver pictures and record requests.
 * Frames are stepped by hand because both the pick and the fallback depend on the frame count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/marketing/morvane/Badge.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/MorvaneTween.h"
#include "game/marketing/morvane/PromotionViewsLayout.h"
#include "game/marketing/morvane/SessionRequesters.h"
#include "support/promo/PromoArt.h"

namespace Morvane {
// Found by the matchers through the type's namespace.
bool operator==(const BadgeData& a, const BadgeData& b) {
    return a.gameId == b.gameId && a.iconUrl == b.iconUrl && a.storeUrl == b.storeUrl;
}
} // namespace Morvane

namespace {

using namespace Morvane;
using Morvane::Badge::BadgePoolCacher;
using Endpoint = testsupport::PromoService::Endpoint;
using engine::Preferences;

// Draws `pick` for every integer range, and records what it was asked.
class ScriptedRandom : public engine::IRandomSource {
public:
    // The vector is borrowed, not owned, so it has to outlive this source. The fixture holds it
    // and drops the source in TearDown.
    explicit ScriptedRandom(int pick, std::vector<std::pair<int, int>>* asked)
        : pick_(pick), asked_(asked) {}
    // Returns the pick without checking it against the range, so a test must choose an index that
    // exists in its pool.
    int Range(int min, int max) override {
        asked_->push_back({min, max});
        return pick_;
    }
    float Range(float min, float) override { return min; }
    float Value() override { return 0; }

private:
    int pick_;
    std::vector<std::pair<int, int>>* asked_;
};

class BadgeTest : public testsupport::MorvaneFixture {
public:
    engine::GameObject* canvas = nullptr;
    // Collects the draws of all badges made in a test, since each new source writes to this same
    // vector.
    std::vector<std::pair<int, int>> asked;

    void SetUp() override {
        MorvaneFixture::SetUp();
        // Stored up front because the click address contains the user's id, here "u1".
        Preferences::SetString(UUIDLoader::PREF_UUID, "u1");
        canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override { engine::Random::SetSource(nullptr); }

    // Builds entries whose addresses follow from the id: 202 gives the icon badge_202.png and a
    // store address ending in game202. A test can so tell from any one field which entry was used.
    std::vector<BadgeData> Pool(std::vector<int> ids) const {
        std::vector<BadgeData> pool;
        for (int id : ids)
            pool.push_back({id, promo.BaseUrl() + "/images/badge_" + std::to_string(id) + ".png",
                            "https://store.example.com/apps/game" + std::to_string(id)});
        return pool;
    }
    // Sets the promotion data directly, with no request involved. The order of the entries is
    // kept, as the picks are indexes into it.
    void Answer(const std::vector<BadgeData>& pool) {
        nlohmann::json badges = nlohmann::json::array();
        for (const BadgeData& b : pool)
            badges.push_back(
                {{"gameId", b.gameId}, {"iconUrl", b.iconUrl}, {"storeUrl", b.storeUrl}});
        PromotionData::setData({{"badgePool", badges}});
    }
    // A new badge, active from the next frame on.
    Badge::Badge* NewBadge(int pick = 0) {
        // The scripted source has to be in place before the badge draws from it. Each call
        // replaces the former source, so a later badge can get another pick.
        engine::Random::SetSource(std::make_unique<ScriptedRandom>(pick, &asked));
        return CreateBadge(canvas->transform(), {1, 1}, {-220, -230}, 120);
    }
    // The picture loads over several frames, so the driver is stepped until the renderer has a
    // texture.
    bool Shown(Badge::Badge* badge) {
        return StepUntil([&] { return badge->targetRenderer->texture != nullptr; });
    }
};

TEST_F(BadgeTest, ThePoolIsStoredInOrderAndTamperedLengthsReadOnlyWhatIsThere) {
    const std::vector<BadgeData> pool = Pool({201, 202, 203});
    BadgePoolCacher::save(pool);
    EXPECT_EQ(BadgePoolCacher::load(), pool);
    // Each field of an entry has its own key ending in the entry's index, which is what the
    // deletion below relies on.
    EXPECT_EQ(Preferences::GetString("morvaneBadgeIconUrl_2"), pool[2].iconUrl);

    // The stored length is only an upper limit. Reading stops at the first incomplete entry, so
    // length 5 over three entries gives 3, and a hole at entry 1 gives 1 although entry 2 is still
    // stored. A negative length gives an empty pool.
    struct Case {
        const char* name;
        int length;
        const char* removedKey; // an entry key deleted first, or null
        std::size_t read;
    } cases[] = {
        {"as stored", 3, nullptr, 3},
        {"longer than stored", 5, nullptr, 3},
        {"shorter", 2, nullptr, 2},
        {"negative", -2, nullptr, 0},
        {"a hole at entry 1", 3, "morvaneBadgeStoreUrl_1", 1},
    };
    for (const Case& c : cases) {
        // Saved again for each case, because the case before may have changed the length or
        // deleted a key.
        BadgePoolCacher::save(pool);
        Preferences::SetInt(BadgePoolCacher::KEY_LENGTH, c.length);
        if (c.removedKey)
            Preferences::DeleteKey(c.removedKey);
        std::vector<BadgeData> read = BadgePoolCacher::load();
        // Must hold before the loop, which uses the same index on the original pool.
        ASSERT_EQ(read.size(), c.read) << c.name;
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], pool[i]) << c.name << " entry " << i;
    }
}

TEST_F(BadgeTest, WithAPoolThePickComesOneFrameAfterActivationFromTheEngineSource) {
    const std::vector<BadgeData> pool = Pool({201, 202, 203});
    Answer(pool);
    for (int pick : {0, 2, 1}) {
        // Without this the draws of earlier badges would still be in the list, and the check for
        // exactly one draw would fail from the second pass on.
        asked.clear();
        Badge::Badge* badge = NewBadge(pick); // active at once; the routine waits one frame
        // Game id 0 stands for no pick yet.
        EXPECT_EQ(badge->pickedBadge.gameId, 0) << pick;
        driver.Step(1.0 / 60); // the first test of the pool succeeds
        EXPECT_EQ(badge->pickedBadge, pool[static_cast<std::size_t>(pick)]) << pick;
        // One draw is made, from 0 up to the pool's size of 3. The pick is thus the index itself:
        // pick 2 gives game 203.
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 3}})) << pick;
        ASSERT_TRUE(Shown(badge)) << pick;
        engine::Destroy(badge->gameObject());
    }
}

// The pool is tested once in each of the 20 frames after activation; each case gets a fresh
// world, since an answer's pool stays for the run.
struct LateAnswer {
    int answerFrame; // frames after activation; -1 never
    bool storedPool;
    int shownGame; // 0: the badge hides itself
};

class BadgeLateAnswerTest : public BadgeTest, public ::testing::WithParamInterface<LateAnswer> {};

TEST_P(BadgeLateAnswerTest, AnAnswerLaterThanTwentyFramesIsNotUsed) {
    const LateAnswer c = GetParam();
    // The stored pool holds game 201 and the answer game 203, so the id on the badge shows which
    // of the two was used.
    if (c.storedPool)
        BadgePoolCacher::save(Pool({201}));
    Badge::Badge* badge = NewBadge();
    // 22 frames reach past the last test of the pool in frame 20, which leaves room for an answer
    // in frame 21 and for the fallback to take effect.
    for (int frame = 1; frame <= 22; ++frame) {
        // The answer is set before the frame is stepped, so an answer in frame 20 is still found
        // by that frame's test, while one in frame 21 finds the testing over.
        if (frame == c.answerFrame)
            Answer(Pool({203}));
        driver.Step(1.0 / 60);
    }
    if (c.shownGame == 0) {
        EXPECT_FALSE(badge->gameObject()->activeSelf());
        EXPECT_EQ(badge->pickedBadge.gameId, 0);
    } else {
        EXPECT_EQ(badge->pickedBadge.gameId, c.shownGame);
        EXPECT_TRUE(Shown(badge));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, BadgeLateAnswerTest,
                         ::testing::Values(LateAnswer{10, true, 203}, LateAnswer{20, true, 203},
                                           LateAnswer{21, true, 201}, LateAnswer{-1, false, 0},
                                           LateAnswer{21, false, 0}),
                         [](const ::testing::TestParamInfo<LateAnswer>& info) {
                             // Test names may hold only letters, digits and underscores, so -1 is
                             // written as NoAnswer. {21, true, 201} becomes
                             // AnswerAt21WithStoredPool.
                             const LateAnswer& c = info.param;
                             return (c.answerFrame < 0
                                         ? std::string("NoAnswer")
                                         : "AnswerAt" + std::to_string(c.answerFrame)) +
                                    (c.storedPool ? "WithStoredPool" : "WithoutStoredPool");
                         });

TEST_F(BadgeTest, TheIconFadesInIsCachedAndATapOpensTheStoreWithABadgeClick) {
    const std::vector<BadgeData> pool = Pool({201, 202, 203});
    Answer(pool);
    // Pick 1 is the second entry, game 202, which the picture name, the store address and the
    // click request below all have to match.
    Badge::Badge* badge = NewBadge(1);
    ASSERT_TRUE(Shown(badge));
    testsupport::PromoPicture icon = testsupport::DrawPromoPicture("badge_202.png");
    EXPECT_EQ(badge->targetRenderer->texture->pixels(), icon.rgba);
    EXPECT_TRUE(badge->showTween->isRunning());
    EXPECT_FALSE(badge->isLocalCache);
    EXPECT_EQ(BadgePoolCacher::load(), pool) << "a shown icon stores the pool";
    EXPECT_TRUE(ImageTool().isCacheExist("badge_202.png"));

    badge->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(engine::Services::application().OpenedUrls().back(), pool[1].storeUrl);
    // The store opens within the tap, but the click report goes out as a request and needs frames
    // to arrive.
    ASSERT_TRUE(StepUntil([&] { return !promo.RequestsTo(Endpoint::Click).empty(); }));
    EXPECT_EQ(promo.RequestsTo(Endpoint::Click), std::vector<std::string>{Prefix() + "u1/c/b/202"});

    // Shown again: the cached icon, no request, and from then on the pool is not saved again.
    promo.ClearLog();
    badge->gameObject()->SetActive(false);
    EXPECT_EQ(badge->targetRenderer->color.a, 0) << "back to its starting colour";
    // The old texture would satisfy Shown at once, so it is removed to make the test wait for the
    // second load.
    badge->targetRenderer->texture.reset();
    badge->gameObject()->SetActive(true);
    ASSERT_TRUE(Shown(badge));
    EXPECT_TRUE(badge->isLocalCache);
    // The log was cleared before the badge was shown again, so an empty list means the picture
    // came from the cache.
    EXPECT_TRUE(promo.RequestsTo(Endpoint::Picture).empty());
}

} // namespace
