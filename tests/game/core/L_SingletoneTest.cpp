#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"
#include "game/core/GlobalFunc.h"
#include "game/core/L_Singletone.h"

namespace {

// A singleton with a creation step of its own, counted per registered instance.
class Manager : public L_Singletone<Manager> {
public:
    static inline int ownAwakes = 0;

protected:
    void Awake() override {
        if (!AwakeSingleton())
            return;
        ++ownAwakes;
    }
};

class Other : public engine::Component {};

class L_SingletoneTest : public ::testing::Test {
protected:
    void SetUp() override { Manager::ownAwakes = 0; }
    engine::Driver driver;
};

TEST_F(L_SingletoneTest, ALaterCopyRemovesOnlyItsOwnComponent) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    auto* first = engine::GameObject::Create("First")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);

    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<Other>();
    second->AddComponent<Manager>();
    second->AddComponent<Other>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(second->GetComponent<Manager>(), nullptr);
    EXPECT_EQ(second->GetComponents<Other>().size(), 2u);
    EXPECT_TRUE(second->activeSelf());
    // The removed copy stopped before its own creation step.
    EXPECT_EQ(Manager::ownAwakes, 1);

    // A copy on the registered instance's own object goes too.
    first->gameObject()->AddComponent<Manager>();
    EXPECT_EQ(first->gameObject()->GetComponents<Manager>().size(), 1u);
    driver.Step(1.0 / 60);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(L_SingletoneTest, TheNextInstanceRegistersOnceTheFirstIsGone) {
    engine::SceneManager::RegisterScene("A", [](engine::Scene) {
        engine::GameObject::Create("Controller")->AddComponent<Manager>();
    });
    engine::SceneManager::RegisterScene("B", [](engine::Scene) {
        engine::GameObject::Create("Controller")->AddComponent<Manager>();
    });
    engine::SceneManager::LoadScene("A");
    driver.Step(1.0 / 60);
    Manager* inA = Manager::Instance();
    ASSERT_NE(inA, nullptr);
    EXPECT_EQ(inA->gameObject()->scene().name(), "A");

    engine::SceneManager::LoadScene("B");
    driver.Step(1.0 / 60);
    Manager* inB = Manager::Instance();
    ASSERT_NE(inB, nullptr);
    EXPECT_EQ(inB->gameObject()->scene().name(), "B");
    EXPECT_EQ(Manager::ownAwakes, 2);

    // A destroyed instance reads as absent even without a new one.
    engine::DestroyImmediate(inB->gameObject());
    EXPECT_EQ(Manager::Instance(), nullptr);
}

// The registration and the run's state belong to the Driver: a second engine in one process
// (a second test world) neither sees nor replaces the first one's.
TEST_F(L_SingletoneTest, EachDriverKeepsItsOwnInstanceAndState) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Manager>();
    GlobalFunc::SetAssetAmountSource([](AssetType) { return std::optional<int>(7); });
    auto held = [] {
        std::optional<bool> enough;
        GlobalFunc::UpdateFollowNowAsset(AssetType::Coin, 5, [&](bool ok) { enough = ok; });
        return enough;
    };
    ASSERT_EQ(held(), std::optional<bool>(true));
    {
        engine::Driver second;
        EXPECT_EQ(Manager::Instance(), nullptr);
        EXPECT_EQ(held(), std::nullopt);
        auto* own = engine::GameObject::Create("Second")->AddComponent<Manager>();
        EXPECT_EQ(Manager::Instance(), own);
        EXPECT_EQ(Manager::ownAwakes, 2); // not removed as a copy of the first Driver's

        driver.MakeCurrent();
        EXPECT_EQ(Manager::Instance(), first);
        second.MakeCurrent();
        EXPECT_EQ(Manager::Instance(), own);
    }
    // The second Driver is gone: the first one is current again, with its own.
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(held(), std::optional<bool>(true));
    GlobalFunc::SetAssetAmountSource(nullptr);
}

} // namespace
