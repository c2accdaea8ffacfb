/*
 * Runs the colour blocks: their picture follows both the block type and the colour-blind mode, and
 * their pop pitch follows a counter shared by all of them. Start subscribes to mode changes and
 * OnDestroy unsubscribes; in between, each event redraws the picture from the current type.
 */
#include "game/puzzle/board/O_Block_Color.h"

#include "engine/Tween.h"
#include "game/core/EventManager.h"
#include "game/puzzle/board/IBoardEffects.h"

using VarnelLibrary::EventSystem::EventManager;

// Shared by all colour blocks and only counted up here; resetting it between combos is left to
// other code.
int O_Block_Color::comboPopCount = 0;

void O_Block_Color::Init(::BlockType type, float objectSize, Cell grid) {
    ResetForInit(type, objectSize, grid);
    SetPictureSprite(BoardEffects().BlockSprite(type));
    SetGrid(grid);
    // Replaces the plain picture just set with the one for the current mode, provided
    // blockSpriteRenderer is wired.
    ChangeBlockSprite(BoardEffects().IsOnColorBlindMode());
}

void O_Block_Color::FocusBlock(bool isFocus) {
    SetPictureOrder(firstBlockSpriteOrder);
    FocusPicture(isFocus);
}

void O_Block_Color::ActiveBlockSprite(bool isImmediateActive) {
    // Immediate activation jumps to full size; otherwise the picture grows over 0.1 s.
    if (isImmediateActive) {
        if (engine::Transform* pic = Picture())
            pic->SetLocalScale(firstSpriteSize);
        return;
    }
    StopPicture();
    GrowPicture();
}

void O_Block_Color::ChangeColor(::BlockType targetColor) {
    RecolourPicture(targetColor);
    IBoardEffects& effects = BoardEffects();
    SetPictureSprite(effects.ColorBlindBlockSprite(targetColor, effects.IsOnColorBlindMode()));
}

// Takes the mode as an argument because the event delivers the new value itself.
void O_Block_Color::ChangeBlockSprite(bool isOnColorBlindMode) {
    if (blockSpriteRenderer)
        blockSpriteRenderer->sprite =
            BoardEffects().ColorBlindBlockSprite(state_.blockType, isOnColorBlindMode);
}

void O_Block_Color::OnEvent(EVENT_TYPE eventType, engine::Object*, const bool& isOnColorBlindMode) {
    if (eventType == EVENT_TYPE::CHANGE_COLOR_BLIND_MODE)
        ChangeBlockSprite(isOnColorBlindMode);
}

void O_Block_Color::Start() {
    // Added once and kept while pooled, so an idle block still follows the mode. A block
    // outside a scene with a bus (a test's lone block) just keeps its picture: no log line
    // for each of a board's hundred blocks.
    if (EventManager* events = EventManager::Instance()) {
        events->AddListener<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(this, &O_Block_Color::OnEvent);
        listening_ = true;
    }
}

void O_Block_Color::OnDestroy() {
    // If Start found no bus, there is nothing to remove. The bus is looked up again below because
    // it may be gone by now.
    if (!listening_)
        return;
    if (EventManager* events = EventManager::Instance())
        events->RemoveListener<EVENT_TYPE::CHANGE_COLOR_BLIND_MODE>(this, &O_Block_Color::OnEvent);
    listening_ = false;
}

float O_Block_Color::PopPitch() {
    // The count is read before it is raised, so pops starting from 0 use steps 0, 1, 2. Each call
    // advances the combo, so it must be made once per pop.
    return ColorPopPitch(comboPopCount++);
}
