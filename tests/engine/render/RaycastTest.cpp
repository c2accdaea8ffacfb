/*
 * Checks which box colliders a point or ray finds, in what order and at what distance, in the 2D
 * and 3D queries. Small helpers place named boxes, and the tests compare the names of the
 * colliders hit with those expected. Layer masks, rotation, scale and ray length are varied
 * against boxes whose edges are easy to work out by hand. The last test adds, disables and
 * destroys colliders between queries, so its steps depend on the state left by the ones before.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/render/BoxCollider.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Physics.h"
#include "engine/render/Physics2D.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// The size is in the box's local space, centred on the object, so a unit box at x = 1 spans 0.5 to
// 1.5.
BoxCollider2D* Box2D(const char* name, Vector3 pos, Vector2 size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    auto* c = go->AddComponent<BoxCollider2D>();
    c->size = size;
    return c;
}

BoxCollider* Box3D(const char* name, Vector3 pos, Vector3 size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    return c;
}

// A miss gives an empty name, which lets a table expect "" and keeps the null collider of a missed
// hit from being followed.
std::string Name(const RaycastHit2D& h) {
    return h ? h.collider->gameObject()->name() : "";
}
std::string Name(const RaycastHit& h) {
    return h ? h.collider->gameObject()->name() : "";
}

} // namespace

TEST(Raycast2D, PointTestsAndRaysFindTheNearestBoxOnTheMaskedLayers) {
    UiScene scene;
    LayerMask::SetLayerName(20, "BoardBack");
    int back = LayerMask::NameToLayer("BoardBack");
    Box2D("Back", {0, 0, 1}, {20, 20}, back);
    Box2D("Block", {1, 1, 0}, {1, 1});
    BoxCollider2D* far = Box2D("Far", {6, 1, 0}, {1, 1});
    // Each layer owns one bit, so this mask admits all layers but the background's; -1 has all
    // bits set and admits every layer.
    int notBack = ~(1 << back);

    struct Case {
        const char* what;
        Vector2 origin, dir;
        float distance;
        int mask;
        const char* expected;
        float hitDistance;
    };
    // Block spans 0.5 to 1.5 on both axes and Far spans 5.5 to 6.5 in x. From x = -2 the ray meets
    // Block after 2.5, so a length of 2 misses. From x = 10 going left it meets Far at 6.5, after
    // 3.5. The diagonal goes from (-1, -1) to (0.5, 0.5), which is 1.5 x 1.4142 = 2.1213 whatever
    // the length of the direction given.
    const Case cases[] = {
        {"a tap on a block (zero direction)", {1.2f, 0.7f}, {0, 0}, 100, notBack, "Block", 0},
        {"a tap beside the blocks misses them", {3, 3}, {0, 0}, 100, notBack, "", 0},
        {"the background answers when its layer is asked", {3, 3}, {0, 0}, 100, -1, "Back", 0},
        {"a ray finds the nearer box", {-2, 1}, {1, 0}, 100, notBack, "Block", 2.5f},
        {"a ray from the other side", {10, 1}, {-1, 0}, 100, notBack, "Far", 3.5f},
        {"too short a ray misses", {-2, 1}, {1, 0}, 2, notBack, "", 0},
        {"a diagonal ray is normalised", {-1, -1}, {5, 5}, 100, notBack, "Block", 2.1213f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit2D h = Physics2D::Raycast(c.origin, c.dir, c.distance, c.mask);
        EXPECT_EQ(Name(h), c.expected);
        // Distance is compared for hits alone; the 0 in the rows that miss is a filler.
        if (h) {
            EXPECT_NEAR(h.distance, c.hitDistance, 1e-3f);
        }
    }
    // Where boxes overlap at a point, the one nearer the viewer comes first.
    EXPECT_EQ(Name(Physics2D::Raycast({1, 1}, {}, 100, -1)), "Block");
    // Back at z = 1 and Block at z = 0 both cover the point, so both are listed.
    EXPECT_EQ(Physics2D::RaycastAll({1, 1}, {}, 100, -1).size(), 2u);
    // With Far inactive, the same leftward ray that found it goes on to Block.
    far->gameObject()->SetActive(false);
    EXPECT_EQ(Name(Physics2D::Raycast({10, 1}, {-1, 0}, 100, notBack)), "Block");
}

TEST(Raycast2D, TurnedAndScaledBoxes) {
    UiScene scene;
    BoxCollider2D* b = Box2D("Turned", {0, 0, 0}, {4, 1});
    // A quarter turn about z makes the 4 x 1 box reach 2 up and down but 0.5 to each side.
    b->transform()->SetEulerAngles({0, 0, 90});
    EXPECT_TRUE(b->OverlapPoint({0, 1.8f}));
    EXPECT_FALSE(b->OverlapPoint({1.8f, 0}));
    // Scale acts on the box's own axes before the turn: local height becomes 3, which now lies
    // along x and reaches 1.5, so x = 1.4 is inside.
    b->transform()->SetLocalScale({1, 3, 1});
    EXPECT_TRUE(b->OverlapPoint({1.4f, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 0}), b);
}

TEST(Raycast3D, NearestHitWithLayerMasksNormalsAndOrientation) {
    UiScene scene;
    LayerMask::SetLayerName(21, "Floor");
    LayerMask::SetLayerName(22, "Wall");
    int floorMask = LayerMask::GetMask({"Floor"});
    int wallMask = LayerMask::GetMask({"Wall"});
    // Centred half a unit down and one unit thick, the floor has its top at y = 0. The sofa stands
    // on it with its top at y = 1, so a ray from y = 10 travels 9.
    Box3D("Floor", {0, -0.5f, 0}, {16, 1, 16}, LayerMask::NameToLayer("Floor"));
    BoxCollider* wall = Box3D("Wall", {0, 4, 8}, {16, 8, 1}, LayerMask::NameToLayer("Wall"));
    Box3D("Sofa", {0, 0.5f, 0}, {2, 1, 1});

    Ray down{{0, 10, 0}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(Name(hit), "Sofa");
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(down, hit, Physics::Infinity, floorMask));
    EXPECT_EQ(Name(hit), "Floor");
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    // The sofa's top is 9 away, so a length of 5 finds nothing. The hit still held the floor from
    // the query above, and a miss must clear it.
    EXPECT_FALSE(Physics::Raycast(down, hit, 5));
    EXPECT_FALSE(hit);
    // The wall begins at z = 7.5, off this ray's path, which leaves the sofa and the floor.
    EXPECT_EQ(Physics::RaycastAll(down).size(), 2u);

    Ray forward{{0, 4, -20}, {0, 0, 1}};
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::Infinity, wallMask));
    // The wall's near face is at z = 8 - 0.5, so the ray travels 7.5 + 20 = 27.5; the normal
    // points back at its origin.
    EXPECT_NEAR(hit.distance, 27.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    // Turned a quarter about y, the wall's thin side faces the ray.
    wall->transform()->SetEulerAngles({0, 90, 0});
    ASSERT_TRUE(Physics::Raycast(forward, hit, Physics::Infinity, wallMask));
    EXPECT_NEAR(hit.distance, 20, 1e-3f);
    // A ray that starts inside a box does not report it.
    EXPECT_FALSE(Physics::Raycast({{0, 4, 8}, {0, 0, 1}}, hit, Physics::Infinity, wallMask));
}

namespace {
// Keeps the order the query returned, since that order is what the test compares.
std::vector<std::string> OverlapNames(Vector2 p) {
    std::vector<std::string> out;
    for (BoxCollider2D* c : Physics2D::OverlapPointAll(p))
        out.push_back(c->gameObject()->name());
    return out;
}
std::vector<std::string> RayNames(const Ray& ray) {
    std::vector<std::string> out;
    for (const RaycastHit& h : Physics::RaycastAll(ray))
        out.push_back(h.collider->gameObject()->name());
    return out;
}
} // namespace

// Tied hits come in object creation order whatever order the colliders were added in, and
// colliders switched off, deactivated or destroyed between taps drop out.
TEST(RaycastColliders, TiesInCreationOrderAndCollidersComingAndGoing) {
    UiScene scene;
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    GameObject* third = GameObject::Create("Third");
    // Third gets no 3D box, so it never appears in the ray results.
    third->AddComponent<BoxCollider2D>(); // added first, found last
    auto* c1 = first->AddComponent<BoxCollider2D>();
    auto* c2 = second->AddComponent<BoxCollider2D>();
    auto* b2 = second->AddComponent<BoxCollider>();
    auto* b1 = first->AddComponent<BoxCollider>();
    const Ray down{{0, 0, -5}, {0, 0, 1}};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> flat, boxes;
    };
    // Steps run in order on the same objects. Destroy waits for the frame to end, so both
    // colliders on Second are still found until the driver steps; DestroyImmediate takes effect
    // within its own step. Once the frame has passed, c2 and b2 point to destroyed colliders and
    // no later step uses them.
    const std::vector<Step> steps = {
        {"all there", [] {}, {"First", "Second", "Third"}, {"First", "Second"}},
        {"one disabled",
         [&] {
             c1->SetEnabled(false);
             b1->SetEnabled(false);
         },
         {"Second", "Third"},
         {"Second"}},
        {"re-enabled, another deactivated",
         [&] {
             c1->SetEnabled(true);
             b1->SetEnabled(true);
             second->SetActive(false);
         },
         {"First", "Third"},
         {"First"}},
        {"reactivated, destroy asked for",
         [&] {
             second->SetActive(true);
             engine::Destroy(c2);
             engine::Destroy(b2);
         },
         {"First", "Second", "Third"},
         {"First", "Second"}},
        {"after the frame", [&] { scene.driver.Step(1.0 / 60); }, {"First", "Third"}, {"First"}},
        {"object destroyed now", [&] { DestroyImmediate(third); }, {"First"}, {"First"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(OverlapNames({0, 0}), s.flat);
        EXPECT_EQ(RayNames(down), s.boxes);
    }
}
