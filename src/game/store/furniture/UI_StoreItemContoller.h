#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/core/data/ItemEnums.h"

class UI_StoreItemElement;

// The card list of one brand in the furniture shop, built once when the controller starts:
// the gem-bought items first, latest in the item table first, then the coin-bought items in
// table order. Cards are never removed or rebuilt.
class UI_StoreItemContoller : public engine::Component {
public:
    BrandType brandType = BrandType::Brand0;
    // Makes one card as a child of the given parent (the card template).
    std::function<UI_StoreItemElement*(engine::Transform* parent)> storeItemElementPrefab;

    void Init();
    bool IsBuilt() const { return built_; }

protected:
    void Start() override;

private:
    bool built_ = false;
};
