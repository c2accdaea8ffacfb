#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/Math.h"
#include "game/core/AssetType.h"
#include "game/core/SecureInt.h"
#include "game/core/data/AchievementEnums.h"
#include "game/core/data/OrderedTable.h"

// Events of the game's bus. What each one carries stands in EventParam below.
enum class EVENT_TYPE : std::int32_t {
    INIT_ITEM_COUNT = 0,
    USE_ITEM = 1,
    REDUCE_ITEM_COUNT = 2,
    USE_CHANGE_COLOR = 3,
    CHANGE_INPUT_STATE = 4,
    CONTROL_ACTIVE_SELECTED_UI = 5,
    CREATE_NEW_FLOOR = 6,
    CREATE_ITEM_IN_ROOM = 7,
    REMOVE_ITEM_IN_ROOM = 8,
    UPDATE_ASSET_AMOUNT = 9,
    UPDATE_ACHIEVEMENT_PROCESS = 10,
    UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON = 11,
    CHANGE_SHADOW_COLOR = 12,
    BUY_FURNITURE = 13,
    CHANGE_COLOR_BLIND_MODE = 14,
    COMPLETE_REWARD_ADS = 15,
    COMPLETE_IAP_PRODUCT = 16,
};

inline constexpr int EVENT_TYPE_COUNT = 17;

const char* ToString(EVENT_TYPE type);

// The parameter types are only declared here; each is defined in its own header (the board's
// value types in core, the rest by the subsystems above core), and a site that posts or hears it
// includes that definition.
enum class ItemType : int;       // core/board/ItemType.h
enum class BlockType : int;      // core/board/BlockType.h
enum class InputState;           // the tower's input modes
enum class RewardAdsType;        // marketing/RewardAdsType.h
enum class IAPProductType : int; // store/iap/IAPProductType.h

// The parameter of an event that carries nothing.
struct NoParam {};

// The one parameter type of each event. The bus takes posts and listeners of exactly this
// type, so a wrongly typed post or handler does not build. A source that holds its value in
// another form converts it before posting.
template <EVENT_TYPE E> struct EventParam;

// Item counts for this game, masked, in the order the flow lists them (OnceItemCountList).
// The stage flow's plain counts go through MaskItemCounts.
template <>
struct EventParam<EVENT_TYPE::INIT_ITEM_COUNT>
    : std::type_identity<OrderedTable<ItemType, SecureInt>> {};
// The item armed; None once an item has acted.
template <> struct EventParam<EVENT_TYPE::USE_ITEM> : std::type_identity<ItemType> {};
// The item spent.
template <> struct EventParam<EVENT_TYPE::REDUCE_ITEM_COUNT> : std::type_identity<ItemType> {};
// The colour chosen in the picker.
template <> struct EventParam<EVENT_TYPE::USE_CHANGE_COLOR> : std::type_identity<BlockType> {};
template <> struct EventParam<EVENT_TYPE::CHANGE_INPUT_STATE> : std::type_identity<InputState> {};
template <> struct EventParam<EVENT_TYPE::CONTROL_ACTIVE_SELECTED_UI> : std::type_identity<bool> {};
// The floor count.
template <> struct EventParam<EVENT_TYPE::CREATE_NEW_FLOOR> : std::type_identity<int> {};
// Item ids.
template <> struct EventParam<EVENT_TYPE::CREATE_ITEM_IN_ROOM> : std::type_identity<int> {};
template <> struct EventParam<EVENT_TYPE::REMOVE_ITEM_IN_ROOM> : std::type_identity<int> {};
// The currency that changed.
template <> struct EventParam<EVENT_TYPE::UPDATE_ASSET_AMOUNT> : std::type_identity<AssetType> {};
template <>
struct EventParam<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS> : std::type_identity<AchievementKind> {};
template <>
struct EventParam<EVENT_TYPE::UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON>
    : std::type_identity<NoParam> {};
template <>
struct EventParam<EVENT_TYPE::CHANGE_SHADOW_COLOR> : std::type_identity<engine::Color> {};
// The item id bought.
template <> struct EventParam<EVENT_TYPE::BUY_FURNITURE> : std::type_identity<int> {};
// On or off.
template <> struct EventParam<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE> : std::type_identity<bool> {};
template <>
struct EventParam<EVENT_TYPE::COMPLETE_REWARD_ADS> : std::type_identity<RewardAdsType> {};
template <>
struct EventParam<EVENT_TYPE::COMPLETE_IAP_PRODUCT> : std::type_identity<IAPProductType> {};

template <EVENT_TYPE E> using EventParam_t = typename EventParam<E>::type;

namespace event_detail {
template <int... I> constexpr bool EveryEventHasAParam(std::integer_sequence<int, I...>) {
    return (requires { typename EventParam<static_cast<EVENT_TYPE>(I)>::type; } && ...);
}
} // namespace event_detail
static_assert(
    event_detail::EveryEventHasAParam(std::make_integer_sequence<int, EVENT_TYPE_COUNT>{}),
    "every EVENT_TYPE needs its EventParam entry");
