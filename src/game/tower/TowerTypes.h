#pragma once

// The tower view's input modes; every change is posted as CHANGE_INPUT_STATE.
enum class InputState {
    SHOW_TOWER = 0,
    EDIT_TOWER = 1,
    EDIT_WAll = 2,
    EDIT_ROOM = 3,
    SELECTED_FURNITURE = 4
};
enum class CameraDragMode { Rotate = 0, Move = 1 };

// How a cell marker of the edit room shows.
enum class GridUnitState { General = 0, Possible = 1, Impossible = 2, Inactive = 3 };
enum class GridUnitShowType { Ground = 0, Wall = 1, Empty = 2 };

// Which edit the lobby's tower edit mode offers on the room icons.
enum class TowerEditType { None = 0, EditStructure = 1, EditRoom = 2, ModelRoom = 3 };
