/*
 * Computes the burst settings of a popped block and the whole schedule of a group's pop as plain
 * numbers, without waiting or playing anything. PlanPop walks the cells once in order and carries
 * a clock, a 1-based index and a colour-sound counter from block to block.
 */
#include "game/puzzle/board/PopTimeline.h"

PopParticleSettings PopParticleFor(BlockType type, int popCountIndex) {
    PopParticleSettings s;
    switch (type) {
    case BlockType::Count:
        s.pieces = false;
        s.colour = PopColorSource::CountColor;
        break;
    case BlockType::OneHit:
        s.pieces = true;
        s.colour = PopColorSource::OneHitColor;
        break;
    case BlockType::Bottom:
        s.pieces = false;
        s.colour = PopColorSource::BottomColor;
        break;
    default:
        s.pieces = true;
        s.colour = PopColorSource::BlockColor;
        s.colourType = type;
        break;
    }
    // The first block gets the base values; the third has steps = 2, so a lifetime of 0.9 and an
    // emission of 50.
    const float steps = static_cast<float>(popCountIndex - 1);
    s.lifetime = 0.7f + 0.1f * steps;
    s.emission = 20.0f + 15.0f * steps;
    return s;
}

PopTimeline PlanPop(const BoardModel& board, const std::vector<Cell>& group, PopGapRule rule) {
    PopTimeline plan;
    PopGapStepper gaps;
    int combo = 0;
    float time = 0.0f;
    // Taken from the whole group, surviving count blocks included: 10 cells give 0.05.
    const float shakePower = kPopShakePowerPerCell * static_cast<float>(group.size());
    int index = 1;
    for (const Cell& cell : group) {
        const BlockState* b = board.BlockAt(cell);
        // Steps planned so far are kept, and endTime becomes the moment this cell would have
        // started.
        if (!b) {
            plan.error = CellMapError::Empty;
            plan.errorCell = cell;
            break;
        }
        PopStep s;
        s.cell = cell;
        s.popCountIndex = index;
        s.time = time;
        s.gapAfter = rule == PopGapRule::Shrinking ? gaps.Next() : kFirstPopGap;
        s.kind = b->kind;
        s.type = b->blockType;
        if (b->kind == BlockKind::Count)
            s.action = b->remainCount - 1 <= 0 ? PopAction::HitPops : PopAction::HitSurvives;
        if (s.action == PopAction::HitSurvives) {
            s.soundTime = time;
            s.soundPitch = 1.0f;
            plan.survivors.push_back(cell);
        } else {
            s.soundTime = time + kBlockPopGrowTime;
            s.hideTime = time + kBlockPopTime;
            // Only colour blocks advance the counter, so a count block popping between two of them
            // leaves their pitches at 1.0 and 1.05.
            if (s.kind == BlockKind::Color)
                s.soundPitch = ColorPopPitch(combo++);
            plan.popped.push_back(cell);
        }
        s.particleTime = time + kPopParticleDelay;
        if (index >= kPopShakeFromIndex)
            s.cameraShakePower = shakePower;
        time += s.gapAfter;
        plan.steps.push_back(s);
        ++index;
    }
    plan.endTime = time;
    return plan;
}
