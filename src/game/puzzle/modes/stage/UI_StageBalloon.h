#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

// The stage display's balloon: at a cleared stage it swells, shakes and bursts (the next
// stage starts at the burst), then comes back in another colour, never the one before.
class UI_StageBalloon : public engine::Component {
public:
    // Red 0, Blue 1, Yellow 2, Green 3, Purple 4: the block colours' numbers.
    enum class BalloonType { Red = 0, Blue = 1, Yellow = 2, Green = 3, Purple = 4 };
    static constexpr int kBalloonTypeCount = 5;

    // --- scene references ---
    engine::Ref<engine::Transform> balloon;
    engine::Ref<engine::Image> balloonLine;
    engine::Ref<engine::Image> balloonImage;
    std::array<std::string, kBalloonTypeCount> balloonSprite;
    // The burst's pieces take the material of the balloon's colour.
    engine::Ref<engine::ParticleSystem> balloonPiece;
    std::array<std::string, kBalloonTypeCount> balloonPieceMaterial;
    engine::Ref<engine::ParticleSystem> mainParticle;
    engine::Ref<engine::GameObject> popParticleObject;

    BalloonType balloonType = BalloonType::Blue;

    // A new colour other than the current one, drawn from the engine's random source.
    void Init();
    // Swells, shakes and bursts; `burst` runs at the burst, before the balloon comes back.
    void PopStageBalloon(std::function<void()> burst);
    engine::Routine PopStageBalloonCor(std::function<void()> burst);

    bool IsPopping() const { return popping_; }

protected:
    void Start() override;

private:
    bool popping_ = false;
};
