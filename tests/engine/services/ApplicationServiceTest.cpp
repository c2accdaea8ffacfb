/*
 * Exercises the application service through its hooks: a URL opener, a reachability probe, a
 * clipboard backend and a pause event, each replaced by a lambda that records into local
 * variables. Tables of cases cover link filtering and locale parsing. Tests of the process locale
 * change real environment variables, so a scope guard puts the old values back. Each test builds
 * its own service, and nothing is carried from one to the next.
 */
#include "engine/services/ApplicationService.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

using engine::ApplicationService;
using engine::LocaleInfo;
using engine::SystemLanguage;

TEST(ApplicationService, OpenUrlRecordsEveryCallButHandsOnlyWebLinksToTheOpener) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://store.example.com/apps/poptower", true},
        {"HTTP://127.0.0.1:8080/privacy", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
    };
    ApplicationService app;
    std::vector<std::string> opened;
    // The lambda holds a reference to the local list, which must exist for as long as the service
    // may call the opener.
    app.SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    std::vector<std::string> expectedOpened;
    for (const auto& c : cases) {
        app.OpenURL(c.url);
        if (c.opened) {
            expectedOpened.push_back(c.url);
        }
    }
    // Refused links count too: all the calls are recorded in order, while the opener saw just the
    // first two.
    ASSERT_EQ(app.OpenedUrls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(app.OpenedUrls()[i], cases[i].url);
    }
    EXPECT_EQ(opened, expectedOpened);
}

TEST(ApplicationService, QuitIsAFlagForTheLoop) {
    ApplicationService app;
    EXPECT_FALSE(app.IsQuitRequested());
    app.Quit();
    // The second call leaves the flag as it is but still counts, hence the 2 below.
    app.Quit();
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_EQ(app.QuitCount(), 2);
}

TEST(ApplicationService, LocaleNamesGiveLanguageAndRegion) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* region;
    };
    // Encoding after a dot and modifier after an @ do not affect the result. For Chinese a script
    // tag outranks the region: zh-Hant-SG is Traditional, while plain zh stays undecided. The
    // region is put in capitals (en-us gives US), may be numeric (es_419), and is kept even when
    // the language is unknown (fil_PH).
    const Case cases[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean, "KR"},
        {"ja_JP.eucJP", SystemLanguage::Japanese, "JP"},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional, "TW"},
        {"zh_HK", SystemLanguage::ChineseTraditional, "HK"},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified, "CN"},
        {"zh-Hant-SG", SystemLanguage::ChineseTraditional, "SG"},
        {"zh-Hans", SystemLanguage::ChineseSimplified, ""},
        {"zh", SystemLanguage::Chinese, ""},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese, "BR"},
        {"de_DE@euro", SystemLanguage::German, "DE"},
        {"sr_RS.UTF-8@latin", SystemLanguage::SerboCroatian, "RS"},
        {"es_419", SystemLanguage::Spanish, "419"},
        {"en-us", SystemLanguage::English, "US"},
        {"fil_PH", SystemLanguage::Unknown, "PH"},
        {"C.UTF-8", SystemLanguage::Unknown, ""},
        {"POSIX", SystemLanguage::Unknown, ""},
        {"", SystemLanguage::Unknown, ""},
    };
    for (const auto& c : cases) {
        LocaleInfo info = engine::ParseLocale(c.locale);
        EXPECT_EQ(info.language, c.language)
            << c.locale << " gave " << engine::SystemLanguageName(info.language);
        EXPECT_EQ(info.region, c.region) << c.locale;
    }
}

// Restores one environment variable when the test ends.
class EnvVar {
public:
    // A null value removes the variable, which differs from setting it to an empty string. The old
    // value is copied before the change, since setenv may invalidate the pointer getenv returned.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is removed again instead of
    // being left behind as an empty string.
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Held as a bare pointer and used again in the destructor, so the name must outlive the guard;
    // string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ApplicationService, ProcessLocaleFollowsPosixPrecedenceAndCanBeReplaced) {
    {
        // With all three set to different languages, the answer shows which one wins: LC_ALL.
        EnvVar all("LC_ALL", "ja_JP.UTF-8");
        EnvVar messages("LC_MESSAGES", "de_DE.UTF-8");
        EnvVar lang("LANG", "ko_KR.UTF-8");
        EXPECT_EQ(ApplicationService().GetSystemLanguage(), SystemLanguage::Japanese);
    }
    {
        // An empty LC_ALL counts as unset and LC_MESSAGES is missing, so the lookup falls through
        // to LANG and gives Korean.
        EnvVar all("LC_ALL", "");
        EnvVar messages("LC_MESSAGES", nullptr);
        EnvVar lang("LANG", "ko_KR.UTF-8");
        ApplicationService app;
        EXPECT_EQ(app.GetSystemLanguage(), SystemLanguage::Korean);
        EXPECT_EQ(app.Region(), "KR");
        // An explicit locale replaces both language and region, although LANG still says ko_KR.
        app.SetLocale("zh_TW");
        EXPECT_EQ(app.GetSystemLanguage(), SystemLanguage::ChineseTraditional);
        EXPECT_EQ(app.Region(), "TW");
    }
}

TEST(ApplicationService, ReachabilityFollowsTheProbe) {
    ApplicationService app;
    EXPECT_EQ(app.InternetReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork)
        << "no probe: the embedded server answers";
    bool up = false;
    int asked = 0;
    app.SetReachabilityProbe([&] {
        ++asked;
        return up;
    });
    EXPECT_EQ(app.InternetReachability(), engine::NetworkReachability::NotReachable);
    // Only the captured variable changes; the next query must run the probe again to notice it.
    up = true;
    EXPECT_EQ(app.InternetReachability(),
              engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(asked, 2) << "asked anew each time, never cached";
}

TEST(ApplicationService, PersistentDataFolderIsCreatedForItsOwnerOnly) {
    testsupport::TempDir dir;
    ApplicationService app;
    // Two folder levels are missing here, so both have to exist by the time the path is returned.
    app.SetPersistentDataPath(dir.path() / "player" / "files");
    auto folder = app.PersistentDataPath();
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions: read, write and enter for the
    // owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ApplicationService, ClipboardUsesTheInstalledBackend) {
    ApplicationService app;
    app.SetClipboardText("uid-1234");
    EXPECT_EQ(app.ClipboardText(), "uid-1234");
    std::string system = "from the desktop";
    // The first function reads and the second writes. From here on the text comes from the
    // backend, so the earlier uid-1234 no longer shows.
    app.SetClipboardBackend([&] { return system; }, [&](const std::string& t) { system = t; });
    EXPECT_EQ(app.ClipboardText(), "from the desktop");
    app.SetClipboardText("uid-5678");
    EXPECT_EQ(system, "uid-5678");
}

TEST(ApplicationService, PauseChangesFireOncePerChange) {
    ApplicationService app;
    std::vector<bool> heard;
    auto id = app.pauseChanged().Subscribe([&](bool paused) { heard.push_back(paused); });
    app.NotifyPause(true);
    app.NotifyPause(true);
    app.NotifyPause(false);
    app.pauseChanged().Unsubscribe(id);
    app.NotifyPause(true);
    // The repeated true is no change and is not reported. The last true comes after Unsubscribe,
    // so it is not heard either, yet the service's own state still moves to paused.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(app.IsPaused());
}

} // namespace
