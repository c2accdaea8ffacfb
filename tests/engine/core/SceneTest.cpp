/*
 * Checks how scenes load, unload and own their objects, mostly by comparing the order of recorded
 * events with the order expected. The fixture registers four small scenes and subscribes to the
 * load and unload events; the recorders and both handlers append lines to one shared journal,
 * which Take() hands over and empties. A load call is a request: Step() runs a frame, and the
 * scene change happens at its end. So a test asks for a load, steps, may call Take() to drop the
 * setup lines, then acts and compares.
 */
#include "CoreTestSupport.h"

using namespace engine;
using namespace coretest;

namespace {

class SceneTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Each scene holds one recorder named after the scene.
        for (const char* name : {"Boot", "Lobby", "Game", "Overlay"})
            SceneManager::RegisterScene(name, [name](Scene) {
                GameObject::Create(std::string(name) + "Root")->AddComponent<Recorder>(name);
            });
        loadedId = SceneManager::sceneLoaded().Subscribe([](Scene s, LoadSceneMode mode) {
            Journal().push_back("loaded " + s.name() +
                                (mode == LoadSceneMode::Additive ? " additive" : ""));
        });
        unloadedId = SceneManager::sceneUnloaded().Subscribe(
            [](Scene s) { Journal().push_back("unloaded " + s.name()); });
    }
    SubscriptionId loadedId = 0, unloadedId = 0;
};

TEST_F(SceneTest, BuildIndicesFollowRegistrationOrder) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);
    // Indices count from zero in the order of the loop in SetUp: Boot 0, Lobby 1, Game 2, Overlay
    // 3.
    ASSERT_TRUE(SceneManager::LoadScene(2));
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    // A bad name or index is refused by the call itself: false from the plain load, null from the
    // async one.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(17));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(Debug::CaptureContains("Nowhere"));
}

TEST_F(SceneTest, SingleLoadDestroysTheOldSceneBeforeTheNewSceneAwakes) {
    SceneManager::LoadScene("Boot");
    Step();
    Take();
    // A Ref reads false once its object is destroyed, so it can be tested after the load, when a
    // raw pointer would dangle.
    Ref<GameObject> bootRoot = GameObject::Find("BootRoot");
    ASSERT_TRUE(bootRoot);

    SceneManager::LoadScene("Lobby");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot") << "loads finish at the frame end";
    // One step covers both halves: Boot gets its whole frame and is then torn down, and Lobby is
    // built at the frame end. Lobby's Start waits for the next step, since it woke after this
    // frame's updates.
    Step();
    EXPECT_EQ(Take(), (Lines{"Boot:Start", "Boot:Update", "Boot:LateUpdate", "Boot:OnDisable",
                             "Boot:OnDestroy", "unloaded Boot", "Lobby:Awake", "Lobby:OnEnable",
                             "loaded Lobby"}));
    EXPECT_FALSE(bootRoot);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
    Step();
    EXPECT_EQ(Take(), (Lines{"Lobby:Start", "Lobby:Update", "Lobby:LateUpdate"}));
}

TEST_F(SceneTest, NewObjectsGoToTheActiveSceneAndPersistentOnesSurvive) {
    SceneManager::LoadScene("Boot");
    Step();
    auto* manager = GameObject::Create("Manager");
    manager->AddComponent<Recorder>("Manager");
    auto* managerChild = GameObject::Create("Child", manager->transform());
    EXPECT_EQ(manager->scene(), SceneManager::GetActiveScene());
    // Moving a root takes its children along, so the child reports the new scene without a call of
    // its own.
    DontDestroyOnLoad(manager);
    EXPECT_EQ(manager->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(managerChild->scene(), manager->scene());

    auto* stray = GameObject::Create("Stray", GameObject::Find("BootRoot")->transform());
    DontDestroyOnLoad(stray); // not a root: refused with a warning
    EXPECT_TRUE(Debug::CaptureContains("root"));

    // Stray stays in Boot after the refusal, so it dies with that scene while Manager lives on;
    // the two Refs tell these outcomes apart.
    Ref<GameObject> managerRef = manager, strayRef = stray;
    SceneManager::LoadScene("Game");
    Step(2);
    EXPECT_TRUE(managerRef);
    EXPECT_FALSE(strayRef);
    EXPECT_EQ(SceneManager::sceneCount(), 1u) << "the persistent scene is not counted";
    EXPECT_EQ(GameObject::Find("Manager/Child"), managerChild);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::LoadScene("Boot");
    Step();
    Take();
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Lobby");
    ASSERT_TRUE(op);
    // Must come before the first Step(): with activation allowed, the load would finish at the end
    // of that frame and there would be nothing to hold.
    op->SetAllowSceneActivation(false);
    EXPECT_EQ(op->progress(), 0.0f);
    int completions = 0;
    // isDone() is already true inside the handler. The counter would catch a handler that is
    // called twice.
    op->OnCompleted([&](AsyncOperation& o) {
        ++completions;
        EXPECT_TRUE(o.isDone());
    });
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_FLOAT_EQ(op->progress(), 0.9f);
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
    }
    op->SetAllowSceneActivation(true);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
}

TEST_F(SceneTest, AsyncLoadWithActivationAllowedFinishesAtTheFrameEnd) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync(1);
    EXPECT_FALSE(op->isDone());
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsObjects) {
    SceneManager::LoadScene("Game");
    Step();
    Take();
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    Step();
    EXPECT_EQ(Take(), (Lines{"Game:Start", "Game:Update", "Game:LateUpdate", "Overlay:Awake",
                             "Overlay:OnEnable", "loaded Overlay additive"}));
    EXPECT_EQ(SceneManager::sceneCount(), 2u);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    Scene overlay = SceneManager::GetSceneByName("Overlay");
    ASSERT_TRUE(overlay.IsValid());
    EXPECT_EQ(overlay.rootCount(), 1u);

    // With Overlay active, the object made next lands there and goes with it. Unloading the active
    // scene then hands that role back to Game.
    ASSERT_TRUE(SceneManager::SetActiveScene(overlay));
    EXPECT_EQ(GameObject::Create("made")->scene(), overlay);

    AsyncOperationPtr op = SceneManager::UnloadSceneAsync(overlay);
    ASSERT_TRUE(op);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(overlay.IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    EXPECT_EQ(SceneManager::sceneCount(), 1u);
    auto lines = Take();
    // The object "made" has no recorder, so the one line comes from OverlayRoot. The unload event
    // follows the OnDestroy calls, which makes it the last line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Overlay:OnDestroy"), 1);
    EXPECT_EQ(lines.back(), "unloaded Overlay");
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);

    EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()), nullptr)
        << "the last loaded scene can't be unloaded";
}

TEST_F(SceneTest, UnsubscribedListenersHearNothing) {
    ASSERT_TRUE(SceneManager::sceneLoaded().Unsubscribe(loadedId));
    // The id is gone after the first call, so the second finds nothing to remove and returns
    // false.
    EXPECT_FALSE(SceneManager::sceneLoaded().Unsubscribe(loadedId));
    SceneManager::LoadScene("Boot");
    Step();
    auto lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "loaded Boot"), 0);
}

// A loader in the boot scene that starts the next load from its Awake: that load waits for the
// next frame's end, so a scene that loads itself does not loop.
TEST_F(SceneTest, LoadAskedDuringALoadRunsAtTheNextFrameEnd) {
    SceneManager::RegisterScene("Chain", [](Scene) {
        struct Loader : Component {
            void Awake() override { SceneManager::LoadScene("Game"); }
        };
        GameObject::Create("loader")->AddComponent<Loader>();
    });
    SceneManager::LoadScene("Chain");
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Chain");
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
}

TEST_F(SceneTest, BuilderObjectsGoToTheSceneBeingBuilt) {
    SceneManager::LoadScene("Game");
    Step();
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    Step();
    // The builders name no scene, and Game is still active while Overlay is built. The scene under
    // construction must therefore win over the active one as the home of new objects.
    EXPECT_EQ(GameObject::Find("OverlayRoot")->scene().name(), "Overlay");
    EXPECT_EQ(GameObject::Find("GameRoot")->scene().name(), "Game");
}

} // namespace

namespace {

// Creates an object in the middle of its scene's teardown, when the old scene can no longer keep
// it.
class LeavesAGhost : public Component {
protected:
    void OnDestroy() override { GameObject::Create("Ghost"); }
};

TEST_F(SceneTest, ObjectsMadeWhileTheOldSceneGoesLandInTheNewOne) {
    SceneManager::LoadScene("Boot");
    Step();
    GameObject::Find("BootRoot")->AddComponent<LeavesAGhost>();
    int changes = 0;
    // The event fires once for the whole swap, and the old scene's name can still be read in the
    // handler.
    SceneManager::activeSceneChanged().Subscribe([&](Scene from, Scene to) {
        ++changes;
        EXPECT_EQ(from.name(), "Boot");
        EXPECT_EQ(to.name(), "Lobby");
    });
    SceneManager::LoadScene("Lobby");
    Step();
    EXPECT_EQ(changes, 1);
    GameObject* ghost = GameObject::Find("Ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->scene().name(), "Lobby");
}

} // namespace
