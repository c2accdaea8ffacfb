/*
 * Adapts the static functions of SpriteArt and ClipSynth to the engine's source interfaces. The
 * adapters hold no state, so one shared object of each kind serves all callers.
 */
#include "game/art/GameArt.h"

#include "game/art/ClipSynth.h"
#include "game/art/SpriteArt.h"

namespace art {
namespace {

class Pictures final : public engine::PictureSource {
public:
    std::optional<SpriteImage> Draw(std::string_view name) const override {
        return SpriteArt::Draw(name);
    }
    std::optional<SpriteImage> Describe(std::string_view name) const override {
        return SpriteArt::Describe(name);
    }
};

class Clips final : public engine::ClipSource {
public:
    AudioClipPtr Make(std::string_view name) const override { return ClipSynth::Make(name); }
    std::vector<std::string> Names() const override {
        // A copy, because the music names are appended and the synthesizer's own list must stay as
        // it is.
        std::vector<std::string> names = ClipSynth::EffectNames();
        const auto& music = ClipSynth::MusicNames();
        names.insert(names.end(), music.begin(), music.end());
        return names;
    }
};

} // namespace

const engine::PictureSource& GamePictures() {
    static const Pictures pictures;
    return pictures;
}

std::shared_ptr<const engine::ClipSource> GameClips() {
    // The static pointer keeps its own share, so the object outlives callers that drop theirs.
    static const auto clips = std::make_shared<const Clips>();
    return clips;
}

} // namespace art
