#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "services/cloud/Auth.h"
#include "services/cloud/Database.h"
#include "services/cloud/Functions.h"

namespace cloud {

class Connection;

struct Config {
    // e.g. "http://127.0.0.1:8080"
    std::string baseUrl;
    // Where the signed-in session is kept between runs.
    std::filesystem::path dataFolder;
    std::string sessionFileName = "cloud_session.json";
    int transactionAttempts = Database::kDefaultTransactionAttempts;
};

enum class DependencyStatus {
    Available,
    Unreachable,         // no answer from the backend
    IncompatibleBackend, // it answered, but not with the protocol this client speaks
};

const char* ToString(DependencyStatus status);

// The backend client: sign-in, the databases by name and the callable
// functions. Its callbacks run on its own callback thread, never inside the
// call; the game queues them for its main thread itself. Destroying it drops
// whatever has not completed: no callback runs once the destructor returns.
// (Do not destroy it from inside one of its callbacks.)
class App {
public:
    explicit App(Config config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Asks the backend whether it is there and speaks this client's protocol. Its answer also
    // names the store, which decides whether the session stored by an earlier run is taken up
    // (sign-in and requests ask for the store themselves when this was not called).
    void CheckDependencies(std::function<void(DependencyStatus status)> done);

    Auth& GetAuth() { return *auth_; }
    // "Common", "User", "Ranking" (the name is not case-sensitive); the same
    // object for the same name.
    Database& GetDatabase(std::string_view name);
    Functions& GetFunctions() { return *functions_; }

    const Config& config() const { return config_; }

private:
    Config config_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Auth> auth_;
    std::unique_ptr<Functions> functions_;
    std::mutex databasesMutex_;
    std::map<std::string, std::unique_ptr<Database>> databases_;
};

} // namespace cloud
