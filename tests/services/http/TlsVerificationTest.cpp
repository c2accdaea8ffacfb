/*
 * Runs a local HTTPS server with a freshly made self-signed certificate and checks that the client
 * refuses to talk to it. The certificate files must exist before the server is constructed from
 * them. The response comes back through a Waiter, and the server thread is joined before the
 * results are judged.
 */
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "services/http/Client.h"
#include "services/http/Waiter.h"
#include "support/TempDir.h"

namespace {

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteSelfSigned(const std::string& certFile, const std::string& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // X.509 versions count from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to an hour ahead, and the name matches the host in the URL, so
    // neither dates nor name explain a refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    FILE* c = std::fopen(certFile.c_str(), "w");
    FILE* k = std::fopen(keyFile.c_str(), "w");
    ASSERT_TRUE(c && k);
    PEM_write_X509(c, cert);
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(c);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(TlsVerificationTest, AnUntrustedCertificateIsRefused) {
    testsupport::TempDir dir;
    std::string cert = (dir.path() / "cert.pem").string();
    std::string key = (dir.path() / "key.pem").string();
    WriteSelfSigned(cert, key);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    // A failed ASSERT in WriteSelfSigned only leaves that helper; this check stops the test if no
    // usable files came out of it.
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> served{0};
    server.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("should not be read", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread t([&] { server.listen_after_bind(); });

    http::Client client;
    testsupport::Waiter<http::Response> done;
    auto h = client.Get("https://127.0.0.1:" + std::to_string(port) + "/secret",
                        [&](http::Response r) { done.Push(r); });
    auto r = done.WaitOne();
    // Stop and join come before the ASSERT below, because returning with a joinable std::thread
    // would terminate the process.
    server.stop();
    t.join();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->TransportOk()) << "a self-signed peer was trusted";
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(r->body.empty());
    // The handler never ran, so the connection was given up before a request reached it.
    EXPECT_EQ(served.load(), 0);
}

} // namespace
