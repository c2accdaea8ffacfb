/*
 * Checks how the SDK's HTTP requester judges an answer and which addresses it agrees to ask. A
 * Probe component sends each GET and records whether it ended in success or failure, while frames
 * are stepped until it has. Ordinary answers come from the promotion service fixture; RawPeer, a
 * one-shot socket server, sends bytes that fixture would not. The last test covers the plain text
 * helpers for regions, parameters and resource names, which need no engine.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/marketing/morvane/HttpsClient.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/Parameter.h"

namespace {

using namespace Morvane;
using testsupport::PromoService;

// A requester that records how its GET ended.
class Probe : public HttpsClient {
public:
    // Empty while the request is still running, which keeps "no answer yet" apart from a failure.
    std::optional<bool> result;
    nlohmann::json json;
    void onGETResponseSuccess() override { result = true; }
    // A request for JSON has to end here and not in the overload without arguments, or the parsed
    // answer would never reach the probe.
    void onGETResponseSuccess(const nlohmann::json& answer) override {
        result = true;
        json = answer;
    }
    void onGETResponseFail() override { result = false; }
};

class HttpsClientTest : public testsupport::MorvaneFixture {
public:
    Probe* probe = nullptr;
    void SetUp() override {
        MorvaneFixture::SetUp();
        probe = engine::GameObject::Create("Probe")->AddComponent<Probe>();
    }
    std::optional<bool> Get(const std::string& target, bool json) {
        // Cleared before sending, because a refused address can fail inside sendGETRequest itself
        // and a later reset would wipe that result.
        probe->result.reset();
        probe->sendGETRequest(target, json);
        // An EXPECT and not an ASSERT, as the latter cannot be used in a function that returns a
        // value. After a timeout the caller gets an empty result.
        EXPECT_TRUE(StepUntil([&] { return probe->result.has_value(); })) << target;
        return probe->result;
    }
};

TEST_F(HttpsClientTest, SuccessIsStatus200Or301Or302AndAJsonObjectWhenAsked) {
    struct Case {
        int status;
        std::string body;
        bool json;
        bool ok;
        std::string failLine; // the error logged on failure
    };
    // The last three rows have status 200 but a body that is an array, a string or broken text, so
    // they fail on content alone. "not json" passes with 302 because no JSON was asked for. An
    // empty failLine means that the row does not check the log.
    const std::vector<Case> cases = {
        {200, R"({"a":1})", true, true, ""},
        {301, R"({"a":1})", true, true, ""},
        {302, R"({"a":1})", true, true, ""},
        {302, "not json", false, true, ""},
        {404, R"({"a":1})", true, false, "[MORVANE] E : Https GET response FAIL 404"},
        {204, "", false, false, "[MORVANE] E : Https GET response FAIL 204"},
        {500, "{}", false, false, "[MORVANE] E : Https GET response FAIL 500"},
        {200, "[1,2]", true, false, ""},
        {200, "\"text\"", true, false, ""},
        {200, "{broken", true, false, ""},
    };
    for (const Case& c : cases) {
        promo.SetStatus(PromoService::Endpoint::Access, c.status);
        promo.SetBody(PromoService::Endpoint::Access, c.body);
        // Removes the lines of the row before, so the comparison below sees only this request's
        // errors.
        Debug::ClearCaptured();
        auto result = Get(HttpsClient::resolve(Prefix() + "uuid/a"), c.json);
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.ok);
        if (c.ok && c.json) {
            EXPECT_EQ(probe->json, nlohmann::json::parse(c.body));
        }
        if (!c.failLine.empty()) {
            EXPECT_EQ(Debug::CapturedTexts(engine::LogLevel::Error),
                      std::vector<std::string>{c.failLine});
        }
    }
}

// A peer that answers with the given bytes (by default no status line at all), then hangs up.
class RawPeer {
public:
    explicit RawPeer(std::string answer = "hello there\r\n\r\n") : answer_(std::move(answer)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one. getsockname then reads back
        // which it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Listening starts before the thread does, so a client that connects right after
        // construction is queued even if accept has not been reached.
        listen(fd_, 4);
        // Serves a single connection and ends. A second request to the same peer would get no
        // answer.
        thread_ = std::thread([this] {
            int peer = accept(fd_, nullptr, nullptr);
            if (peer < 0)
                return;
            // The request is read before answering, since closing a socket with unread input can
            // reset the connection and lose the answer on its way to the client.
            char buffer[4096];
            (void)!read(peer, buffer, sizeof buffer);
            (void)!write(peer, answer_.data(), answer_.size());
            close(peer);
        });
    }
    ~RawPeer() {
        // Wakes an accept that is still waiting when no client ever came; without it the join
        // below could block for good.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    // Has to be joined before this object goes, both because it uses answer_ and because
    // destroying a joinable std::thread ends the program.
    std::thread thread_;
};

TEST_F(HttpsClientTest, AnAnswerWithoutAStatusLineIsAFailure) {
    RawPeer peer;
    Configure("http://127.0.0.1:" + std::to_string(peer.port()), testsupport::kPromoGameId);
    auto result = Get(HttpsClient::resolve(Prefix() + "uuid/a"), true);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    auto errors = Debug::CapturedTexts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Finding the prefix at position 0 means the line starts with it. The rest is the transport's
    // own wording and is left open.
    EXPECT_EQ(errors[0].rfind("[MORVANE] E : Https GET request FAIL : ", 0), 0u) << errors[0];
}

TEST_F(HttpsClientTest, OnlyTheCodeCountsNotAReasonPhraseHolding200) {
    // The body is a valid JSON object, so the status code is the only thing that can make this
    // fail.
    RawPeer peer("HTTP/1.1 404 Not 200\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    Configure("http://127.0.0.1:" + std::to_string(peer.port()), testsupport::kPromoGameId);
    EXPECT_EQ(Get(HttpsClient::resolve(Prefix() + "uuid/a"), true), false);
    EXPECT_EQ(Debug::CapturedTexts(engine::LogLevel::Error),
              std::vector<std::string>{"[MORVANE] E : Https GET response FAIL 404"});
}

TEST_F(HttpsClientTest, AJsonAnswerOverOneMebibyteIsATransportFailure) {
    // The filler alone is as long as the limit and the JSON around it adds 10 bytes. The text is a
    // valid object, so nothing but its size speaks against it.
    std::string big = R"({"pad":")" + std::string(HttpsClient::kMaxJsonBytes, 'x') + "\"}";
    promo.SetBody(PromoService::Endpoint::Access, big);
    auto result = Get(HttpsClient::resolve(Prefix() + "uuid/a"), true);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_TRUE(Debug::CaptureContains("Https GET request FAIL : answer body larger than"));
}

TEST_F(HttpsClientTest, OnlyTheServiceHostIsAskedAndAnUnusableHostSendsNothing) {
    auto& transport = driver.service<MorvaneTransport>();
    // An address elsewhere than the service fails at once, unsent.
    auto result = Get("http://127.0.0.1:9/v3/l/7/u/a", true);
    EXPECT_EQ(result, false);
    for (const char* host :
         {"", "ftp://127.0.0.1:1", "http://example.com", "http://localhost:80", "https://host/path",
          "https://user@host", "https://host:", "https://h:99999", "https://h ost"}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(MorvaneHttpConfig::IsUsableHost(host));
        Configure(host, testsupport::kPromoGameId);
        // An unusable host is stored as an empty one, so the address resolved from it has no host
        // and the request fails.
        EXPECT_EQ(MorvaneHttpConfig::HOST(), "");
        EXPECT_EQ(Get(HttpsClient::resolve(Prefix() + "u/a"), true), false);
    }
    // Covers the whole test: neither the foreign address at the top nor the unusable hosts may
    // reach the network.
    EXPECT_EQ(transport.SentCount(), 0);
    EXPECT_TRUE(promo.Requests().empty());
    for (const char* host :
         {"https://promo.example.com", "https://promo.example.com:8443", "http://127.0.0.1:8765"})
        EXPECT_TRUE(MorvaneHttpConfig::IsUsableHost(host)) << host;
}

TEST(MorvaneHttpRules, RegionParameterAndResourceId) {
    struct RegionCase {
        const char* device;
        const char* region;
    };
    // Exactly two ASCII letters are accepted and put in upper case; anything else becomes "ZZ".
    // The last entry is one accented letter of two bytes, so it passes a length check but not the
    // test for letters.
    for (RegionCase c : {RegionCase{"de", "DE"},
                         {"DE", "DE"},
                         {"gB", "GB"},
                         {"419", "ZZ"},
                         {"", "ZZ"},
                         {"DEU", "ZZ"},
                         {"d1", "ZZ"},
                         {"\xc3\xa9", "ZZ"}})
        EXPECT_EQ(Util::RegionOf(c.device), c.region) << c.device;

    // The first parameter is joined with "?" and later ones with "&". A list becomes one value
    // joined by commas, and an empty value keeps its key.
    EXPECT_EQ(Parameter("x").addParamater("a", 1).addParamater("b", 2).getUrl(), "x?a=1&b=2");
    EXPECT_EQ(Parameter("x").addParamater("list", std::vector<std::string>{"p", "q"}).getUrl(),
              "x?list=p,q");
    EXPECT_EQ(Parameter("").addParamater("k", "").getUrl(), "?k=");

    struct IdCase {
        const char* url;
        const char* id;
    };
    // The id is the text after the last slash: empty when the address ends in one, and the whole
    // text when there is none.
    for (IdCase c : {IdCase{"https://cdn/a/icon_3.png", "icon_3.png"},
                     {"https://cdn/a/", ""},
                     {"plain", "plain"}})
        EXPECT_EQ(HttpsClient::resourceIdOf(c.url), c.id) << c.url;
    // The text after the last comma counts, or the whole text when there is no comma.
    EXPECT_EQ(HttpsClient::finalRedirectionUrlOf("a,b,https://c"), "https://c");
    EXPECT_EQ(HttpsClient::finalRedirectionUrlOf("https://c"), "https://c");
    EXPECT_EQ(HttpsClient::addResource(std::string("x"), 7), "x/7");
    // A slash is put in between whatever the resource is, so adding "/" leaves two.
    EXPECT_EQ(HttpsClient::addResource(std::string("x"), "/"), "x//");
}

} // namespace
