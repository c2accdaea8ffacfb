#pragma once
#include <memory>

#include "engine/Random.h"

// The one random source behind every masked value: the engine's separate "masked"
// stream, so masking never shifts the game's own (test-pinned) random draws.
class SecureRandom {
public:
    static constexpr const char* kStreamName = "masked";

    // Integer offset in [0, 2147483646], for the integral and boolean members.
    static int Next();
    // Integer offset in [minInclusive, maxExclusive), for the floating members.
    static int Range(int minInclusive, int maxExclusive);

    // Replaces the shared source (tests script it); nullptr restores a time-seeded one.
    static void SetSource(std::unique_ptr<engine::IRandomSource> source);

private:
    SecureRandom() = delete;
};
