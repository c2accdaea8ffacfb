/*
 * Builds the object trees for the board's blocks and their pop effect. Each public function
 * returns a factory that makes nothing until it is called; a call then assembles a fresh tree and
 * hands back its root. The block factories share one path: MakeBlock lays out root, picture and
 * outline, Attach adds the component of the kind and points it at those parts, and the count block
 * gains a number on top. The pop effect combines three particle systems from MakeBurst, two of
 * them adjusted afterwards.
 */
#include "game/puzzle/board/BoardPrefabs.h"

#include <string>

#include "engine/Engine.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/puzzle/board/O_Block_Bottom.h"
#include "game/puzzle/board/O_Block_Color.h"
#include "game/puzzle/board/O_Block_Count.h"
#include "game/puzzle/board/O_Block_OneHit.h"
#include "game/puzzle/board/O_PopBlockParticle.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Base of the stacking, from which the other orders are offset: picture 10, count number 11, focus
// outline 12, pop particles 15.
constexpr int kBlockOrder = 10;

struct BlockParts {
    GameObject* root;
    engine::SpriteRenderer* picture;
    GameObject* focusLine;
};

// Root with a tap box, the picture child and the (hidden) focus outline.
BlockParts MakeBlock(const std::string& name, float cellSpan, const std::string& sprite) {
    GameObject* root = GameObject::Create(name);
    // A negative index means there is no such layer; the root then keeps the layer it was created
    // with.
    if (const int layer = engine::LayerMask::NameToLayer("Block"); layer >= 0)
        root->SetLayer(layer);
    auto* box = root->AddComponent<engine::BoxCollider2D>();
    box->size = Vector2{cellSpan, cellSpan};

    // The picture is a child so that its scale can be tweened without changing the tap box on the
    // root. With a cellSpan of 8 it is 7.52 wide, which a root scale of 1/8 turns into 0.94 of a
    // unit.
    GameObject* pic = GameObject::Create("BlockSprite", root->transform());
    auto* renderer = pic->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    // Slightly smaller than the cell, so neighbours show a seam.
    renderer->SetSize(Vector2{cellSpan * 0.94f, cellSpan * 0.94f});
    renderer->sortingOrder = kBlockOrder;

    GameObject* line = GameObject::Create("FocusLine", root->transform());
    auto* outline = line->AddComponent<engine::SpriteRenderer>();
    outline->sprite = "Block_Focus";
    outline->SetSize(Vector2{cellSpan, cellSpan});
    outline->sortingOrder = kBlockOrder + 2;
    line->SetActive(false);
    return BlockParts{root, renderer, line};
}

// Returns the concrete type, so a factory can go on to wire the fields that only its kind has.
template <class T> T* Attach(const BlockParts& parts) {
    T* block = parts.root->AddComponent<T>();
    block->blockSprite = parts.picture;
    block->focusLine = parts.focusLine;
    return block;
}

// Speed and size are upper bounds: a speed of 2.5 gives a range of 1.25 to 2.5, a size of 0.12 one
// of 0.072 to 0.12. Emission lasts 0.3 s but a particle lives for 1 s, so the effect stays visible
// after its duration has passed.
engine::ParticleSystem* MakeBurst(GameObject* parent, const char* name, float speed, float size,
                                  float alpha) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.3f;
    ps->main.loop = false;
    ps->main.startLifetime = engine::MinMaxCurve(1.0f);
    ps->main.startSpeed = engine::MinMaxCurve(speed * 0.5f, speed);
    ps->main.startSize = engine::MinMaxCurve(size * 0.6f, size);
    ps->main.startColor = engine::MinMaxGradient(engine::Color{1, 1, 1, alpha});
    ps->main.gravityModifier = 0.1f;
    // In world space, particles already emitted do not follow the effect's object if it moves.
    ps->main.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->shape.shape = engine::ParticleSystem::ShapeModule::Shape::Circle;
    ps->shape.radius = 0.05f;
    ps->emission.rateOverTime = engine::MinMaxCurve(1.0f);
    ps->overLifetime.enabled = true;
    ps->overLifetime.colorEnd = engine::Color{1, 1, 1, 0};
    ps->overLifetime.sizeEnd = 0.3f;
    go->AddComponent<engine::ParticleSystemRenderer>()->sortingOrder = kBlockOrder + 5;
    return ps;
}

} // namespace

namespace BoardPrefabs {

engine::PrefabFactory ColorBlock(float cellSpan) {
    return [cellSpan] {
        BlockParts parts = MakeBlock("Block_Color", cellSpan, "Block_Red");
        auto* block = Attach<O_Block_Color>(parts);
        // The same renderer as blockSprite. ChangeBlockSprite writes through this field and does
        // nothing while it is null. Block_Red is only a starting picture, since Init sets the one
        // for the block's type.
        block->blockSpriteRenderer = parts.picture;
        return parts.root;
    };
}

engine::PrefabFactory CountBlock(float cellSpan) {
    return [cellSpan] {
        BlockParts parts = MakeBlock("Block_Count", cellSpan, "Block_Count");
        auto* block = Attach<O_Block_Count>(parts);
        GameObject* label = GameObject::Create("Text", parts.root->transform());
        auto* text = label->AddComponent<engine::TextMesh>();
        text->fontSize = 10;
        // Tied to cellSpan so that the number keeps its proportion to the block on boards of
        // different widths.
        text->characterSize = cellSpan * 0.05f;
        text->anchor = engine::TextAnchor::MiddleCenter;
        text->sortingOrder = kBlockOrder + 1;
        block->text = text;
        return parts.root;
    };
}

engine::PrefabFactory BottomBlock(float cellSpan) {
    return [cellSpan] {
        BlockParts parts = MakeBlock("Block_Bottom", cellSpan, "Block_Bottom");
        Attach<O_Block_Bottom>(parts);
        return parts.root;
    };
}

engine::PrefabFactory OneHitBlock(float cellSpan) {
    return [cellSpan] {
        BlockParts parts = MakeBlock("Block_OneHit", cellSpan, "Block_OneHit");
        Attach<O_Block_OneHit>(parts);
        return parts.root;
    };
}

engine::PrefabFactory PopBlockParticle() {
    return [] {
        GameObject* root = GameObject::Create("PopBlockParticle");
        auto* effect = root->AddComponent<O_PopBlockParticle>();
        effect->mainParticle = MakeBurst(root, "Main", 2.5f, 0.12f, 1.0f);
        engine::ParticleSystem* back = MakeBurst(root, "Back", 0.4f, 0.6f, 0.45f);
        // With the steady rate at zero, only the burst entry added next emits.
        back->emission.rateOverTime = engine::MinMaxCurve(0.0f);
        back->emission.bursts.push_back(engine::ParticleBurst{0.0f, 1, 1, 0.01f});
        effect->backParticle = back;
        engine::ParticleSystem* pieces = MakeBurst(root, "Pieces", 3.5f, 0.08f, 1.0f);
        pieces->main.gravityModifier = 0.6f;
        pieces->emission.rateOverTime = engine::MinMaxCurve(0.0f);
        pieces->emission.bursts.push_back(engine::ParticleBurst{0.0f, 6, 1, 0.01f});
        // The effect keeps the renderer of the pieces, not their system; MakeBurst has already
        // added it, so the lookup finds it.
        effect->blockPieceParticle = pieces->GetComponent<engine::ParticleSystemRenderer>();
        return root;
    };
}

} // namespace BoardPrefabs
