/*
 * Builds the backend client and owns its parts: one connection, with sign-in, functions and
 * databases that all refer to it. The connection is therefore created first and outlives the
 * others. Databases are made on demand under a lock, and the dependency check goes out without a
 * session and reports through the connection's dispatcher.
 */
#include "services/cloud/App.h"

#include <cctype>

#include "services/cloud/Connection.h"
#include "services/cloud/JsonFields.h"

namespace cloud {

namespace {
constexpr int kProtocol = 1;
}

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::Unreachable:
        return "Unreachable";
    case DependencyStatus::IncompatibleBackend:
        return "IncompatibleBackend";
    }
    return "Unknown";
}

// The parts read config_, not the parameter, which has been moved from by then. This relies on
// config_ being declared before them.
App::App(Config config)
    : config_(std::move(config)),
      connection_(std::make_unique<Connection>(config_.baseUrl,
                                               config_.dataFolder / config_.sessionFileName)),
      auth_(std::make_unique<Auth>(*connection_)),
      functions_(std::make_unique<Functions>(*connection_)) {}

App::~App() {
    // Traffic and callbacks end before the parts they call into go away.
    connection_->Shutdown();
    {
        std::lock_guard lock(databasesMutex_);
        databases_.clear();
    }
    functions_.reset();
    auth_.reset();
}

void App::CheckDependencies(std::function<void(DependencyStatus status)> done) {
    connection_->SendAnonymous(
        http::Method::Get, "/health", std::nullopt, [this, done = std::move(done)](Answer a) {
            DependencyStatus status = DependencyStatus::Available;
            // Only the "network" code means that no answer came. Any other error, a missing "ok"
            // or a different protocol number means something answered that this client cannot use.
            if (a.error.code == "network") {
                status = DependencyStatus::Unreachable;
            } else if (a.error || !jsonfields::Flag(a.body, "ok") ||
                       jsonfields::Integer(a.body, "protocol") != kProtocol) {
                status = DependencyStatus::IncompatibleBackend;
            } else {
                // The store is adopted only from a backend that passed the checks.
                connection_->AdoptStore(jsonfields::Text(a.body, "store"));
            }
            if (done) {
                connection_->dispatcher().Post([done, status] { done(status); });
            }
        });
}

// Lower-cases the name for both the lookup and the Database, so "User" and "USER" share one
// object. The map holds pointers, so a returned reference stays valid as more databases are added,
// until the App is destroyed.
Database& App::GetDatabase(std::string_view name) {
    std::string wire;
    for (char c : name) {
        wire.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::lock_guard lock(databasesMutex_);
    auto& db = databases_[wire];
    if (!db) {
        db = std::make_unique<Database>(*connection_, wire, config_.transactionAttempts);
    }
    return *db;
}

} // namespace cloud
