#pragma once
#include "game/core/data/TutorialProgress.h"
#include "game/core/sound/SoundTypes.h"

// The run-long managers the one-off board uses: the reward and end sounds and
// the tutorial progress. By default they are the scene's M_SoundManager and
// M_DataManager (SceneOnceBoardServices); tests install their own as a Driver
// service:
//   driver.SetService<IOnceBoardServices>(std::make_unique<MyServices>());
class IOnceBoardServices {
public:
    virtual ~IOnceBoardServices() = default;
    // One effect at pitch 1, without loop.
    virtual void PlaySFX(SFX sfx) = 0;
    virtual void SetTutorialProgress(TutorialProgress progress) = 0;
};

class SceneOnceBoardServices : public IOnceBoardServices {
public:
    void PlaySFX(SFX sfx) override;
    void SetTutorialProgress(TutorialProgress progress) override;
};

// The services installed on the current Driver, else the scene's.
IOnceBoardServices& OnceBoardServices();
