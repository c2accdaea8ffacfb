/*
 * Supplies the board with block pictures, pop colours, piece materials and the pop sound.
 * BoardEffects picks the provider: a service installed on the current Driver wins, otherwise one
 * static SceneBoardEffects answers. That object asks the scene's managers anew on each call and,
 * except for the sound, turns to its DefaultBoardEffects member when a manager is absent or its
 * table gives nothing.
 */
#include "game/puzzle/board/IBoardEffects.h"

#include <array>
#include <map>
#include <utility>

#include "engine/Driver.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/player/M_DataManager.h"

namespace {

// Indexed by the numeric value of BlockType, so the entries must stay in the order of that enum's
// colours.
constexpr std::array<engine::Color, 5> kColours = {
    engine::Color{0.93f, 0.26f, 0.28f, 1}, // Red
    engine::Color{0.23f, 0.52f, 0.95f, 1}, // Blue
    engine::Color{0.99f, 0.80f, 0.20f, 1}, // Yellow
    engine::Color{0.30f, 0.78f, 0.36f, 1}, // Green
    engine::Color{0.65f, 0.38f, 0.90f, 1}, // Purple
};

} // namespace

std::string DefaultBoardEffects::BlockSprite(BlockType type) const {
    return std::string("Block_") + BlockTypeName(type);
}

std::string DefaultBoardEffects::ColorBlindBlockSprite(BlockType type,
                                                       bool isOnColorBlindMode) const {
    // Only the colours carry marks.
    return std::string(isOnColorBlindMode && IsColorType(type) ? "BlockCB_" : "Block_") +
           BlockTypeName(type);
}

// Only BlockColor depends on the type; the other sources return a fixed colour. A type outside the
// five table entries gives white.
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
    // Both parts are needed in the key: a red type popped as BlockColor and as OneHitColor needs
    // two different colours. The name carries only the type, so it does not tell such materials
    // apart.
    const auto key = std::make_pair(static_cast<int>(source), static_cast<int>(type));
    // The reference points into the map, so the assignment below stores the new material for later
    // calls. Callers receive the same object, and a change made to it shows wherever it is used.
    engine::MaterialPtr& m = materials[key];
    if (!m) {
        m = std::make_shared<engine::Material>(std::string("PopPiece_") + BlockTypeName(type));
        m->mainTexture = "Block_Piece";
        m->SetColor(PopParticleColor(source, type));
    }
    return m;
}

namespace {

// The entry of the resource table a pop effect reads.
BlockType TableType(PopColorSource source, BlockType type) {
    // Count, one-hit and bottom effects have one table entry each, whatever type the block has
    // taken on; only BlockColor passes the type through.
    switch (source) {
    case PopColorSource::CountColor:
        return BlockType::Count;
    case PopColorSource::OneHitColor:
        return BlockType::OneHit;
    case PopColorSource::BottomColor:
        return BlockType::Bottom;
    case PopColorSource::BlockColor:
        break;
    }
    return type;
}

} // namespace

// Without a sound manager the pop is silent; there is no fallback sound.
void SceneBoardEffects::PlayBlockPop(float pitch) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::BlockPop, pitch, false);
}

bool SceneBoardEffects::IsOnColorBlindMode() const {
    const M_DataManager* data = M_DataManager::Instance();
    return data ? data->IsOnColorBlindMode() : defaults_.IsOnColorBlindMode();
}

std::string SceneBoardEffects::BlockSprite(BlockType type) const {
    // An empty name from the table counts as no picture and leads to the default.
    if (const S_ResourceTable* table = S_ResourceTable::Instance())
        if (std::string s = table->PlainBlockPicture(type); !s.empty())
            return s;
    return defaults_.BlockSprite(type);
}

std::string SceneBoardEffects::ColorBlindBlockSprite(BlockType type,
                                                     bool isOnColorBlindMode) const {
    if (const S_ResourceTable* table = S_ResourceTable::Instance())
        if (std::string s = table->BlockPicture(type, isOnColorBlindMode); !s.empty())
            return s;
    return defaults_.ColorBlindBlockSprite(type, isOnColorBlindMode);
}

engine::Color SceneBoardEffects::PopParticleColor(PopColorSource source, BlockType type) const {
    if (const S_ResourceTable* table = S_ResourceTable::Instance())
        if (std::optional<engine::Color> c = table->PopParticleColor(TableType(source, type)))
            return *c;
    return defaults_.PopParticleColor(source, type);
}

engine::MaterialPtr SceneBoardEffects::PopPieceMaterial(PopColorSource source,
                                                        BlockType type) const {
    if (const S_ResourceTable* table = S_ResourceTable::Instance())
        if (engine::MaterialPtr m = table->PopPieceMaterial(TableType(source, type)))
            return m;
    return defaults_.PopPieceMaterial(source, type);
}

IBoardEffects& BoardEffects() {
    static SceneBoardEffects scene;
    // Looked up on each call, so a service installed after the first use still takes over.
    if (engine::Driver* d = engine::Driver::Current())
        if (IBoardEffects* e = d->FindService<IBoardEffects>())
            return *e;
    return scene;
}
