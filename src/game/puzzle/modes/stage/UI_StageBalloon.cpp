/*
 * Runs the balloon's colour choice and its burst animation. Start picks a first colour and hides
 * the burst particles; after that, PopStageBalloon drives a timed coroutine that bursts the
 * balloon, calls back, and then uses Init again to recolour it. The colour's number is the shared
 * index into the sprite, material and particle colour tables, so these must keep the enum's order.
 * popping_ spans the coroutine and is what IsPopping reports.
 */
#include "game/puzzle/modes/stage/UI_StageBalloon.h"

#include <vector>

#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/core/widgets/S_ResourceTable.h"

namespace {

using BalloonType = UI_StageBalloon::BalloonType;
// A random draw picks by position among these after the current colour is taken out, so reordering
// the list changes which colour a given draw yields.
constexpr BalloonType kDrawOrder[] = {BalloonType::Blue, BalloonType::Green, BalloonType::Purple,
                                      BalloonType::Red, BalloonType::Yellow};

} // namespace

void UI_StageBalloon::Start() {
    Init();
    if (popParticleObject)
        popParticleObject->SetActive(false);
}

void UI_StageBalloon::Init() {
    std::vector<BalloonType> left;
    for (BalloonType type : kDrawOrder)
        if (type != balloonType)
            left.push_back(type);
    // Four candidates remain: from Blue they are Green, Purple, Red and Yellow, so a draw of 2
    // gives Red.
    balloonType = left[engine::Random::Range(0, static_cast<int>(left.size()))];
    const auto index = static_cast<std::size_t>(balloonType);

    if (balloonImage)
        balloonImage->sprite = balloonSprite[index];
    if (mainParticle)
        if (const S_ResourceTable* table = S_ResourceTable::Instance())
            mainParticle->main.startColor =
                engine::MinMaxGradient(table->popBlockParticleColor[index]);
    std::string pieceMaterial;
    if (balloonPiece)
        if (auto* renderer = balloonPiece->GetComponent<engine::ParticleSystemRenderer>()) {
            renderer->material().name = balloonPieceMaterial[index];
            pieceMaterial = renderer->material().name;
        }
    Debug::Log(balloonPieceMaterial[index]);
    Debug::Log(pieceMaterial);
    Debug::Log(balloonPieceMaterial[index] + " " + pieceMaterial);
}

void UI_StageBalloon::PopStageBalloon(std::function<void()> burst) {
    StartCoroutine(PopStageBalloonCor(std::move(burst)));
}

// The callback is held by value because the coroutine outlives the call that started it. Counted
// from the start, the balloon swells at 0, shakes at 0.1 s, bursts at 0.6 s and returns at 1.1 s.
engine::Routine UI_StageBalloon::PopStageBalloonCor(std::function<void()> burst) {
    popping_ = true;
    engine::Transform* shape = balloon.get();
    if (shape) {
        engine::Tween::Kill(shape);
        engine::Tween::Scale(shape, 1.2f, 0.2f);
    }
    co_await engine::WaitForSeconds{0.1f};
    // The reference is read again after each wait, since the balloon may have been destroyed
    // meanwhile.
    if ((shape = balloon.get()))
        engine::Tween::ShakeRotation(shape, 0.5f, engine::Vector3{0, 0, 5}, 30, 90.0f, false);
    co_await engine::WaitForSeconds{0.5f};
    if ((shape = balloon.get()))
        engine::Tween::Scale(shape, 0.0f, 0.1f);
    if (popParticleObject)
        popParticleObject->SetActive(true);
    if (balloonLine)
        engine::Tween::Fade(balloonLine.get(), 0.0f, 0.1f);
    if (burst)
        burst();
    co_await engine::WaitForSeconds{0.5f};
    // Recolouring waits until here because the shrink ended 0.4 s ago: the change happens at scale
    // 0, and the burst kept the old colour's pieces.
    Init();
    if ((shape = balloon.get()))
        engine::Tween::Scale(shape, 1.0f, 0.1f);
    if (balloonLine)
        engine::Tween::Fade(balloonLine.get(), 1.0f, 0.1f);
    popping_ = false;
}
