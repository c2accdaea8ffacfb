#pragma once

// What the tutorial-progress correction reads of the player record. The player
// record implements it; the data manager holds the record through it.
class ITutorialProgressRecord {
public:
    virtual ~ITutorialProgressRecord() = default;
    // The player has finished the tutorial (chosen a name).
    virtual bool IsCompletedTutorial() const = 0;
    // The inventory holds at least one item.
    virtual bool IsOwningAnyItem() const = 0;
    // Best score of the one-off game.
    virtual int GetTopScore() const = 0;
};
