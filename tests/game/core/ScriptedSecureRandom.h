#pragma once
#include <deque>
#include <memory>

#include "game/core/SecureRandom.h"

// Installs a masked-value source that hands out the given offsets in order (then
// repeats the last one) for the life of the object, and restores a fresh one after.
class ScriptedSecureRandom {
public:
    explicit ScriptedSecureRandom(std::deque<int> draws) {
        auto source = std::make_unique<Source>();
        source->draws = std::move(draws);
        source_ = source.get();
        SecureRandom::SetSource(std::move(source));
    }
    ~ScriptedSecureRandom() { SecureRandom::SetSource(nullptr); }
    ScriptedSecureRandom(const ScriptedSecureRandom&) = delete;
    ScriptedSecureRandom& operator=(const ScriptedSecureRandom&) = delete;

    int Calls() const { return source_->calls; }

private:
    struct Source : engine::IRandomSource {
        std::deque<int> draws;
        int last = 0;
        int calls = 0;
        int Range(int, int) override {
            ++calls;
            if (!draws.empty()) {
                last = draws.front();
                draws.pop_front();
            }
            return last;
        }
        float Range(float min, float) override { return min; }
        float Value() override { return 0; }
    };
    Source* source_;
};
