// poptower-server's commands, run in-process.
#include "server/CommandLine.h"
#include "ServerHarness.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace servertest;

// Runs the poptower-server command line inside the test process, with string streams in place of
// the console, and checks what the commands store and what they refuse. Command() puts the program
// name in front of the arguments and packs the exit status and both output texts into an Outcome.
// When a run gets as far as serving, a callback finds the port in the printed text and passes it
// to the caller. The first test chains runs over one data directory, so each step relies on what
// the earlier ones stored.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Arguments that lead to serving need a whileServing: the default is an empty std::function, and
// calling that throws.
Outcome Command(std::vector<std::string> args, const std::string& input = "",
                const std::function<void(int port)>& whileServing = {}) {
    args.insert(args.begin(), "poptower-server");
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int status = server::CommandLine::Run(args, in, out, err, [&] {
        std::smatch m;
        // Has to be a named string that outlives m, because the match holds iterators into it. If
        // no address is found, ASSERT_TRUE leaves only this callback and whileServing is not run.
        std::string text = out.str();
        ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(127\.0\.0\.1:(\d+))"))) << text;
        whileServing(std::stoi(m[1]));
    });
    return {status, out.str(), err.str()};
}

TEST(CommandLineTest, AdminCommandsReachTheServedData) {
    testsupport::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const auto file = dir.path() / "common.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command reads it.
    std::ofstream(file) << R"({"aosVer": "2.3.1", "notice": {"ko": "점검"}})";

    Outcome set = Command({"admin", "--data", data, "set-common", file.string()});
    EXPECT_EQ(set.status, 0) << set.err;
    // The password comes from the input, and its line end is not part of it: the sign-in below
    // sends it without one.
    Outcome add = Command({"admin", "--data", data, "add-email-account", "qa@example.com"},
                          "long password\n");
    EXPECT_EQ(add.status, 0) << add.err;

    // Port 0 lets the system pick a free port, which is why it has to be read back from the
    // output.
    Outcome serve = Command({"--data", data, "--port", "0", "--tz", "+09:00"}, "", [](int port) {
        httplib::Client client("127.0.0.1", port);
        SetTimeouts(client);
        Reply common = ToReply(client.Get("/db/common"));
        EXPECT_EQ(common.body["value"],
                  Json::parse(R"({"aosVer": "2.3.1", "notice": {"ko": "점검"}})"));
        Reply signIn = ToReply(client.Post(
            "/auth/email", R"({"email": "qa@example.com", "password": "long password"})",
            "application/json"));
        EXPECT_EQ(signIn.status, 200) << signIn.text;
    });
    EXPECT_EQ(serve.status, 0) << serve.err;

    // Text works in place of a file; the admin command replaces Common whole.
    EXPECT_EQ(Command({"admin", "--data", data, "set-common", R"({"aosVer": "3.0"})"}).status, 0);
    Harness h({}, data);
    EXPECT_EQ(h.read("common", "", "").body["value"], Json::parse(R"({"aosVer": "3.0"})"));
}

TEST(CommandLineTest, RefusesBadInput) {
    testsupport::TempDir dir;
    const std::string data = dir.str();
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string says; // in the error, when given
    };
    // Rows that leave out the third field get an empty string, which find() locates at position 0
    // in any text, so they only require that some error was printed.
    const Case cases[] = {
        {{"--port", "1"}, ""},
        {{"--data", data, "--port", "70000"}, ""},
        {{"--data", data, "--bogus"}, ""},
        {{"--data", data, "--tz", "Nowhere/Special"}, ""},
        {{"--data", data, "--storage", "postgres", "--pg-connections", "0"}, "", "at least 1"},
        {{"--data", data, "--storage", "postgres", "--stream-lease-seconds", "0"},
         "",
         "at least 1"},
        {{"admin", "--data", data, "set-common", "{not json"}, ""},
        {{"admin", "--data", data, "set-common", "[1, 2]"}, ""},
        {{"admin", "--data", data, "set-common", R"({"a.b": 1})"}, ""},
        {{"admin", "--data", data, "add-email-account", "qa@example.com"}, ""},
        {{"admin", "--data", data, "add-email-account", "qa@example.com", "short"}, ""},
        {{"admin", "--data", data, "drop-everything"}, ""},
    };
    for (const Case& c : cases) {
        // Fails the test if a refused command line gets as far as serving.
        Outcome run = Command(c.args, c.input, [](int) { ADD_FAILURE() << "served"; });
        EXPECT_NE(run.status, 0) << c.args.back();
        EXPECT_FALSE(run.err.empty()) << c.args.back();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

} // namespace
