// Which address the per-address limits count: the peer's, or the client a trusted proxy names.
#include "server/Backend.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientAddress, OnlyATrustedProxyNamesTheClient) {
    server::FunctionRegistry functions;
    server::Backend::Settings settings;
    settings.trustedProxies = {"127.0.0.1", "10.0.0.2"};
    server::Backend backend(settings, functions);
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"127.0.0.1", "", "127.0.0.1"},                  // no header: the proxy itself
        {"127.0.0.1", "198.51.100.7", "198.51.100.7"},   // the proxy names the client
        {"127.0.0.1", " 198.51.100.7 ", "198.51.100.7"}, // spaces around it
        {"203.0.113.9", "198.51.100.7", "203.0.113.9"},  // anyone else: the header is ignored
        {"127.0.0.1", "6.6.6.6, 198.51.100.7", "198.51.100.7"},  // a forged first hop
        {"127.0.0.1", "198.51.100.7, 10.0.0.2", "198.51.100.7"}, // through two proxies
        {"127.0.0.1", "2001:db8::1", "2001:db8::1"},             // IPv6
        {"127.0.0.1", "not-an-address", "127.0.0.1"},            // not written by a proxy
        {"127.0.0.1", "10.0.0.2, 127.0.0.1", "10.0.0.2"},        // only proxies: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backend.clientAddress(c.peer, c.forwardedFor), c.client)
            << c.peer << " / " << c.forwardedFor;
    }
}

} // namespace
