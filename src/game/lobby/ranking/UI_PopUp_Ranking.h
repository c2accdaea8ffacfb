#pragma once
#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/backend/clock/DateTime.h"
#include "game/core/LobbyLinks.h"
#include "game/core/SceneLink.h"
#include "game/core/UI_SlidePopUp.h"
#include "game/lobby/DayChangeHook.h"
#include "game/lobby/ranking/RankingBoards.h"
#include "game/lobby/ranking/UI_CountryScoreElement.h"
#include "game/lobby/ranking/UI_RankingElement.h"
#include "game/store/shop/StoreKit.h"

class C_DBUser;
namespace cloud {
class DataSnapshot;
}

// "Ranking": the world board, the board of the player's country and the country totals, each
// read at most once every VarList::rankingRefreshSeconds and built 11 rows a frame on the
// routine host (a build outlives a closing). The country-score tab also carries the daily
// country reward. Opening selects the world tab.
class UI_PopUp_Ranking : public UI_SlidePopUp {
public:
    static constexpr const char* kPopUpId = "Ranking";
    static constexpr int kRowsPerFrame = 11;
    static constexpr int kRewardIcons = 10;
    // The country bars are the row parent's height less the code, total and medal space.
    static constexpr float kBarMargin = 279;

    enum class Tab { World = 0, Country = 1, CountryScore = 2 };

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Transform> rankingElementPrefabParent, countryRankingElementPrefabParent,
        countryScoreRankingElementPrefabParent;
    std::vector<engine::Ref<engine::GameObject>> rankingElementList, countryRankingElementList,
        countryScoreRankingElementList;
    engine::Ref<UI_RankingElement> myRankingElement, countryMyRankingElement;
    engine::Ref<engine::Text> countryName;
    engine::Ref<engine::RectTransform> countryRankingElementParent;
    engine::Ref<engine::GameObject> remainTimeHeaderText;
    engine::Ref<engine::Text> remainTimeText;
    boost::multiprecision::cpp_int myCountryScore = 0;
    int myCountryRanking = 0;
    int myCountryRewardAmount = 0;
    DateTime lastRankingLoadTime, lastCountryRankingLoadTime, lastCountryScoreRankingLoadTime;
    engine::Ref<engine::GameObject> rankingLoadingImage, countryRankingLoadingImage,
        countryScoreRankingLoadingImage;
    engine::Ref<engine::Button> countryScoreRewardButton;
    engine::Ref<engine::Text> countryScoreMyCountryText, countryScoreNowTopText,
        countryScoreMyRewardAmountText;
    engine::Ref<engine::GameObject> countryScoreRewardButtonHeaderObject;
    engine::Ref<engine::Transform> giftImageTrans, giftBackground;
    // Each tab's page, shown while its tab is selected.
    std::array<engine::Ref<engine::GameObject>, 3> tabPages;

    // What a tap on a board row opens: the visit of that player's tower (scene builder).
    std::function<void(const std::string& uid, const std::string& userName)> showOtherTower;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    void LoadRanking();
    void LoadCountryRanking();
    void LoadCountryScoreRanking();
    void InitCountryScoreTapPanel();
    void ClickCountryScoreReward();
    void ClickCountryRankingRewardPopUp();

    template <class T> void SetAssetGainShow(T* show) { assetGainShow_.Set(show); }
    Tab SelectedTab() const { return selected_; }
    bool IsPending(Tab tab) const { return pending_[static_cast<int>(tab)]; }
    bool IsCountryFound() const { return countryFound_; }
    bool IsClaiming() const { return claiming_; }

    static UI_PopUp_Ranking* Create(engine::Transform* popUpsParent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct TabParts {
        DateTime* lastLoad;
        engine::Ref<engine::GameObject>* loadingImage;
        std::vector<engine::Ref<engine::GameObject>>* rows;
        const char* path;
    };
    TabParts Parts(Tab tab);
    void Load(Tab tab);
    void Select(Tab tab);
    void HideLoadingImages();
    engine::Routine InvokeNextFrame(engine::Ref<UI_PopUp_Ranking> self, Tab tab, std::string path);
    static engine::Routine CheckExistRankingData(engine::Ref<UI_PopUp_Ranking> self,
                                                 nlohmann::json board, bool isRanking);
    static engine::Routine CheckExistCountryScoreRankingData(engine::Ref<UI_PopUp_Ranking> self,
                                                             nlohmann::json scores);
    engine::Routine RotateGiftBackgroundFront();
    engine::Routine RotateGiftImage();

    Tab selected_ = Tab::World;
    std::array<bool, 3> pending_{};
    bool countryFound_ = false;
    bool claiming_ = false;
    store_kit::CoverHooks cover_;
    SceneLink<IAssetGainShow> assetGainShow_;
    DayChangeHook dayHook_;
};

// "CountryRankingReward": what the country reward is; repeated close requests during one
// opening close it once.
class UI_PopUp_CountryRankingReward : public UI_PopUp {
public:
    static constexpr const char* kPopUpId = "CountryRankingReward";
    bool isClicked = false;

    void OpenPopUp(const std::any& sendData = {}) override;
    void ClosePopUp() override;

    static UI_PopUp_CountryRankingReward* Create(engine::Transform* popUpsParent);

protected:
    void Awake() override;
};
