/*
 * Listens on a PostgreSQL channel from a thread of its own and hands notifications from other
 * processes to the handler. The loop waits on the socket, parses each payload and drops those that
 * carry its own origin. After a lost connection it reconnects and reports every database as
 * changed. The handler runs on the listener's thread, so stop must be called from a different one,
 * because it joins that thread.
 */
#include "server/PgListener.h"

#include "server/PgTree.h"

#include <poll.h>

#include <chrono>

namespace server {

PgListener::PgListener(std::string conninfo, std::string origin, std::vector<std::string> databases,
                       Handler handler)
    : conninfo_(std::move(conninfo)), origin_(std::move(origin)), databases_(std::move(databases)),
      handler_(std::move(handler)) {
    // Connecting on the caller's thread lets a failure leave the constructor before the thread
    // exists.
    connect();
    thread_ = std::thread([this] { loop(); });
}

PgListener::~PgListener() {
    stop();
}

void PgListener::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PgListener::connect() {
    connection_.open(conninfo_);
    connection_.exec(std::string("LISTEN ") + PgTree::kChannel);
}

std::string PgListener::SignOutPayload(const std::string& origin, const std::string& session) {
    // "d" is sent empty because Parse refuses a payload without it.
    return Json{{"o", origin}, {"d", ""}, {"signout", session}}.dump();
}

std::optional<PgListener::Notice> PgListener::Parse(const std::string& payload) {
    // With exceptions off, broken text becomes a discarded value, which fails the is_object test.
    Json json = Json::parse(payload, nullptr, false);
    if (!json.is_object() || !json.contains("o") || !json["o"].is_string() || !json.contains("d") ||
        !json["d"].is_string()) {
        return std::nullopt;
    }
    Notice notice{json["o"].get<std::string>(), json["d"].get<std::string>(), {}, {}};
    if (json.contains("signout")) {
        if (!json["signout"].is_string() || json["signout"].get<std::string>().empty()) {
            return std::nullopt;
        }
        notice.signedOut = json["signout"].get<std::string>();
        return notice;
    }
    if (json.value("all", false)) {
        return notice;
    }
    // A missing or empty list is refused because an empty paths list in a Notice means the whole
    // database.
    if (!json.contains("p") || !json["p"].is_array() || json["p"].empty()) {
        return std::nullopt;
    }
    for (const Json& text : json["p"]) {
        if (!text.is_string()) {
            return std::nullopt;
        }
        auto path = Path::Parse(text.get<std::string>());
        if (!path) {
            return std::nullopt;
        }
        notice.paths.push_back(std::move(path.value()));
    }
    return notice;
}

void PgListener::loop() {
    bool lost = false;
    while (!stopping_) {
        try {
            if (lost) {
                // LISTEN is in place before the handler is told to read again, so a commit in
                // between is either read or heard. If connecting throws, lost stays true and the
                // next round retries.
                connect();
                lost = false;
                // Whatever was committed while the connection was down went unheard.
                for (const std::string& database : databases_) {
                    handler_(Notice{origin_, database, {}, {}});
                }
            }
            pollfd wait{connection_.socket(), POLLIN, 0};
            // The timeout bounds how long an idle loop takes to notice stopping_.
            if (::poll(&wait, 1, 200) < 0) {
                continue;
            }
            for (const auto& [channel, payload] : connection_.takeNotifications()) {
                auto notice = Parse(payload);
                if (!notice) {
                    continue; // not ours to read
                }
                if (notice->origin != origin_) {
                    handler_(*notice);
                }
            }
        } catch (const StorageError&) {
            lost = true;
            connection_.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

} // namespace server
