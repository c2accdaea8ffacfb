#pragma once
// A random source for tests: integer draws answer the scripted values in order (the
// range's minimum once the script is used up) and note every range asked for; float
// draws answer the scripted `floats` in order, then their lower bound.
#include <deque>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace testsupport {

class ScriptedRandom : public engine::IRandomSource {
public:
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    int Range(int min, int max) override {
        asked.emplace_back(min, max);
        if (values.empty())
            return min;
        const int v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<float> floats;
    std::vector<std::pair<float, float>> askedFloats;
    float Range(float min, float max) override {
        askedFloats.emplace_back(min, max);
        if (floats.empty())
            return min;
        const float v = floats.front();
        floats.pop_front();
        return v;
    }
    float Value() override { return 0.0f; }
};

} // namespace testsupport
