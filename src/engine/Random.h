#pragma once
// The engine's random source. Game code draws through the static calls; tests inject a seeded
// or scripted source. Named sources (e.g. "masked") are separate streams with their own state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // [min, max) ; returns min when max <= min.
    virtual int Range(int min, int max) = 0;
    // [min, max], both ends included.
    virtual float Range(float min, float max) = 0;
    // [0, 1], both ends included.
    virtual float Value() = 0;
};

class MersenneRandomSource : public IRandomSource {
public:
    explicit MersenneRandomSource(std::uint32_t seed);
    int Range(int min, int max) override;
    float Range(float min, float max) override;
    float Value() override;
    void Seed(std::uint32_t seed);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

class Random {
public:
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    // Reseeds the default source with a fresh Mersenne generator.
    static void InitState(std::uint32_t seed);

    // The default source; never null.
    static IRandomSource& source();
    // Replaces the default source (null restores a time-seeded Mersenne one); returns the old.
    static std::unique_ptr<IRandomSource> SetSource(std::unique_ptr<IRandomSource> src);

    // A separate named stream, created time-seeded on first use.
    static IRandomSource& Named(std::string_view name);
    static std::unique_ptr<IRandomSource> SetNamedSource(std::string_view name,
                                                         std::unique_ptr<IRandomSource> src);
};

} // namespace engine
