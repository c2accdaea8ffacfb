// Callable functions and the server time.
#include "ServerHarness.h"

#include <regex>

namespace {

using namespace servertest;
using server::FunctionAccess;
using server::FunctionErrorCode;
using server::FunctionResult;

// Puts four callable functions on a running server before each test. The order of the members
// matters: h is built first because the sign-in that fills me goes through it.
class FunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& functions = h.server.Functions();
        // Registered without an access argument, so a call needs a signed-in player. It returns
        // its own arguments, which lets a test see exactly what the server passed in.
        ASSERT_TRUE(functions.add("echo", [](const Json& data, const std::string& uid) {
            return FunctionResult::Ok(Json{{"data", data}, {"uid", uid}});
        }));
        ASSERT_TRUE(functions.add(
            "openEcho",
            [](const Json& data, const std::string& uid) {
                return FunctionResult::Ok(Json{{"data", data}, {"uid", uid}});
            },
            FunctionAccess::Anyone));
        // The reason comes from the caller's data, so a test can follow it into the error message.
        // Reading it this way needs data to be a JSON object.
        ASSERT_TRUE(functions.add("fail", [](const Json& data, const std::string&) {
            return FunctionResult::Fail(FunctionErrorCode::FailedPrecondition,
                                        "not ready: " + data.value("why", std::string()));
        }));
        ASSERT_TRUE(functions.add("throws", [](const Json&, const std::string&) -> FunctionResult {
            throw std::runtime_error("secret detail");
        }));
    }
    Reply call(const std::string& name, const Json& body, const std::string& token) {
        return h.post("/functions/" + name, body, token);
    }

    // The zone is set before the server starts, and it differs from UTC so that a time given in
    // the wrong zone shows.
    Harness h{[](server::Server::Options& o) { o.timeZone = "Asia/Seoul"; }};
    Player me = h.signInAnonymously();
};

TEST_F(FunctionsTest, CallsRegisteredFunctionsWithTheCaller) {
    // Lists of pairs that begin with a string become JSON objects, while {1, 2} becomes an array.
    Reply echo = call("echo", Json{{"data", Json{{"n", 1}, {"list", {1, 2}}}}}, me.token);
    ASSERT_EQ(echo.status, 200) << echo.text;
    EXPECT_EQ(echo.body["result"]["data"], Json::parse(R"({"n": 1, "list": [1, 2]})"));
    EXPECT_EQ(echo.body["result"]["uid"], me.uid);

    // A body without "data" still reaches the function, which then gets null.
    Reply noData = call("echo", Json::object(), me.token);
    EXPECT_TRUE(noData.body["result"]["data"].is_null());

    // Without a token an open function is called with an empty uid.
    Reply open = call("openEcho", Json{{"data", "hi"}}, "");
    ASSERT_EQ(open.status, 200) << open.text;
    EXPECT_EQ(open.body["result"]["uid"], "");
}

TEST_F(FunctionsTest, ErrorsReachTheCaller) {
    struct Case {
        const char* what;
        std::string name;
        std::string token;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"a function's own error", "fail", me.token, 400, "failed_precondition"},
        {"a function that throws", "throws", me.token, 500, "internal"},
        {"an unknown function", "missing", me.token, 404, "not_found"},
        {"signed-in function without a token", "echo", "", 401, "unauthenticated"},
    };
    for (const Case& c : cases) {
        // The same body goes to every case, though only "fail" reads "why". The token and the name
        // alone decide the outcome of the others.
        Reply reply = call(c.name, Json{{"data", Json{{"why", "later"}}}}, c.token);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
        EXPECT_EQ(reply.error(), c.code) << c.what;
        // The text of a thrown exception must stay on the server; the caller sees only the
        // "internal" code.
        EXPECT_EQ(reply.text.find("secret detail"), std::string::npos) << c.what;
    }
    EXPECT_EQ(call("fail", Json{{"data", Json{{"why", "later"}}}}, me.token).error("message"),
              "not ready: later");
    // Removal takes effect on the running server, and the name then answers like one that was
    // never registered.
    h.server.Functions().remove("echo");
    EXPECT_EQ(call("echo", Json::object(), me.token).status, 404);
}

TEST_F(FunctionsTest, TimeIsTheServerClockInItsZone) {
    // The harness clock stands at 2024-03-05 06:07:08 UTC; the server keeps Seoul time.
    Reply text = h.get("/time");
    ASSERT_EQ(text.status, 200);
    // Seoul is nine hours ahead of UTC, so 06:07:08 becomes 15:07:08, written month first.
    EXPECT_EQ(text.text, "03/05/2024 15:07:08");
    // Nine more hours pass midnight in Seoul while UTC is still at 15:07:08 on March 5, so a date
    // taken from UTC would show here.
    h.clock.advance(std::chrono::hours(9));
    EXPECT_EQ(h.get("/time").text, "03/06/2024 00:07:08");

    // The fixture does not register "time"; the server brings it, open to callers without a token
    // and giving the same text as the route.
    Reply function = call("time", Json::object(), "");
    ASSERT_EQ(function.status, 200) << function.text;
    EXPECT_EQ(function.body["result"], "03/06/2024 00:07:08");
}

TEST(ServerStartTest, RefusesBadSettings) {
    testsupport::TempDir dir;
    // One server object goes through all three refused starts, with a single setting wrong each
    // time, so each refusal has one cause.
    server::Server s;
    server::Server::Options options;
    options.dataDir = dir.path();
    options.timeZone = "Nowhere/Special";
    EXPECT_EQ(s.Start(options), 0);
    EXPECT_NE(s.error().find("Nowhere/Special"), std::string::npos);
    options.timeZone = "UTC";
    options.dataDir.clear();
    EXPECT_EQ(s.Start(options), 0);

    // A taken port is reported, not ignored.
    options.dataDir = dir.path() / "a";
    server::Server first;
    int port = first.Start(options);
    ASSERT_NE(port, 0) << first.error();
    // A folder of its own leaves the taken port as the only reason to refuse.
    options.dataDir = dir.path() / "b";
    options.port = port;
    EXPECT_EQ(s.Start(options), 0);
    EXPECT_FALSE(s.IsRunning());
}

TEST(ServerStartTest, SystemClockTimeHasTheGameFormat) {
    testsupport::TempDir dir;
    server::Server s;
    server::Server::Options options;
    options.dataDir = dir.path();
    int port = s.Start(options);
    ASSERT_NE(port, 0) << s.error();
    httplib::Client client("127.0.0.1", port);
    SetTimeouts(client);
    auto result = client.Get("/time");
    ASSERT_TRUE(result);
    // The real clock gives no fixed value, so only the shape is checked. The whole body has to
    // match, so even a trailing newline would fail.
    EXPECT_TRUE(std::regex_match(result->body, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
        << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

} // namespace
