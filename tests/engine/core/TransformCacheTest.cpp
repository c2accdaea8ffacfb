// The cached world matrices: after any change, every object's matrix must equal the product
// of the local matrices up its chain, computed fresh.
#include "CoreTestSupport.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <functional>

using namespace engine;
using namespace coretest;

namespace {

Matrix4 Uncached(const Transform* t) {
    return t->parent() ? Uncached(t->parent()) * t->localMatrix() : t->localMatrix();
}

// Roots A and B; A holds a chain A/A1/A2/A3, A1 also holds A1b; B holds B1. Every object
// starts moved, turned and scaled so each product matters.
struct Tree {
    std::vector<Ref<GameObject>> all; // destroyed ones read null
    GameObject* Make(const char* name, GameObject* parent, float k) {
        GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->transform()->SetLocalPosition({k, 2 * k, -k});
        go->transform()->SetLocalEulerAngles({5 * k, 10 * k, 15 * k});
        go->transform()->SetLocalScale({1 + k / 10, 1 - k / 20, 1});
        all.push_back(go);
        return go;
    }
    GameObject* a = Make("A", nullptr, 1);
    GameObject* a1 = Make("A1", a, 2);
    GameObject* a2 = Make("A2", a1, 3);
    GameObject* a3 = Make("A3", a2, 4);
    GameObject* a1b = Make("A1b", a1, 5);
    GameObject* b = Make("B", nullptr, 6);
    GameObject* b1 = Make("B1", b, 7);
};

void ExpectFresh(const Tree& t, const char* what) {
    for (const Ref<GameObject>& go : t.all) {
        if (!go)
            continue;
        // Bit-for-bit: the cache multiplies in the same order as the fresh product.
        EXPECT_EQ(go->transform()->localToWorldMatrix(), Uncached(go->transform()))
            << what << ": " << go->name();
    }
}

class TransformCacheTest : public CoreTest {};

} // namespace

TEST_F(TransformCacheTest, NeverStaleAfterAnyKindOfChange) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"local position of a middle link",
         [](Tree& t) {
             t.a1->transform()->SetLocalPosition({9, 9, 9});
         }},
        {"local rotation of a root",
         [](Tree& t) {
             t.a->transform()->SetLocalRotation(Quaternion::Euler({0, 0, 33}));
         }},
        {"local euler angles",
         [](Tree& t) {
             t.a2->transform()->SetLocalEulerAngles({1, 2, 3});
         }},
        {"local scale of a middle link",
         [](Tree& t) {
             t.a1->transform()->SetLocalScale({2, 3, 4});
         }},
        {"world position of a leaf",
         [](Tree& t) {
             t.a3->transform()->SetPosition({1, 1, 1});
         }},
        {"world rotation",
         [](Tree& t) {
             t.a2->transform()->SetRotation(Quaternion::Euler({40, 0, 0}));
         }},
        {"translate in local space",
         [](Tree& t) {
             t.a1->transform()->Translate({1, 0, 0});
         }},
        {"translate in world space",
         [](Tree& t) {
             t.a1->transform()->Translate({0, 1, 0}, true);
         }},
        {"rotate in local space",
         [](Tree& t) {
             t.a->transform()->Rotate({0, 0, 10});
         }},
        {"rotate in world space",
         [](Tree& t) {
             t.a2->transform()->Rotate({10, 0, 0}, true);
         }},
        {"reparent keeping the world place",
         [](Tree& t) { t.a2->transform()->SetParent(t.b1->transform(), true); }},
        {"reparent keeping the local values",
         [](Tree& t) { t.a2->transform()->SetParent(t.b1->transform(), false); }},
        {"become a root", [](Tree& t) { t.a1->transform()->SetParent(nullptr, false); }},
        {"sibling order", [](Tree& t) { t.a1b->transform()->SetAsFirstSibling(); }},
        {"detach children", [](Tree& t) { t.a1->transform()->DetachChildren(); }},
        {"transform replaced by a rect transform",
         [](Tree& t) {
             t.a1->AddComponent<RectTransform>();
             t.a1->transform()->SetLocalPosition({3, 4, 5});
         }},
        {"rect resized moves its children by their anchors",
         [](Tree& t) {
             auto* rt = t.a1->AddComponent<RectTransform>();
             t.a2->AddComponent<RectTransform>()->SetAnchors({1, 1}, {1, 1});
             t.a->transform()->localToWorldMatrix(); // warm again after the swaps
             ExpectFresh(t, "before the resize");
             rt->SetSizeDelta({300, 40});
         }},
        {"layout group places its children",
         [](Tree& t) {
             auto* rt = t.a1->AddComponent<RectTransform>();
             t.a2->AddComponent<RectTransform>();
             t.a1b->AddComponent<RectTransform>();
             auto* v = t.a1->AddComponent<VerticalLayoutGroup>();
             v->spacing = 7;
             ExpectFresh(t, "before the layout");
             v->CalculateLayoutInput(1);
             v->SetLayout(1);
             (void)rt;
         }},
        {"a descendant destroyed now", [](Tree& t) { DestroyImmediate(t.a2); }},
        {"the same value again changes nothing",
         [](Tree& t) { t.a1->transform()->SetLocalPosition(t.a1->transform()->localPosition()); }},
    };
    for (const Case& c : cases) {
        Tree t;
        // Read every matrix first, leaves before roots and roots before leaves, so stale
        // caches would be there to be found.
        ExpectFresh(t, "built");
        c.change(t);
        ExpectFresh(t, c.what);
        // A second change after reading: the subtree must be marked again.
        t.a->transform()->SetLocalPosition({-1, -2, -3});
        t.b->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        ExpectFresh(t, c.what);
    }
}

TEST_F(TransformCacheTest, ReadingALeafFreshensItsAncestorsWithoutHidingLaterChanges) {
    Tree t;
    t.a3->transform()->localToWorldMatrix();
    // A change above, read below first, then the change's own level.
    t.a->transform()->SetLocalPosition({4, 0, 0});
    EXPECT_EQ(t.a3->transform()->localToWorldMatrix(), Uncached(t.a3->transform()));
    t.a1->transform()->SetLocalScale({3, 3, 3});
    EXPECT_EQ(t.a1b->transform()->localToWorldMatrix(), Uncached(t.a1b->transform()));
    EXPECT_EQ(t.a3->transform()->localToWorldMatrix(), Uncached(t.a3->transform()));
    EXPECT_EQ(t.a3->transform()->position(), Uncached(t.a3->transform()).MultiplyPoint3x4({}));
}
