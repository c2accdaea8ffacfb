/*
 * Checks the SDL mixer output first as plain arithmetic, resampling and pitch keys, and then as
 * the output of engine::Audio, once on SDL's dummy driver and once with a driver name SDL cannot
 * open. SDL's driver hint is process-wide, so each device case sets it before it builds a mixer.
 * The mixer is destroyed before the Audio that uses it, so both cases release their sources and
 * call SetOutput(nullptr) first.
 */
#include "engine/sdl/MixerOutput.h"
#include "engine/audio/Audio.h"
#include "game/art/GameArt.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::sdl::MixerOutput;

TEST(MixerResample, StepsInterpolateAndKeepStereoPairs) {
    // Step 0.5 reads positions 0, 0.5 up to 4, which makes 9 frames from 5 samples. Step 2.0 reads
    // only positions 0, 2 and 4, all zero here.
    const std::vector<float> mono = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    const struct {
        double step;
        std::vector<int16_t> left; // every left sample; right must equal it
    } cases[] = {
        {1.0, {0, 32767, 0, -32767, 0}},
        {0.5, {0, 16384, 32767, 16384, 0, -16384, -32767, -16384, 0}}, // an octave down
        {2.0, {0, 0, 0}},                                              // an octave up
    };
    for (const auto& c : cases) {
        const std::vector<int16_t> out = MixerOutput::Resample(mono, c.step);
        // Fatal on purpose, because the loop below indexes out by the expected length.
        ASSERT_EQ(out.size(), c.left.size() * 2) << c.step;
        for (size_t i = 0; i < c.left.size(); ++i) {
            // Half of full scale is 16383.5, so a tolerance of 1 accepts rounding either way.
            EXPECT_NEAR(out[i * 2], c.left[i], 1) << "step " << c.step << " frame " << i;
            EXPECT_EQ(out[i * 2], out[i * 2 + 1]);
        }
    }
    EXPECT_TRUE(MixerOutput::Resample({}, 1.0).empty());
    // A step of zero would never move past the first sample, so it has to give an empty result.
    EXPECT_TRUE(MixerOutput::Resample(mono, 0.0).empty());
}

TEST(MixerResample, PitchKeysGroupNearbyPitches) {
    // The key is the pitch in hundredths, rounded, with a floor of 1: 0.001 would round to 0 but
    // gives 1.
    const struct {
        float pitch;
        int key;
    } cases[] = {{1.0f, 100}, {1.004f, 100}, {1.006f, 101}, {0.5f, 50}, {0.001f, 1}, {2.4f, 240}};
    for (const auto& c : cases) {
        EXPECT_EQ(MixerOutput::PitchKey(c.pitch), c.key) << c.pitch;
    }
}

// Runs with SDL's dummy audio driver, so no sound card is needed.
class MixerOnDummyDevice : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_F(MixerOnDummyDevice, ConvertsEachClipAndPitchOnce) {
    engine::Audio audio;
    audio.SetClipSource(art::GameClips());
    {
        MixerOutput mixer;
        ASSERT_TRUE(mixer.isOpen()) << mixer.error();
        audio.SetOutput(&mixer);
        auto a = audio.CreateSource();
        auto b = audio.CreateSource();
        a->SetClip(audio.Clip("BlockPop"));
        b->SetClip(audio.Clip("BlockPop"));
        a->Play();
        b->Play(); // same clip, same pitch: the cached conversion
        EXPECT_EQ(mixer.cachedChunks(), 1u);
        b->SetPitch(1.003f); // rounds to the same step
        b->Play();
        EXPECT_EQ(mixer.cachedChunks(), 1u);
        // Pitches 1.1 to 1.5 have keys 110 to 150, five new conversions on top of the one for key
        // 100.
        for (int i = 1; i <= 5; ++i) {
            a->SetPitch(1.0f + 0.1f * i);
            a->Play();
        }
        EXPECT_EQ(mixer.cachedChunks(), 6u);
        // The six entries so far all belong to BlockPop, so another clip needs its own, and
        // looping adds no further one.
        a->SetClip(audio.Clip("Lobby"));
        a->SetLoop(true);
        a->Play();
        EXPECT_EQ(mixer.cachedChunks(), 7u);
        a.reset();
        b.reset();
        audio.SetOutput(nullptr);
    }
}

TEST(MixerWithoutDevice, StaysSilentAndHarmless) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    engine::Audio audio;
    audio.SetClipSource(art::GameClips());
    MixerOutput mixer;
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_FALSE(mixer.error().empty());
    audio.SetOutput(&mixer);
    auto p = audio.CreateSource();
    p->SetClip(audio.Clip("Reward"));
    p->Play();
    p->SetVolume(0.5f);
    EXPECT_TRUE(p->isPlaying()); // the model still runs
    p->Stop();
    p.reset();
    audio.SetOutput(nullptr);
    EXPECT_EQ(mixer.cachedChunks(), 0u);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
