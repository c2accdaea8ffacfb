#include "OnceBoardFixture.h"

namespace oncetest {
namespace {

// Red pair at the bottom left; the rest holds no group once it is gone.
const std::vector<std::string> kLastPairWithLeftovers = {
    "G..........",
    "B..........",
    "RRGB.......",
};

TEST_F(OnceBoardTest, SweepWithBlocksLeftPaysTheLeftoversAndClear) {
    dt = 0.001;
    const double frame = 0.0011;
    Load(kLastPairWithLeftovers);
    flow->score = 1000;
    flow->remainBonus = 7;
    Tap({0, 0});
    Tap({0, 0});
    Seconds(1.0);
    // The pair is gone; B and G fell into column 0, G and B remain right of it.
    EXPECT_EQ(Text(1), (std::vector<std::string>{"G..........", "BGB........"}));
    ASSERT_TRUE(board->IsEnding());
    EXPECT_FALSE(board->IsPossibleTouch());
    const double start = log.TimesOf("InactiveTutorial").at(0);
    Seconds(8.0);

    EXPECT_EQ(log.Only({"InactiveTutorial", "GainScoreRemainBlock", "SaveOnGoingGame", "Banner",
                        "GainCoin", "GainKey", "SFX", "EndUIShow"}),
              (std::vector<std::string>{"InactiveTutorial", "GainScoreRemainBlock",
                                        "GainScoreRemainBlock", "GainScoreRemainBlock",
                                        "GainScoreRemainBlock", "SaveOnGoingGame", "Banner:Clear",
                                        "GainCoin:500", "GainKey:1", "SFX:Clear", "EndUIShow"}));

    // The leftovers wait 1.01 s, then go top row first, left to right. Rows
    // 10 to 2 hold nothing but still shrink the gap: 0.04 s once row 1 comes.
    const std::vector<double> sweep = log.TimesOf("ShakePos:0.050000:1");
    ASSERT_EQ(sweep.size(), 4u);
    EXPECT_NEAR(sweep[0] - start, 1.01, frame);
    EXPECT_NEAR(sweep[1] - sweep[0], 0.04, frame);
    EXPECT_NEAR(sweep[2] - sweep[1], 0.04, frame);
    EXPECT_NEAR(sweep[3] - sweep[2], 0.04, frame);
    for (float p : fakeCamera->shakePowers)
        EXPECT_FLOAT_EQ(p, 0.01f);

    // The save keeps the swept cells and the score from before the leftovers.
    ASSERT_EQ(flow->saves.size(), 1u);
    EXPECT_EQ(flow->saves[0].cells.size(), 4u);
    EXPECT_EQ(flow->saves[0].score, 1200);
    EXPECT_EQ(flow->score, 1200 + 4 * 7);
    EXPECT_EQ(flow->coins, 500);
    EXPECT_EQ(flow->keys, 1);

    // Clear, its sound 0.2 s later, the hand-over 0.8 s after that.
    const double clear = log.TimesOf("Banner:Clear").at(0);
    EXPECT_NEAR(log.TimesOf("SFX:Clear").at(0) - clear, 0.2, frame);
    EXPECT_NEAR(log.TimesOf("EndUIShow").at(0) - clear, 1.0, 2 * frame);
    // The pair's pop showed no banner, so Clear does not wait for one.
    EXPECT_NEAR(clear, log.TimesOf("SaveOnGoingGame").at(0), 1e-9);
}

TEST_F(OnceBoardTest, EmptiedBoardAddsPerfectAfterTheGroupBanner) {
    Load({"RRRRRR"}); // a Good pop of six empties the board
    Tap({0, 0});
    Tap({0, 0});
    Seconds(8.0);
    EXPECT_EQ(log.Only({"Banner", "GainCoin", "GainKey", "SFX", "EndUIShow", "GainScore"}),
              (std::vector<std::string>{
                  "SFX:GoodPop", "Banner:Good", "GainCoin:100", "Banner:Perfect", "GainCoin:500",
                  "SFX:Perfect", "SFX:Firework", "SFX:Firework", "SFX:Firework", "Banner:Clear",
                  "GainCoin:500", "GainKey:1", "SFX:Clear", "EndUIShow"}));
    // No block was left, so the sweep did not wait and the Good banner (1.3 s)
    // still played: Perfect comes when it ends.
    const double good = log.TimesOf("Banner:Good").at(0);
    const double perfect = log.TimesOf("Banner:Perfect").at(0);
    EXPECT_NEAR(perfect, good + 1.3, 0.011);
    const std::vector<double> fireworks = log.TimesOf("SFX:Firework");
    EXPECT_NEAR(log.TimesOf("SFX:Perfect").at(0) - perfect, 0.2, 0.011);
    EXPECT_NEAR(fireworks[0] - perfect, 0.7, 0.011);
    EXPECT_NEAR(fireworks[2] - perfect, 0.8, 0.021);
    // Then Clear waits for the Perfect banner to end.
    EXPECT_NEAR(log.TimesOf("Banner:Clear").at(0), perfect + 1.3, 0.011);
    ASSERT_EQ(flow->saves.size(), 1u);
    EXPECT_TRUE(flow->saves[0].cells.empty());
    EXPECT_EQ(flow->coins, 100 + 500 + 500);
}

TEST_F(OnceBoardTest, BannerWaitEndsAfterTwoSeconds) {
    ui->bannerForever = true;
    Load({"RR"});
    Tap({0, 0});
    Tap({0, 0});
    Seconds(10.0);
    const double save = log.TimesOf("SaveOnGoingGame").at(0);
    const double perfect = log.TimesOf("Banner:Perfect").at(0);
    EXPECT_NEAR(perfect - save, 2.0, 0.011);
    EXPECT_NEAR(log.TimesOf("Banner:Clear").at(0) - perfect, 0.85 + 2.0, 0.011);
    EXPECT_EQ(log.TimesOf("EndUIShow").size(), 1u);
}

TEST_F(OnceBoardTest, ResumingTheSweepSaveAddsTheLeftoversOnce) {
    Load(kLastPairWithLeftovers);
    flow->score = 1000;
    flow->remainBonus = 7;
    Tap({0, 0});
    Tap({0, 0});
    Seconds(8.0);
    ASSERT_EQ(flow->saves.size(), 1u);
    const FakeFlow::Save save = flow->saves[0];

    // The game is killed after the save and resumed from it: the swept cells are
    // rebuilt, hold no group, and are swept again.
    flow->score = save.score;
    flow->coins = flow->keys = 0;
    log.Clear();
    board->InitBoard(0, save.cells);
    EXPECT_EQ(board->Model().BlockCount(), 4u);
    EXPECT_TRUE(board->IsEnding());
    Seconds(8.0);
    EXPECT_EQ(log.Only({"GainScoreRemainBlock"}).size(), 4u);
    EXPECT_EQ(flow->score, 1200 + 4 * 7);
    EXPECT_EQ(flow->coins, 500);
}

TEST_F(OnceBoardTest, TutorialEndTellsTheOverlayAfterClosingIt) {
    ui->tutorial = true;
    Load({"RR"});
    Tap({0, 0});
    Tap({0, 0});
    Seconds(1.0);
    EXPECT_EQ(log.Only({"InactiveTutorial", "NextTutorial", "TutorialProgress"}),
              (std::vector<std::string>{"NextTutorial:0", "TutorialProgress:1", "NextTutorial:1",
                                        "InactiveTutorial", "NextTutorial:0"}));
}

} // namespace
} // namespace oncetest
