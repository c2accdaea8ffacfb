/*
 * Draws random numbers from a default source and from named streams, all owned by one lazily built
 * store. The static calls fetch the default source, creating it time-seeded if needed, and forward
 * to it. Replacing a source changes what later draws see, so fetch references anew after a swap.
 */
#include "engine/Random.h"

#include <chrono>
#include <map>
#include <random>

namespace engine {

struct MersenneRandomSource::Impl {
    std::mt19937 gen;
};

MersenneRandomSource::MersenneRandomSource(std::uint32_t seed) : impl_(std::make_shared<Impl>()) {
    impl_->gen.seed(seed);
}

void MersenneRandomSource::Seed(std::uint32_t seed) {
    impl_->gen.seed(seed);
}

int MersenneRandomSource::Range(int min, int max) {
    if (max <= min)
        return min;
    // The distribution includes both ends, so max - 1 keeps max out: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(impl_->gen));
}

float MersenneRandomSource::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    std::uint32_t bits = impl_->gen() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float MersenneRandomSource::Range(float min, float max) {
    // Reversed ends work too: Range(5, 2) draws from 2..5, starting at 5 when t is 0.
    float t = Value();
    float v = min + (max - min) * t;
    // Keep float rounding from stepping outside the closed range.
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

namespace {
std::uint32_t TimeSeed() {
    static std::uint32_t counter = 0;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates sources created within the same clock tick; the multiplier is odd, so
    // different counts give different products modulo 2^32.
    return static_cast<std::uint32_t>(now) ^ (0x9E3779B9u * ++counter);
}
struct Sources {
    std::unique_ptr<IRandomSource> main;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::unique_ptr<IRandomSource>, std::less<>> named;
};
Sources& State() {
    static Sources s;
    return s;
}
} // namespace

IRandomSource& Random::source() {
    auto& s = State();
    if (!s.main)
        s.main = std::make_unique<MersenneRandomSource>(TimeSeed());
    return *s.main;
}

int Random::Range(int min, int max) {
    return source().Range(min, max);
}
float Random::Range(float min, float max) {
    return source().Range(min, max);
}
float Random::value() {
    return source().Value();
}

void Random::InitState(std::uint32_t seed) {
    // Destroys the previous default source, so references from source() become invalid.
    State().main = std::make_unique<MersenneRandomSource>(seed);
}

std::unique_ptr<IRandomSource> Random::SetSource(std::unique_ptr<IRandomSource> src) {
    auto& s = State();
    // The caller receives ownership of the old source, or null if none had been created yet.
    std::unique_ptr<IRandomSource> old = std::move(s.main);
    s.main = src ? std::move(src) : std::make_unique<MersenneRandomSource>(TimeSeed());
    return old;
}

IRandomSource& Random::Named(std::string_view name) {
    auto& s = State();
    auto it = s.named.find(name);
    if (it == s.named.end())
        it = s.named.emplace(std::string(name), std::make_unique<MersenneRandomSource>(TimeSeed()))
                 .first;
    return *it->second;
}

std::unique_ptr<IRandomSource> Random::SetNamedSource(std::string_view name,
                                                      std::unique_ptr<IRandomSource> src) {
    auto& s = State();
    std::unique_ptr<IRandomSource> old;
    auto it = s.named.find(name);
    if (it != s.named.end()) {
        old = std::move(it->second);
        s.named.erase(it);
    }
    // A null src just removes the stream; the next Named call creates a time-seeded one.
    if (src)
        s.named.emplace(std::string(name), std::move(src));
    return old;
}

} // namespace engine
