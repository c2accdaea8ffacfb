#pragma once
// The Android side the marketing SDK talks to, stood in on the desktop. The device's
// advertising id (a random UUID made once) and its ad opt-out (on by default, so tracking is
// off) live in "device.json" of the data folder; the ad-privacy settings page is a full-screen
// panel with one toggle. The "UI thread" is a queue run from the bridge's frame hook: a task
// posted from a frame runs in a later frame, and the values it reads and writes are locked,
// as they would be across real threads.
//
//   auto& bridge = device::AndroidBridge::Current();
//   bridge.RunOnUiThread([] { ... });                       // runs in the next frame
//   bridge.StartActivityForResult(bridge.CurrentActivity(),
//                                 "com.google.android.gms.settings.ADS_PRIVACY", 0);
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Driver.h"

namespace device {

// A handle of the current activity; 0 when none.
struct Activity {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

class AndroidBridge {
public:
    static constexpr const char* kAdsPrivacyIntent = "com.google.android.gms.settings.ADS_PRIVACY";
    static constexpr const char* kFileName = "device.json";
    static constexpr const char* kPanelName = "AdsPrivacySettings";
    static constexpr int kPanelSortingOrder = 31000; // a system page above everything of the app

    // The current Driver's bridge (made at first use; it installs its frame hook).
    static AndroidBridge& Current();

    AndroidBridge();
    ~AndroidBridge();
    AndroidBridge(const AndroidBridge&) = delete;
    AndroidBridge& operator=(const AndroidBridge&) = delete;

    Activity CurrentActivity() const { return {1}; }

    // Runs `task` on the UI thread: from the frame hook of a later frame.
    void RunOnUiThread(std::function<void()> task);
    // The engine's advertising-id request: the answer (id, tracking enabled, error) comes in a
    // later frame, on the main thread.
    void RequestAdvertisingIdentifier(
        std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>
            answer);

    // Starts an activity for an intent action; only the ad-privacy page exists. False (with the
    // platform's message) for any other action.
    bool StartActivityForResult(Activity activity, const std::string& action, int requestCode,
                                std::string* error = nullptr);
    bool IsSettingsPanelOpen() const;
    void CloseSettingsPanel();

    // The device's values, read from and written to the data folder's file.
    std::string AdvertisingId();
    bool OptOut();
    void SetOptOut(bool optOut);

    // The setting "device.installReferrer"; empty: the store gave none.
    static std::string InstallReferrer();

private:
    void Load();
    void Save();
    void RunUiTasks();
    void OpenSettingsPanel();

    mutable std::mutex mutex_;
    std::vector<std::function<void()>> uiTasks_;
    engine::HookId hook_ = 0;
    bool loaded_ = false;
    std::string advertisingId_;
    bool optOut_ = true;
};

// The SDK's Android class "com.morvane.crosspromotion.GetAdvertisingId", as the bridge gives
// it: initialize(activity) must run on the UI thread and reads the id and the flag there;
// the statics are locked and read by the main thread afterwards.
class GetAdvertisingId {
public:
    static constexpr const char* kClassName = "com.morvane.crosspromotion.GetAdvertisingId";
    static GetAdvertisingId* getInstance();
    // False (with the failure's message) when called off the UI thread or without an activity.
    bool initialize(Activity activity, std::string* error = nullptr);

    static bool hasFinished();
    static std::string strAdid();
    static bool isTrackingEnabled();
    // Forgets the last reading (a new check starts clean).
    static void Reset();
};

} // namespace device
