#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/cloud/CallbackGate.h"
#include "services/cloud/DataPath.h"
#include "services/cloud/DataSnapshot.h"
#include "services/cloud/Error.h"
#include "services/cloud/MutableData.h"
#include "services/http/Client.h"

namespace cloud {

class Connection;
struct Answer;

using ValueCallback = std::function<void(const Error& error, const DataSnapshot& snapshot)>;
using CompletionCallback = std::function<void(const Error& error)>;
using TransactionFunction = std::function<TransactionResult(MutableData& data)>;
using TransactionCallback =
    std::function<void(const Error& error, bool committed, const DataSnapshot& snapshot)>;

struct ValueListener {
    // The value at the location: at once when known, then after every change.
    std::function<void(const DataSnapshot& snapshot)> onValue;
    // The backend refused the listener (no access, bad path); it ends there.
    std::function<void(const Error& error)> onError;
};

using ListenerId = std::uint64_t;

struct Query {
    // A child key (or a path below each child), "$key" or "$value".
    std::string orderBy = "$key";
    std::optional<int> limitToFirst;
    std::optional<int> limitToLast;
};

// One realtime JSON database of the backend. Paths are "/"-separated keys
// below the root; empty segments are ignored. Every callback runs on the
// client's callback thread (transaction functions on a worker thread), never
// inside the call.
//
// Listeners see this client's own writes at once, laid over what the server
// last sent, and an event only when the value differs from the one they were
// given last; a write of the value already held raises none.
class Database {
public:
    static constexpr int kDefaultTransactionAttempts = 25;

    Database(Connection& connection, std::string name,
             int transactionAttempts = kDefaultTransactionAttempts);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Name() const { return name_; }

    void GetValue(std::string path, ValueCallback done);
    // The children of `path` ordered by `query`, first or last N of them; the
    // snapshot lists its children in that order.
    void GetQuery(std::string path, Query query, ValueCallback done);

    void SetValue(std::string path, nlohmann::json value, CompletionCallback done);
    void RemoveValue(std::string path, CompletionCallback done);
    // {path: value, ...} applied all together or not at all; null removes.
    void UpdateChildren(nlohmann::json updates, CompletionCallback done);

    // Runs `fn` on the current value and commits its result only if the value
    // did not change meanwhile; on a conflict `fn` runs again on the newer
    // value, up to the attempt limit ("max_retries" then). `done` runs once:
    // after the commit, an abort by `fn`, or a failure.
    void RunTransaction(std::string path, TransactionFunction fn, TransactionCallback done);

    ListenerId AddValueListener(std::string path, ValueListener listener);
    // After it returns the listener's callbacks do not run any more (one
    // running on another thread is waited for). Unknown ids do nothing.
    void RemoveValueListener(ListenerId id);
    void RemoveAllValueListeners();

private:
    using Pair = std::pair<datapath::Segments, nlohmann::json>;
    struct Write {
        std::uint64_t id = 0;
        std::vector<Pair> pairs;
        std::set<ListenerId> echoed; // listeners whose stream already showed it
    };
    struct Listener {
        ListenerId id = 0;
        datapath::Segments path;
        std::string target;
        ValueListener handlers;
        std::shared_ptr<CallbackGate> gate = std::make_shared<CallbackGate>();
        http::RequestHandle stream;
        std::uint64_t attempt = 0;
        bool removed = false;
        bool ended = false;
        bool initial = false;
        nlohmann::json cache; // what the server sent last
        std::uint64_t events = 0;
        // Set when a read became the view: stream events of this attempt up to its server
        // version were sent before it and are skipped.
        std::uint64_t readVersion = 0;
        bool delivered = false;
        nlohmann::json last; // what the listener was given last
        // Own writes confirmed but not yet seen on the stream: still laid over.
        std::vector<Write> awaiting;
        std::chrono::milliseconds backoff{250};
        bool renewedToken = false;
    };
    struct Transaction;

    std::string DbTarget(const char* suffix) const;
    void StartWrite(std::vector<Pair> pairs, std::string target, nlohmann::json body,
                    CompletionCallback done);
    void FinishWrite(std::uint64_t id, const Error& error);

    static bool Affects(const Write& w, const Listener& l);
    static bool Matches(const nlohmann::json& cache, const datapath::Segments& at, const Write& w);
    nlohmann::json VisibleLocked(const Listener& l) const;
    void DeliverLocked(Listener& l);
    void ResolveLocked(const std::shared_ptr<Listener>& l);

    void Connect(const std::shared_ptr<Listener>& l, const std::string& staleToken);
    void OnStreamEvent(const std::shared_ptr<Listener>& l, std::uint64_t attempt,
                       const http::SseEvent& event);
    void OnStreamClose(const std::shared_ptr<Listener>& l, std::uint64_t attempt,
                       const std::string& token, const http::Response& response);
    void ReconnectLaterLocked(const std::shared_ptr<Listener>& l);
    void EndLocked(Listener& l, const Error& error);

    void Begin(std::shared_ptr<Transaction> tx);
    void Attempt(std::shared_ptr<Transaction> tx, nlohmann::json value, std::string tag);
    void FinishTransaction(const std::shared_ptr<Transaction>& tx, Error error, bool committed,
                           nlohmann::json value);

    Connection& connection_;
    std::string name_;
    int transactionAttempts_;

    std::mutex mutex_;
    std::uint64_t nextWrite_ = 0;
    ListenerId nextListener_ = 0;
    std::map<std::uint64_t, Write> writes_;
    std::map<ListenerId, std::shared_ptr<Listener>> listeners_;
    struct Contention {
        int level = 0;
        std::chrono::microseconds roundTrip{0};
    };
    std::map<std::string, Contention> contention_; // by transaction path
};

} // namespace cloud
