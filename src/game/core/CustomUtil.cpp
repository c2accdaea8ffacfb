/*
 * Gives each thread its own random engine, seeded on that thread's first call, so no locking is
 * needed.
 */
#include "game/core/CustomUtil.h"

#include <chrono>

std::mt19937_64& CustomUtil::Generator() {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        auto now = static_cast<unsigned long long>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        // A seed sequence keeps 32 bits per value, so the clock goes in as two halves.
        std::seed_seq seq{device(),
                          device(),
                          device(),
                          device(),
                          static_cast<unsigned>(now),
                          static_cast<unsigned>(now >> 32)};
        return std::mt19937_64(seq);
    }();
    return generator;
}
