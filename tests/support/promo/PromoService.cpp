/*
 * Runs a local HTTP server that logs each request, then answers it from a script or with a made
 * body. The constructor registers one handler; Start binds the port and listens on a thread of its
 * own, and Stop releases held requests before joining it. The handler classifies the path, logs
 * it, waits while its endpoint is held, and only then reads the script. Log, scripts, policy and
 * uuids are shared between the server's workers and the caller under mutex_, while changed_
 * announces arrivals, hold changes and the stop.
 */
#include "support/promo/PromoService.h"

#include "support/promo/PromoArt.h"

#include <httplib.h>

#include <cstdio>
#include <random>
#include <utility>

namespace testsupport {

namespace {

constexpr const char* kDefaultPolicy =
    "Privacy Policy (stand-in service)\\n\\n"
    "We use an advertising identifier to measure which of our games you came from and to show "
    "you offers for our other games.\\n\\n"
    "You can agree or disagree at any time. Turning on the opt-out of interest-based ads in "
    "your device settings stops the use of the identifier.\\n\\n"
    "Questions: privacy@poptower.example.com";

// Keeps empty segments, because Classify counts them: "7/" gives "7" and "", and an empty path
// gives one empty segment.
std::vector<std::string> SegmentsOf(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        segments.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

} // namespace

PromoService::PromoService() : PromoService(Options{}) {}

PromoService::PromoService(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()),
      policyText_(kDefaultPolicy) {
    // A held request blocks its worker, so with eight workers seven can be held while another
    // request is still answered.
    server_->new_task_queue = [] { return new httplib::ThreadPool(8); };
    // One request per connection: a stop never waits for idle keep-alive connections.
    server_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        std::string target = req.target.empty() ? req.path : req.target;
        // Without a '?' find returns npos and the whole target is kept.
        std::string path = target.substr(0, target.find('?'));
        Endpoint endpoint = Classify(path);
        Script script;
        std::function<void(const std::string&)> hook;
        {
            std::unique_lock lock(mutex_);
            // log_ and logKinds_ grow together under one lock; RequestsTo relies on equal indexes.
            log_.push_back(target);
            logKinds_.push_back(endpoint);
            hook = onRequest_;
            // Announced before the hold, so WaitForRequests also sees a request that is still
            // held.
            changed_.notify_all();
            // The wait gives up mutex_, so the caller can still change scripts or release the
            // hold. An endpoint with no script gets a default one here: status 200, no body, no
            // hold.
            changed_.wait(lock, [&] { return stopping_ || !scripts_[endpoint].hold; });
            // Read after the wait, so a status or body set during the hold counts: Hold, SetStatus
            // 404, release answers 404.
            script = scripts_[endpoint];
        }
        // Called without mutex_, so the hook may use the service's own methods. A held request
        // reaches it only after release.
        if (hook)
            hook(target);
        res.status = script.status;
        // Without a scripted body an unknown path is 404, whatever status was scripted for Other.
        if (endpoint == Endpoint::Other && !script.body) {
            res.status = 404;
            return;
        }
        // These statuses carry no body. MadeBody is skipped too, so an Install answered with 204
        // issues no uuid, while one answered with 500 still does.
        if (res.status == 204 || res.status == 304)
            return;
        if (endpoint == Endpoint::Picture && !script.body) {
            std::string png = PictureBody(path.substr(path.rfind('/') + 1));
            if (png.empty())
                res.status = 404;
            else
                res.set_content(png, "image/png");
            return;
        }
        res.set_content(script.body ? *script.body : MadeBody(endpoint), "application/json");
    };
    // One pattern takes the GET paths, which leaves the routing to Classify.
    server_->Get(R"(/.*)", handler);
}

// The thread has to be joined before the members go: the handler uses them, and destroying a
// joinable std::thread terminates the process.
PromoService::~PromoService() {
    Stop();
}

bool PromoService::Start(std::string* error) {
    // Binding comes before the thread starts, so a taken port is reported here and BaseUrl is
    // right as soon as Start returns.
    port_ = options_.port > 0
                ? (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        if (error)
            *error = "could not bind 127.0.0.1" +
                     (options_.port > 0 ? ":" + std::to_string(options_.port) : std::string());
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Gives the listening thread about ten seconds to come up. A timeout returns false but leaves
    // `error` untouched, unlike a failed bind.
    for (int i = 0; i < 10000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void PromoService::Stop() {
    {
        // Held handlers must be woken first, or the join below would wait for them. The lock ends
        // before the join because those handlers need mutex_ to finish. A second call finds no
        // joinable thread and does nothing more.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

// Meaningful only after a successful Start; before it the port is 0.
std::string PromoService::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> PromoService::Requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> PromoService::RequestsTo(Endpoint endpoint) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < log_.size(); ++i)
        if (logKinds_[i] == endpoint)
            out.push_back(log_[i]);
    return out;
}

bool PromoService::WaitForRequests(std::size_t count, std::chrono::milliseconds wait) const {
    std::unique_lock lock(mutex_);
    // Counts everything logged since the last ClearLog, not just new arrivals, so it returns at
    // once when enough are there and false on a timeout.
    return changed_.wait_for(lock, wait, [&] { return log_.size() >= count; });
}

void PromoService::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
    logKinds_.clear();
}

void PromoService::SetOnRequest(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    onRequest_ = std::move(hook);
}

void PromoService::SetStatus(Endpoint endpoint, int status) {
    std::lock_guard lock(mutex_);
    scripts_[endpoint].status = status;
}

void PromoService::SetBody(Endpoint endpoint, std::string body) {
    std::lock_guard lock(mutex_);
    // An empty string still counts as a scripted body and replaces the made one.
    scripts_[endpoint].body = std::move(body);
}

void PromoService::Hold(Endpoint endpoint, bool hold) {
    std::lock_guard lock(mutex_);
    scripts_[endpoint].hold = hold;
    // Holds and WaitForRequests share changed_, so waking a single waiter could pick the wrong
    // one.
    changed_.notify_all();
}

void PromoService::SetAccessKeys(nlohmann::json keys) {
    std::lock_guard lock(mutex_);
    // Replaces the keys of an earlier call instead of adding to them.
    accessKeys_ = std::move(keys);
}

void PromoService::SetPolicy(int version, std::string text) {
    // Both values change under one lock, so no answer pairs a new version with the old text.
    std::lock_guard lock(mutex_);
    policyVersion_ = version;
    policyText_ = std::move(text);
}

std::vector<std::string> PromoService::IssuedUuids() const {
    std::lock_guard lock(mutex_);
    return uuids_;
}

PromoService::Endpoint PromoService::Classify(std::string_view path) {
    if (path == "/v3/privacyPolicy//")
        return Endpoint::Policy;
    // Position 8 is just past "/images/": the name must be non-empty and hold no further slash.
    if (path.rfind("/images/", 0) == 0 && path.find('/', 8) == std::string_view::npos &&
        path.size() > 8)
        return Endpoint::Picture;
    if (path.rfind("/v3/l/", 0) != 0)
        return Endpoint::Other;
    std::vector<std::string> s = SegmentsOf(path.substr(6)); // game id, then the rest
    // "/v3/l/7/i/android/DE/0000" splits into five segments and is an Install; any other count
    // under this prefix is Other.
    if (s.size() >= 3 && s[1] == "i" && s[2] == "android")
        return s.size() == 5 ? Endpoint::Install : Endpoint::Other;
    if (s.size() < 3)
        return Endpoint::Other;
    // The second segment is not checked for these kinds. Counts are exact, so a trailing slash,
    // which adds an empty segment, turns an Access into Other.
    const std::string& kind = s[2];
    if (kind == "a" && s.size() == 3)
        return Endpoint::Access;
    if (kind == "r" && s.size() == 3)
        return Endpoint::Referrer;
    if (kind == "c" && s.size() == 5)
        return Endpoint::Click;
    if (kind == "e" && s.size() == 5)
        return Endpoint::Expose;
    if (kind == "p" && s.size() == 4)
        return Endpoint::Purchase;
    if (kind == "ad" && s.size() == 4)
        return Endpoint::WatchedAd;
    return Endpoint::Other;
}

const char* PromoService::NameOf(Endpoint endpoint) {
    switch (endpoint) {
    case Endpoint::Install:
        return "install";
    case Endpoint::Access:
        return "access";
    case Endpoint::Referrer:
        return "referrer";
    case Endpoint::Click:
        return "click";
    case Endpoint::Expose:
        return "expose";
    case Endpoint::Purchase:
        return "purchase";
    case Endpoint::WatchedAd:
        return "watched ad";
    case Endpoint::Policy:
        return "privacy policy";
    case Endpoint::Picture:
        return "picture";
    case Endpoint::Other:
        break;
    }
    return "other";
}

std::string PromoService::NewUuid() {
    // Handlers run on several workers; a generator per thread needs no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<unsigned> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // The dashes give groups of 8-4-4-4-12, 36 characters in all.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += "0123456789abcdef"[hex(random)];
    }
    return id;
}

std::string PromoService::PictureBody(const std::string& fileName) {
    // A separate mutex keeps slow drawing from blocking the log and the scripts. It is held while
    // drawing, so two requests for one new picture draw it once.
    std::lock_guard lock(pictureMutex_);
    auto found = pictures_.find(fileName);
    if (found != pictures_.end())
        return found->second;
    std::vector<std::uint8_t> png = PromoPicturePng(fileName);
    std::string body(png.begin(), png.end());
    // Unknown names are not stored, so the map holds only pictures that can be drawn.
    if (!body.empty())
        pictures_.emplace(fileName, body);
    return body;
}

// Call it without mutex_ held: the cases lock it themselves, and std::mutex is not recursive.
std::string PromoService::MadeBody(Endpoint endpoint) {
    using nlohmann::json;
    const std::string base = BaseUrl();
    switch (endpoint) {
    case Endpoint::Install: {
        std::string id = NewUuid();
        std::lock_guard lock(mutex_);
        // Recorded before the answer leaves, so a client's uuid is already in IssuedUuids when it
        // arrives.
        uuids_.push_back(id);
        return json{{"uuid", id}}.dump();
    }
    case Endpoint::Access: {
        bool slide = options_.type == "slide";
        json urls = json::array();
        if (slide)
            for (int i = 1; i <= 3; ++i)
                urls.push_back(base + "/images/cp_101_slide_" + std::to_string(i) + ".png");
        else
            urls.push_back(base + "/images/cp_101_image.png");
        json badges = json::array();
        for (int id : {201, 202, 203})
            badges.push_back(
                {{"gameId", id},
                 {"iconUrl", base + "/images/badge_" + std::to_string(id) + ".png"},
                 {"storeUrl", "https://store.example.com/apps/game" + std::to_string(id)}});
        // nlohmann turns a brace list of pairs that each start with a string into an object, so
        // the nesting here is the shape of the JSON.
        json answer = {{"badgePool", badges},
                       {"cp",
                        {{"gameId", 101},
                         {"type", slide ? "slide" : "image"},
                         {"resourceUrls", urls},
                         {"storeUrl", "https://store.example.com/apps/game101"},
                         {"rid", 7}}},
                       {"interstitialInterval", 60},
                       {"extraData", {{"event", "spring"}}}};
        std::lock_guard lock(mutex_);
        // The merge is by top-level key: a new key is added, while "cp" would replace the whole
        // promotion.
        for (auto& [key, value] : accessKeys_.items())
            answer[key] = value;
        return answer.dump();
    }
    case Endpoint::Policy: {
        std::lock_guard lock(mutex_);
        return json{{"version", policyVersion_}, {"privacyPolicy", policyText_}}.dump();
    }
    // Referrer, Click, Expose, Purchase and WatchedAd get an empty object. Picture and Other come
    // here only in theory, as the handler returns earlier for them.
    default:
        return "{}";
    }
}

} // namespace testsupport
