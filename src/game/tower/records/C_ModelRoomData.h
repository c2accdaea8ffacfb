#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/services/ResourceRegistry.h"
#include "game/tower/records/RoomData.h"

// A ready-made room of the model-room table: a wall layout with its furniture.
class C_ModelRoomData {
public:
    std::int32_t id = 0;
    std::string title;
    std::string data; // a room object as JSON text; its "gridX" and "gridY" are ignored
    std::optional<engine::SpriteInfo> thumbnail;

    C_ModelRoomData() = default;
    C_ModelRoomData(int id, std::string title, std::string data,
                    std::optional<engine::SpriteInfo> thumbnail);

    // A new room at `grid` with this model room's layout and furniture (a new object
    // on every call). Text that is no room object gives an empty room of layout None.
    std::shared_ptr<RoomData> ToRoomData(engine::Vector2 grid) const;

    static std::string ThumbnailName(int id); // "ModelRoom_<id>"
};
