/*
 * Fills one row of a ranking board and passes on a click on it. Init keeps the uid and the shown
 * name, and ClickShowOtersTower later hands both to showOtherTower, so a click does nothing while
 * uid is empty. InitMyRanking writes only the three texts, from the current user, and leaves uid,
 * medals and arrows as they are. References that resolve to null are skipped.
 */
#include "game/lobby/ranking/UI_RankingElement.h"

#include "game/backend/loading/S_LoadingPanelController.h"
#include "game/core/CustomUtil.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get())
        g->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
    if (engine::Text* t = ref.get())
        t->text = text;
}

void SetMedals(UI_RankingElement& row, int ranking) {
    SetShown(row.goldIcon, ranking == 1);
    SetShown(row.silverIcon, ranking == 2);
    SetShown(row.bronzeIcon, ranking == 3);
}

} // namespace

void UI_RankingElement::Init(int ranking, const std::string& uid_, const std::string& name,
                             int score, bool isUp, bool isDown, bool isWhiteBack,
                             const std::string& country) {
    if (engine::Image* back = backImage.get())
        back->color = isWhiteBack ? whiteBackColor : grayBackColor;
    uid = uid_;
    const C_DBUser* user = M_DataManager::CurrentUser();
    // The player's own row takes its name from the current user record, not from the argument. The
    // country code stays out of userName, so a visit gets the bare name.
    userName = user && uid == VarList::GetUid() ? user->userName : name;
    SetText(rankingText, std::to_string(ranking));
    SetMedals(*this, ranking);
    SetText(nameText, country.empty() ? userName : userName + "<b> (" + country + ")</b>");
    SetText(scoreText, CustomUtil::FormatGrouped(score));
    SetShown(upImage, isUp);
    SetShown(downImage, isDown);
}

void UI_RankingElement::ClickShowOtersTower() {
    if (!showOtherTower || uid.empty())
        return;
    if (S_LoadingPanelController* cover = S_LoadingPanelController::Instance())
        cover->ActiveLoadingPanel();
    showOtherTower(uid, userName);
}

void UI_RankingElement::InitMyRanking(int ranking) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    // Only a negative ranking becomes a dash: -1 shows "-", but 0 would show "0".
    SetText(rankingText, ranking < 0 ? "-" : std::to_string(ranking));
    SetText(nameText, user ? user->userName : "");
    SetText(scoreText, CustomUtil::FormatGrouped(user ? static_cast<int>(user->topScore) : 0));
}
