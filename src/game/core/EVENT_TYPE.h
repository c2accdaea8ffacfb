#pragma once
#include <cstdint>

// Events of the game's bus. The comment after each names what `param` carries.
enum class EVENT_TYPE : std::int32_t {
    INIT_ITEM_COUNT = 0,                              // map of ItemType to count
    USE_ITEM = 1,                                     // ItemType (None once an item acted)
    REDUCE_ITEM_COUNT = 2,                            // ItemType
    USE_CHANGE_COLOR = 3,                             // BlockType
    CHANGE_INPUT_STATE = 4,                           // InputState
    CONTROL_ACTIVE_SELECTED_UI = 5,                   // bool
    CREATE_NEW_FLOOR = 6,                             // floor count (int)
    CREATE_ITEM_IN_ROOM = 7,                          // item id (int)
    REMOVE_ITEM_IN_ROOM = 8,                          // item id (int)
    UPDATE_ASSET_AMOUNT = 9,                          // AssetType
    UPDATE_ACHIEVEMENT_PROCESS = 10,                  // AchievementKind
    UPDATE_ACHIEVEMENT_BEST_SCORE_REWARD_BUTTON = 11, // nothing
    CHANGE_SHADOW_COLOR = 12,                         // colour
    BUY_FURNITURE = 13,                               // item id (int)
    CHANGE_COLOR_BLIND_MODE = 14,                     // bool
    COMPLETE_REWARD_ADS = 15,                         // RewardAdsType
    COMPLETE_IAP_PRODUCT = 16,                        // IAPProductType
};

inline constexpr int EVENT_TYPE_COUNT = 17;

const char* ToString(EVENT_TYPE type);
