/*
 * Times the components that hide a particle effect once its burst is over, and checks the look a
 * pop effect gets from its block type and index. Effects come from an object pool, so one object
 * is set up again and again, and each setup must replace the values of the last one. The particle
 * systems are switched off in the timing tests and frames are stepped by hand, which leaves the
 * component's own wait as the thing measured.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "engine/ui/ObjectPool.h"
#include "game/puzzle/board/O_DisableParticle.h"
#include "game/puzzle/board/O_PopBlockParticle.h"

namespace {

using ParticleView = ViewTest;

class PopEffects : public ParticleView {
protected:
    PopEffects() {
        engine::GameObject* root = engine::GameObject::Create("Pool");
        pool = root->AddComponent<engine::ObjectPool>();
        pool->prefab = BoardPrefabs::PopBlockParticle();
    }
    // Init runs on each take, because a reused object still carries the settings of its previous
    // burst. The systems are looked up with the inactive children included, since the pieces may
    // have been hidden by an earlier setup.
    O_PopBlockParticle* Take(BlockType type, int index) {
        engine::GameObject* go = pool->Get({0, 0, 0});
        auto* effect = go->GetComponent<O_PopBlockParticle>();
        // The bursts' own simulation belongs to the engine; these tests time the
        // component alone.
        for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->SetEnabled(false);
        effect->Init(type, index);
        return effect;
    }
    // Gives the number of the first frame after which the object is inactive. The limit of 600
    // frames is 10 seconds; the -1 for an effect that stays visible is far from the frame counts
    // expected below, so it fails those checks.
    int HideFrames(O_PopBlockParticle* e) {
        for (int n = 1; n <= 600; ++n) {
            Frames(1);
            if (!e->gameObject()->activeSelf())
                return n;
        }
        return -1;
    }
    engine::ObjectPool* pool = nullptr;
};

// The expected numbers lie on two straight lines: lifetime 0.6 + 0.1 per index and emission 5 + 15
// per index. Index 12 gives 1.8 and 185, index 3 gives 0.9 and 50.
TEST_F(PopEffects, InitSetsColourPiecesLifetimeAndEmission) {
    O_PopBlockParticle* e = Take(BlockType::Blue, 12);
    EXPECT_FLOAT_EQ(e->particleLiveTime, 1.8f);
    EXPECT_FLOAT_EQ(e->mainParticle->main.startLifetime.multiplier, 1.8f);
    EXPECT_FLOAT_EQ(e->mainParticle->emission.rateOverTime.multiplier, 185.0f);
    EXPECT_TRUE(e->blockPieceParticle->gameObject()->activeSelf());
    const engine::Color blue =
        DefaultBoardEffects().PopParticleColor(PopColorSource::BlockColor, BlockType::Blue);
    EXPECT_EQ(e->mainParticle->main.startColor.color, blue);
    // The glow takes the colour and keeps its own alpha.
    const engine::Color glow = e->backParticle->main.startColor.color;
    // Alpha is set to 1 for the comparison, so only red, green and blue have to match; the glow's
    // own alpha is checked next.
    EXPECT_EQ((engine::Color{glow.r, glow.g, glow.b, 1}), blue);
    EXPECT_FLOAT_EQ(glow.a, 0.45f);
    EXPECT_EQ(e->blockPieceParticle->sharedMaterial(),
              DefaultBoardEffects().PopPieceMaterial(PopColorSource::BlockColor, BlockType::Blue));

    struct Case {
        BlockType type;
        bool pieces;
    };
    for (const Case c : {Case{BlockType::Count, false}, Case{BlockType::Bottom, false},
                         Case{BlockType::OneHit, true}}) {
        O_PopBlockParticle* f = Take(c.type, 3);
        EXPECT_EQ(f->blockPieceParticle->gameObject()->activeSelf(), c.pieces)
            << BlockTypeName(c.type);
        EXPECT_FLOAT_EQ(f->particleLiveTime, 0.9f);
        EXPECT_FLOAT_EQ(f->mainParticle->emission.rateOverTime.multiplier, 50.0f);
    }
}

TEST_F(PopEffects, HidesByTheBurstItWasSetUpFor) {
    O_PopBlockParticle* first = Take(BlockType::Red, 12);
    const float duration = first->durationTime;
    // 1.8 s lifetime plus the burst's duration, in 1/60 s frames.
    EXPECT_NEAR(HideFrames(first), (1.8f + duration) * 60, 1.0);
    // Reused for a first block: it hides by the short burst, not by the previous long one.
    O_PopBlockParticle* again = Take(BlockType::Red, 1);
    // The same pointer proves that the pool handed the hidden object back. Without that, the test
    // would time a fresh effect and say nothing about reuse.
    ASSERT_EQ(again, first);
    EXPECT_NEAR(HideFrames(again), (0.7f + duration) * 60, 1.0);
    // And a 12th block after a 1st one is not cut short.
    O_PopBlockParticle* third = Take(BlockType::Red, 12);
    ASSERT_EQ(third, first);
    EXPECT_NEAR(HideFrames(third), (1.8f + duration) * 60, 1.0);
}

TEST_F(ParticleView, DisableParticleHidesAfterDurationAndLifetime) {
    engine::GameObject* go = engine::Instantiate([] {
        engine::GameObject* root = engine::GameObject::Create("Spark");
        auto* ps = root->AddComponent<engine::ParticleSystem>();
        ps->main.duration = 0.5f;
        ps->main.startLifetime = engine::MinMaxCurve(0.25f);
        ps->SetEnabled(false); // time the component alone
        root->AddComponent<O_DisableParticle>()->mainParticle = ps;
        return root;
    });
    // durationTime is not set in the lambda: the component derives it from the system assigned
    // there, 0.5 + 0.25 = 0.75 s. At 60 frames a second that is 45 frames, so the object is still
    // active after 44.
    EXPECT_FLOAT_EQ(go->GetComponent<O_DisableParticle>()->durationTime, 0.75f);
    Frames(44);
    EXPECT_TRUE(go->activeSelf());
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true); // each activation runs its own wait
    Frames(45);
    EXPECT_FALSE(go->activeSelf());
}

} // namespace
