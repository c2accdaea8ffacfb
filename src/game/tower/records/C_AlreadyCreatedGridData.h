#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

// Every tower place on which a room was ever built (the first build on a place
// refills the hearts). Never shrinks. Stored under "alreadyCreatedGrid" as
// {"ag<x><y>": {"gridX": x, "gridY": y}, ...}.
class C_AlreadyCreatedGridData : public std::enable_shared_from_this<C_AlreadyCreatedGridData> {
public:
    std::vector<engine::Vector2> alreadyCreatedGrids; // without duplicates, in order of addition

    C_AlreadyCreatedGridData() = default;

    // Adds the place unless it is listed.
    void AddAlreadyCreatedGridData(engine::Vector2 grid);
    bool IsAlreadyCreatedGrid(engine::Vector2 grid) const;
    // Adds the place of every member ("gridX", "gridY" cut to whole numbers); null
    // adds nothing, and members that are not objects are no places.
    void SetAlreadyCreatedGridData(const nlohmann::json& parsingData);
    void SetAlreadyCreatedGridData(const nlohmann::ordered_json& parsingData);

    nlohmann::ordered_json ToJson() const;

    // Stages ".../alreadyCreatedGrid/ag<x><y>" through the save facade; on success the
    // place is added and `callback` runs (see TowerData::UpdateTowerData for lifetimes).
    void UpdateAlreadyCreatedGridData(engine::Vector2 grid, std::function<void()> callback,
                                      bool isSave, std::function<void()> failedCallback = nullptr);
};
