/*
 * Checks the synthesised sounds by their samples: loudness, length, repeatability, exact bits and
 * a smooth loop point. ClipSynth makes a clip from a name, and the clip knows its frame count at
 * once but computes its samples when samples() is first called. GameClips offers the same clips to
 * the engine, so the last test compares the two by name, order and length.
 */
#include "game/art/ClipSynth.h"
#include "game/art/GameArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using art::ClipSynth;
using engine::AudioClipPtr;

TEST(ClipSynth, EverySoundIsAudibleBoundedAndRepeatable) {
    std::vector<std::string> all = ClipSynth::EffectNames();
    // The exact count makes a sound that was added or dropped show up here.
    ASSERT_EQ(all.size(), 19u);
    for (const auto& m : ClipSynth::MusicNames()) {
        all.push_back(m);
    }
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = ClipSynth::Make(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        const bool music = name == "Lobby" || name == "InGame";
        if (music) {
            EXPECT_GT(clip->length(), 10.0f);
            EXPECT_LT(clip->length(), 30.0f);
        } else {
            EXPECT_GT(clip->length(), 0.04f);
            EXPECT_LT(clip->length(), 2.0f);
        }
        // Collects the sum of squares for the root mean square, which measures loudness over the
        // whole clip, and the peak, which must stay within full scale to avoid clipping.
        double sum = 0;
        float peak = 0;
        for (float s : clip->samples()) {
            // Fatal, since a NaN would slip through the peak: std::max keeps the old value when
            // the comparison is false.
            ASSERT_TRUE(std::isfinite(s));
            sum += s * s;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(std::sqrt(sum / clip->frames()), 0.01) << "too quiet";
        // Builds a second clip from the same name; any random part of a sound therefore has to
        // start from a fixed state.
        EXPECT_EQ(ClipSynth::Make(name)->samples(), clip->samples());
    }
    EXPECT_EQ(ClipSynth::Make("Lobby2"), nullptr);
}

// Fingerprints of every clip's samples as they were synthesised at start-up, before clips
// were made on first use: the sounds must stay the same bit for bit.
std::uint64_t SampleBits(const std::vector<float>& samples) {
    // Mixes in one byte at a time by xor and then multiply, so order matters as well as content.
    // The product overflows on purpose: unsigned arithmetic wraps modulo 2 to the 64th.
    std::uint64_t h = 1469598103934665603ull;
    for (float f : samples) {
        // Hashes the bit pattern and not the value, so even 0.0 and -0.0 count as different.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            // Shifting takes the low byte first whatever the machine's byte order: 1.0f is
            // 0x3f800000 and goes in as 00, 00, 80, 3f.
            h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 1099511628211ull;
        }
    }
    return h;
}

TEST(ClipSynth, ClipsMadeOnFirstUseSoundAsTheyDidWhenMadeAtStart) {
    struct Golden {
        const char* name;
        std::size_t frames;
        std::uint64_t bits;
    };
    const Golden golden[] = {
        {"BlockPop", 6174, 0xbf07b70a89418e20ull},
        {"ButtonClick", 3087, 0x3baa49709cf5faf4ull},
        {"Clear", 44100, 0x2f24e643e251fa6bull},
        {"GoodPop", 14112, 0x17275208e34e1b5cull},
        {"ScoreUp", 7056, 0x85597423f9e6db0bull},
        {"Purchase", 26460, 0x2c6d0ac183893da1ull},
        {"GetCoin", 16758, 0xd9bb95ec5675d3b8ull},
        {"Reward", 39690, 0x1ffe952d91466a20ull},
        {"GameStartButtonClick", 26460, 0xec08d1a786b97539ull},
        {"StartButtonDisappear", 14112, 0x554e33b0eaba148dull},
        {"ItemMove", 3969, 0x6ce8291e31f5341bull},
        {"ItemRemove", 9702, 0xc5a7f9d2574092cdull},
        {"ItemRotate", 7056, 0x7116ebe040cf655bull},
        {"ItemSet", 8820, 0x6b9f3ec9321d4033ull},
        {"Failed", 52920, 0x44ac92ad02c8ae49ull},
        {"Perfect", 48510, 0x8dc0bea55d7ddf60ull},
        {"Firework", 48510, 0xedc1cf75cc580d08ull},
        {"GachaReady", 52920, 0x422b571213ed614aull},
        {"LoginIntro", 79380, 0x305227b05bea796bull},
        {"Lobby", 882000, 0xaba607747234c3f1ull},
        {"InGame", 661500, 0xe3faada7bcef86e0ull},
    };
    // 19 effects and 2 tunes make 21 rows, so a new sound cannot be added without its fingerprint.
    ASSERT_EQ(std::size(golden), ClipSynth::EffectNames().size() + ClipSynth::MusicNames().size());
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.name);
        AudioClipPtr clip = ClipSynth::Make(g.name);
        ASSERT_NE(clip, nullptr);
        // Length first: known without making a sample.
        EXPECT_EQ(clip->frames(), g.frames);
        // Has to come before the fingerprint, because calling samples() is what makes the clip.
        EXPECT_FALSE(clip->isMade());
        EXPECT_EQ(SampleBits(clip->samples()), g.bits);
        EXPECT_TRUE(clip->isMade());
    }
}

TEST(ClipSynth, LoopingSoundsJoinWithoutAClick) {
    for (const char* name : {"Lobby", "InGame", "GachaReady"}) {
        AudioClipPtr clip = ClipSynth::Make(name);
        // The reference points into the clip, so clip must stay alive while s is used.
        const auto& s = clip->samples();
        // The step across the loop point is no larger than ordinary steps inside the sound.
        float maxStep = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
        }
        // When the sound repeats, the first sample follows the last, so this difference is the
        // jump that would be heard as a click.
        EXPECT_LE(std::fabs(s.front() - s.back()), maxStep) << name;
    }
}

// The engine's audio gets the same clips, effects first, then the tunes.
TEST(GameClips, NameAndMakeEveryClipOfTheSynthesizer) {
    auto clips = art::GameClips();
    std::vector<std::string> want = ClipSynth::EffectNames();
    for (const auto& m : ClipSynth::MusicNames())
        want.push_back(m);
    // Comparing the vectors checks the order as well as the names.
    EXPECT_EQ(clips->Names(), want);
    for (const std::string& name : want) {
        AudioClipPtr clip = clips->Make(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->frames(), ClipSynth::Make(name)->frames()) << name;
    }
    EXPECT_EQ(clips->Make("Lobby2"), nullptr);
}

} // namespace
