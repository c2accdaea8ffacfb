#pragma once
#include "engine/Engine.h"

class S_InputStateController;
class S_ItemCreateController;
class S_ItemMoveController;
class S_ProjectorController;

// The scene parts a room and its furniture work with. Whoever makes a room (the tower's floors,
// the edit room, the gallery) hands them in from its scene builder; a link left empty is a part
// the scene does not have, and what needs it is skipped.
struct RoomLinks {
    engine::Ref<S_ProjectorController> projector;
    engine::Ref<S_ItemCreateController> itemCreate;
    engine::Ref<S_ItemMoveController> itemMove;
    engine::Ref<S_InputStateController> inputState;
};
