#include "engine/ui/Canvas.h"

#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/UiChanges.h"
#include "engine/services/ApplicationService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace engine {

namespace {

// A running hash of plain values (a word at a time) and strings; asked on every hit test, so
// it must stay cheap next to the walk it saves.
struct Fingerprint {
    std::uint64_t h = 1469598103934665603ull;
    void Mix(std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 31;
    }
    template <class T> Fingerprint& operator<<(const T& v) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
        std::uint64_t word = 0;
        std::memcpy(&word, &v, sizeof v);
        Mix(word);
        return *this;
    }
    Fingerprint& operator<<(const std::string& s) {
        Mix(std::hash<std::string_view>{}(s));
        return *this;
    }
    Fingerprint& operator<<(const Vector2& v) { return *this << v.x << v.y; }
};

// Members on inactive objects are left out: nothing reads their fields, and switching an
// object on is a tracked change of its own.
template <class T, class F> void HashMembers(Fingerprint& fp, F&& fields) {
    if (auto* r = ComponentRegistry<T>::Current())
        for (const T* c : r->members()) {
            const GameObject* go = c->gameObject();
            if (!go || !go->activeInHierarchy())
                continue;
            fp << static_cast<const void*>(c);
            fields(*c);
        }
}

// The public fields the layout pass and the hit test read, which change without a setter.
std::uint64_t PublicFieldsFingerprint() {
    Fingerprint fp;
    fp << Canvas::ScreenSize();
    HashMembers<Canvas>(fp, [&fp](const Canvas& c) {
        fp << c.sortingOrder << c.overrideSorting << c.scaleMode << c.referenceResolution
           << c.matchWidthOrHeight << c.constantScaleFactor;
    });
    HashMembers<Graphic>(fp, [&fp](const Graphic& g) {
        fp << g.raycastTarget;
        if (auto* t = ComponentCast<Text>(&g)) {
            fp << t->text << t->font << t->fontSize << t->fontStyle << t->alignment
               << t->supportRichText << t->horizontalOverflow << t->verticalOverflow
               << t->lineSpacing << t->resizeTextForBestFit << t->resizeTextMinSize
               << t->resizeTextMaxSize;
        } else if (auto* i = ComponentCast<Image>(&g)) {
            fp << i->sprite << i->type << i->preserveAspect;
        } else if (auto* r = ComponentCast<RawImage>(&g)) {
            fp << static_cast<const void*>(r->texture.get());
        }
    });
    HashMembers<CanvasGroup>(
        fp, [&fp](const CanvasGroup& g) { fp << g.blocksRaycasts << g.ignoreParentGroups; });
    HashMembers<LayoutGroup>(fp, [&fp](const LayoutGroup& g) {
        fp << g.padding.left << g.padding.right << g.padding.top << g.padding.bottom
           << g.childAlignment;
        if (auto* hv = ComponentCast<HorizontalOrVerticalLayoutGroup>(&g))
            fp << hv->spacing << hv->childForceExpandWidth << hv->childForceExpandHeight
               << hv->childControlWidth << hv->childControlHeight;
        else if (auto* grid = ComponentCast<GridLayoutGroup>(&g))
            fp << grid->cellSize << grid->spacing << grid->startCorner << grid->startAxis
               << grid->constraint << grid->constraintCount;
    });
    HashMembers<LayoutElement>(fp, [&fp](const LayoutElement& e) {
        fp << e.ignoreLayout << e.minWidth << e.minHeight << e.preferredWidth << e.preferredHeight
           << e.flexibleWidth << e.flexibleHeight;
    });
    HashMembers<ContentSizeFitter>(
        fp, [&fp](const ContentSizeFitter& f) { fp << f.horizontalFit << f.verticalFit; });
    return fp.h;
}

// Passes a layout may take to settle; nested fitted groups settle one level per pass.
constexpr int kMaxLayoutPasses = 4;

// What the last layout pass of a Driver was built from.
struct CanvasLayoutState {
    std::uint64_t changes = 0;
    std::uint64_t fields = 0;
    std::uint64_t stamp = 0;
};

void RunLayoutPass() {
    std::vector<Canvas*> roots;
    if (auto* all = ComponentRegistry<Canvas>::Current())
        all->ForEach([&roots](Canvas* c) {
            if (c->isRootCanvas())
                roots.push_back(c);
            return true;
        });
    for (Canvas* c : roots)
        c->FitToScreen();
    for (Canvas* c : roots)
        if (RectTransform* rt = c->rectTransform())
            LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

std::uint64_t RecordLayoutPass(CanvasLayoutState& st, std::uint64_t fields) {
    // The pass's own writes are part of the state it leaves, not a change after it.
    st.changes = uichanges::Current();
    st.fields = fields;
    return ++st.stamp;
}

} // namespace

Vector2 Canvas::ScreenSize() {
    Driver* d = Driver::Current();
    if (!d)
        return {540, 960};
    auto& app = d->service<ApplicationService>();
    return {static_cast<float>(app.ScreenWidth()), static_cast<float>(app.ScreenHeight())};
}

RectTransform* Canvas::rectTransform() const {
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas())
        return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas())
        return;
    Vector2 screen = ScreenSize();
    float s = scaleFactor();
    // World space of an overlay canvas is screen pixels: centre on the screen, scale to it.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    rt->SetRotation(Quaternion::identity());
    rt->SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(1.0f, parentScale.z)});
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
    if (rt->anchorMin() != rt->anchorMax() || rt->pivot() != Vector2{0.5f, 0.5f}) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
    }
    Vector2 size{screen.x / s, screen.y / s};
    if (rt->sizeDelta() != size)
        rt->SetSizeDelta(size);
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
}

void Canvas::Awake() {
    if (!rectTransform())
        gameObject()->AddComponent<RectTransform>();
    FitToScreen();
}

void Canvas::OnEnable() {
    FitToScreen();
}

std::vector<Canvas*> Canvas::SortedDrawLayers() {
    std::vector<Canvas*> layers;
    auto* all = ComponentRegistry<Canvas>::Current();
    if (!all)
        return layers;
    all->ForEach([&layers](Canvas* c) {
        if (!c->enabled())
            return true;
        bool root = c->isRootCanvas();
        if (!root && !c->overrideSorting)
            return true;
        // A disabled canvas above hides the whole subtree, overriding canvases included.
        bool hidden = false;
        for (Transform* t = c->transform()->parent(); t && !hidden; t = t->parent())
            if (Canvas* above = t->gameObject()->GetComponent<Canvas>())
                hidden = !above->enabled();
        if (!hidden)
            layers.push_back(c);
        return true;
    });
    std::stable_sort(layers.begin(), layers.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return layers;
}

void Canvas::ForceUpdateCanvases() {
    RunLayoutPass();
    if (Driver* d = Driver::Current())
        RecordLayoutPass(d->service<CanvasLayoutState>(), PublicFieldsFingerprint());
}

std::uint64_t Canvas::UpdateCanvases() {
    Driver* d = Driver::Current();
    if (!d)
        return 0;
    auto& st = d->service<CanvasLayoutState>();
    const std::uint64_t fields = PublicFieldsFingerprint();
    if (st.stamp != 0 && st.changes == uichanges::Current() && st.fields == fields)
        return st.stamp;
    // A size set late in a pass (a fitted text inside a group) moves its neighbours only in
    // the next one: pass again until a pass changes nothing, so the layout kept is the one
    // that laying out again would leave as it is.
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        const std::uint64_t before = uichanges::Current();
        RunLayoutPass();
        if (uichanges::Current() == before)
            break;
    }
    return RecordLayoutPass(st, fields);
}

} // namespace engine
