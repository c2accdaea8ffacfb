/*
 * Runs real block components in a small scene and checks that their sprites and pop sound come
 * from the resource table and sound manager placed there. The managers are created before the
 * blocks are set up, and the driver then steps frames until the delayed sound has started.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/services/Services.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/core/widgets/S_ResourceTable.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/board/O_Block_Bottom.h"
#include "game/puzzle/board/O_Block_Color.h"
#include "support/TempDir.h"

namespace {

// Without an installed sink the board takes its sound and art from the scene.
TEST(SceneEffects, BlocksUseTheSceneSoundAndResourceTable) {
    // Declared before the driver, so the folder outlives it when the test ends.
    testsupport::TempDir dir;
    engine::Driver driver;
    engine::Services::UsePersistentDataFolder(dir.path());
    // The counter is static and keeps its value between tests, so it is set to a known start.
    O_Block_Color::comboPopCount = 0;

    engine::GameObject* managers = engine::GameObject::Create("Managers");
    auto* table = managers->AddComponent<S_ResourceTable>();
    // The two tables get different names, so a block reading the wrong one fails: a colour block's
    // Init uses this one, a bottom block's ChangeColor the one below.
    table->colorBlindModeOffBlock[static_cast<int>(BlockType::Green)] = "Scene_Green";
    table->blockSprite[static_cast<int>(BlockType::Yellow)] = "Scene_PlainYellow";
    engine::GameObject* soundGo = engine::Instantiate([] {
        auto* root = engine::GameObject::Create("Sound");
        root->AddComponent<M_SoundManager>()->sfxResources = {
            {SFX::BlockPop,
             std::make_shared<engine::AudioClip>("Pop", 100, std::vector<float>(100, 0.0f))}};
        return root;
    });
    auto* sound = soundGo->GetComponent<M_SoundManager>();

    auto* colour = engine::Instantiate(BoardPrefabs::ColorBlock(1))->GetComponent<O_Block_Color>();
    colour->Init(BlockType::Green, 1, {0, 0});
    EXPECT_EQ(colour->blockSprite->sprite, "Scene_Green");
    auto* bottom =
        engine::Instantiate(BoardPrefabs::BottomBlock(1))->GetComponent<O_Block_Bottom>();
    bottom->Init(BlockType::Bottom, 1, {1, 0});
    bottom->ChangeColor(BlockType::Yellow);
    EXPECT_EQ(bottom->blockSprite->sprite, "Scene_PlainYellow");

    // Four earlier pops put the pitch at 1 + 0.05 * 4 = 1.2, the value looked for below.
    O_Block_Color::comboPopCount = 4;
    colour->PopBlock();
    // Six frames make 0.1 s, the delay between a pop and its sound.
    driver.Run(6, 1.0 / 60);
    ASSERT_TRUE(sound->IsPlayingSFX(SFX::BlockPop));
    // Any one of the players may hold the sound, so all are searched. A player without a clip is
    // skipped before its name is read.
    bool atPitch = false;
    for (const auto& player : sound->sfxSources())
        atPitch = atPitch ||
                  (player->clip() && player->clip()->name() == "Pop" && player->pitch() == 1.2f);
    EXPECT_TRUE(atPitch);
}

} // namespace
