/*
 * Writes events, user id changes and purchases through the attribution service and reads them back
 * from its log, a file with one JSON object per line. The fixture moves the persistent data folder
 * to a temporary one before the service is first used, so each test counts records from an empty
 * log. The last test covers links instead, which reach their handler only when the engine is
 * stepped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "services/attribution/AttributionService.h"
#include "support/TempDir.h"

namespace {

using nlohmann::ordered_json;

// Gives the keys in iteration order, which ordered_json keeps as insertion order. A sorting JSON
// type would turn UID, DateTime into DateTime, UID.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class AttributionServiceTest : public ::testing::Test {
protected:
    testsupport::TempDir temp;
    engine::Driver driver;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Debug::ClearCaptured();
        // Must run before the first call to service(), so that the log ends up in this test's own
        // folder.
        engine::Services::UsePersistentDataFolder(temp.path());
    }
    attribution::AttributionService& service() {
        return attribution::AttributionService::Current();
    }
};

TEST_F(AttributionServiceTest, EventsComeBackInOrderWithTheirAttributesInOrder) {
    ordered_json first;
    // A null attribute has to come back as a key with a null value, not vanish.
    first["UID"] = nullptr;
    first["DateTime"] = "03/14/2025 09:26:53";
    ordered_json second;
    // Zeta, Alpha, Mid is neither rising nor falling order, so any sorting on the way shows up.
    second["Zeta"] = 3;
    // The line break has to be escaped in the file; written raw, it would split the record over
    // two lines.
    second["Alpha"] = "a \"quoted\"\nline";
    second["Mid"] = true;
    ASSERT_TRUE(service().EventWithArgs("Session_First", first));
    ASSERT_TRUE(service().EventWithArgs("Play_5", second));
    ASSERT_TRUE(service().Event("Bare"));

    EXPECT_EQ(service().LogPath(), temp.path() / "attribution-events.jsonl");
    // A fresh reader of the file sees the same, so nothing depended on memory.
    auto records =
        attribution::AttributionService::ReadLog(temp.path() / "attribution-events.jsonl");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "event");
    EXPECT_EQ(records[0].name, "Session_First");
    EXPECT_EQ(records[0].attributes, first);
    EXPECT_EQ(Keys(records[0].attributes), (std::vector<std::string>{"UID", "DateTime"}));
    EXPECT_TRUE(records[0].attributes["UID"].is_null());
    EXPECT_EQ(records[1].name, "Play_5");
    EXPECT_EQ(Keys(records[1].attributes), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(records[1].attributes, second);
    // The number's type survives too: 3 does not return as 3.0.
    EXPECT_TRUE(records[1].attributes["Zeta"].is_number_integer());
    EXPECT_EQ(records[2].name, "Bare");
    EXPECT_TRUE(records[2].attributes.empty());
}

TEST_F(AttributionServiceTest, TheCustomUserIdMarksEveryLaterRecord) {
    service().Event("Before");
    service().SetCustomUserId("uid-42");
    service().Event("After");
    attribution::PurchaseProduct product{"gem_pack_1", "T-1", "signed-receipt", 2.99, "USD"};
    service().InAppPurchase(product, ordered_json::object(), false);
    // An empty id clears the mark, and this call writes a record of its own like the first one
    // did.
    service().SetCustomUserId("");
    service().Event("Cleared");

    auto records = service().ReadLog();
    // Three events, one purchase and two id changes make six.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].customUserId, "");
    EXPECT_EQ(records[1].kind, "customUserId");
    // An id change is stored with the new id as its name.
    EXPECT_EQ(records[1].name, "uid-42");
    EXPECT_EQ(records[2].customUserId, "uid-42");
    EXPECT_EQ(records[3].kind, "purchase");
    EXPECT_EQ(records[3].name, "gem_pack_1");
    EXPECT_EQ(records[3].customUserId, "uid-42");
    EXPECT_EQ(records[3].raw["restored"], false);
    EXPECT_EQ(records[3].raw["price"], 2.99);
    // Searches the whole dumped record, so the receipt would be found under any key.
    EXPECT_EQ(records[3].raw.dump().find("signed-receipt"), std::string::npos)
        << "the receipt stays out of the plain log";
    EXPECT_EQ(records[5].customUserId, "");
}

TEST_F(AttributionServiceTest, RefusesMalformedInputAndSurvivesADamagedLine) {
    EXPECT_FALSE(service().Event(""));
    EXPECT_FALSE(service().EventWithArgs("List", ordered_json::array({1, 2})));
    EXPECT_FALSE(service().InAppPurchase({}, ordered_json::object(), false));
    // The three refused calls returned false and also left nothing in the log.
    EXPECT_TRUE(service().ReadLog().empty());
    EXPECT_TRUE(Debug::CaptureContains("refused an event without a name"));

    service().Event("One");
    {
        // The inner block closes the stream, which flushes the damaged line before the service
        // appends the next event.
        std::ofstream out(service().LogPath(), std::ios::app);
        out << "{\"kind\":\"event\",\"name\":\"Cut"; // a write cut short
        out << "\n";
    }
    service().Event("Two");
    auto records = service().ReadLog();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "One");
    EXPECT_EQ(records[1].name, "Two");
    EXPECT_TRUE(Debug::CaptureContains("skipped damaged line 2"));
}

TEST_F(AttributionServiceTest, ResolvedLinksReachTheHandlerOnTheMainThread) {
    std::vector<attribution::LinkParams> seen;
    service().SetSingularLinkHandler(
        [&seen](const attribution::LinkParams& params) { seen.push_back(params); });
    service().ResolveLink("poptower://open?deeplink=poptower%3A%2F%2Fstore&passthrough=a+b&x=1");
    // The handler is not called inside ResolveLink; the link waits for the step below.
    EXPECT_TRUE(seen.empty());
    driver.Step(1.0 / 60);
    ASSERT_EQ(seen.size(), 1u);
    // The link's query values are decoded: %3A%2F%2F becomes "://" and the plus sign becomes a
    // space. The parameter x stays available by its own name.
    EXPECT_EQ(seen[0].deeplink, "poptower://store");
    EXPECT_EQ(seen[0].passthrough, "a b");
    EXPECT_EQ(seen[0].urlParameters.at("x"), "1");

    // Without a query the whole link serves as the deep link.
    auto plain = attribution::AttributionService::ParseLink("https://x.example/p");
    EXPECT_EQ(plain.deeplink, "https://x.example/p");
    EXPECT_TRUE(plain.urlParameters.empty());

    // With the handler removed, the next link is resolved without a call and the count stays at
    // one.
    service().SetSingularLinkHandler(nullptr);
    service().ResolveLink("poptower://later");
    driver.Step(1.0 / 60);
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
