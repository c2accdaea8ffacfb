#include "game/core/GlobalFunc.h"

#include "game/core/Guard.h"
#include "game/core/RunState.h"

namespace {

// The reader lives with the run's Driver: a second test world does not read the first's record.
struct SourceSlot {
    GlobalFunc::AssetAmountSource source;
};

} // namespace

void GlobalFunc::SetAssetAmountSource(AssetAmountSource source) {
    SourceSlot* slot = RunState<SourceSlot>();
    ERR_RETURN_IF(!slot, "no engine Driver to hold the asset reader");
    slot->source = std::move(source);
}

void GlobalFunc::UpdateFollowNowAsset(AssetType _type, int _requireAmount,
                                      const std::function<void(bool)>& _callBack) {
    if (_type != AssetType::Coin && _type != AssetType::Gem)
        return;
    const SourceSlot* slot = FindRunState<SourceSlot>();
    if (!slot || !slot->source)
        return;
    std::optional<int> held = slot->source(_type);
    if (!held)
        return;
    if (_callBack)
        _callBack(*held >= _requireAmount);
}
