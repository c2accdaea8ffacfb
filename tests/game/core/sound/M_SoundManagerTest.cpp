#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/services/Preferences.h"
#include "engine/services/Services.h"
#include "game/core/sound/M_SoundManager.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A silent clip of `seconds` at a low rate (only its length matters).
engine::AudioClipPtr Clip(const std::string& name, float seconds) {
    constexpr int rate = 100;
    return std::make_shared<engine::AudioClip>(
        name, rate, std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f));
}

struct SoundEnv {
    testsupport::TempDir dir;
    engine::Driver driver;
    SoundEnv() { engine::Services::UsePersistentDataFolder(dir.path()); }

    // Effects: BlockPop 1 s, ButtonClick 2 s, Clear 4 s, GachaReady 1 s (played looping);
    // ScoreUp has no clip. Music: Lobby and InGame, 10 s each.
    M_SoundManager* Make(std::function<void(M_SoundManager&)> setup = {}) {
        engine::GameObject* go = engine::Instantiate([&] {
            auto* root = engine::GameObject::Create("Sound");
            auto* m = root->AddComponent<M_SoundManager>();
            m->sfxResources = {{SFX::BlockPop, Clip("A", 1)},
                               {SFX::ButtonClick, Clip("B", 2)},
                               {SFX::Clear, Clip("C", 4)},
                               {SFX::GachaReady, Clip("L", 1)},
                               // Only the first resource of a type is used.
                               {SFX::BlockPop, Clip("A-second", 1)}};
            m->bgmResources = {{BGM::Lobby, Clip("M1", 10)}, {BGM::InGame, Clip("M2", 10)}};
            m->ChangingSpeed = 1.0f;
            if (setup)
                setup(*m);
            return root;
        });
        return go->GetComponent<M_SoundManager>();
    }
    void Wait(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        driver.Run(frames, kFrame);
    }
};

std::string ClipOf(const M_SoundManager& m, int player) {
    const auto& clip = m.sfxSources().at(player)->clip();
    return clip ? clip->name() : "";
}

// With every player busy the next effect cuts off the one-shot furthest through its clip.
TEST(M_SoundManagerTest, PicksThePlayerForANewEffect) {
    struct Play {
        double after; // seconds waited before this effect starts
        SFX sfx;
        bool loop;
    };
    struct Case {
        const char* name;
        std::vector<Play> plays;
        double waitAfter;
        int chosen;
    };
    const Case cases[] = {
        {"all just started",
         {{0, SFX::BlockPop, false}, {0, SFX::ButtonClick, false}, {0, SFX::Clear, false}},
         0,
         0},
        // 0.5 s in: A is half done, B a quarter, C an eighth.
        {"shortest clip furthest",
         {{0, SFX::Clear, false}, {0, SFX::ButtonClick, false}, {0, SFX::BlockPop, false}},
         0.5,
         2},
        // C 0.75/4, B 0.75/2, A 0.25/1.
        {"started later",
         {{0, SFX::Clear, false}, {0, SFX::ButtonClick, false}, {0.5, SFX::BlockPop, false}},
         0.25,
         1},
        {"tie goes to the earlier",
         {{0, SFX::Clear, false}, {0, SFX::ButtonClick, false}, {0, SFX::ButtonClick, false}},
         1,
         1},
        // The loop is furthest through but is spared.
        {"loop spared",
         {{0, SFX::GachaReady, true}, {0, SFX::Clear, false}, {0, SFX::ButtonClick, false}},
         0.9,
         2},
        {"only loops",
         {{0, SFX::GachaReady, true}, {0, SFX::GachaReady, true}, {0, SFX::GachaReady, true}},
         0.5,
         0},
        // A has ended: its player is free again.
        {"idle player first",
         {{0, SFX::Clear, false}, {0, SFX::BlockPop, false}, {0, SFX::Clear, false}},
         1.5,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEnv env;
        M_SoundManager* m = env.Make();
        for (const Play& p : c.plays) {
            env.Wait(p.after);
            m->PlaySFX(p.sfx, 1.0f, p.loop);
        }
        env.Wait(c.waitAfter);
        EXPECT_EQ(m->ChooseSFXSource(), c.chosen);

        std::vector<std::string> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(ClipOf(*m, i));
        m->PlaySFX(SFX::ButtonClick, 1.3f, false);
        for (int i = 0; i < 3; ++i) {
            if (i == c.chosen) {
                EXPECT_EQ(ClipOf(*m, i), "B");
                EXPECT_FLOAT_EQ(m->sfxSources()[i]->pitch(), 1.3f);
                EXPECT_LT(m->sfxSources()[i]->time(), 0.01f); // from its beginning
            } else {
                EXPECT_EQ(ClipOf(*m, i), before[i]);
            }
        }
    }
}

TEST(M_SoundManagerTest, EffectsWithoutAClipAreIgnored) {
    SoundEnv env;
    M_SoundManager* m = env.Make();
    m->PlaySFX(SFX::BlockPop);
    m->PlaySFX(SFX::ButtonClick);
    m->PlaySFX(SFX::Clear);
    env.Wait(0.2);
    m->PlaySFX(SFX::ScoreUp);
    m->StopSFX(SFX::ScoreUp);
    EXPECT_FALSE(m->IsPlayingSFX(SFX::ScoreUp));
    const char* expected[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ClipOf(*m, i), expected[i]);
        EXPECT_TRUE(m->sfxSources()[i]->isPlaying());
        EXPECT_GT(m->sfxSources()[i]->time(), 0.15f); // not restarted
    }
}

TEST(M_SoundManagerTest, StopAndTestByClip) {
    SoundEnv env;
    M_SoundManager* m = env.Make();
    EXPECT_FALSE(m->IsPlayingSFX(SFX::GachaReady)); // players without a clip are passed over
    m->PlaySFX(SFX::GachaReady, 1.0f, true);
    m->PlaySFX(SFX::BlockPop);
    m->PlaySFX(SFX::GachaReady, 1.0f, true);
    env.Wait(2.5); // the loops go on, the one-shot has ended
    EXPECT_TRUE(m->IsPlayingSFX(SFX::GachaReady));
    EXPECT_FALSE(m->IsPlayingSFX(SFX::BlockPop));

    m->PlaySFX(SFX::Clear); // takes the ended player
    m->StopSFX(SFX::GachaReady);
    EXPECT_FALSE(m->IsPlayingSFX(SFX::GachaReady));
    EXPECT_FALSE(m->sfxSources()[0]->isPlaying());
    EXPECT_FALSE(m->sfxSources()[2]->isPlaying());
    EXPECT_TRUE(m->IsPlayingSFX(SFX::Clear));
    EXPECT_TRUE(m->sfxSources()[1]->isPlaying());
}

// The volumes live in the plain preferences: music 0.7 and effects 1 until set.
TEST(M_SoundManagerTest, VolumesComeFromPlainPreferences) {
    struct Case {
        const char* name;
        std::function<void()> store;
        float bgm, sfx;
        bool onBgm, onSfx;
    };
    const Case cases[] = {
        {"nothing stored", [] {}, 0.7f, 1.0f, true, true},
        {"music off", [] { engine::Preferences::SetFloat("volumeBGM", 0.0f); }, 0.0f, 1.0f, false,
         true},
        {"effects low", [] { engine::Preferences::SetFloat("volumeSFX", 0.25f); }, 0.7f, 0.25f,
         true, true},
        {"effects off", [] { engine::Preferences::SetFloat("volumeSFX", 0.0f); }, 0.7f, 0.0f, true,
         false},
        {"protected store is not read",
         [] { engine::ProtectedPreferences::SetFloat("volumeBGM", 0.0f); }, 0.7f, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEnv env;
        c.store();
        M_SoundManager* m = env.Make([](M_SoundManager& sm) { sm.audioSourceCount = 2; });
        EXPECT_FLOAT_EQ(m->bgmSource()->volume(), c.bgm);
        EXPECT_TRUE(m->bgmSource()->loop());
        ASSERT_EQ(m->sfxSources().size(), 2u);
        for (const auto& s : m->sfxSources())
            EXPECT_FLOAT_EQ(s->volume(), c.sfx);
        EXPECT_EQ(m->IsOnBGM(), c.onBgm);
        EXPECT_EQ(m->IsOnSFX(), c.onSfx);
    }

    SoundEnv env;
    M_SoundManager* m = env.Make();
    m->ChangeBGMVolume(0.0f);
    m->ChangeSFXVolume(0.5f);
    EXPECT_FALSE(m->IsOnBGM());
    EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("volumeBGM", -1), 0.0f);
    EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("volumeSFX", -1), 0.5f);
    EXPECT_FLOAT_EQ(m->bgmSource()->volume(), 0.0f);
    for (const auto& s : m->sfxSources())
        EXPECT_FLOAT_EQ(s->volume(), 0.5f);
}

TEST(M_SoundManagerTest, SmoothChangeFadesOutThenStartsTheNewTrack) {
    SoundEnv env;
    M_SoundManager* m = env.Make();
    m->ChangeBGM(BGM::Lobby, false);
    EXPECT_EQ(m->bgmSource()->clip()->name(), "M1");
    EXPECT_TRUE(m->bgmSource()->isPlaying());

    env.Wait(2);
    m->ChangeBGM(BGM::InGame, true);
    env.Wait(0.5);
    EXPECT_NEAR(m->bgmSource()->volume(), 0.35f, 1e-4);
    EXPECT_EQ(m->bgmSource()->clip()->name(), "M1");
    env.Wait(0.5); // t reaches 1: silent, not switched yet
    EXPECT_NEAR(m->bgmSource()->volume(), 0.0f, 1e-4);
    EXPECT_TRUE(m->isChangingBGM());
    env.driver.Step(kFrame);
    EXPECT_FALSE(m->isChangingBGM());
    EXPECT_EQ(m->bgmSource()->clip()->name(), "M2");
    EXPECT_FLOAT_EQ(m->bgmSource()->volume(), 0.7f); // no fade-in
    EXPECT_LT(m->bgmSource()->time(), 0.01f);

    // A smooth change to the track that plays fades it out and restarts it.
    env.Wait(3);
    m->ChangeBGM(BGM::InGame, true);
    env.Wait(1.1);
    EXPECT_EQ(m->bgmSource()->clip()->name(), "M2");
    EXPECT_LT(m->bgmSource()->time(), 0.2f);
}

TEST(M_SoundManagerTest, ChangesDuringAFade) {
    struct Case {
        const char* name;
        std::function<void(M_SoundManager&)> midway;
        const char* track;   // playing 1.5 s after the first change
        float playedAtLeast; // seconds of that track played by then
    };
    const Case cases[] = {
        // A second smooth change restarts the fade from the full volume.
        {"second smooth change", [](M_SoundManager& m) { m.ChangeBGM(BGM::Lobby, true); }, "M1",
         -1.0f},
        // Stopping the music does not cancel the fade: the new track still starts.
        {"stop", [](M_SoundManager& m) { m.StopBGM(); }, "M2", 0.3f},
        // A change at once ends the fade, so it is not restarted when the fade would end.
        {"change at once", [](M_SoundManager& m) { m.ChangeBGM(BGM::InGame, false); }, "M2", 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEnv env;
        M_SoundManager* m = env.Make();
        m->ChangeBGM(BGM::Lobby, false);
        m->ChangeBGM(BGM::InGame, true);
        env.Wait(0.5);
        c.midway(*m);
        env.driver.Step(kFrame);
        if (std::string(c.name) == "second smooth change") {
            EXPECT_NEAR(m->bgmSource()->volume(), 0.7f * (1 - 1.0f / 60), 1e-3);
            env.Wait(0.95);
            EXPECT_TRUE(m->isChangingBGM()); // would have ended by now without the restart
        } else {
            env.Wait(0.95);
        }
        EXPECT_EQ(m->bgmSource()->clip()->name(), c.track);
        EXPECT_GE(m->bgmSource()->time(), c.playedAtLeast);
        env.Wait(0.5);
        EXPECT_FALSE(m->isChangingBGM());
        EXPECT_EQ(m->bgmSource()->clip()->name(), std::string(c.track));
        EXPECT_TRUE(m->bgmSource()->isPlaying());
        EXPECT_FLOAT_EQ(m->bgmSource()->volume(), 0.7f);
    }
}

// The game's own sounds: every effect and track has a clip of its name in the audio library.
TEST(M_SoundManagerTest, LibraryClipsCoverEveryEffectAndTrack) {
    SoundEnv env;
    engine::GameObject* go = engine::GameObject::Create("Sound");
    M_SoundManager* m = go->AddComponent<M_SoundManager>(); // wakes with no resources
    m->PlaySFX(SFX::Purchase);
    EXPECT_FALSE(m->IsPlayingSFX(SFX::Purchase));

    m->AddLibraryClips();
    EXPECT_EQ(m->sfxResources.size(), static_cast<std::size_t>(kSFXCount));
    EXPECT_EQ(m->bgmResources.size(), static_cast<std::size_t>(kBGMCount));
    for (const SFXResource& r : m->sfxResources)
        EXPECT_EQ(r.audio->name(), *SFXName(r.sfxType));
    for (const BGMResource& r : m->bgmResources)
        EXPECT_EQ(r.audio->name(), *BGMName(r.bgmType));
    m->PlaySFX(SFX::Purchase);
    EXPECT_TRUE(m->IsPlayingSFX(SFX::Purchase));
    m->ChangeBGM(BGM::InGame, false);
    EXPECT_EQ(m->bgmSource()->clip()->name(), "InGame");

    // One manager for the run: a later copy removes itself.
    go->AddComponent<M_SoundManager>();
    EXPECT_EQ(go->GetComponents<M_SoundManager>().size(), 1u);
    EXPECT_EQ(M_SoundManager::Instance(), m);
}

} // namespace
