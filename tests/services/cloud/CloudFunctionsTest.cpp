/*
 * Follows a cloud function call from an App to a function registered on the server and back, as a
 * JSON result or as an error. Call blocks until the answer is in. The single test runs its steps
 * on one app, and their order counts: the signed-out call has to come before the sign-in.
 */
#include <gtest/gtest.h>

#include "services/cloud/CloudFixture.h"

namespace cloudtest {
namespace {

struct CallOutcome {
    cloud::Error error;
    Json result;
};

CallOutcome Call(cloud::App& app, const std::string& name, std::optional<std::string> data) {
    testsupport::Waiter<CallOutcome> w;
    app.GetFunctions().Call(name, std::move(data), [&w](const cloud::Error& e, const Json& r) {
        w.Push({e, r});
    });
    auto r = w.WaitOne(kDeadline);
    EXPECT_TRUE(r);
    // The result is JSON null when no answer came, so later comparisons fail without throwing.
    return r.value_or(CallOutcome{cloud::Error::Make("deadline", ""), nullptr});
}

TEST(CloudFunctionsTest, CallsReachRegisteredFunctionsWithTheirArgument) {
    Backend backend;
    backend.server.Functions().add(
        "echo",
        [](const server::Json& data, const std::string& uid) {
            // Returns both inputs, so one call shows what argument and which uid reached the
            // function.
            return server::FunctionResult::Ok(server::Json{{"data", data}, {"uid", uid}});
        },
        server::FunctionAccess::Anyone);
    backend.server.Functions().add(
        "fail",
        [](const server::Json&, const std::string&) {
            return server::FunctionResult::Fail(server::FunctionErrorCode::FailedPrecondition,
                                                "not today");
        },
        server::FunctionAccess::Anyone);
    backend.server.Functions().add(
        "whoami",
        [](const server::Json&, const std::string& uid) { return server::FunctionResult::Ok(uid); },
        server::FunctionAccess::SignedIn);

    auto app = backend.NewApp("player");
    // The inner quotes show that the argument is escaped on its way and comes back unchanged.
    auto echoed = Call(*app, "echo", std::string("hello \"world\""));
    ASSERT_FALSE(echoed.error) << echoed.error.ToString();
    EXPECT_EQ(echoed.result["data"], "hello \"world\"");
    // A call without data reaches the function as JSON null, not as an empty string.
    EXPECT_TRUE(Call(*app, "echo", std::nullopt).result["data"].is_null());

    auto failed = Call(*app, "fail", std::nullopt);
    EXPECT_EQ(failed.error.code, "failed_precondition");
    EXPECT_EQ(failed.error.message, "not today");
    EXPECT_EQ(failed.error.status, 400);

    // Nobody is signed in on this app yet, so the SignedIn access rule refuses the call.
    EXPECT_EQ(Call(*app, "whoami", std::nullopt).error.code, "unauthenticated");
    auto uid = SignInAnonymously(*app).uid;
    EXPECT_EQ(Call(*app, "whoami", std::nullopt).result, uid) << "the caller's token was not sent";

    EXPECT_EQ(Call(*app, "missing", std::nullopt).error.code, "not_found");
    // Names never become other URLs.
    EXPECT_EQ(Call(*app, "../db/user", std::nullopt).error.code, "invalid_argument");
    // The time itself changes, so only its length is compared: 10 characters of date, a space and
    // 8 of time make 19.
    EXPECT_EQ(Call(*app, "time", std::nullopt).result.get<std::string>().size(),
              std::string("MM/dd/yyyy HH:mm:ss").size());
}

} // namespace
} // namespace cloudtest
