#include "game/puzzle/board/IBoardEffects.h"

#include <array>
#include <cctype>
#include <map>
#include <utility>

#include "engine/Driver.h"

namespace {

constexpr std::array<engine::Color, 5> kColours = {
    engine::Color{0.93f, 0.26f, 0.28f, 1}, // Red
    engine::Color{0.23f, 0.52f, 0.95f, 1}, // Blue
    engine::Color{0.99f, 0.80f, 0.20f, 1}, // Yellow
    engine::Color{0.30f, 0.78f, 0.36f, 1}, // Green
    engine::Color{0.65f, 0.38f, 0.90f, 1}, // Purple
};

std::string Lower(BlockType type) {
    std::string name = BlockTypeName(type);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

std::string DefaultBoardEffects::BlockSprite(BlockType type) const {
    return "Block_" + Lower(type);
}

std::string DefaultBoardEffects::ColorBlindBlockSprite(BlockType type,
                                                       bool isOnColorBlindMode) const {
    return "Block_" + Lower(type) + (isOnColorBlindMode ? "_mark" : "");
}

engine::Color DefaultBoardEffects::PopParticleColor(PopColorSource source, BlockType type) const {
    switch (source) {
    case PopColorSource::CountColor:
        return engine::Color{0.85f, 0.85f, 0.90f, 1};
    case PopColorSource::OneHitColor:
        return engine::Color{1.0f, 0.62f, 0.20f, 1};
    case PopColorSource::BottomColor:
        return engine::Color{0.55f, 0.45f, 0.38f, 1};
    case PopColorSource::BlockColor:
        break;
    }
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kColours.size()) ? kColours[static_cast<std::size_t>(i)]
                                                           : engine::Color::white();
}

engine::MaterialPtr DefaultBoardEffects::PopPieceMaterial(PopColorSource source,
                                                          BlockType type) const {
    // One shared material per colour, made on first use, as a scene's table would hold.
    static std::map<std::pair<int, int>, engine::MaterialPtr> materials;
    const auto key = std::make_pair(static_cast<int>(source), static_cast<int>(type));
    engine::MaterialPtr& m = materials[key];
    if (!m) {
        m = std::make_shared<engine::Material>("PopPiece_" + Lower(type));
        m->SetColor(PopParticleColor(source, type));
    }
    return m;
}

IBoardEffects& BoardEffects() {
    static DefaultBoardEffects defaults;
    if (engine::Driver* d = engine::Driver::Current())
        if (IBoardEffects* e = d->FindService<IBoardEffects>())
            return *e;
    return defaults;
}
