/*
 * Fills one country's bar in the ranking chart: colours and sprite by whether it is the player's
 * own country, the shortened total, a medal for the first three, and a gauge that grows from zero.
 * Unassigned parts are skipped, so Init also works on a partial element.
 */
#include "game/lobby/ranking/UI_CountryScoreElement.h"

#include "game/lobby/ranking/RankingBoards.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get())
        g->SetActive(shown);
}

} // namespace

void UI_CountryScoreElement::Init(int ranking, const std::string& countryCode,
                                  const std::string& score, float fillAmount, bool isMyCountry,
                                  float fullGaugeHeight) {
    if (engine::Image* gauge = gaugeImage.get())
        gauge->sprite = isMyCountry ? myCountryGaugeSprite : notMyCountryGaugeSprite;
    if (engine::Text* code = countryCodeText.get()) {
        code->color = isMyCountry ? myCountryCodeTextColor : notMyCountryCodeTextColor;
        code->text = countryCode;
    }
    if (engine::Text* total = scoreText.get()) {
        total->color = isMyCountry ? myCountryScoreTextColor : notMyCountryScoreTextColor;
        total->text = RankingBoards::ShortScore(score);
    }
    if (engine::RectTransform* rect = gaugeRect.get()) {
        const float width = rect->sizeDelta().x;
        rect->SetSizeDelta({width, 0});
        // Stops a growth left from an earlier Init, which would fight the new one over the size;
        // SetTarget below is what lets Kill find it.
        engine::Tween::Kill(rect);
        // The fill is also the duration, so all bars rise at the same average speed: 0.5 of a
        // height of 400 means 200 in 0.5.
        engine::Tween::RectSize(rect, engine::Vector2(width, fillAmount * fullGaugeHeight),
                                fillAmount)
            .SetTarget(rect);
    }
    // Each icon is set either way, so a reused element loses its old medal.
    SetShown(goldIcon, ranking == 1);
    SetShown(silverIcon, ranking == 2);
    SetShown(bronzeIcon, ranking == 3);
}
