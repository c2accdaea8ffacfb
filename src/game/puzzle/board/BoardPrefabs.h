#pragma once
#include "engine/GameObject.h"

// Templates of the board's pooled objects, drawn with the game's own art. A
// block is built `cellSpan` local units wide: the board scales each block by
// 1 / width, so `cellSpan` is the board's width in the pool's local units.
namespace BoardPrefabs {

engine::PrefabFactory ColorBlock(float cellSpan);
engine::PrefabFactory CountBlock(float cellSpan);
engine::PrefabFactory BottomBlock(float cellSpan);
engine::PrefabFactory OneHitBlock(float cellSpan);
engine::PrefabFactory PopBlockParticle();

} // namespace BoardPrefabs
