/*
 * Builds a demonstration scene entirely in code: a world of block sprites with a repeating
 * particle burst, and over it a canvas of panels, buttons, a scroll list, an input field and
 * pictures. RegisterGalleryScene hands BuildGallery to the SceneManager, which calls it to fill
 * the scene. BuildGallery makes the world first, then the sound component, then the interface,
 * whose button listeners need that component. After that the components run by themselves:
 * PopBursts emits on a timer, and clicks reach GallerySound through the listeners. The small
 * helpers at the top create the rects, images and texts that the interface is composed from.
 */
#include "engine/sdl/Gallery.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {
namespace {

const Color kNavy = Color::FromBytes(0x2C, 0x3A, 0x5C);
const Color kSky = Color::FromBytes(0x8F, 0xC8, 0xF0);

// A rect placed from the parent's bottom-left corner, in canvas units.
RectTransform* Place(const std::string& name, Transform* parent, float x, float y, float w,
                     float h) {
    // CreateWith gives the object a RectTransform as its transform, which is what makes the
    // static_cast below valid; a plain Create would not guarantee that.
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    // With both anchors and the pivot at the lower left, the anchored position is simply the
    // offset of this rect's lower-left corner from the parent's.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

// A rect covering its parent, inset by `inset` on every side.
RectTransform* Fill(const std::string& name, Transform* parent, float inset = 0) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({inset, inset});
    // The upper offset is measured from the parent's top-right corner, so an inset is negative
    // there. An inset of 8 in a 420 by 130 button leaves 404 by 114.
    rt->SetOffsetMax({-inset, -inset});
    return rt;
}

Image* AddImage(RectTransform* rt, const std::string& sprite, bool sliced = false,
                Color color = Color::white()) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = sprite;
    // Only Sliced or Simple can be chosen here; a caller wanting another type, such as the gauge's
    // Filled, sets it on the returned image.
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    img->color = color;
    return img;
}

Text* AddText(RectTransform* rt, const std::string& content, int size, Color color,
              TextAnchor align = TextAnchor::MiddleCenter, bool bold = false) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = content;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = bold ? Text::FontStyle::Bold : Text::FontStyle::Normal;
    // Labels lie on top of their buttons and fields, so they are taken out of hit testing to let
    // the click reach the graphic beneath.
    t->raycastTarget = false;
    return t;
}

// The gallery's sound: a background tune and effects on the buttons.
class GallerySound : public Component {
public:
    void PlayPop() {
        // Each press raises the pitch by 0.08 from 1.0 up to 1.88 on the twelfth, and the
        // thirteenth starts again at 1.0.
        Play("BlockPop", 1.0f + 0.08f * static_cast<float>(pops_ % 12));
        ++pops_;
    }
    void PlayClick() { Play("ButtonClick", 1.0f); }
    void ToggleMusic() {
        // The flag is flipped first because StartMusic reads it to choose the clip. The first
        // toggle therefore goes from Lobby to InGame.
        inGame_ = !inGame_;
        StartMusic();
    }

protected:
    void Awake() override {
        Audio& audio = Audio::Get();
        // Music has a source of its own, apart from the effect players, so a burst of clicks can't
        // take over the player that carries the tune.
        music_ = audio.CreateSource();
        // Three players let up to three effects overlap. Play relies on at least one being here,
        // since it uses its pick without a null test.
        for (int i = 0; i < 3; ++i) {
            effects_.push_back(audio.CreateSource());
        }
    }
    void Start() override { StartMusic(); }

private:
    void StartMusic() {
        music_->SetClip(Audio::Get().Clip(inGame_ ? "InGame" : "Lobby"));
        music_->SetLoop(true);
        music_->SetVolume(0.5f);
        music_->Play();
    }
    void Play(const char* clip, float pitch) {
        // A free player, else the one furthest through its sound.
        AudioSource* pick = nullptr;
        // Shares are zero or more, so starting at -1 makes the first busy player a valid pick even
        // when it has only just begun.
        float furthest = -1;
        for (auto& p : effects_) {
            if (!p->isPlaying()) {
                pick = p.get();
                break;
            }
            // A clip without length counts as finished, which also avoids dividing by zero. With
            // shares of 0.2, 0.9 and 0.5 the second player is cut off and reused.
            const float share = p->length() > 0 ? p->time() / p->length() : 1.0f;
            if (share > furthest) {
                furthest = share;
                pick = p.get();
            }
        }
        pick->SetClip(Audio::Get().Clip(clip));
        // Players are shared between effects, so the pitch is set every time; otherwise a click
        // could inherit the raised pitch of an earlier pop.
        pick->SetPitch(pitch);
        pick->Play();
    }

    std::unique_ptr<AudioSource> music_;
    std::vector<std::unique_ptr<AudioSource>> effects_;
    int pops_ = 0;
    bool inGame_ = false;
};

// A burst of pops at a steady beat, as the board's pop effects emit them.
class PopBursts : public Component {
protected:
    void Start() override { Pop(); }
    void Update() override {
        // Counts down in seconds of game time, so the beat does not depend on the frame rate.
        wait_ -= Time::deltaTime();
        if (wait_ <= 0) {
            Pop();
        }
    }

private:
    void Pop() {
        if (auto* ps = gameObject()->GetComponent<ParticleSystem>()) {
            ps->Emit(28);
        }
        // The wait is reset, not added to, so a long frame gives one burst and no backlog. It is
        // reset even when no ParticleSystem is found, which keeps Update from searching again each
        // frame.
        wait_ = 0.6f;
    }
    float wait_ = 0;
};

void BuildWorld() {
    GameObject* camGo = GameObject::Create("Gallery Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetLocalPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = kSky;

    auto sprite = [](const std::string& name, const std::string& art, Vector3 at, float size,
                     int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetLocalPosition(at);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = art;
        sr->SetSize({size, size});
        sr->sortingOrder = order;
        return go;
    };
    const char* colours[] = {"Red", "Blue", "Yellow", "Green", "Purple"};
    for (int i = 0; i < 5; ++i) {
        // Five columns at x = -4, -2, 0, 2 and 4. Blocks 1.7 wide on a step of 2 leave gaps of
        // 0.3.
        const float x = -4.0f + 2.0f * i;
        sprite(std::string("Block_") + colours[i], std::string("Block_") + colours[i], {x, 6.2f, 0},
               1.7f);
        sprite(std::string("BlockCB_") + colours[i], std::string("BlockCB_") + colours[i],
               {x, 4.2f, 0}, 1.7f);
    }
    const char* specials[] = {"Block_Bottom", "Block_Count", "Block_OneHit", "Block_All"};
    // The four specials take the first four columns of this row; the focused block below fills the
    // fifth at x = 4.
    for (int i = 0; i < 4; ++i) {
        sprite(specials[i], specials[i], {-4.0f + 2.0f * i, 2.2f, 0}, 1.7f);
    }
    // Looks up the special block by the name the loop above gave it, so this must come after the
    // loop and follow any renaming there.
    GameObject* count =
        GameObject::Create("Count Text", GameObject::Find("Block_Count")->transform());
    count->transform()->SetLocalPosition({0, 0.05f, 0});
    auto* tm = count->AddComponent<TextMesh>();
    tm->text = "7";
    tm->fontSize = 40;
    tm->characterSize = 0.025f;
    tm->color = kNavy;
    // Sorting orders stack the scene: blocks at 0, the focus ring at 1, this number at 2 and the
    // particles at 5.
    tm->sortingOrder = 2;
    GameObject* focused = sprite("Focused Block", "Block_Red", {4.0f, 2.2f, 0}, 1.7f);
    GameObject* ring = sprite("Focus Line", "Block_Focus", {0, 0, 0}, 1.0f, 1);
    // As a child at local position zero the ring is centred on its block. Its size of 1.85 against
    // 1.7 shows a margin of 0.075 on each side.
    ring->transform()->SetParent(focused->transform(), false);
    ring->GetComponent<SpriteRenderer>()->SetSize({1.85f, 1.85f});

    GameObject* burst = GameObject::Create("Pop Burst");
    burst->transform()->SetLocalPosition({0, 3.2f, 0});
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    // Lifetimes of 0.7 to 1.0 seconds outlast the 0.6 second beat of PopBursts, so the tail of one
    // burst is still visible when the next appears.
    ps->main.startLifetime = MinMaxCurve(0.7f, 1.0f);
    ps->main.startSpeed = MinMaxCurve(2.0f, 4.5f);
    ps->main.startSize = MinMaxCurve(0.3f, 0.5f);
    ps->main.startColor =
        MinMaxGradient(Color::FromBytes(0xFF, 0xC9, 0x3C), Color::FromBytes(0xFF, 0x5C, 0x7A));
    ps->main.gravityModifier = 0.25f;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // Continuous emission is off and nothing plays on awake; the particles come from the Emit
    // calls in PopBursts.
    ps->emission.enabled = false;
    ps->shape.shape = ParticleSystem::ShapeModule::Shape::Circle;
    ps->shape.radius = 0.2f;
    ps->overLifetime.enabled = true;
    ps->overLifetime.colorEnd = Color(1, 1, 1, 0.15f);
    ps->overLifetime.sizeEnd = 0.6f;
    auto* psr = burst->AddComponent<ParticleSystemRenderer>();
    psr->sortingOrder = 5;
    burst->AddComponent<PopBursts>();
}

void BuildInterface(GallerySound* sound) {
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Gallery Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // Positions below are in these 1080 by 1920 units, counted from the bottom left. The header
    // spans x 40 to 1040 and y 1740 to 1880, leaving a margin of 40 at the sides and top.
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    Transform* root = canvasGo->transform();

    // Title bar.
    RectTransform* header = Place("Header", root, 40, 1740, 1000, 140);
    AddImage(header, "Panel_Header", true);
    AddText(Fill("Title", header, 10), "<b>Gallery</b> · 갤러리", 64, Color::white());

    // Texts in the four languages, with rich-text bold and colour.
    RectTransform* texts = Place("Texts", root, 40, 850, 1000, 260);
    AddImage(texts, "Panel", true);
    AddText(Place("Languages", texts, 40, 120, 920, 110),
            "한국어 안녕하세요 · English · 日本語 こんにちは · 中文 你好", 40, kNavy,
            TextAnchor::MiddleLeft);
    AddText(
        Place("Rich", texts, 40, 30, 920, 90),
        "<b>굵게 Bold</b> plain <color=#F0505AFF>빨강 red</color> <color=#3D8CF0FF>blue</color>",
        40, kNavy, TextAnchor::MiddleLeft);

    // Buttons with press feedback and sounds.
    RectTransform* buttons = Place("Buttons", root, 40, 700, 1000, 130);
    struct ButtonDef {
        const char* name;
        const char* sprite;
        const char* label;
        float x, w;
    };
    // Offsets and widths fill the row of 1000 with gaps of 30: 0 to 420, 450 to 750 and 780 to
    // 1000. An empty label selects the close glyph instead of text.
    const ButtonDef buttonDefs[] = {{"Play", "Button_Green", "<b>팡! POP</b>", 0, 420},
                                    {"Music", "Button_Blue", "<b>♪ 음악</b>", 450, 300},
                                    {"Close", "Button_Red", "", 780, 220}};
    for (const ButtonDef& s : buttonDefs) {
        RectTransform* b = Place(s.name, buttons, s.x, 0, s.w, 130);
        Image* img = AddImage(b, s.sprite, true);
        auto* button = b->gameObject()->AddComponent<Button>();
        button->targetGraphic = img;
        if (*s.label) {
            AddText(Fill("Label", b, 8), s.label, 50, Color::white());
        } else {
            // Centres the 90 unit icon: in a button 220 wide it starts at 65 and ends at 155, with
            // 20 free above and below.
            RectTransform* icon = Place("Icon", b, s.w / 2 - 45, 20, 90, 90);
            AddImage(icon, "Glyph_Close")->raycastTarget = false;
        }
    }
    // The listeners capture this handle by value and test it before each call, so they don't
    // depend on the raw pointer passed in.
    Ref<GallerySound> snd = sound;
    // The path is made of the object names given above, from the canvas through the button row to
    // the ButtonDef name; renaming one of them means changing the path too.
    GameObject::Find("Gallery Canvas/Buttons/Play")
        ->GetComponent<Button>()
        ->onClick.AddListener([snd] {
            if (snd) {
                snd->PlayPop();
            }
        });
    GameObject::Find("Gallery Canvas/Buttons/Music")
        ->GetComponent<Button>()
        ->onClick.AddListener([snd] {
            if (snd) {
                snd->PlayClick();
                snd->ToggleMusic();
            }
        });
    GameObject::Find("Gallery Canvas/Buttons/Close")
        ->GetComponent<Button>()
        ->onClick.AddListener([snd] {
            if (snd) {
                snd->PlayClick();
            }
        });

    // A scroll list clipped to its viewport.
    RectTransform* list = Place("List", root, 40, 80, 480, 580);
    AddImage(list, "Panel_Inner", true);
    auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = Fill("Viewport", list, 16);
    viewport->gameObject()->AddComponent<RectMask2D>();
    // Almost fully transparent, so the list panel behind still shows through the viewport.
    AddImage(viewport, "Shape_White", false, Color(1, 1, 1, 0.01f));
    GameObject* contentGo = GameObject::CreateWith<RectTransform>("Content", viewport);
    auto* content = static_cast<RectTransform*>(contentGo->transform());
    // Anchored along the viewport's top edge with the pivot at the top, the content takes the
    // viewport's width and grows downward as its height increases.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    auto* column = contentGo->AddComponent<VerticalLayoutGroup>();
    column->spacing = 12;
    column->padding = RectOffset{8, 8, 8, 8};
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    // Sets the content height from the column. Ten rows of 100, nine gaps of 12 and 16 of padding
    // make 1124, against a viewport of 548, so the list has something to scroll.
    auto* fitter = contentGo->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const char* icons[] = {"Icon_Coin", "Icon_Gem", "Icon_Heart", "Icon_Key", "Icon_Star"};
    for (int i = 0; i < 10; ++i) {
        // Position and width here are provisional: the column places the rows and stretches them
        // to 432, the viewport's 448 less the padding.
        RectTransform* row = Place("Row " + std::to_string(i + 1), content, 0, 0, 400, 100);
        AddImage(row, "Panel_Row", true);
        AddImage(Place("Icon", row, 14, 12, 76, 76), icons[i % 5])->raycastTarget = false;
        AddText(Place("Label", row, 110, 0, 300, 100),
                "항목 " + std::to_string(i + 1) + " · Row " + std::to_string(i + 1), 36, kNavy,
                TextAnchor::MiddleLeft);
    }
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->vertical = true;

    // Right column: a text field, a faded group, a gauge, a raw image and icons.
    RectTransform* name = Place("Name", root, 560, 560, 480, 100);
    AddImage(name, "Input_Field", true);
    auto* field = name->gameObject()->AddComponent<InputField>();
    Text* placeholder = AddText(Fill("Placeholder", name, 24), "이름 입력 / Name", 38,
                                Color(kNavy.r, kNavy.g, kNavy.b, 0.45f), TextAnchor::MiddleLeft);
    Text* typed = AddText(Fill("Text", name, 24), "", 38, kNavy, TextAnchor::MiddleLeft);
    // Keeps markup typed by the player as literal characters, where the other texts interpret
    // their tags.
    typed->supportRichText = false;
    field->textComponent = typed;
    field->placeholder = placeholder;
    field->characterLimit = 12;

    RectTransform* faded = Place("Faded", root, 560, 290, 480, 240);
    auto* group = faded->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    AddImage(faded, "Panel", true);
    const char* groupIcons[] = {"Icon_Coin", "Icon_Gem", "Icon_Heart", "Icon_Key"};
    for (int i = 0; i < 4; ++i) {
        // A step of 105 with icons 90 wide leaves gaps of 15; the last runs from 355 to 445 inside
        // the 480 panel.
        AddImage(Place(groupIcons[i], faded, 40 + i * 105.0f, 95, 90, 90), groupIcons[i]);
    }
    AddText(Place("Caption", faded, 20, 20, 440, 70), "alpha 0.5 · 반투명", 34, kNavy);

    RectTransform* gauge = Place("Gauge", root, 560, 200, 480, 56);
    AddImage(gauge, "Gauge_Back", true);
    Image* fill = AddImage(Fill("Fill", gauge, 6), "Gauge_Fill");
    // AddImage has set the type to Simple, so Filled must be assigned afterwards for the fill
    // settings to matter. At 0.65, about 304 of the 468 units are shown.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->SetFillAmount(0.65f);

    // A "downloaded picture": a texture made in memory.
    auto picture = std::make_shared<Texture2D>(64, 64);
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Four bytes per pixel, red, green, blue and alpha, stored row by row.
            std::uint8_t* p = &px[(y * 64 + x) * 4];
            // Integer division groups the pixels into 8 by 8 squares, and the parity of column
            // plus row alternates them. Pixel (8, 0) gives 1, so it is coloured.
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            // The gradient stays within a byte: at 63, red reaches 249 and green 246, so neither
            // cast wraps.
            p[0] = static_cast<std::uint8_t>(check ? 255 : 60 + x * 3);
            p[1] = static_cast<std::uint8_t>(check ? 255 : 120 + y * 2);
            p[2] = static_cast<std::uint8_t>(check ? 255 : 200);
            p[3] = 255;
        }
    }
    // The buffer is moved into the call, so px must not be read after this.
    picture->SetPixels(64, 64, std::move(px));
    picture->name = "checker";
    auto* raw = Place("Picture", root, 560, 50, 130, 130)->gameObject()->AddComponent<RawImage>();
    raw->texture = picture;
    const char* items[] = {"Item_Destroy1Block", "Item_ChangeColor", "Item_DestroyAll1Color"};
    for (int i = 0; i < 3; ++i) {
        AddImage(Place(items[i], root, 715 + i * 110.0f, 60, 100, 100), items[i]);
    }
}

} // namespace

void BuildGallery(Scene) {
    BuildWorld();
    GameObject* soundGo = GameObject::Create("Gallery Sound");
    // Created before the interface because BuildInterface puts this component into the button
    // listeners.
    auto* sound = soundGo->AddComponent<GallerySound>();
    BuildInterface(sound);
}

void RegisterGalleryScene() {
    // The check makes repeated calls harmless: a scene already registered under this name is left
    // as it is.
    if (!SceneManager::IsRegistered(kGalleryScene)) {
        SceneManager::RegisterScene(kGalleryScene, BuildGallery);
    }
}

} // namespace engine::sdl
