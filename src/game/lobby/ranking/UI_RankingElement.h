#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A row of the world or country board, and the player's fixed row under each board.
class UI_RankingElement : public engine::Component {
public:
    engine::Ref<engine::GameObject> upImage, downImage; // may be absent
    std::string uid, userName;                          // kept for a visit of the tower
    engine::Ref<engine::Text> rankingText, nameText, scoreText;
    engine::Ref<engine::GameObject> goldIcon, silverIcon, bronzeIcon;
    engine::Ref<engine::Image> backImage;
    engine::Color whiteBackColor{1, 1, 1, 1};
    engine::Color grayBackColor{0.9f, 0.9f, 0.92f, 1};

    // `country` empty: no code after the name.
    void Init(int ranking, const std::string& uid, const std::string& name, int score, bool isUp,
              bool isDown, bool isWhiteBack, const std::string& country);
    // The player's row: "-" for a player off the board.
    void InitMyRanking(int ranking);
    // Opens a visit of this row's player (uid and name); set from the pop-up's link.
    std::function<void(const std::string& uid, const std::string& userName)> showOtherTower;
    // The loading cover, then the visit, which hides the cover again.
    void ClickShowOtersTower();

    static UI_RankingElement* Create(engine::Transform* parent, bool isMyRow);
};
