#pragma once
// The marketing service's stand-in: a cpp-httplib server on 127.0.0.1 that answers every
// endpoint the SDK sends (install, access, referrer, click, expose, purchase, watched ad and
// the privacy policy) and logs each request in arrival order, as the raw path and query.
//
//   testsupport::PromoService promo;          // ephemeral port, image promotion
//   promo.Start();
//   settings "marketing.host" = promo.BaseUrl();
//   promo.SetStatus(PromoService::Endpoint::Access, 404);
//   promo.Hold(PromoService::Endpoint::Install, true);  // answers wait for Hold(.., false)
//   EXPECT_EQ(promo.Requests()[0], "/v3/l/7/i/android/DE/0000...");
//
// Each install answer carries a new uuid. The access answer holds the promotion "cp" (image, or
// three slides with Options::type "slide"), three badges, an interval and "extraData"; keys set
// with SetAccessKeys (the force-update keys, for one) are merged into it. The pictures the
// answer names are served at "/images/<name>.png" (PromoArt.h), each under a name of its own:
// "cp_101_image.png", "cp_101_slide_1.png" .. "cp_101_slide_3.png", "badge_201.png" ..
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

class PromoService {
public:
    enum class Endpoint {
        Install,
        Access,
        Referrer,
        Click,
        Expose,
        Purchase,
        WatchedAd,
        Policy,
        Picture,
        Other
    };

    struct Options {
        int port = 0; // 0: an ephemeral port
        std::string type = "image";
    };

    PromoService();
    explicit PromoService(Options options);
    ~PromoService();
    PromoService(const PromoService&) = delete;
    PromoService& operator=(const PromoService&) = delete;

    // False (with the reason) when the port cannot be bound.
    bool Start(std::string* error = nullptr);
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;

    // Every request so far, as "path?query" exactly as received.
    std::vector<std::string> Requests() const;
    std::vector<std::string> RequestsTo(Endpoint endpoint) const;
    // Waits (bounded) until at least `count` requests have arrived.
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds wait = std::chrono::seconds(10)) const;
    void ClearLog();
    // Called on the server's thread with each request as it is logged.
    void SetOnRequest(std::function<void(const std::string&)> hook);

    // Scripts, per endpoint: the status to answer, a body in place of the made one, a hold.
    void SetStatus(Endpoint endpoint, int status);
    void SetBody(Endpoint endpoint, std::string body);
    void Hold(Endpoint endpoint, bool hold);
    void SetAccessKeys(nlohmann::json keys);
    void SetPolicy(int version, std::string text);
    // Uuids handed out so far, in order.
    std::vector<std::string> IssuedUuids() const;

    static Endpoint Classify(std::string_view path);
    static const char* NameOf(Endpoint endpoint);

private:
    struct Script {
        int status = 200;
        std::optional<std::string> body;
        bool hold = false;
    };
    std::string MadeBody(Endpoint endpoint);
    // The encoded picture of a file name (made once), or empty for a name not served.
    std::string PictureBody(const std::string& fileName);
    std::string NewUuid();

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> log_;
    std::vector<Endpoint> logKinds_;
    std::map<Endpoint, Script> scripts_;
    nlohmann::json accessKeys_ = nlohmann::json::object();
    int policyVersion_ = 1;
    std::string policyText_;
    std::vector<std::string> uuids_;
    std::function<void(const std::string&)> onRequest_;
    bool stopping_ = false;
    std::mutex pictureMutex_;
    std::map<std::string, std::string> pictures_;
    unsigned uuidCounter_ = 0;
};

} // namespace testsupport
