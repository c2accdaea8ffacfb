/*
 * Stores an advertising id and an opt-out flag in a JSON file, runs posted tasks from a frame hook
 * and builds a settings panel that edits the flag. RunOnUiThread queues a task, and RunUiTasks
 * later runs it with t_onUiThread set, which GetAdvertisingId::initialize requires. That call
 * copies the bridge's values into one shared Reading, which the static getters return. The
 * bridge's mutex guards both the queue and the stored values; Load and Save expect the caller to
 * hold it already.
 */
#include "services/device/AndroidBridge.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <random>
#include <system_error>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace device {

namespace {

// Marks a state, not a separate thread: it is true on the hook's thread while RunUiTasks works
// through its tasks.
thread_local bool t_onUiThread = false;

// The outcome of the last successful initialize. The fields change together under the mutex, so
// hasFinished is never set ahead of the other two.
struct Reading {
    std::mutex mutex;
    bool hasFinished = false;
    std::string strAdid;
    bool isTrackingEnabled = false;
};

// A function-local static is built on first use, and the language makes that first use
// thread-safe.
Reading& LastReading() {
    static Reading reading;
    return reading;
}

// Draws 32 hex digits and puts a dash before digits 8, 12, 16 and 20, which gives groups of
// 8-4-4-4-12 and 36 characters in all.
std::string NewAdvertisingId() {
    std::random_device source;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += "0123456789abcdef"[hex(source)];
    }
    return id;
}

// Creating the object with a RectTransform is what makes the unchecked cast in Rect valid; pass
// Rect no object made another way.
engine::GameObject* Child(const char* name, engine::Transform* parent) {
    return engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
}

engine::RectTransform* Rect(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

// Raycasts are off so that a label does not take a press meant for the button or toggle it lies
// on.
engine::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

} // namespace

AndroidBridge& AndroidBridge::Current() {
    engine::Driver* driver = engine::Driver::Current();
    if (!driver)
        throw std::logic_error("AndroidBridge needs a current Driver");
    return driver->service<AndroidBridge>();
}

// Without a current Driver no hook is installed: hook_ stays 0 and posted tasks remain in the
// queue.
AndroidBridge::AndroidBridge() {
    if (engine::Driver* driver = engine::Driver::Current())
        hook_ = driver->AddHook(engine::FramePhase::PostUpdate, [this] { RunUiTasks(); });
}

// The hook captures this, so it has to go before the bridge does.
AndroidBridge::~AndroidBridge() {
    if (engine::Driver* driver = engine::Driver::Current(); driver && hook_)
        driver->RemoveHook(hook_);
}

void AndroidBridge::RunOnUiThread(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    uiTasks_.push_back(std::move(task));
}

// The queue is swapped out under the lock and run without it, because a task may call
// RunOnUiThread or AdvertisingId, which take the same non-recursive mutex. A task posted by a task
// lands in the emptied queue and waits for the next pass.
void AndroidBridge::RunUiTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(uiTasks_);
    }
    t_onUiThread = true;
    for (auto& task : tasks)
        task();
    t_onUiThread = false;
}

// Both values are read now and carried in the task, so a SetOptOut made before the answer arrives
// does not change it.
void AndroidBridge::RequestAdvertisingIdentifier(
    std::function<void(const std::string&, bool, const std::string&)> answer) {
    std::string id = AdvertisingId();
    bool tracking = !OptOut();
    RunOnUiThread([answer = std::move(answer), id, tracking] {
        if (answer)
            answer(id, tracking, "");
    });
}

// Needs mutex_ held. loaded_ is set before reading, so the file is tried once per bridge even when
// it is missing or broken; later calls use the values in memory.
void AndroidBridge::Load() {
    if (loaded_)
        return;
    loaded_ = true;
    std::filesystem::path file = engine::Services::application().PersistentDataPath() / kFileName;
    nlohmann::json stored;
    if (std::ifstream in(file); in)
        stored = nlohmann::json::parse(in, nullptr, false);
    // Each member is checked on its own: a file with a valid optOut but no id keeps its flag and
    // gets a new id.
    if (stored.is_object() && stored.contains("advertisingId") &&
        stored["advertisingId"].is_string())
        advertisingId_ = stored["advertisingId"].get<std::string>();
    if (stored.is_object() && stored.contains("optOut") && stored["optOut"].is_boolean())
        optOut_ = stored["optOut"].get<bool>();
    // A new id is saved at once so that the next run finds the same one.
    if (advertisingId_.empty()) {
        advertisingId_ = NewAdvertisingId();
        Save();
    }
}

// Needs mutex_ held. With no data folder the values simply live in memory for this run.
void AndroidBridge::Save() {
    std::filesystem::path folder = engine::Services::application().PersistentDataPath();
    if (folder.empty())
        return;
    std::filesystem::path file = folder / kFileName;
    std::filesystem::path part = folder / (std::string(kFileName) + ".part");
    {
        // The inner scope closes the stream before the rename, since buffered text is written out
        // at the latest on closing.
        std::ofstream out(part, std::ios::trunc);
        out << nlohmann::json{{"advertisingId", advertisingId_}, {"optOut", optOut_}}.dump(2);
        if (!out)
            return;
    }
    // A failed rename is not reported: the previous file stays and the new values hold until the
    // bridge is gone.
    std::error_code error;
    std::filesystem::rename(part, file, error);
}

// Returns a copy made under the lock, so the caller's string is independent of later changes.
std::string AndroidBridge::AdvertisingId() {
    std::lock_guard lock(mutex_);
    Load();
    return advertisingId_;
}

bool AndroidBridge::OptOut() {
    std::lock_guard lock(mutex_);
    Load();
    return optOut_;
}

// Load must come first. Otherwise Save would write an empty id over the stored one, and a later
// Load would replace the flag just set.
void AndroidBridge::SetOptOut(bool optOut) {
    std::lock_guard lock(mutex_);
    Load();
    optOut_ = optOut;
    Save();
}

std::string AndroidBridge::InstallReferrer() {
    return engine::Services::settings().GetString("device.installReferrer");
}

// The unnamed request code is not used, and no result is reported back beyond the return value. On
// failure the message is written if error is not null.
bool AndroidBridge::StartActivityForResult(Activity activity, const std::string& action, int,
                                           std::string* error) {
    if (!activity) {
        if (error)
            *error = "no current activity";
        return false;
    }
    if (action != kAdsPrivacyIntent) {
        if (error)
            *error = "No Activity found to handle Intent { act=" + action + " }";
        return false;
    }
    OpenSettingsPanel();
    return true;
}

// The panel's presence under its name is the whole open state; no member has to be kept in step
// with it.
bool AndroidBridge::IsSettingsPanelOpen() const {
    return engine::GameObject::Find(kPanelName) != nullptr;
}

void AndroidBridge::CloseSettingsPanel() {
    if (engine::GameObject* panel = engine::GameObject::Find(kPanelName))
        engine::Destroy(panel);
}

// Builds the page in code: a background, a title bar with a close button, and one row with
// caption, hint and toggle. The button and toggle listeners capture this, so the bridge must
// outlive the panel.
void AndroidBridge::OpenSettingsPanel() {
    if (IsSettingsPanelOpen())
        return;
    const engine::Color ink{0.13f, 0.13f, 0.15f, 1};
    const engine::Color grey{0.38f, 0.39f, 0.42f, 1};
    engine::GameObject* root = Child(kPanelName, nullptr);
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kPanelSortingOrder;
    canvas->matchWidthOrHeight = 0.5f;

    engine::GameObject* page = Child("Page", root->transform());
    Rect(page)->Stretch();
    page->AddComponent<engine::Image>()->color = engine::Color(0.97f, 0.97f, 0.98f, 1);

    engine::GameObject* bar = Child("TitleBar", root->transform());
    // Anchored along the whole top edge, so a width delta of 0 means the parent's width and 200 is
    // the bar's height.
    Rect(bar)->SetAnchors({0, 1}, {1, 1});
    Rect(bar)->SetPivot({0.5f, 1});
    Rect(bar)->SetSizeDelta({0, 200});
    bar->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 1);
    engine::GameObject* title = Child("Title", bar->transform());
    Rect(title)->Stretch();
    // The left offset of 170 clears the close button, which is 130 wide and placed at 90, so with
    // a centred pivot it ends at 155.
    Rect(title)->SetOffsetMin({170, 0});
    Rect(title)->SetOffsetMax({-40, 0});
    Label(title, "Ads", 64, ink);

    engine::GameObject* close = Child("CloseButton", bar->transform());
    Rect(close)->SetAnchors({0, 0.5f}, {0, 0.5f});
    Rect(close)->SetSizeDelta({130, 130});
    Rect(close)->SetAnchoredPosition({90, 0});
    close->AddComponent<engine::Image>()->color = engine::Color(0.92f, 0.93f, 0.95f, 1);
    close->AddComponent<engine::Button>()->onClick.AddListener([this] { CloseSettingsPanel(); });
    Label(Child("Label", close->transform()), "<", 72, ink, engine::TextAnchor::MiddleCenter)
        ->rectTransform()
        ->Stretch();

    engine::GameObject* row = Child("OptOutRow", root->transform());
    Rect(row)->SetAnchors({0, 1}, {1, 1});
    Rect(row)->SetPivot({0.5f, 1});
    Rect(row)->SetSizeDelta({0, 260});
    // The bar ends 200 below the top, so -240 leaves a gap of 40 and the row covers 240 to 500.
    Rect(row)->SetAnchoredPosition({0, -240});
    row->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 1);
    engine::GameObject* caption = Child("Caption", row->transform());
    Rect(caption)->Stretch();
    Rect(caption)->SetOffsetMin({60, 70});
    // The right offset of -260 leaves room for the toggle: 160 wide and centred 130 from the edge,
    // it reaches 210 inwards.
    Rect(caption)->SetOffsetMax({-260, -20});
    Label(caption, "Opt out of interest-based ads", 48, ink);
    engine::GameObject* hint = Child("Hint", row->transform());
    Rect(hint)->Stretch();
    Rect(hint)->SetOffsetMin({60, 20});
    Rect(hint)->SetOffsetMax({-260, -150});
    Label(hint, "Apps are asked not to use your advertising ID for personalised ads.", 32, grey);

    engine::GameObject* toggleObject = Child("OptOutToggle", row->transform());
    Rect(toggleObject)->SetAnchors({1, 0.5f}, {1, 0.5f});
    Rect(toggleObject)->SetSizeDelta({160, 84});
    Rect(toggleObject)->SetAnchoredPosition({-130, 0});
    toggleObject->AddComponent<engine::Image>()->color = engine::Color(0.74f, 0.76f, 0.8f, 1);
    // This child covers the grey track and serves as the toggle's graphic; its raycasts are off so
    // presses reach the track image.
    engine::GameObject* knob = Child("On", toggleObject->transform());
    Rect(knob)->Stretch();
    auto* onImage = knob->AddComponent<engine::Image>();
    onImage->color = engine::Color(0.1f, 0.45f, 0.91f, 1);
    onImage->raycastTarget = false;
    Label(Child("Label", knob->transform()), "ON", 36, engine::Color::white(),
          engine::TextAnchor::MiddleCenter)
        ->rectTransform()
        ->Stretch();
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    toggle->graphic = onImage;
    // The stored state is set silently and before the listener is added, so opening the page does
    // not count as a change and writes nothing.
    toggle->SetIsOnWithoutNotify(OptOut());
    toggle->onValueChanged.AddListener([this](bool on) { SetOptOut(on); });
}

GetAdvertisingId* GetAdvertisingId::getInstance() {
    static GetAdvertisingId instance;
    return &instance;
}

// A refused call leaves the previous Reading as it was. The bridge's values are fetched before the
// Reading is locked, so the two mutexes are never held together here.
bool GetAdvertisingId::initialize(Activity activity, std::string* error) {
    if (!t_onUiThread) {
        if (error)
            *error = "Can't create handler inside thread that has not called Looper.prepare()";
        return false;
    }
    if (!activity) {
        if (error)
            *error = "activity is null";
        return false;
    }
    AndroidBridge& bridge = AndroidBridge::Current();
    std::string id = bridge.AdvertisingId();
    bool tracking = !bridge.OptOut();
    Reading& reading = LastReading();
    std::lock_guard lock(reading.mutex);
    reading.strAdid = id;
    reading.isTrackingEnabled = tracking;
    reading.hasFinished = true;
    return true;
}

bool GetAdvertisingId::hasFinished() {
    Reading& reading = LastReading();
    std::lock_guard lock(reading.mutex);
    return reading.hasFinished;
}

std::string GetAdvertisingId::strAdid() {
    Reading& reading = LastReading();
    std::lock_guard lock(reading.mutex);
    return reading.strAdid;
}

bool GetAdvertisingId::isTrackingEnabled() {
    Reading& reading = LastReading();
    std::lock_guard lock(reading.mutex);
    return reading.isTrackingEnabled;
}

void GetAdvertisingId::Reset() {
    Reading& reading = LastReading();
    std::lock_guard lock(reading.mutex);
    reading.hasFinished = false;
    reading.strAdid.clear();
    reading.isTrackingEnabled = false;
}

} // namespace device
