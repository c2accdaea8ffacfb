/*
 * Builds small object trees, advances frames and compares the order of the hooks that ran with an
 * expected list. Recorder components write one line per hook into a journal shared by all objects,
 * and Take() hands those lines over and empties the journal, so a bare Take() in a test throws
 * away the setup lines before the part under test. Hooks that run inside a call such as
 * AddComponent or SetActive show up without a Step; the frame hooks need one. Handles of type Ref
 * are kept next to raw pointers because they turn empty when their target dies, which is how the
 * tests see a destruction.
 */
#include "CoreTestSupport.h"

using namespace engine;
using namespace coretest;

namespace {

class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, HookSequencesForCommonSituations) {
    struct Case {
        const char* name;
        // The driver is passed in so that a case steps the fresh driver made for it and not the
        // one of the fixture.
        std::function<void(Driver&)> act;
        Lines expected;
    };
    std::vector<Case> cases = {
        {"active object: Awake and OnEnable at once, Start before the first Update",
         [](Driver& t) {
             GameObject::Create("a")->AddComponent<Recorder>("a");
             t.Step(1.0 / 60);
         },
         {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}},
        {"inactive object: nothing until it is first activated",
         [](Driver& t) {
             auto* go = GameObject::Create("b");
             // Deactivating must come before AddComponent: on an active object Awake and OnEnable
             // would already run inside AddComponent, and the journal would not start with the
             // marker.
             go->SetActive(false);
             go->AddComponent<Recorder>("b");
             t.Step(1.0 / 60);
             Journal().push_back("--activate--");
             go->SetActive(true);
             t.Step(1.0 / 60);
         },
         {"--activate--", "b:Awake", "b:OnEnable", "b:Start", "b:Update", "b:LateUpdate"}},
        {"child of an inactive parent wakes with the parent",
         [](Driver& t) {
             auto* parent = GameObject::Create("p");
             parent->SetActive(false);
             auto* child = GameObject::Create("c", parent->transform());
             child->AddComponent<Recorder>("c");
             // The child's own flag stays true; only the state combined with its ancestors is
             // false. Activating the parent therefore wakes the child without a SetActive on the
             // child itself.
             EXPECT_TRUE(child->activeSelf());
             EXPECT_FALSE(child->activeInHierarchy());
             t.Step(1.0 / 60);
             // No frame follows, so the two expected lines prove that Awake and OnEnable run
             // inside this call, while Start would still be waiting for a frame.
             parent->SetActive(true);
             EXPECT_TRUE(child->activeInHierarchy());
         },
         {"c:Awake", "c:OnEnable"}},
        {"disable and enable the component: Start runs only once",
         [](Driver& t) {
             auto* r = GameObject::Create("d")->AddComponent<Recorder>("d");
             t.Step(1.0 / 60);
             r->SetEnabled(false);
             // This frame adds no line, because a disabled component gets neither Update nor
             // LateUpdate.
             t.Step(1.0 / 60);
             r->SetEnabled(true);
             t.Step(1.0 / 60);
         },
         {"d:Awake", "d:OnEnable", "d:Start", "d:Update", "d:LateUpdate", "d:OnDisable",
          "d:OnEnable", "d:Update", "d:LateUpdate"}},
        {"disabled before its first frame: Start waits until it is enabled",
         [](Driver& t) {
             auto* r = GameObject::Create("e")->AddComponent<Recorder>("e");
             // OnDisable is journalled although Start has not run yet: it pairs with OnEnable, not
             // with Start. The frame that follows leaves Start pending, and the first frame after
             // enabling runs it.
             r->SetEnabled(false);
             t.Step(1.0 / 60);
             r->SetEnabled(true);
             t.Step(1.0 / 60);
         },
         {"e:Awake", "e:OnEnable", "e:OnDisable", "e:OnEnable", "e:Start", "e:Update",
          "e:LateUpdate"}},
        {"deactivating the object disables, reactivating enables without a second Awake",
         [](Driver& t) {
             auto* go = GameObject::Create("f");
             go->AddComponent<Recorder>("f");
             t.Step(1.0 / 60);
             // Deactivating the object reaches the component as OnDisable, and the frame after it
             // adds nothing. The component's own enabled flag is not touched, so SetActive(true)
             // is enough to bring OnEnable back.
             go->SetActive(false);
             t.Step(1.0 / 60);
             go->SetActive(true);
         },
         {"f:Awake", "f:OnEnable", "f:Start", "f:Update", "f:LateUpdate", "f:OnDisable",
          "f:OnEnable"}},
        {"a component added while disabled gets Awake but no OnEnable",
         [](Driver& t) {
             struct StartsDisabled : Recorder {
                 // Disabling in the constructor takes effect before AddComponent decides which
                 // hooks to run. Awake depends only on the object being active, so it still runs;
                 // OnEnable and Start do not.
                 StartsDisabled() : Recorder("g") { SetEnabled(false); }
             };
             GameObject::Create("g")->AddComponent<StartsDisabled>();
             t.Step(1.0 / 60);
         },
         {"g:Awake"}},
        {"destroy: OnDisable then OnDestroy at the frame end, no Update after",
         [](Driver& t) {
             auto* go = GameObject::Create("h");
             go->AddComponent<Recorder>("h");
             t.Step(1.0 / 60);
             // The object still gets the full next frame. Its Update and LateUpdate come after the
             // marker, then OnDisable and OnDestroy close that same frame, and the last Step adds
             // nothing.
             Destroy(go);
             Journal().push_back("--asked--");
             t.Step(1.0 / 60);
             t.Step(1.0 / 60);
         },
         {"h:Awake", "h:OnEnable", "h:Start", "h:Update", "h:LateUpdate", "--asked--", "h:Update",
          "h:LateUpdate", "h:OnDisable", "h:OnDestroy"}},
        {"never-active object is destroyed without hooks",
         [](Driver& t) {
             auto* go = GameObject::Create("i");
             go->SetActive(false);
             go->AddComponent<Recorder>("i");
             // OnDestroy is tied to an earlier Awake. This component was added while the object
             // was inactive and never woke, so even its destruction leaves the journal empty.
             DestroyImmediate(go);
             t.Step(1.0 / 60);
         },
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Driver fresh; // current while it lives
        // Cleared after the new driver is built, because the driver of the previous case went away
        // at the end of its loop pass and its shutdown may have journalled OnDisable and OnDestroy
        // for objects still alive. For the same reason Take() below runs while the driver still
        // lives.
        Journal().clear();
        c.act(fresh);
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(LifecycleTest, DestroyIsDeferredAndReachesChildrenThroughEveryHandle) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* grandchild = GameObject::Create("grandchild", child->transform());
    // Handles of several kinds, to objects, components, a transform and a base class, are taken
    // before the request, so that one destruction of the root can be checked through each of them.
    Ref<GameObject> rootRef = root, childRef = child, grandRef = grandchild;
    Ref<Recorder> rootComp = root->AddComponent<Recorder>("root");
    Ref<Recorder> grandComp = grandchild->AddComponent<Recorder>("grand");
    Ref<Transform> childTransform = child->transform();
    Ref<Component> asBase = grandComp;
    Step();
    // Drops the Awake, OnEnable, Start and first frame lines; the list below then holds only the
    // frame in which the destruction happens.
    Take();

    Destroy(root);
    EXPECT_TRUE(rootRef && childRef && grandRef) << "still alive until the frame ends";
    EXPECT_TRUE(root->IsDestroyRequested());
    Step();
    // Hooks go phase by phase over the whole tree: both OnDisable calls come before the first
    // OnDestroy, with the root ahead of its grandchild. A component may thus still find the others
    // of its tree undestroyed while it handles OnDisable.
    EXPECT_EQ(Take(),
              (Lines{"root:Update", "grand:Update", "root:LateUpdate", "grand:LateUpdate",
                     "root:OnDisable", "grand:OnDisable", "root:OnDestroy", "grand:OnDestroy"}));
    // The explicit bool conversions put handles of different types into one list. The raw pointers
    // from the top of the test must not be used from here on.
    for (bool alive : {bool(rootRef), bool(childRef), bool(grandRef), bool(rootComp),
                       bool(grandComp), bool(childTransform), bool(asBase)})
        EXPECT_FALSE(alive);
    EXPECT_EQ(rootRef.get(), nullptr);
    EXPECT_TRUE(grandComp == nullptr);
    EXPECT_EQ(driver.world().objectCount(), 0u);
    EXPECT_TRUE(SceneManager::GetActiveScene().GetRootGameObjects().empty());
}

TEST_F(LifecycleTest, DestroyingAChildDetachesItFromItsLivingParent) {
    auto* parent = GameObject::Create("parent");
    auto* a = GameObject::Create("a", parent->transform());
    auto* b = GameObject::Create("b", parent->transform());
    DestroyImmediate(a);
    // An assertion that stops the test, since GetChild(0) below needs the child to exist. Sibling
    // b moves from index 1 to 0 when a leaves.
    ASSERT_EQ(parent->transform()->childCount(), 1u);
    EXPECT_EQ(parent->transform()->GetChild(0), b->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObjectAndTheOthers) {
    auto* go = GameObject::Create("x");
    Ref<Recorder> first = go->AddComponent<Recorder>("first");
    Ref<Recorder> second = go->AddComponent<Recorder>("second");
    Step();
    Take();
    // The request names one component, so first still gets its hooks in the coming frame and only
    // then goes; second sees no OnDisable and keeps updating.
    Destroy(first.get());
    Step();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    // GetComponent returned first before; with it gone, the lookup must move on to the next
    // component of that type.
    EXPECT_EQ(go->GetComponent<Recorder>(), second.get());
    EXPECT_EQ(Take(), (Lines{"first:Update", "second:Update", "first:LateUpdate",
                             "second:LateUpdate", "first:OnDisable", "first:OnDestroy"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"second:Update", "second:LateUpdate"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    auto* go = GameObject::Create("later");
    Ref<GameObject> ref = go;
    Destroy(go, 0.5f);
    // 29 frames of 1/60 s give about 0.483 s, just short of the delay. The next frame reaches 0.5
    // s exactly, so the limit itself already counts as elapsed.
    Step(29);
    EXPECT_TRUE(ref);
    Step(1); // 30 frames of 1/60 s = 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingTheTransformIsRefused) {
    auto* go = GameObject::Create("keep");
    Ref<GameObject> ref = go;
    // An object can't exist without its transform, so both the deferred and the immediate call
    // must leave it in place. The refusal is visible only as a logged message that mentions the
    // Transform.
    Destroy(go->transform());
    DestroyImmediate(go->transform());
    Step();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(Debug::CaptureContains("Transform"));
}

// A singleton-style component that removes itself inside Awake and keeps running its own code.
class SelfRemoving : public Component {
public:
    // Static, so that the count can be read after an instance has removed itself.
    static inline int awakeTail = 0;
    std::string note = "set in Awake";

protected:
    void Awake() override {
        // The component is already in the object's list when its Awake runs. The first copy counts
        // 1 and stays; the second counts 2 and removes itself.
        if (GetComponents<SelfRemoving>().size() > 1)
            DestroyImmediate(this);
        // Writes to a member after DestroyImmediate(this), so the memory of the component has to
        // outlive the call. A string that grows makes a too early release easier to notice than a
        // plain number would.
        note += " and after";
        ++awakeTail;
    }
};

TEST_F(LifecycleTest, ComponentDestroyingItselfInAwakeIsSafe) {
    SelfRemoving::awakeTail = 0;
    auto* go = GameObject::Create("single");
    Ref<SelfRemoving> first = go->AddComponent<SelfRemoving>();
    auto* rawSecond = go->AddComponent<SelfRemoving>();
    // The handle is made from a component that was already destroyed inside AddComponent, and it
    // has to come out empty, although the pointer returned is not null-checked here.
    Ref<SelfRemoving> second = rawSecond;
    EXPECT_EQ(SelfRemoving::awakeTail, 2) << "the removed copy still ran the rest of its Awake";
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(go->GetComponents<SelfRemoving>().size(), 1u);
    Step(); // frees the removed copy; ASan would flag a use after free
}

// Awake of every object of a batch sees the whole tree: the scene builders and prefab
// factories configure components after adding them.
class NeedsSibling : public Component {
public:
    int configured = 0;
    // -1 means that Awake has not run. After it, 0 tells that Awake came before the configuration
    // and 7 that it came after.
    int seenInAwake = -1;
    bool siblingFoundInAwake = false;

protected:
    void Awake() override {
        seenInAwake = configured;
        siblingFoundInAwake = gameObject()->GetComponent<Recorder>() != nullptr;
    }
};

TEST_F(LifecycleTest, InstantiateRunsAwakeAfterTheWholePrefabIsBuilt) {
    auto* parent = GameObject::Create("holder");
    Ref<NeedsSibling> made;
    // The builder adds the component, then sets its field, then adds the sibling. Awake is held
    // back until the builder returns, so it sees 7 and finds the Recorder that was added after it.
    GameObject* root = Instantiate(
        [&] {
            auto* r = GameObject::Create("Coin");
            auto* n = r->AddComponent<NeedsSibling>();
            n->configured = 7;
            r->AddComponent<Recorder>("coin");
            made = n;
            return r;
        },
        parent->transform());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->seenInAwake, 7);
    EXPECT_TRUE(made->siblingFoundInAwake);
    EXPECT_EQ(root->transform()->parent(), parent->transform());
    EXPECT_EQ(Take(), (Lines{"coin:Awake", "coin:OnEnable"}));

    // Outside a batch, Awake runs inside AddComponent.
    auto* loose = GameObject::Create("loose");
    // Here Awake is over before the caller gets the pointer: it reads the default 0 and finds no
    // Recorder. Code outside a batch must not count on fields set after AddComponent.
    auto* n = loose->AddComponent<NeedsSibling>();
    EXPECT_EQ(n->seenInAwake, 0);
    EXPECT_FALSE(n->siblingFoundInAwake);
}

class Spawner : public Component {
public:
    Ref<Recorder> spawned;

protected:
    void Update() override {
        // The handle limits this to one spawn as long as the spawned component lives; if it were
        // destroyed, the handle would turn empty and the next Update would spawn again.
        if (!spawned)
            spawned = GameObject::Create("late")->AddComponent<Recorder>("late");
    }
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsUpdate) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Step();
    // The new component wakes inside the spawner's Update but gets no LateUpdate in that same
    // frame. Its Start is put off to the next frame, where it comes ahead of the first Update.
    EXPECT_EQ(Take(), (Lines{"late:Awake", "late:OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, ApplicationPauseReachesEnabledComponentsOfActiveObjects) {
    GameObject::Create("on")->AddComponent<Recorder>("on");
    auto* off = GameObject::Create("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    GameObject::Create("disabled")->AddComponent<Recorder>("disabled")->SetEnabled(false);
    Step();
    Take();
    // Neither the object set inactive nor the disabled component may answer, so the pair of calls
    // yields just two lines, with no frame needed in between.
    driver.SetApplicationPaused(true);
    driver.SetApplicationPaused(false);
    EXPECT_EQ(Take(), (Lines{"on:Pause", "on:Resume"}));
}

TEST_F(LifecycleTest, DriverShutdownRunsOnDestroyForEveryLiveObject) {
    {
        Driver local; // newest Driver is current
        GameObject::Create("a")->AddComponent<Recorder>("a");
        auto* b = GameObject::Create("b");
        b->AddComponent<Recorder>("b");
        // This protects an object from scene changes, not from the end of the driver, so b is
        // expected in the shutdown list like a.
        DontDestroyOnLoad(b);
        Take();
    }
    // Shutdown finishes one object before it goes to the next: a gets both hooks, then b. This
    // differs from the destroyed tree above, where OnDisable reached the whole tree first.
    EXPECT_EQ(Take(), (Lines{"a:OnDisable", "a:OnDestroy", "b:OnDisable", "b:OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentQueriesFollowTheHierarchy) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* midRec = mid->AddComponent<Recorder>("mid");
    auto* leafRec = leaf->AddComponent<Recorder>("leaf");
    auto* leafRec2 = leaf->AddComponent<Recorder>("leaf2");

    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), midRec);
    EXPECT_EQ(leaf->GetComponents<Recorder>(), (std::vector<Recorder*>{leafRec, leafRec2}));
    // The upward search begins at the object itself, so leaf's own first Recorder wins over the
    // one on mid.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), leafRec);
    EXPECT_EQ(leafRec->GetComponentInParent<Transform>(), leaf->transform());
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 3u);

    // This hides leaf too, since it hangs below mid. Searches skip inactive objects unless true is
    // passed, while a path lookup from a known object with FindChild still reaches them.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), midRec);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 0u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 3u);
    EXPECT_EQ(root->FindChild("mid/leaf"), leaf);
    EXPECT_EQ(GameObject::Find("root/mid"), nullptr) << "inactive objects are not found";
    mid->SetActive(true);
    EXPECT_EQ(GameObject::Find("root/mid/leaf"), leaf);
    EXPECT_EQ(GameObject::Find("leaf"), leaf);
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), midRec);
}

TEST_F(LifecycleTest, LayersAndTags) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Board"));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Out"));
    EXPECT_EQ(LayerMask::NameToLayer("Board"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Board");
    // Bits 0 and 8 give 1 + 256 = 257. The unknown name has index -1 and must add no bit, where a
    // shift by -1 would be undefined.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Board", "Unknown"}), (1 << 0) | (1 << 8));

    auto* go = GameObject::Create("tagged");
    go->SetLayer(LayerMask::NameToLayer("Board"));
    go->SetTag("Player");
    EXPECT_EQ(go->layer(), 8);
    EXPECT_TRUE(go->CompareTag("Player"));
    EXPECT_EQ(GameObject::FindWithTag("Player"), go);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
}

} // namespace
