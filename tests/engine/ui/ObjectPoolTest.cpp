/*
 * Checks when an object pool hands out an old member and when it builds a new one. PoolScene gives
 * the pool a factory that counts its calls in built, and each object it makes carries an Effect
 * that records its position whenever it is enabled. A member is free once it is inactive itself,
 * whether through Return or its own SetActive(false), and Get prefers a free member to the
 * factory.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/ObjectPool.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// Notes where it stood each time it became active.
class Effect : public Component {
public:
    std::vector<Vector3> enabledAt;

protected:
    void OnEnable() override { enabledAt.push_back(transform()->position()); }
};

struct PoolScene {
    UiScene scene;
    ObjectPool* pool = nullptr;
    int built = 0;
    PoolScene() {
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        pool->prefab = [this] {
            ++built;
            GameObject* go = GameObject::Create("Effect");
            go->AddComponent<Effect>();
            return go;
        };
    }
};

} // namespace

TEST(ObjectPoolReuse, ADeactivatedMemberIsTakenAgainBeforeANewOneIsBuilt) {
    PoolScene s;
    GameObject* a = s.pool->Get();
    GameObject* b = s.pool->Get();
    EXPECT_NE(a, b);
    EXPECT_EQ(s.built, 2);
    a->SetActive(false); // hiding itself returns it
    EXPECT_EQ(s.pool->countInactive(), 1);
    EXPECT_EQ(s.pool->Get(), a);
    EXPECT_EQ(s.built, 2);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(s.pool->Return(b));
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(s.pool->Return(GameObject::Create("Stranger")));
    EXPECT_EQ(s.pool->countAll(), 2);
    EXPECT_EQ(s.pool->countActive(), 1);
}

TEST(ObjectPoolReuse, MembersArePlacedBeforeTheyWakeAndBuiltInactiveWhenPrewarmed) {
    PoolScene s;
    s.pool->Prewarm(2);
    EXPECT_EQ(s.pool->countInactive(), 2);
    // The factory adds the Effect itself, so an empty record means the pool kept the object from
    // waking while it was being built, not just afterwards.
    for (GameObject* m : s.pool->members())
        EXPECT_TRUE(m->GetComponent<Effect>()->enabledAt.empty()); // never woke while pooled
    GameObject* go = s.pool->Get({3, 4, 0});
    // A single entry at the requested position shows that the move came before the activation; the
    // other way round, the old position would be recorded.
    EXPECT_EQ(go->GetComponent<Effect>()->enabledAt, (std::vector<Vector3>{{3, 4, 0}}));
    go->SetActive(false);
    GameObject* again = s.pool->Get({-1, 2, 0});
    EXPECT_EQ(again, go);
    EXPECT_EQ(go->GetComponent<Effect>()->enabledAt.back(), Vector3(-1, 2, 0));
    EXPECT_EQ(s.built, 2);
}

TEST(ObjectPoolReuse, AMemberDestroyedElsewhereLeavesThePool) {
    PoolScene s;
    GameObject* a = s.pool->Get();
    a->SetActive(false);
    DestroyImmediate(a);
    EXPECT_EQ(s.pool->countAll(), 0);
    GameObject* fresh = s.pool->Get();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(s.built, 2);
}

TEST(ObjectPoolReuse, AMemberHiddenOnlyByItsParentIsNotFree) {
    PoolScene s;
    GameObject* holder = GameObject::Create("Holder");
    s.pool->parentForNew = holder->transform();
    GameObject* a = s.pool->Get();
    holder->SetActive(false);
    // The first object is still active by its own flag, so it counts as in use although its parent
    // hides it.
    GameObject* b = s.pool->Get();
    EXPECT_NE(a, b);
}
