/*
 * Builds and steps through the puzzle tutorial: hints that point at a block on the board, then a
 * guide whose speech bubble changes its text. NextTutorial starts a routine that raises a
 * tap-blocking cover, hides the hints and picks the next one by tutorialIndex. A block hint is
 * moved over its block by PlaceOverBlock and shown by TutorialCor after its delay. Once the block
 * hints are used up the index stays put, and further calls go to the bubble hint. The cover stays
 * up through the waits and comes down as a hint appears.
 */
#include "game/puzzle/modes/tutorial/UI_TutorialCanvas_Puzzle.h"

#include <iterator>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Translate.h"
#include "game/core/lang/Translator.h"
#include "game/core/widgets/UiBuild.h"
#include "game/puzzle/board/once/O_Board_OnceGame.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Seconds before each block hint shows. This list and kCaptionKeys are indexed by hint number, so
// both need kLastTutorialIndex entries; raising that constant alone would read past their ends.
constexpr float kTutorialDelays[] = {0.1f, 0.2f, 1.0f, 0.2f};

// Captions of hints 0 to 3: select the group, pop it, select again, pop again.
constexpr const char* kCaptionKeys[] = {"튜토리얼퍼즐텍스트0", "튜토리얼퍼즐텍스트1",
                                        "튜토리얼퍼즐텍스트2", "튜토리얼퍼즐텍스트3"};

// The band above the board and below the score, from the top of a 1080x1920 canvas.
constexpr float kCaptionY = -420;
const Color kRingColor(1.0f, 0.9f, 0.35f, 1.0f);
const Color kBubbleTextColor(0.27f, 0.2f, 0.14f, 1.0f);
const Color kGuideColor(0.25f, 0.55f, 0.95f, 1.0f);

// Fills its parent, so children anchored to a panel are placed against the whole canvas area.
GameObject* Stretched(const char* name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>()->Stretch();
    return go;
}

// Both anchors are the same point, which makes the size absolute, and the pivot is the spot of the
// object that lands on `pos`.
engine::RectTransform* PlacePivoted(GameObject* go, Vector2 anchor, Vector2 pivot, Vector2 size,
                                    Vector2 pos) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return rect;
}

// Hints 0 to 3: a ring on the block and a hand whose fingertip touches it, which move
// together with the block cover, and a caption in the band above the board.
GameObject* BuildBlockHint(UI_TutorialCanvas_Puzzle* self, int index) {
    GameObject* panel =
        Stretched(("TutorialPanel" + std::to_string(index)).c_str(), self->transform());

    GameObject* cover = GameObject::Create("BlockCover", panel->transform());
    // Has no size, only a position: PlaceOverBlock moves this point onto the block, with the ring
    // centred on it.
    ui_build::Place(cover, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui_build::Picture(cover->transform(), "Ring", "Glow_Ring", {190, 190}, {0, 0}, kRingColor);
    // With the pivot on the fingertip, the tip lands 12 right of and 28 below the block's centre.
    // Of the 150 high picture, 129 hang below the tip and 21 stand above it.
    GameObject* hand = GameObject::Create("Hand", cover->transform());
    // The fingertip sits at (0.4, 0.86) of the hand picture.
    PlacePivoted(hand, {0.5f, 0.5f}, {0.4f, 0.86f}, {150, 150}, {12, -28});
    ui_build::AddImage(hand, "Tutorial_Hand")->raycastTarget = false;
    // Added in hint order, because PlaceOverBlock uses the hint number as the index into this
    // list.
    self->tutorialBlockCoverPanel.push_back(cover->transform());

    GameObject* caption = GameObject::Create("Caption", panel->transform());
    ui_build::Place(caption, {0.5f, 1}, {960, 130}, {0, kCaptionY});
    ui_build::AddImage(caption, "Panel_Dark", Color(1, 1, 1, 0.92f), true)->raycastTarget = false;
    GameObject* label = GameObject::Create("Text", caption->transform());
    ui_build::Place(label, {0.5f, 0.5f}, {910, 120}, {0, 0});
    ui_build::AddText(label, "", 38, Color::white());
    label->AddComponent<Translator>()->wordId = kCaptionKeys[index];
    return panel;
}

// Hint 4: a guide badge in the caption band with the speech bubble growing out of it.
GameObject* BuildBubbleHint(UI_TutorialCanvas_Puzzle* self) {
    GameObject* panel = Stretched("TutorialPanel4", self->transform());

    GameObject* guide = GameObject::Create("Guide", panel->transform());
    ui_build::Place(guide, {0, 1}, {120, 120}, {95, kCaptionY});
    ui_build::AddImage(guide, "Shape_Circle", kGuideColor)->raycastTarget = false;
    ui_build::Picture(guide->transform(), "Glyph", "Glyph_Info", {76, 76}, {0, 0});

    // The pivot is the middle of the left edge, so growing from zero scale spreads the bubble
    // rightwards from the guide. At full size it spans 170 to 1030 of the 1080 wide canvas.
    GameObject* bubble = GameObject::Create("Bubble", panel->transform());
    PlacePivoted(bubble, {0, 1}, {0, 0.5f}, {860, 150}, {170, kCaptionY});
    ui_build::AddImage(bubble, "Panel", Color::white(), true)->raycastTarget = false;
    GameObject* text = GameObject::Create("Text", bubble->transform());
    ui_build::Place(text, {0.5f, 0.5f}, {810, 136}, {0, 0});
    // Left empty here; ChangeTutorial4Text writes the line each time the bubble opens.
    self->tutorial4Text = ui_build::AddText(text, "", 36, kBubbleTextColor);
    self->tutorial4Bubble = bubble->transform();
    return panel;
}

} // namespace

UI_TutorialCanvas_Puzzle* UI_TutorialCanvas_Puzzle::Create(engine::Transform* canvas,
                                                           O_Board_OnceGame* board) {
    GameObject* root = GameObject::Create("TutorialCanvas", canvas);
    // Inactive while it is built, so the panels exist before Awake goes through them. Create
    // returns it still inactive, and NextTutorial does nothing until the caller switches it on.
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* self = root->AddComponent<UI_TutorialCanvas_Puzzle>();
    self->board = board;
    // A panel's place in the list is its hint number, so the bubble hint has to follow the block
    // hints to land at kLastTutorialIndex.
    for (int i = 0; i < kLastTutorialIndex; ++i)
        self->tutorialPanel.push_back(BuildBlockHint(self, i));
    self->tutorialPanel.push_back(BuildBubbleHint(self));

    // Last child, so it lies over the hints; clear, it only swallows taps.
    GameObject* cover = Stretched("TutorialCover", root->transform());
    // Unlike the hint pictures, this image keeps its raycastTarget, and that is what lets it catch
    // taps.
    ui_build::AddImage(cover, "", Color(0, 0, 0, 0));
    self->tutorialCover = cover;

    self->InactiveTutorial();
    self->ControlActiveTutorialCover(false);
    return self;
}

float UI_TutorialCanvas_Puzzle::TutorialDelay(int index) {
    // The bubble hint's own number falls outside the table too and gives 0; hint 2, for instance,
    // gives 1.0.
    if (index < 0 || index >= kLastTutorialIndex)
        return 0.0f;
    return kTutorialDelays[index];
}

void UI_TutorialCanvas_Puzzle::Awake() {
    InactiveTutorial();
}

void UI_TutorialCanvas_Puzzle::NextTutorial(bool isFocusingBlock) {
    // A call on an inactive canvas is dropped without advancing tutorialIndex, so the same hint is
    // still next.
    if (!gameObject()->activeInHierarchy())
        return;
    StartCoroutine(NextTutorialCor(isFocusingBlock));
}

// Leaves the tap cover as it is; callers set that themselves.
void UI_TutorialCanvas_Puzzle::InactiveTutorial() {
    for (int i = 0; i < int(tutorialPanel.size()); ++i)
        ControlActiveTutorialPanel(i, false);
    ControlActiveTutorial4Bubble(false);
}

void UI_TutorialCanvas_Puzzle::ControlActiveTutorialPanel(int index, bool isActive) {
    if (index < 0 || index >= int(tutorialPanel.size()))
        return;
    if (GameObject* panel = tutorialPanel[size_t(index)].get())
        panel->SetActive(isActive);
}

void UI_TutorialCanvas_Puzzle::ControlActiveTutorial4Bubble(bool isActive) {
    engine::Transform* bubble = tutorial4Bubble.get();
    if (!bubble)
        return;
    if (!isActive) {
        // Stops a growth still under way, which would otherwise enlarge the bubble again after it
        // is set to zero.
        engine::Tween::Kill(bubble);
        bubble->SetLocalScale({0, 0, 0});
        return;
    }
    bubble->SetLocalScale({0, 0, 0});
    engine::Tween::Kill(bubble);
    engine::Tween::Scale(bubble, 1.0f, kBubbleSeconds).SetEase(engine::Ease::OutBack);
}

void UI_TutorialCanvas_Puzzle::ControlActiveTutorialCover(bool isActive) {
    if (GameObject* cover = tutorialCover.get())
        cover->SetActive(isActive);
}

// Writes the line for the current index and then steps on, so successive openings show 0, 1, 2 and
// then 0 again. An index outside the list gives an empty text. The 2 is written out, so a longer
// list of keys needs a change here as well.
void UI_TutorialCanvas_Puzzle::ChangeTutorial4Text() {
    std::string text;
    if (tutorial4TextIndex >= 0 && tutorial4TextIndex < int(std::size(kTutorial4TextKeys)))
        text = Translate::Text(kTutorial4TextKeys[tutorial4TextIndex]);
    if (engine::Text* label = tutorial4Text.get())
        label->text = text;
    tutorial4TextIndex = tutorial4TextIndex >= 2 ? 0 : tutorial4TextIndex + 1;
}

// The cover is still up during the delay, so the board gets no taps until the hint is there to
// explain them.
engine::Routine UI_TutorialCanvas_Puzzle::TutorialCor(float delayTime, int index) {
    co_await engine::WaitForSeconds{delayTime};
    ControlActiveTutorialCover(false);
    ControlActiveTutorialPanel(index, true);
}

engine::Routine UI_TutorialCanvas_Puzzle::NextTutorialCor(bool isFocusingBlock) {
    ControlActiveTutorialCover(true);
    co_await engine::NextFrame{};

    InactiveTutorial();
    // Raised again because a TutorialCor left from an earlier call may have lowered it during the
    // frame just waited.
    ControlActiveTutorialCover(true);

    if (tutorialIndex < kLastTutorialIndex) {
        // Copied because tutorialIndex moves on below, before the delayed routine shows this hint.
        const int index = tutorialIndex;
        PlaceOverBlock(index);
        StartCoroutine(TutorialCor(TutorialDelay(index), index));
        ++tutorialIndex;
        co_return;
    }

    // Only the first bubble hint waits, with the cover still up; later ones appear without this
    // pause.
    if (isFirstTutorial4Open) {
        co_await engine::WaitForSeconds{kFirstTutorial4Wait};
        isFirstTutorial4Open = false;
    }
    // InactiveTutorial has already shrunk the bubble, so it is seen only when this branch grows
    // it. A second call with focus shows the guide alone; a call without focus must come between
    // before the bubble opens again with its next text. The guide's panel is shown in every case.
    if (!tutorial4Opened && isFocusingBlock) {
        tutorial4Opened = true;
        ControlActiveTutorial4Bubble(true);
        ChangeTutorial4Text();
    } else if (tutorial4Opened && !isFocusingBlock) {
        tutorial4Opened = false;
    }
    ControlActiveTutorialCover(false);
    ControlActiveTutorialPanel(kLastTutorialIndex, true);
}

// The hint number selects both the cover to move and the block asked of the board.
void UI_TutorialCanvas_Puzzle::PlaceOverBlock(int index) {
    if (index < 0 || index >= int(tutorialBlockCoverPanel.size()))
        return;
    engine::Transform* cover = tutorialBlockCoverPanel[size_t(index)].get();
    O_Board_OnceGame* b = board.get();
    engine::Transform* block = b ? b->GetBlockTrans(index) : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!cover || !block || !cam) {
        Debug::LogWarning("UI_TutorialCanvas_Puzzle: hint " + std::to_string(index) +
                          " has no block or camera to point at; it shows where it was.");
        return;
    }
    const engine::Vector3 screen = cam->WorldToScreenPoint(block->position());
    // An overlay canvas's world space is screen pixels once its scale fits the screen.
    engine::Canvas::ForceUpdateCanvases();
    // The point's z is a depth from the camera, not a place on the canvas, so the cover keeps its
    // own.
    cover->SetPosition({screen.x, screen.y, cover->position().z});
}
