#pragma once
// Stands in for a pop-up of the scene in tests: counts its openings and keeps the data it
// was opened with (through the controller's open-with-data event as well).
#include <any>

#include "game/core/UI_PopUp.h"

class ProbePopUp : public UI_PopUp {
public:
    int opens = 0;
    std::any lastData;
    void OpenPopUp(const std::any& data = {}) override {
        ++opens;
        lastData = data;
        UI_PopUp::OpenPopUp(data);
    }

protected:
    void Awake() override {
        UI_PopUp::Awake();
        onOpenEventWithData.Subscribe([this](const std::any& data) { OpenPopUp(data); });
    }
};
