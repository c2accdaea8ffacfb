#pragma once

// The stage mode's numbers: the moves a run starts with, each stage's target
// (a running total: the score is never reset between stages) and the gauge.
namespace StageGameRules {

// 30 moves, 5 per room, 2 per full floor and 3 more per full floor whose number
// + 1 is a multiple of 5, plus the furniture's AddMove.
int MoveCount(int rooms, int fullFloors, int bigFullFloors, int addMove);

// The total score that ends a stage: 20000 for stage 1, then each stage adds
// 25000 and 15000 more than the stage before added (45000, 85000, 140000...).
// Stage 0 and below: 0, the target before stage 1. Saturates instead of wrapping.
int TargetScore(int stage);

// How far the score has gone from the previous target to this one, in single
// precision; not clamped, so a score past the target reads above 1.
float GaugeRate(int totalScore, int beforeTargetScore, int targetScore);

} // namespace StageGameRules
