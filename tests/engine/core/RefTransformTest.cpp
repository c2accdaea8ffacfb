/*
 * Checks the object handles, the transform tree and the maths below them. The tests build small
 * hierarchies, change a position, parent or sibling index, and read the result back both from the
 * changed transform and from its relatives, since parent links, child lists and world poses must
 * agree. Changes to the tree act at once, so most tests need no frame. The maths tests at the end
 * run without the fixture, as they need no world.
 */
#include "CoreTestSupport.h"

#include <cmath>

using namespace engine;
using namespace coretest;

namespace {

class RefTransformTest : public CoreTest {};

// Compares each axis with an absolute tolerance. Angles need a wider one than positions, because
// they pass through trigonometric functions on the way back.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A UI-style transform subclass; adding it replaces the plain one.
class WideTransform : public Transform {
public:
    Vector3 adoptedPosition;

protected:
    // Called while the transform being replaced can still be read. The position is copied because
    // the reference is only known to be good during the call.
    void OnAdoptedFrom(const Transform& previous) override {
        adoptedPosition = previous.localPosition();
    }
};

TEST_F(RefTransformTest, RefsConvertCastAndCompare) {
    auto* go = GameObject::Create("obj");
    auto* rec = go->AddComponent<Recorder>("r");
    Ref<Recorder> r = rec;
    Ref<Component> base = r;
    // As is a checked cast: it gives the Recorder back, but an empty handle for Transform, because
    // the component is of another type.
    Ref<Recorder> back = base.As<Recorder>();
    Ref<Transform> notATransform = base.As<Transform>();
    EXPECT_EQ(back.get(), rec);
    EXPECT_FALSE(notATransform);
    EXPECT_TRUE(base == r);
    EXPECT_FALSE(Ref<Recorder>() == r);
    EXPECT_TRUE(Ref<Recorder>() == nullptr);
    // One destruction empties the handles of each type at once. After it, r and a default handle
    // compare equal, though r once had a target.
    DestroyImmediate(rec);
    EXPECT_TRUE(base == nullptr);
    EXPECT_TRUE(r == Ref<Recorder>()) << "a dead handle equals an empty one";
}

TEST_F(RefTransformTest, ReplacingTheTransformKeepsHierarchyStateAndHandles) {
    auto* parent = GameObject::Create("parent");
    auto* go = GameObject::Create("go", parent->transform());
    auto* kid = GameObject::Create("kid", go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 2, 2});
    Ref<Transform> oldHandle = go->transform();

    // Adding a transform subclass swaps the object's transform instead of adding a second one. The
    // links in both directions have to be moved: the parent's child list, and the parent link of
    // kid.
    auto* wide = go->AddComponent<WideTransform>();
    EXPECT_EQ(go->transform(), wide);
    EXPECT_EQ(oldHandle.get(), wide) << "old handles reach the new transform";
    EXPECT_EQ(wide->adoptedPosition, Vector3(1, 2, 3));
    EXPECT_EQ(wide->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(wide->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), wide);
    EXPECT_EQ(kid->transform()->parent(), wide);
    EXPECT_EQ(go->GetComponents<Transform>().size(), 1u);
    EXPECT_EQ(go->AddComponent<WideTransform>(), wide) << "adding it again returns the same";

    auto* made = GameObject::CreateWith<WideTransform>("ui");
    EXPECT_NE(dynamic_cast<WideTransform*>(made->transform()), nullptr);
    Step();
}

TEST_F(RefTransformTest, WorldSpaceFollowsParentTranslationRotationAndScale) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});

    // The local point is scaled, then rotated, then moved: (1,0,0) becomes (2,0,0), a 90 degree
    // turn about z makes it (0,2,0), and the parent's position gives (10,2,0).
    ExpectNear(child->transform()->position(), {10, 2, 0});
    ExpectNear(child->transform()->eulerAngles(), {0, 0, 90}, 1e-3f);
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(parent->transform()->InverseTransformPoint({10, 2, 0}), {1, 0, 0});
    ExpectNear(child->transform()->localToWorldMatrix().MultiplyPoint({0, 0, 0}), {10, 2, 0});

    // The way back undoes those steps in reverse: (10,4,0) less the parent's position is (0,4,0),
    // turned back it is (4,0,0), and divided by 2 it is (2,0,0).
    child->transform()->SetPosition({10, 4, 0});
    ExpectNear(child->transform()->localPosition(), {2, 0, 0});
}

TEST_F(RefTransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({5, 5, 0});
    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({1, 1, 0});

    // Keeping the world pose means a new local position: (1,1,0) - (5,5,0) = (-4,-4,0).
    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {1, 1, 0});
    ExpectNear(b->transform()->localPosition(), {-4, -4, 0});

    // With false the local values stay and the world pose gives way, so b jumps to (-4,-4,0) once
    // no parent offset is added.
    b->transform()->SetParent(nullptr, false);
    ExpectNear(b->transform()->position(), {-4, -4, 0});
    EXPECT_EQ(b->scene(), SceneManager::GetActiveScene());
}

TEST_F(RefTransformTest, ParentingCyclesAreRefused) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->transform());
    // A loop of parents would make a walk up the tree endless. Both the indirect loop and
    // self-parenting return false and leave the links as they were.
    EXPECT_FALSE(a->transform()->SetParent(b->transform()));
    EXPECT_FALSE(a->transform()->SetParent(a->transform()));
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
}

TEST_F(RefTransformTest, SiblingOrderAmongChildrenAndRoots) {
    auto* p = GameObject::Create("p");
    std::vector<GameObject*> kids;
    for (const char* n : {"k0", "k1", "k2", "k3"})
        kids.push_back(GameObject::Create(n, p->transform()));
    // The order goes from k0 k1 k2 k3 to k3 k0 k1 k2, and then, with k0 moved to the end, to k3 k1
    // k2 k0.
    kids[3]->transform()->SetAsFirstSibling();
    kids[0]->transform()->SetSiblingIndex(99); // clamps to last
    std::vector<std::string> order;
    for (auto* t : p->transform()->children())
        order.push_back(t->gameObject()->name());
    EXPECT_EQ(order, (Lines{"k3", "k1", "k2", "k0"}));
    EXPECT_EQ(kids[2]->transform()->GetSiblingIndex(), 2);

    auto* r2 = GameObject::Create("r2");
    // Roots have sibling indexes too, counted within the scene: p holds 0, so r2 starts at 1.
    EXPECT_EQ(r2->transform()->GetSiblingIndex(), 1);
    r2->transform()->SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().front(), r2);
    EXPECT_EQ(p->transform()->Find("k1"), kids[1]->transform());
    EXPECT_EQ(p->transform()->Find("missing"), nullptr);
}

class ChildWatcher : public Component {
public:
    int childrenChanged = 0, parentChanged = 0;

protected:
    void OnTransformChildrenChanged() override { ++childrenChanged; }
    void OnTransformParentChanged() override { ++parentChanged; }
};

TEST_F(RefTransformTest, HierarchyChangeNotifications) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* watchA = a->AddComponent<ChildWatcher>();
    auto* watchB = b->AddComponent<ChildWatcher>();
    // Creating an object directly under a parent counts as a change of its children, just like the
    // later SetParent.
    GameObject::Create("c", a->transform());
    EXPECT_EQ(watchA->childrenChanged, 1);
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(watchA->childrenChanged, 2);
    EXPECT_EQ(watchB->parentChanged, 1);
}

TEST_F(RefTransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* go = GameObject::Create("go");
    go->AddComponent<Recorder>("go");
    Take();
    // The object's own active flag is untouched, so moving it out again is enough to reactivate
    // it. Both hooks run inside SetParent, without a frame.
    go->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(Take(), (Lines{"go:OnDisable", "go:OnEnable"}));
}

TEST(MathTest, EulerRoundTripsAndQuaternionRotation) {
    struct Case {
        Vector3 euler;
        Vector3 input, rotated;
    };
    // The first three rows check the direction of rotation about one axis each. The last two use a
    // zero vector, so only their angles matter; 200 and 300 must come back as such and not as -160
    // and -60.
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},     {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},     {{30, 45, 60}, {0, 0, 0}, {0, 0, 0}},
        {{10, 200, 300}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        ExpectNear(q.eulerAngles(), c.euler, 2e-3f);
        ExpectNear(q * c.input, c.rotated);
        // Compares the rotations themselves after a second conversion, as different angles can
        // describe the same rotation.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_NEAR(Quaternion::Angle(q, back), 0.0f, 0.05f);
    }
    Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    // Uneven scale together with rotation makes this a real test of the inverse, which could not
    // be had by transposing the matrix.
    Matrix4 id = m * m.inverse();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(id.m[i], Matrix4::identity().m[i], 1e-5f);
}

TEST(MathTest, RectsAndColours) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 2})) << "max edge excluded";
    // This rectangle spans 9 to 11 and 4 to 6, so it shares the area from (9,4) to (10,5). The
    // next one only touches the edge x = 10, which does not count.
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 2, 2)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 2, 2)));
    Color c;
    // Eight digits hold red, green, blue and alpha: FF is 255/255 = 1 and 80 is 128/255. Five
    // digits or letters beyond F are refused.
    ASSERT_TRUE(Color::TryParseHex("#FF800080", c));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_FALSE(Color::TryParseHex("#12345", c));
    EXPECT_FALSE(Color::TryParseHex("#GG0000", c));
}

} // namespace
