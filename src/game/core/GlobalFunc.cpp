#include "game/core/GlobalFunc.h"

namespace {

GlobalFunc::AssetAmountSource& Source() {
    static GlobalFunc::AssetAmountSource source;
    return source;
}

} // namespace

void GlobalFunc::SetAssetAmountSource(AssetAmountSource source) {
    Source() = std::move(source);
}

void GlobalFunc::UpdateFollowNowAsset(AssetType _type, int _requireAmount,
                                      const std::function<void(bool)>& _callBack) {
    if (_type != AssetType::Coin && _type != AssetType::Gem)
        return;
    if (!Source())
        return;
    std::optional<int> held = Source()(_type);
    if (!held)
        return;
    if (_callBack)
        _callBack(*held >= _requireAmount);
}
