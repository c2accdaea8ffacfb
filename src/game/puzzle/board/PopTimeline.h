#pragma once
#include <vector>

#include "game/puzzle/board/BoardModel.h"

// Timings of a block's own pop: its picture swells, then the block shrinks away
// with its sound and hides itself.
inline constexpr float kBlockPopGrowTime = 0.1f;
inline constexpr float kBlockPopGrowScale = 1.3f;
inline constexpr float kBlockPopShrinkTime = 0.05f;
inline constexpr float kBlockPopTime = kBlockPopGrowTime + kBlockPopShrinkTime;
// A pop effect bursts this long after its block starts to pop.
inline constexpr float kPopParticleDelay = 0.2f;
// Gap after each popped block before the next one, at the start of a group.
inline constexpr float kFirstPopGap = 0.1f;
// Camera shake of a popped block from the 6th on: 0.05 s, 0.005 per group cell.
inline constexpr int kPopShakeFromIndex = 6;
inline constexpr float kPopShakeTime = 0.05f;
inline constexpr float kPopShakePowerPerCell = 0.005f;

// The shrinking gap between pops: 0.1 s, and from the 5th step on 0.01 s less
// per step while it is above 0.05 s. Computed in single precision, where
// 0.1 - 5 * 0.01 lands just above 0.05, so the floor is 0.04 s.
class PopGapStepper {
public:
    // The gap after the next step.
    float Next() {
        ++step_;
        if (step_ >= 5 && gap_ > 0.05f)
            gap_ -= 0.01f;
        return gap_;
    }
    float Gap() const { return gap_; }
    int Steps() const { return step_; }

private:
    float gap_ = kFirstPopGap;
    int step_ = 0;
};

// Pitch of a colour block's pop sound after `comboPopCount` colour sounds since
// the counter was last reset.
inline float ColorPopPitch(int comboPopCount) {
    return 1.0f + 0.05f * static_cast<float>(comboPopCount);
}

// Where a pop effect takes its colour (and, with pieces, its piece material).
enum class PopColorSource {
    BlockColor, // per colour type
    CountColor,
    OneHitColor,
    BottomColor,
};

struct PopParticleSettings {
    bool pieces = false;
    PopColorSource colour = PopColorSource::BlockColor;
    BlockType colourType = BlockType::Red; // the index for BlockColor
    float lifetime = 0.7f;                 // seconds, multiplier of the burst's start lifetime
    float emission = 20.0f;                // multiplier of the burst's rate over time
};

// Settings of the burst for a block type and its 1-based place in the pop
// sequence; later blocks of a chain burst longer and denser.
PopParticleSettings PopParticleFor(BlockType type, int popCountIndex);

enum class PopGapRule {
    Shrinking, // PopGapStepper
    Constant,  // kFirstPopGap after every block
};

enum class PopAction {
    Pop,         // the block pops
    HitSurvives, // a count block takes a hit and stays
    HitPops,     // a count block takes its last hit and pops
};

// One block of a popped group, with the moments (seconds from the start of the
// pop routine) at which its effects fire.
struct PopStep {
    Cell cell;
    BlockKind kind = BlockKind::Color;
    BlockType type = BlockType::Red;
    PopAction action = PopAction::Pop;
    int popCountIndex = 1;  // 1-based
    float time = 0.0f;      // the pop (or hit) starts
    float gapAfter = 0.0f;  // wait before the next block
    float soundTime = 0.0f; // its sound plays
    float soundPitch = 1.0f;
    float hideTime = -1.0f;        // the block hides; -1 when it stays
    float particleTime = 0.0f;     // its pop effect bursts
    float cameraShakePower = 0.0f; // 0: no shake
};

struct PopTimeline {
    std::vector<PopStep> steps;
    std::vector<Cell> popped;    // the group without its surviving count blocks
    std::vector<Cell> survivors; // count blocks that stay on the board
    float endTime = 0.0f;        // after the last gap
    // A listed cell without a block ends the plan there, as it ends the routine.
    CellMapError error = CellMapError::None;
    Cell errorCell;
    bool ok() const { return error == CellMapError::None; }
};

// The timeline of popping `group` in order, read from the board without
// changing it. The sound pitches assume the colour counter is reset once at the
// start of the group; sounds keep the blocks' order because each comes a fixed
// time after its block starts.
PopTimeline PlanPop(const BoardModel& board, const std::vector<Cell>& group, PopGapRule rule);
