#pragma once
// A headless player for the quest game (see PuzzleBot): it plays the loaded "QuestGame" scene
// until "QuestClear" or "GameOver" is open (or "GameOver" is saving its coins).
#include <string>

#include "support/bot/PuzzleBot.h"

namespace testsupport {

class QuestGameBot {
public:
    using Options = PuzzleBot::Options;

    struct Result {
        bool finished = false; // an end pop-up is open or saving
        bool cleared = false;  // it is "QuestClear"
        int moves = 0;
        int frames = 0;
        std::string failure;
    };

    explicit QuestGameBot(engine::Driver& driver) : QuestGameBot(driver, Options{}) {}
    QuestGameBot(engine::Driver& driver, Options options);

    Result PlayToEnd();
    bool WaitForTouch() { return core_.WaitForTouch(); }

    // Whether "QuestClear" or "GameOver" is open in the scene.
    static bool Ended();

private:
    PuzzleBot core_;
};

} // namespace testsupport
