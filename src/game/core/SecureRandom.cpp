#include "game/core/SecureRandom.h"

#include <mutex>

namespace {

// Masked values are meant for the main thread, but a worker that builds a record
// must not corrupt the generator, so draws are serialised.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

} // namespace

int SecureRandom::Next() {
    std::lock_guard lock(Mutex());
    return engine::Random::Named(kStreamName).Range(0, 2147483647);
}

int SecureRandom::Range(int minInclusive, int maxExclusive) {
    std::lock_guard lock(Mutex());
    return engine::Random::Named(kStreamName).Range(minInclusive, maxExclusive);
}

void SecureRandom::SetSource(std::unique_ptr<engine::IRandomSource> source) {
    std::lock_guard lock(Mutex());
    // Without a source the stream is recreated, time-seeded, at its next use.
    engine::Random::SetNamedSource(kStreamName, std::move(source));
}
