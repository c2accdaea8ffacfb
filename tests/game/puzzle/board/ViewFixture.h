/*
 * Runs view tests on a driver-stepped engine whose effects service records pop sounds against game
 * time. The driver takes ownership of that service, and tests reach it through the effects pointer
 * while Frames moves time on.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/board/IBoardEffects.h"
#include "game/puzzle/board/O_Block.h"
#include "game/puzzle/board/O_Block_Color.h"

// Sounds the board asked for, with the game time they were asked at.
struct RecordingEffects : DefaultBoardEffects {
    struct Sound {
        float pitch;
        double time;
    };
    std::vector<Sound> sounds;
    bool colorBlind = false;

    void PlayBlockPop(float pitch) override {
        sounds.push_back(Sound{pitch, engine::Time::time()});
    }
    bool IsOnColorBlindMode() const override { return colorBlind; }
};

// A headless engine with recording effects; frames are 1/60 s.
class ViewTest : public ::testing::Test {
protected:
    ViewTest() {
        auto fx = std::make_unique<RecordingEffects>();
        // Taken before the move below, which leaves fx empty.
        effects = fx.get();
        driver.SetService<IBoardEffects>(std::move(fx));
        // A static count outlives each fixture, so it is reset here to keep tests independent.
        O_Block_Color::comboPopCount = 0;
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
    }
    ~ViewTest() override { Debug::SetEchoToStderr(true); }

    // Steps are fixed, so Frames(30) advances half a second.
    void Frames(int n) { driver.Run(n, 1.0 / 60); }

    template <class T> T* Make(const engine::PrefabFactory& prefab) {
        engine::GameObject* go = engine::Instantiate(prefab);
        return go->GetComponent<T>();
    }

    engine::Driver driver;
    RecordingEffects* effects = nullptr;
};
