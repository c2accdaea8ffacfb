#pragma once
#include <string>

#include "engine/Engine.h"

// A label that shows one translated word: the text element on its own object takes the
// translation of `wordId` once, when the label is created (when it wakes, or at its
// start when the id was set after that). Later language changes do not reach it; a scene
// reload builds it anew.
class Translator : public engine::Component {
public:
    std::string wordId;

protected:
    void Awake() override;
    void Start() override;

private:
    void Apply();
    bool applied_ = false;
};
