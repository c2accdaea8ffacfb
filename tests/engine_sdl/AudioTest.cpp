#include "engine/audio/Audio.h"
#include "engine/Driver.h"
#include "engine/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioClipPtr;

AudioClipPtr Tone(const std::string& name, float seconds, int rate = 1000) {
    return std::make_shared<AudioClip>(
        name, rate, std::vector<float>(static_cast<size_t>(seconds * rate), 0.1f));
}

// An audio service on a clock the test moves by hand.
struct ManualClock {
    double now = 0;
    void Install(Audio& a) {
        a.SetClock([this] { return now; });
    }
};

struct Call {
    std::string what;
    int voice;
    std::string clip;
    float pitch = 0, volume = 0;
    bool loop = false;
};

class RecordingOutput : public engine::AudioOutput {
public:
    std::vector<Call> calls;
    void Start(int voice, const AudioClipPtr& clip, float pitch, bool loop, float volume) override {
        calls.push_back({"start", voice, clip->name(), pitch, volume, loop});
    }
    void Stop(int voice) override { calls.push_back({"stop", voice, "", 0, 0, false}); }
    void SetVolume(int voice, float volume) override {
        calls.push_back({"volume", voice, "", 0, volume, false});
    }
    void Release(int voice) override { calls.push_back({"release", voice, "", 0, 0, false}); }
};

TEST(AudioSource, PositionFollowsClockAtPitchAndEnds) {
    Audio audio;
    ManualClock clock;
    clock.Install(audio);
    auto p = audio.CreateSource();
    p->SetClip(Tone("one", 1.0f));
    p->SetPitch(2.0f);
    p->Play();
    clock.now = 0.25;
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.5f, 1e-4);
    EXPECT_NEAR(p->time() / p->length(), 0.5f, 1e-4);
    clock.now = 0.5; // two seconds of clip per second: the end
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->time(), 0.0f);
}

TEST(AudioSource, LoopWrapsAndStopEnds) {
    Audio audio;
    ManualClock clock;
    clock.Install(audio);
    auto p = audio.CreateSource();
    p->SetClip(Tone("loop", 1.0f));
    p->SetLoop(true);
    p->Play();
    clock.now = 2.3;
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.3f, 1e-4);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->time(), 0.0f);
}

TEST(AudioSource, SettingsAreTakenAtPlayAndReplayRestarts) {
    Audio audio;
    ManualClock clock;
    clock.Install(audio);
    auto p = audio.CreateSource();
    p->Play(); // no clip: nothing happens
    EXPECT_FALSE(p->isPlaying());

    p->SetClip(Tone("a", 1.0f));
    p->Play();
    clock.now = 0.4;
    p->SetPitch(3.0f); // not until the next Play
    p->SetLoop(true);
    EXPECT_NEAR(p->time(), 0.4f, 1e-4);
    clock.now = 1.2;
    EXPECT_FALSE(p->isPlaying()) << "loop changed mid-sound must not extend it";

    p->Play(); // restarts from the beginning with pitch 3, looping
    clock.now = 1.3;
    EXPECT_NEAR(p->time(), 0.3f, 1e-4);
    EXPECT_TRUE(p->isPlaying());

    p->SetClip(Tone("b", 1.0f)); // another clip stops it
    EXPECT_FALSE(p->isPlaying());
}

TEST(AudioSource, ValuesAreClamped) {
    Audio audio;
    auto p = audio.CreateSource();
    const struct {
        float in, volume, pitch;
    } cases[] = {{-1, 0, 0.05f}, {0.5f, 0.5f, 0.5f}, {7, 1, 4}, {NAN, 0, 1}};
    for (const auto& c : cases) {
        p->SetVolume(c.in);
        p->SetPitch(c.in);
        EXPECT_EQ(p->volume(), c.volume) << c.in;
        EXPECT_EQ(p->pitch(), c.pitch) << c.in;
    }
}

TEST(AudioSource, TellsTheOutputItsOwnVoice) {
    Audio audio;
    RecordingOutput out;
    audio.SetOutput(&out);
    int voiceA, voiceB;
    {
        auto a = audio.CreateSource();
        auto b = audio.CreateSource();
        voiceA = a->voice();
        voiceB = b->voice();
        ASSERT_NE(voiceA, voiceB);
        b->SetClip(Tone("pop", 0.2f));
        b->SetPitch(1.5f);
        b->SetVolume(0.25f);
        b->Play();
        b->SetVolume(0.75f);
        b->Stop();
        a->Stop(); // never started: the output hears nothing
    }
    audio.SetOutput(nullptr);
    ASSERT_EQ(out.calls.size(), 5u);
    EXPECT_EQ(out.calls[0].what, "start");
    EXPECT_EQ(out.calls[0].voice, voiceB);
    EXPECT_EQ(out.calls[0].clip, "pop");
    EXPECT_FLOAT_EQ(out.calls[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(out.calls[0].volume, 0.25f);
    EXPECT_EQ(out.calls[1].what, "volume");
    EXPECT_FLOAT_EQ(out.calls[1].volume, 0.75f);
    EXPECT_EQ(out.calls[2].what, "stop");
    // Both players released when they went away, the later one first.
    EXPECT_EQ(out.calls[3].what, "release");
    EXPECT_EQ(out.calls[3].voice, voiceB);
    EXPECT_EQ(out.calls[4].voice, voiceA);
}

TEST(Audio, FollowsTheDriversRealTime) {
    engine::Driver driver;
    Audio& audio = Audio::Get();
    EXPECT_EQ(&audio, &driver.service<Audio>());
    auto p = audio.CreateSource();
    p->SetClip(audio.Clip("ButtonClick"));
    ASSERT_NE(p->clip(), nullptr);
    p->Play();
    driver.Step(0.02, 0.03); // sound runs on real time, not game time
    EXPECT_NEAR(p->time(), 0.03f, 1e-4);
    driver.Run(10, 0.02);
    EXPECT_FALSE(p->isPlaying());
}

TEST(Audio, ClipsByNameAreMadeOnceAndCanBeReplaced) {
    Audio audio;
    AudioClipPtr a = audio.Clip("BlockPop");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(audio.Clip("BlockPop"), a);
    EXPECT_EQ(audio.Clip("NoSuchSound"), nullptr);
    AudioClipPtr mine = Tone("BlockPop", 0.5f);
    audio.AddClip(mine);
    EXPECT_EQ(audio.Clip("BlockPop"), mine);
    audio.SetClipProvider(nullptr);
    EXPECT_EQ(audio.Clip("Reward"), nullptr);
}

TEST(ClipSynth, EverySoundIsAudibleBoundedAndRepeatable) {
    std::vector<std::string> all = engine::ClipSynth::EffectNames();
    ASSERT_EQ(all.size(), 19u);
    for (const auto& m : engine::ClipSynth::MusicNames()) {
        all.push_back(m);
    }
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = engine::ClipSynth::Make(name);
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
        double sum = 0;
        float peak = 0;
        for (float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            sum += s * s;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(std::sqrt(sum / clip->frames()), 0.01) << "too quiet";
        EXPECT_EQ(engine::ClipSynth::Make(name)->samples(), clip->samples());
    }
    EXPECT_EQ(engine::ClipSynth::Make("Lobby2"), nullptr);
}

// Fingerprints of every clip's samples as they were synthesised at start-up, before clips
// were made on first use: the sounds must stay the same bit for bit.
std::uint64_t SampleBits(const std::vector<float>& samples) {
    std::uint64_t h = 1469598103934665603ull;
    for (float f : samples) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int k = 0; k < 4; ++k) {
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
    ASSERT_EQ(std::size(golden),
              engine::ClipSynth::EffectNames().size() + engine::ClipSynth::MusicNames().size());
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.name);
        AudioClipPtr clip = engine::ClipSynth::Make(g.name);
        ASSERT_NE(clip, nullptr);
        // Length first: known without making a sample.
        EXPECT_EQ(clip->frames(), g.frames);
        EXPECT_FALSE(clip->isMade());
        EXPECT_EQ(SampleBits(clip->samples()), g.bits);
        EXPECT_TRUE(clip->isMade());
    }
}

TEST(Audio, AskingForEveryClipMakesNoneAndTheWorkerMakesThemAsAPlayWould) {
    Audio audio;
    std::vector<AudioClipPtr> asked;
    for (const std::string& name : engine::ClipSynth::EffectNames()) {
        asked.push_back(audio.Clip(name));
    }
    for (const AudioClipPtr& clip : asked) {
        EXPECT_FALSE(clip->isMade()) << clip->name();
    }
    // A player reads the length without making the clip.
    auto player = audio.CreateSource();
    player->SetClip(asked.front());
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(player->length(), 0.0f);
    EXPECT_FALSE(asked.front()->isMade());

    // The worker and the main thread race for one clip; both see the same samples.
    audio.PrepareInBackground(engine::ClipSynth::EffectNames());
    const std::vector<float> mine = engine::ClipSynth::Make("Reward")->samples();
    EXPECT_EQ(audio.Clip("Reward")->samples(), mine);
    audio.PrepareInBackground({}); // waits for the worker
    for (const AudioClipPtr& clip : asked) {
        EXPECT_TRUE(clip->isMade()) << clip->name();
    }
}

TEST(ClipSynth, LoopingSoundsJoinWithoutAClick) {
    for (const char* name : {"Lobby", "InGame", "GachaReady"}) {
        AudioClipPtr clip = engine::ClipSynth::Make(name);
        const auto& s = clip->samples();
        // The step across the loop point is no larger than ordinary steps inside the sound.
        float maxStep = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_LE(std::fabs(s.front() - s.back()), maxStep) << name;
    }
}

} // namespace
