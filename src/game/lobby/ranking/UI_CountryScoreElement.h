#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// One country's bar on the country-score tab; it grows from zero to its fill.
class UI_CountryScoreElement : public engine::Component {
public:
    std::string myCountryGaugeSprite = "Gauge_Fill_Gold",
                notMyCountryGaugeSprite = "Gauge_Fill_Blue";
    engine::Color myCountryCodeTextColor{0.85f, 0.3f, 0.1f, 1},
        notMyCountryCodeTextColor{0.29f, 0.2f, 0.13f, 1};
    engine::Color myCountryScoreTextColor{0.85f, 0.3f, 0.1f, 1},
        notMyCountryScoreTextColor{0.29f, 0.2f, 0.13f, 1};
    engine::Ref<engine::GameObject> goldIcon, silverIcon, bronzeIcon;
    engine::Ref<engine::Image> gaugeImage;
    engine::Ref<engine::Text> scoreText, countryCodeText;
    engine::Ref<engine::RectTransform> gaugeRect, gaugeParent;

    // `score`: the total's decimal text. The bar grows to fillAmount × fullGaugeHeight in
    // fillAmount seconds.
    void Init(int ranking, const std::string& countryCode, const std::string& score,
              float fillAmount, bool isMyCountry, float fullGaugeHeight);

    static UI_CountryScoreElement* Create(engine::Transform* parent);
};
