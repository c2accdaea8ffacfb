// The frame loop leaves out the engine's own classes that have no per-frame hooks, but only
// those exact classes: a game class built on one of them keeps its hooks.
#include "CoreTestSupport.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

template <class Base> class Counting : public Base {
public:
    int updates = 0, lateUpdates = 0, pauses = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnApplicationPause(bool) override { ++pauses; }
};

class FrameHooksTest : public coretest::CoreTest {};

} // namespace

TEST_F(FrameHooksTest, SubclassesOfSkippedEngineClassesKeepTheirHooks) {
    GameObject* ui = GameObject::CreateWith<RectTransform>("Element");
    ui->AddComponent<Image>();
    auto* image = ui->AddComponent<Counting<Image>>();
    GameObject* world = GameObject::Create("Sprite");
    world->AddComponent<SpriteRenderer>();
    auto* sprite = world->AddComponent<Counting<SpriteRenderer>>();
    auto* plain = world->AddComponent<Counting<Component>>();
    Step(3);
    driver.SetApplicationPaused(true);
    EXPECT_EQ(image->updates, 3);
    EXPECT_EQ(image->lateUpdates, 3);
    EXPECT_EQ(image->pauses, 1);
    EXPECT_EQ(sprite->updates, 3);
    EXPECT_EQ(sprite->lateUpdates, 3);
    EXPECT_EQ(sprite->pauses, 1);
    EXPECT_EQ(plain->updates, 3);
    EXPECT_EQ(plain->pauses, 1);
}
