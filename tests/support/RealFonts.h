#pragma once
// An offscreen front end attached to a driver, so texts lay out with the game's real fonts and
// screens can be drawn and read back: for tests of what the player sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/sdl/Frontend.h"
#include "game/art/GameArt.h"

namespace testsupport {

struct RealFonts {
    engine::Driver driver;
    std::unique_ptr<engine::sdl::Frontend> frontend;

    // Fails the test when the front end cannot open.
    void Open() {
        Debug::SetEchoToStderr(false);
        engine::sdl::LaunchOptions o;
        o.offscreen = true;
        o.width = 540;
        o.height = 960;
        frontend = std::make_unique<engine::sdl::Frontend>(o, art::GamePictures());
        std::string error;
        ASSERT_TRUE(frontend->Open(error)) << error;
        frontend->Attach(driver);
    }
    ~RealFonts() { frontend.reset(); }
};

} // namespace testsupport
