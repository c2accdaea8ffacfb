#include "OnceBoardFixture.h"

#include "game/puzzle/board/O_PopBlockParticle.h"

namespace oncetest {
namespace {

// A red group of n blocks: row 0 from the left, then row 1 (n up to 22), on an
// otherwise empty board.
std::vector<std::string> RedGroup(int n) {
    std::string row0(11, '.'), row1(11, '.');
    for (int i = 0; i < n; ++i)
        (i < 11 ? row0 : row1)[static_cast<std::size_t>(i % 11)] = 'R';
    return {row1, row0};
}

TEST_F(OnceBoardTest, SizeRewardsComeInTheirOrder) {
    struct Case {
        int n;
        std::vector<std::string> calls; // from the last block's gap to the settle
    };
    const std::vector<Case> cases = {
        {2, {"AfterPopBlock:2:Red", "ShakeSize:0.000000"}},
        {5, {"AfterPopBlock:5:Red", "ShakeSize:0.000000"}},
        {6,
         {"PopGoodCount:1", "SFX:GoodPop", "Banner:Good", "GainCoin:100", "AfterPopBlock:6:Red",
          "ShakeSize:0.970000"}},
        {7,
         {"PopGoodCount:1", "SFX:GoodPop", "Banner:Good", "GainCoin:100", "AfterPopBlock:7:Red",
          "ShakeSize:0.970000"}},
        {8,
         {"PopCoolCount:1", "SFX:GoodPop", "Banner:Cool", "GainCoin:200", "GainKey:1",
          "AfterPopBlock:8:Red", "ShakeSize:0.950000"}},
        {10,
         {"PopCoolCount:1", "SFX:GoodPop", "Banner:Cool", "GainCoin:200", "GainKey:1",
          "AfterPopBlock:10:Red", "ShakeSize:0.950000"}},
        {11,
         {"PopAwesomeCount:1", "SFX:GoodPop", "Banner:Awesome", "GainCoin:400", "GainKey:2",
          "AfterPopBlock:11:Red", "ShakeSize:0.920000"}},
        {15,
         {"PopAwesomeCount:1", "SFX:GoodPop", "Banner:Awesome", "GainCoin:400", "GainKey:2",
          "AfterPopBlock:15:Red", "ShakeSize:0.920000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        flow->good = flow->cool = flow->awesome = 0;
        Load(RedGroup(c.n));
        Tap({0, 0});
        Tap({0, 0});
        Seconds(2.5);
        // Up to the pulse; the end of the emptied board follows.
        std::vector<std::string> calls =
            log.Only({"Pop", "SFX", "Banner", "Gain", "AfterPop", "ShakeSize"});
        const auto pulse = std::find_if(calls.begin(), calls.end(), [](const std::string& s) {
            return s.rfind("ShakeSize", 0) == 0;
        });
        ASSERT_NE(pulse, calls.end());
        calls.erase(pulse + 1, calls.end());
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(board->IsEnding()); // the board was emptied
    }
}

TEST_F(OnceBoardTest, TwelveBlockPopTimeline) {
    dt = 0.001; // a wait ends within a millisecond of its time
    const double frame = 0.0011;
    Load(RedGroup(12));
    Tap({3, 0});
    EXPECT_EQ(log.Only({"FocusBlock:1"}), std::vector<std::string>{"FocusBlock:1:12:Red"});
    log.Clear();
    Tap({3, 0});
    EXPECT_FALSE(board->IsPossibleTouch());
    Seconds(2.0);

    // Each block's sound comes a fixed 0.1 s after its pop starts, so the
    // sounds show the gaps between the pops.
    ASSERT_EQ(sounds->sounds.size(), 12u);
    const double gaps[] = {0.1, 0.1, 0.1, 0.1, 0.09, 0.08, 0.07, 0.06, 0.05, 0.04, 0.04, 0.04};
    std::vector<double> pops;
    for (std::size_t k = 0; k < 12; ++k) {
        pops.push_back(sounds->sounds[k].time - 0.1);
        EXPECT_FLOAT_EQ(sounds->sounds[k].pitch, 1.0f + 0.05f * static_cast<float>(k)) << k;
        if (k > 0) {
            EXPECT_NEAR(pops[k] - pops[k - 1], gaps[k - 1], frame) << k;
        }
    }

    // The camera shakes with the 6th to the 12th block, 0.005 per block of the pop.
    const std::vector<double> shakes = log.TimesOf("ShakePos:0.050000:1");
    ASSERT_EQ(shakes.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_NEAR(shakes[k], pops[k + 5], 1e-9) << k;
    for (float p : fakeCamera->shakePowers)
        EXPECT_FLOAT_EQ(p, 0.06f);

    // One effect per block, each configured for its place in the pop.
    auto members = board->popBlockParticlePool->members();
    ASSERT_EQ(members.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k)
        EXPECT_FLOAT_EQ(members[k]->GetComponent<O_PopBlockParticle>()->particleLiveTime,
                        0.7f + 0.1f * static_cast<float>(k))
            << k;

    // After the last gap come the rewards, then 0.2 s before the settle; nothing
    // falls onto the emptied board and the closing waits 0.15 s.
    const std::vector<double> after = log.TimesOf("AfterPopBlock:12:Red");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0] - pops[11], gaps[11], frame);
    const std::vector<double> end = log.TimesOf("InactiveTutorial");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NEAR(end[0] - after[0], 0.2 + 0.15, 2 * frame);
}

TEST_F(OnceBoardTest, TapsFocusAndPopTheGroupFoundNow) {
    Load({"GGB........", "RRB........", "RYRR......."});
    // A lone block is refused: nothing focused, nothing reported.
    Tap({1, 0});
    EXPECT_EQ(FocusedCount(), 0);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(board->IsFocusingBlock());

    Tap({2, 0}); // the red pair (2,0)-(3,0)
    EXPECT_EQ(FocusedCount(), 2);
    // A lone block while a group is focused leaves the focus as it was.
    Tap({1, 0});
    EXPECT_EQ(FocusedCount(), 2);
    EXPECT_EQ(board->BlockAt({3, 0})->FocusType(), BlockFocusType::Focus);
    // A block of another group moves the focus there.
    Tap({0, 1});
    EXPECT_EQ(FocusedCount(), 3);
    EXPECT_EQ(board->BlockAt({3, 0})->FocusType(), BlockFocusType::None);
    EXPECT_EQ(log.Only({"FocusBlock:1"}),
              (std::vector<std::string>{"FocusBlock:1:2:Red", "FocusBlock:1:3:Red"}));

    log.Clear();
    Tap({1, 1});
    EXPECT_FALSE(board->IsFocusingBlock());
    EXPECT_FALSE(board->IsPossibleTouch());
    EXPECT_EQ(log.Only({"FocusBlock"}), std::vector<std::string>{"FocusBlock:0:0:Blue"});
    // Taps while the pop runs do nothing.
    Tap({2, 0});
    Seconds(1.0);
    EXPECT_EQ(Text(2), (std::vector<std::string>{"..B........", ".GB........", "GYRR......."}));
    // The settle left a group, so the flow saves the new board and input opens.
    ASSERT_EQ(flow->saves.size(), 1u);
    EXPECT_EQ(flow->saves[0].cells.size(), 7u);
    EXPECT_FALSE(flow->saves[0].scoreBeforeSweep.has_value());
    EXPECT_TRUE(board->IsPossibleTouch());
    EXPECT_EQ(log.Only({"AfterPopBlock"}), std::vector<std::string>{"AfterPopBlock:3:Red"});
}

} // namespace
} // namespace oncetest
