/*
 * Forwards sounds and tutorial progress to the scene's managers and chooses the implementation
 * callers get; a missing sound manager is passed over silently.
 */
#include "game/puzzle/board/once/IOnceBoardServices.h"

#include "engine/Driver.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/M_DataManager.h"

void SceneOnceBoardServices::PlaySFX(SFX sfx) {
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(sfx, 1.0f, false);
}

void SceneOnceBoardServices::SetTutorialProgress(TutorialProgress progress) {
    if (M_DataManager* data = M_DataManager::Instance())
        data->SetTutorialProgress(progress);
    else
        Debug::LogError("No data manager to store the tutorial progress");
}

IOnceBoardServices& OnceBoardServices() {
    static SceneOnceBoardServices scene;
    // Looked up on each call, so do not cache the result: a service installed later replaces the
    // fallback.
    if (engine::Driver* d = engine::Driver::Current())
        if (IOnceBoardServices* s = d->FindService<IOnceBoardServices>())
            return *s;
    return scene;
}
