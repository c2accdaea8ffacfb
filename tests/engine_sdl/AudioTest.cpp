/*
 * Plays clips through the Audio service without a sound device and checks what its sources report.
 * Position follows from the time elapsed since Play, so most timing tests install a clock they
 * move by hand, while one uses the Driver's real time. RecordingOutput stands where a device would
 * and logs the calls it gets. The last tests look up clips by name through the game's clip source,
 * and check when their samples are made.
 */
#include "engine/audio/Audio.h"
#include "engine/Driver.h"
#include "game/art/ClipSynth.h"
#include "game/art/GameArt.h"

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

// A constant signal of seconds * rate samples: 0.2 seconds at the default rate gives 200.
AudioClipPtr Tone(const std::string& name, float seconds, int rate = 1000) {
    return std::make_shared<AudioClip>(
        name, rate, std::vector<float>(static_cast<size_t>(seconds * rate), 0.1f));
}

// An audio service on a clock the test moves by hand.
struct ManualClock {
    double now = 0;
    void Install(Audio& a) {
        // The service keeps a pointer to this object, so the clock must stay alive and in place
        // while the service asks for the time.
        a.SetClock([this] { return now; });
    }
};

// One logged call; what an operation doesn't pass on stays zero or empty.
struct Call {
    std::string what;
    int voice;
    std::string clip;
    float pitch = 0, volume = 0;
    bool loop = false;
};

// The service is given a plain pointer to this object, so it must be detached before the object
// goes away.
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
    // 0.25 seconds on the clock at pitch 2 are 0.5 seconds of clip.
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
    // 2.3 seconds in a clip of one second are two full rounds and 0.3 of the third.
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
    // Still at pitch 1; the new pitch would put it at 1.2, beyond the end.
    EXPECT_NEAR(p->time(), 0.4f, 1e-4);
    clock.now = 1.2;
    EXPECT_FALSE(p->isPlaying()) << "loop changed mid-sound must not extend it";

    p->Play(); // restarts from the beginning with pitch 3, looping
    clock.now = 1.3;
    // Play was at 1.2, so 0.1 seconds at pitch 3 give 0.3.
    EXPECT_NEAR(p->time(), 0.3f, 1e-4);
    EXPECT_TRUE(p->isPlaying());

    p->SetClip(Tone("b", 1.0f)); // another clip stops it
    // The old sound was looping and would have gone on, so it is the change of clip that ended it.
    EXPECT_FALSE(p->isPlaying());
}

TEST(AudioSource, ValuesAreClamped) {
    Audio audio;
    auto p = audio.CreateSource();
    // One input goes to both setters: volume is held to 0..1 and pitch to 0.05..4. NaN has no
    // nearest bound, so it gets fixed results, silence for volume and normal speed for pitch.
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
        // The inner block ends both sources while the output is still attached, so that their
        // releases are logged.
        auto a = audio.CreateSource();
        auto b = audio.CreateSource();
        // The numbers are saved because the sources no longer exist when the log is checked.
        voiceA = a->voice();
        voiceB = b->voice();
        ASSERT_NE(voiceA, voiceB);
        b->SetClip(Tone("pop", 0.2f));
        b->SetPitch(1.5f);
        // Set before Play, pitch and volume cause no calls of their own and arrive with the start;
        // only the later volume change is reported separately.
        b->SetVolume(0.25f);
        b->Play();
        b->SetVolume(0.75f);
        b->Stop();
        a->Stop(); // never started: the output hears nothing
    }
    // The output is declared after the service and so destroyed before it; detaching it here keeps
    // the service from holding a dead pointer.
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
    // The global accessor must find the service that belongs to the running driver.
    EXPECT_EQ(&audio, &driver.service<Audio>());
    audio.SetClipSource(art::GameClips());
    auto p = audio.CreateSource();
    p->SetClip(audio.Clip("ButtonClick"));
    ASSERT_NE(p->clip(), nullptr);
    p->Play();
    // The two arguments differ so that the position shows which time was used: 0.02 is game time
    // and 0.03 real time.
    driver.Step(0.02, 0.03); // sound runs on real time, not game time
    EXPECT_NEAR(p->time(), 0.03f, 1e-4);
    // Ten more steps bring the sound to about 0.23 seconds, past the end of the click.
    driver.Run(10, 0.02);
    EXPECT_FALSE(p->isPlaying());
}

TEST(Audio, ClipsByNameAreMadeOnceAndCanBeReplaced) {
    Audio audio;
    EXPECT_EQ(audio.Clip("BlockPop"), nullptr); // the engine has no sounds of its own
    audio.SetClipSource(art::GameClips());
    AudioClipPtr a = audio.Clip("BlockPop");
    ASSERT_NE(a, nullptr);
    // The same pointer, not just an equal clip, shows that the first one was kept.
    EXPECT_EQ(audio.Clip("BlockPop"), a);
    EXPECT_EQ(audio.Clip("NoSuchSound"), nullptr);
    AudioClipPtr mine = Tone("BlockPop", 0.5f);
    // The clip is filed under its own name, so it takes the place of the one from the source.
    audio.AddClip(mine);
    EXPECT_EQ(audio.Clip("BlockPop"), mine);
    audio.SetClipSource(nullptr);
    // This name was not asked for while there was a source, so no earlier clip can answer.
    EXPECT_EQ(audio.Clip("Reward"), nullptr);
}

TEST(Audio, AskingForEveryClipMakesNoneAndTheWorkerMakesThemAsAPlayWould) {
    Audio audio;
    audio.SetClipSource(art::GameClips());
    std::vector<AudioClipPtr> asked;
    for (const std::string& name : art::ClipSynth::EffectNames()) {
        asked.push_back(audio.Clip(name));
    }
    // This has to come before anything reads samples, since the check is that looking a clip up
    // doesn't make it.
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
    audio.PrepareInBackground(art::ClipSynth::EffectNames());
    // Made apart from the service's clip as an independent reference, so the comparison also needs
    // the synthesis to give equal samples each time.
    const std::vector<float> mine = art::ClipSynth::Make("Reward")->samples();
    EXPECT_EQ(audio.Clip("Reward")->samples(), mine);
    audio.PrepareInBackground({}); // waits for the worker
    // Without the wait above, the result would depend on how far the worker had got.
    for (const AudioClipPtr& clip : asked) {
        EXPECT_TRUE(clip->isMade()) << clip->name();
    }
}

} // namespace
