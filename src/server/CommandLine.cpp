/*
 * Turns the program's arguments into either a running server or one administrator's command, and
 * the outcome into an exit code: 0 for success, 1 when the work failed, 2 for wrong usage. Run
 * picks the mode and has Parse gather the options as plain text; Serve and RunAdmin then check and
 * convert what they need. Output, errors and the password input go through the streams passed in,
 * and a server runs until the caller's waitForStop returns.
 */
#include "server/CommandLine.h"

#include "server/Admin.h"
#include "server/Server.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace server {
namespace {

// Goes to `out` when help is asked for and to `err` after a misuse. LIMIT stands for the names in
// Limits(), which are not listed here.
const char kUsage[] =
    "usage:\n"
    "  poptower-server --data DIR [--port N] [--host H] [--tz ZONE] [--playgames-secret FILE]\n"
    "                  [--LIMIT N ...]\n"
    "  poptower-server --storage postgres (--data DIR | --playgames-secret FILE) [--port N]\n"
    "                  [--host H] [--trusted-proxy ADDRESS ...] [--LIMIT N ...]\n"
    "  poptower-server admin --data DIR check\n"
    "  poptower-server admin --data DIR set-common <json-file-or-text>\n"
    "  poptower-server admin --data DIR add-email-account <email> [<password>]\n"
    "  poptower-server admin --storage postgres (migrate | check | set-common ... |\n"
    "                  add-email-account ...)\n"
    "PostgreSQL is reached through the standard PG* variables (PGHOST, PGDATABASE, ...),\n"
    "PGSERVICEFILE and PGPASSFILE; --pg-connections (or POPTOWER_PG_CONNECTIONS) sets the\n"
    "storage connections of one process, which holds one more for LISTEN.\n";

// The limits a standalone server takes as options, each a whole number (seconds for times).
using Limit = std::function<void(Server::Options&, std::size_t)>;
// The one list of limit options: Parse looks names up in it to recognise an option, and Serve
// calls the entry to store the number. A new limit needs only a line here, keyed by its name
// without the dashes.
const std::map<std::string, Limit>& Limits() {
    using O = Server::Options;
    // The time entries capture this by copy, since the static table outlives the local. An option
    // value of 30 becomes 30000 ms.
    auto seconds = [](std::size_t n) { return std::chrono::milliseconds(n * 1000); };
    static const std::map<std::string, Limit> limits{
        {"threads", [](O& o, std::size_t n) { o.ioThreads = n; }},
        {"store-threads", [](O& o, std::size_t n) { o.storeThreads = n; }},
        {"max-header-bytes", [](O& o, std::size_t n) { o.maxHeaderBytes = n; }},
        {"max-body-bytes", [](O& o, std::size_t n) { o.maxBodyBytes = n; }},
        {"max-body-depth", [](O& o, std::size_t n) { o.maxBodyDepth = n; }},
        {"max-body-keys", [](O& o, std::size_t n) { o.maxBodyKeys = n; }},
        {"max-key-bytes", [](O& o, std::size_t n) { o.maxKeyBytes = n; }},
        {"max-children", [](O& o, std::size_t n) { o.maxChildren = n; }},
        {"request-timeout", [=](O& o, std::size_t n) { o.requestTimeout = seconds(n); }},
        {"write-timeout", [=](O& o, std::size_t n) { o.writeTimeout = seconds(n); }},
        {"idle-timeout", [=](O& o, std::size_t n) { o.idleTimeout = seconds(n); }},
        {"max-connections", [](O& o, std::size_t n) { o.maxConnections = n; }},
        {"max-streams", [](O& o, std::size_t n) { o.maxStreams = n; }},
        {"max-streams-per-player", [](O& o, std::size_t n) { o.maxStreamsPerPlayer = n; }},
        {"max-anonymous-streams", [](O& o, std::size_t n) { o.maxAnonymousStreams = n; }},
        {"sign-ins-per-minute", [](O& o, std::size_t n) { o.signInsPerMinute = n; }},
        {"pg-connections", [](O& o, std::size_t n) { o.pgConnections = n; }},
        {"stream-lease-seconds", [=](O& o, std::size_t n) { o.streamLeaseTtl = seconds(n); }},
    };
    return limits;
}

// The options as typed, with defaults for those left out. Nothing is converted yet: port and
// limits stay text until Serve checks them, so an administrator's command never complains about
// them.
struct Parsed {
    std::string data;
    std::string host = "127.0.0.1";
    std::string port = "0";
    std::string tz = "UTC";
    std::string secret;
    std::string storage = "sqlite";
    std::vector<std::string> trustedProxies;
    std::map<std::string, std::string> limits;
    // Words that are not options, in their order: for an administrator's command its name, then
    // its operands.
    std::vector<std::string> rest;
    // The first problem met. When it is set, parsing stopped there and the other fields may be
    // incomplete.
    std::string error;
};

// Reads from index `from`, past the program name and, in admin mode, the word "admin". Options and
// plain words may be mixed freely. A repeated option keeps its last value, except --trusted-proxy,
// which collects each one.
Parsed Parse(const std::vector<std::string>& args, std::size_t from) {
    Parsed p;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return;
            }
            // Moving `i` on keeps the loop from reading the value as an option. The next word is
            // taken whatever it looks like, so "--data --port" stores "--port" as the folder.
            into = args[++i];
        };
        if (a == "--data") {
            value(p.data);
        } else if (a == "--host") {
            value(p.host);
        } else if (a == "--port") {
            value(p.port);
        } else if (a == "--tz") {
            value(p.tz);
        } else if (a == "--playgames-secret") {
            value(p.secret);
        } else if (a == "--storage") {
            value(p.storage);
            if (p.error.empty() && p.storage != "sqlite" && p.storage != "postgres") {
                p.error = "--storage is sqlite or postgres";
            }
        } else if (a == "--trusted-proxy") {
            std::string address;
            value(address);
            // A missing value pushes an empty address here, but the error set with it makes Run
            // stop before the list is used.
            p.trustedProxies.push_back(address);
        } else if (Limits().count(a.substr(std::min<std::size_t>(2, a.size()))) != 0) {
            value(p.limits[a.substr(2)]);
        } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
            p.error = "unknown option " + a;
        } else {
            // A bare "--" and words with a single dash land here too.
            p.rest.push_back(a);
        }
        if (!p.error.empty()) {
            break;
        }
    }
    return p;
}

// Digits only, since stoi would also accept a sign or leading blanks, and at most five of them, so
// it cannot overflow. "65535" passes and "65536" fails on the range check.
std::optional<int> ParsePort(const std::string& text) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int port = std::stoi(text);
    if (port > 65535) {
        return std::nullopt;
    }
    return port;
}

int Serve(const Parsed& p, std::ostream& out, std::ostream& err,
          const std::function<void()>& waitForStop) {
    auto port = ParsePort(p.port);
    if (!port) {
        err << "poptower-server: --port takes a number from 0 to 65535\n";
        return 2;
    }
    Server::Options options;
    options.dataDir = p.data;
    options.host = p.host;
    options.port = *port;
    options.timeZone = p.tz;
    options.playGamesSecretFile = p.secret;
    if (p.storage == "postgres") {
        options.postgres = std::string(); // from the environment
    }
    options.trustedProxies = p.trustedProxies;
    // A standalone server serves many players: pools of the machine's size.
    options.ioThreads = 0;
    options.storeThreads = 0;
    // A copy, because the environment may add an entry. That value then passes the same check as a
    // typed option, so a malformed variable stops the start whichever storage is chosen, with a
    // message naming --pg-connections. Applying the limits after the zeros above lets --threads
    // and --store-threads replace them.
    auto limits = p.limits;
    if (const char* pool = std::getenv("POPTOWER_PG_CONNECTIONS");
        pool != nullptr && limits.count("pg-connections") == 0) {
        limits["pg-connections"] = pool; // the option wins over the environment
    }
    for (const auto& [name, text] : limits) {
        // Nine digits at most, so the largest value, 999999999, fits even a 32-bit unsigned long
        // and stoul cannot throw.
        if (text.empty() || text.size() > 9 ||
            text.find_first_not_of("0123456789") != std::string::npos) {
            err << "poptower-server: --" << name << " takes a whole number\n";
            return 2;
        }
        // at() finds each name: Parse stored only names from the table, and "pg-connections" is in
        // it.
        Limits().at(name)(options, std::stoul(text));
    }
    // Checked apart from the loop because zero is a valid setting elsewhere, such as no limit for
    // --sign-ins-per-minute.
    if (options.pgConnections == 0 || options.streamLeaseTtl.count() == 0) {
        err << "poptower-server: --pg-connections and --stream-lease-seconds take at least 1\n";
        return 2;
    }
    Server server;
    if (server.Start(options) == 0) {
        err << "poptower-server: " << server.error() << "\n";
        return 1;
    }
    // endl flushes, so whoever waits for this line sees it before waitForStop blocks.
    out << "poptower-server: listening on " << server.BaseUrl() << std::endl;
    waitForStop();
    server.Stop();
    out << "poptower-server: stopped" << std::endl;
    return 0;
}

// A command matches by name and exact number of operands; anything else falls through to the usage
// text and code 2. That includes "migrate" without PostgreSQL storage.
int RunAdmin(const Parsed& p, std::istream& in, std::ostream& out, std::ostream& err) {
    if (p.rest.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& command = p.rest[0];
    const bool shared = p.storage == "postgres";
    if (shared && command == "migrate" && p.rest.size() == 1) {
        auto version = Admin::Migrate("");
        if (!version) {
            err << "poptower-server: " << version.error().message << "\n";
            return 1;
        }
        out << "schema at version " << version.value() << "\n";
        return 0;
    }
    if (command == "check" && p.rest.size() == 1) {
        std::vector<std::string> findings = shared ? Admin::CheckShared("") : Admin::Check(p.data);
        for (const std::string& finding : findings) {
            err << "poptower-server: " << finding << "\n";
        }
        if (!findings.empty()) {
            return 1;
        }
        out << "stores ok\n";
        return 0;
    }
    if (command == "set-common" && p.rest.size() == 2) {
        std::string text = p.rest[1];
        std::error_code ec;
        // An operand that names a regular file is read from it, otherwise it is the JSON itself.
        // The error code matters: JSON text can be too long for a file name, and the failed lookup
        // then gives false instead of throwing.
        if (std::filesystem::is_regular_file(text, ec)) {
            std::ifstream file(text);
            std::stringstream buffer;
            buffer << file.rdbuf();
            text = buffer.str();
        }
        // The last argument turns exceptions off, so bad JSON, or the empty text left by an
        // unreadable file, comes back as a discarded value.
        Json value = Json::parse(text, nullptr, false);
        if (value.is_discarded()) {
            err << "poptower-server: the common settings are not JSON\n";
            return 1;
        }
        if (auto error =
                shared ? Admin::SetCommonShared("", value) : Admin::SetCommon(p.data, value)) {
            err << "poptower-server: " << error->message << "\n";
            return 1;
        }
        out << "common settings stored\n";
        return 0;
    }
    if (command == "add-email-account" && (p.rest.size() == 2 || p.rest.size() == 3)) {
        std::string password;
        if (p.rest.size() == 3) {
            password = p.rest[2];
        } else if (!std::getline(in, password)) {
            err << "poptower-server: no password on the input\n";
            return 1;
        }
        // A line ending in CR LF leaves the CR behind after getline, and it would become part of
        // the password.
        if (!password.empty() && password.back() == '\r') {
            password.pop_back();
        }
        auto uid = shared ? Admin::AddEmailAccountShared("", p.rest[1], password)
                          : Admin::AddEmailAccount(p.data, p.rest[1], password);
        if (!uid) {
            err << "poptower-server: " << uid.error().message << "\n";
            return 1;
        }
        out << "account created, uid " << uid.value() << "\n";
        return 0;
    }
    err << kUsage;
    return 2;
}

} // namespace

int CommandLine::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err, const std::function<void()>& waitForStop) {
    // The mode is decided by the first word after the program name only. "admin" further on is a
    // plain word and ends in the usage text, and a later "--help" is an unknown option.
    bool admin = args.size() > 1 && args[1] == "admin";
    if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) {
        out << kUsage;
        return 0;
    }
    Parsed p = Parse(args, admin ? 2 : 1);
    if (!p.error.empty()) {
        err << "poptower-server: " << p.error << "\n" << kUsage;
        return 2;
    }
    // The shared database needs no folder, only the Play Games secret's file.
    if (p.data.empty() && !(p.storage == "postgres" && (admin || !p.secret.empty()))) {
        // Reached with SQLite in either mode when no folder is given, and by a PostgreSQL server
        // that got neither a folder nor a secret file.
        err << "poptower-server: --data DIR is required\n" << kUsage;
        return 2;
    }
    if (admin) {
        return RunAdmin(p, in, out, err);
    }
    // A server takes no plain words, so a stray one is refused before anything is opened.
    if (!p.rest.empty()) {
        err << kUsage;
        return 2;
    }
    return Serve(p, out, err, waitForStop);
}

} // namespace server
