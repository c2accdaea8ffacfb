#pragma once
#include "engine/Engine.h"

// A room object of 15 cells a side, one world unit per cell, its cell (0, 0, 0) at the root:
// the O_GridController with its four pivots, wall and furniture parents, the five ray-target
// boxes (floor, right wall, left wall and the two far faces of a closed block), its own shadow
// projector on the floor plane, and in the edit room the three marker templates.
class RoomTemplate {
public:
    RoomTemplate() = delete;
    static engine::GameObject* Build(bool isEditRoom = false);
    // The marker of one floor, left-wall or right-wall cell (plane 'y', 'z' or 'x').
    static engine::GameObject* BuildMarker(char plane);
};
