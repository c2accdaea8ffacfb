/*
 * Reads, writes, listens and runs transactions on a backend database through Connection, and hands
 * results to the caller on the dispatcher's thread. A write is listed in writes_ until it is
 * answered and is laid over each affected listener's cache, so listeners show it before the server
 * does; stream events replace the cache underneath. Transactions skip this overlay: they read a
 * value with its tag and send a set that depends on the tag. mutex_ guards the writes, listeners
 * and contention levels, and methods ending in Locked expect it to be held. Request callbacks hold
 * `this`, so the connection must be shut down before a Database with open requests goes.
 */
#include "services/cloud/Database.h"

#include <algorithm>
#include <random>

#include "services/cloud/Connection.h"
#include "services/cloud/JsonFields.h"

namespace cloud {

using datapath::Segments;

namespace {

std::string LastKey(const Segments& path) {
    return path.empty() ? std::string() : path.back();
}

// {"exists", "value", "tag"} as the backend answers a read or a conflict.
nlohmann::json ValueOf(const nlohmann::json& body) {
    if (!jsonfields::Flag(body, "exists")) {
        return nullptr;
    }
    // Brought to the same form as the pairs of a write, since Matches() compares the two for
    // equality.
    return datapath::Normalize(jsonfields::Member(body, "value"));
}

// The backend's change count with a read or an event; 0 from a backend without it.
std::uint64_t VersionOf(const nlohmann::json& body) {
    // A negative count would turn into a huge unsigned one, and as readVersion it would make later
    // events look old.
    return static_cast<std::uint64_t>(std::max(0LL, jsonfields::Integer(body, "version")));
}

// Each client keeps a contention level per transaction path: up one on every
// conflict, down one on every commit. Every attempt there (first or retry)
// waits a random part of a window that doubles with the level, in round trips
// so it fits any link. All contenders thus spread their attempts alike, and
// each attempt has a fair chance, instead of a few losing round after round
// while the backend is saturated.
std::chrono::microseconds RandomDelay(int doublings, std::chrono::microseconds roundTrip) {
    if (doublings <= 0) {
        return std::chrono::microseconds(0);
    }
    // One generator per thread, so drawing a number needs no lock.
    thread_local std::mt19937 rng{std::random_device{}()};
    // A round trip of 2000 us at level 3 gives a window of 16000 us, and the delay is drawn from 0
    // to 16000. A 50 ms trip at that level would give 400000 and is cut to 250000.
    long long window = roundTrip.count() << std::min(doublings, 6);
    window = std::clamp(window, 100LL, 250000LL);
    return std::chrono::microseconds(std::uniform_int_distribution<long long>(0, window)(rng));
}

} // namespace

// Shared by the callbacks of one transaction and kept alive by them. `attempts` counts calls of
// the function and carries on across fresh reads, so the limit covers the whole transaction.
struct Database::Transaction {
    Segments path;
    std::string pathText;
    TransactionFunction fn;
    TransactionCallback done;
    int attempts = 0;
};

// A limit of zero or less still allows one attempt.
Database::Database(Connection& connection, std::string name, int transactionAttempts)
    : connection_(connection), name_(std::move(name)),
      transactionAttempts_(std::max(1, transactionAttempts)) {}

Database::~Database() {
    // Closes each listener's gate, so no onValue or onError starts after the destructor has
    // returned.
    RemoveAllValueListeners();
}

std::string Database::DbTarget(const char* suffix) const {
    // Encoded so that a slash in the name becomes %2F and does not add a segment to the URL.
    return "/db/" + datapath::PercentEncode(name_) + suffix;
}

// ---- reads ---------------------------------------------------------------

void Database::GetValue(std::string path, ValueCallback done) {
    // Splitting and joining again gives one spelling: "/a//b/" is asked for as "a/b". The answer
    // is the server's value, without local writes that are still open.
    Segments segments = datapath::Split(path);
    std::string target =
        DbTarget("") + "?path=" + datapath::PercentEncode(datapath::Join(segments));
    connection_.Send(http::Method::Get, std::move(target), std::nullopt,
                     [this, key = LastKey(segments), done = std::move(done)](Answer a) {
                         if (!done) {
                             return;
                         }
                         // With an error the callback still gets a snapshot, one that holds null.
                         DataSnapshot snap(key, a.error ? nlohmann::json() : ValueOf(a.body));
                         connection_.dispatcher().Post(
                             [done, e = a.error, snap = std::move(snap)] { done(e, snap); });
                     });
}

void Database::GetQuery(std::string path, Query query, ValueCallback done) {
    Segments segments = datapath::Split(path);
    std::string target = DbTarget("/query") +
                         "?path=" + datapath::PercentEncode(datapath::Join(segments)) +
                         "&orderBy=" + datapath::PercentEncode(query.orderBy);
    if (query.limitToFirst) {
        target += "&limitToFirst=" + std::to_string(*query.limitToFirst);
    }
    if (query.limitToLast) {
        target += "&limitToLast=" + std::to_string(*query.limitToLast);
    }
    connection_.Send(http::Method::Get, std::move(target), std::nullopt,
                     [this, key = LastKey(segments), done = std::move(done)](Answer a) {
                         if (!done) {
                             return;
                         }
                         nlohmann::json value;
                         std::vector<std::string> order;
                         if (!a.error) {
                             value = ValueOf(a.body);
                             // The order travels beside the value because a JSON object sorts its
                             // members by key and would lose the order of the query.
                             order = jsonfields::Strings(jsonfields::Member(a.body, "keys"));
                         }
                         DataSnapshot snap(key, std::move(value), std::move(order));
                         connection_.dispatcher().Post(
                             [done, e = a.error, snap = std::move(snap)] { done(e, snap); });
                     });
}

// ---- writes --------------------------------------------------------------

void Database::SetValue(std::string path, nlohmann::json value, CompletionCallback done) {
    Segments segments = datapath::Split(path);
    // The backend gets the value as given, while the local pair holds the normalized form, which
    // is how the server's value will come back.
    nlohmann::json body = {{"path", datapath::Join(segments)}, {"value", value}};
    std::vector<Pair> pairs{{segments, datapath::Normalize(value)}};
    StartWrite(std::move(pairs), DbTarget("/set"), std::move(body), std::move(done));
}

void Database::RemoveValue(std::string path, CompletionCallback done) {
    // Null is how a removal is written, both to the backend and in the local view.
    SetValue(std::move(path), nullptr, std::move(done));
}

void Database::UpdateChildren(nlohmann::json updates, CompletionCallback done) {
    if (!updates.is_object()) {
        if (done) {
            connection_.dispatcher().Post([done] {
                done(Error::Make("invalid_argument", "an update is an object of path: value"));
            });
        }
        return;
    }
    std::vector<Pair> pairs;
    for (auto it = updates.begin(); it != updates.end(); ++it) {
        // Each key is a path from the database root. All pairs go into one write, so
        // {"a/b":1,"c":null} shows both changes together and takes both back if it fails. This
        // loop has to run before `updates` is moved into the body.
        pairs.emplace_back(datapath::Split(it.key()), datapath::Normalize(it.value()));
    }
    nlohmann::json body = {{"updates", std::move(updates)}};
    StartWrite(std::move(pairs), DbTarget("/update"), std::move(body), std::move(done));
}

void Database::StartWrite(std::vector<Pair> pairs, std::string target, nlohmann::json body,
                          CompletionCallback done) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        // Ids rise in the order of the calls, and VisibleLocked() lays writes over by them.
        id = ++nextWrite_;
        Write& w = writes_[id];
        w.id = id;
        w.pairs = std::move(pairs);
        for (auto& [lid, l] : listeners_) {
            if (Affects(w, *l)) {
                // Shows the new value now, before the backend has answered.
                DeliverLocked(*l);
            }
        }
    }
    // Sent only once the write is listed. If the answer came first, FinishWrite() would find no
    // entry and the write added later would stay laid over for good.
    connection_.Send(http::Method::Post, std::move(target), std::move(body),
                     [this, id, done = std::move(done)](Answer a) {
                         // Runs before the completion is posted, so a value taken back after a
                         // failure is queued for listeners ahead of `done`.
                         FinishWrite(id, a.error);
                         if (done) {
                             connection_.dispatcher().Post([done, e = a.error] { done(e); });
                         }
                     });
}

void Database::FinishWrite(std::uint64_t id, const Error& error) {
    std::lock_guard lock(mutex_);
    // Takes the write out of the map but keeps it at hand for the checks below. Views computed
    // from here on lack it, which is how a failed write is undone.
    auto node = writes_.extract(id);
    if (node.empty()) {
        return;
    }
    Write& w = node.mapped();
    for (auto& [lid, l] : listeners_) {
        if (!Affects(w, *l)) {
            continue;
        }
        // A failed write is simply dropped. A write the stream has already shown must not be laid
        // over again even if the cache differs by now, because another client may have changed the
        // value since; one the cache already matches needs no help.
        if (!error && !w.echoed.count(lid) && !(l->initial && Matches(l->cache, l->path, w))) {
            // Confirmed, but the stream has not shown it yet: keep it laid over
            // so the listener does not see the old value come back meanwhile.
            l->awaiting.push_back(w);
            // Before the first event there is no view to correct. OnStreamEvent() starts the read
            // then if the write is still missing.
            if (l->initial) {
                ResolveLocked(l);
            }
        }
        DeliverLocked(*l);
    }
}

// ---- the local view --------------------------------------------------------

bool Database::Affects(const Write& w, const Listener& l) {
    // A listener at a/b is touched by a write at "a", which replaces it from above, and by one at
    // a/b/c, which changes a part of it, but not by one at a/x.
    for (const auto& [path, value] : w.pairs) {
        if (datapath::IsPrefix(path, l.path) || datapath::IsPrefix(l.path, path)) {
            return true;
        }
    }
    return false;
}

// Tells whether the cache already holds what the write says. With {"b":1,"c":2} cached at "a", a
// write of 1 to a/b matches whatever "c" is. Pairs elsewhere in the tree are passed over, so a
// write that does not touch the listener counts as a match; callers deal with affected writes
// only.
bool Database::Matches(const nlohmann::json& cache, const Segments& at, const Write& w) {
    for (const auto& [path, value] : w.pairs) {
        if (datapath::IsPrefix(path, at)) {
            // Normalized once more because arrays are kept whole: going down into one can reach an
            // element that still has null members.
            if (datapath::Normalize(datapath::Descend(value, datapath::Tail(at, path.size()))) !=
                cache) {
                return false;
            }
        } else if (datapath::IsPrefix(at, path)) {
            if (datapath::Descend(cache, datapath::Tail(path, at.size())) != value) {
                return false;
            }
        }
    }
    return true;
}

// Starts from the server's value and lays over it the confirmed writes the stream has not shown
// and then the open ones, in the order they were made.
nlohmann::json Database::VisibleLocked(const Listener& l) const {
    std::vector<const Write*> over;
    for (const auto& w : l.awaiting) {
        over.push_back(&w);
    }
    for (const auto& [id, w] : writes_) {
        over.push_back(&w);
    }
    // The two lists must be merged by id: write 5 may be confirmed and awaiting while write 4 is
    // still open, and 5 has to win.
    std::sort(over.begin(), over.end(),
              [](const Write* a, const Write* b) { return a->id < b->id; });
    nlohmann::json visible = l.cache;
    for (const Write* w : over) {
        for (const auto& [path, value] : w->pairs) {
            // A write at or above the listener sets the whole view, so what earlier writes put
            // there no longer counts.
            if (datapath::IsPrefix(path, l.path)) {
                visible = datapath::Normalize(
                    datapath::Descend(value, datapath::Tail(l.path, path.size())));
            } else if (datapath::IsPrefix(l.path, path)) {
                datapath::Assign(visible, datapath::Tail(path, l.path.size()), value);
            }
        }
    }
    return visible;
}

// Posts the current view if it differs from the one posted last. Callers may therefore call it
// after each change without checking whether the change shows.
void Database::DeliverLocked(Listener& l) {
    // Before the first server value nothing is delivered, not even a local write, since the rest
    // of the location is not known yet.
    if (!l.initial || l.removed || l.ended) {
        return;
    }
    nlohmann::json visible = VisibleLocked(l);
    // `delivered` is needed because null is a real value: a first view of null must still reach
    // the caller, though `last` starts out as null.
    if (l.delivered && l.last == visible) {
        return;
    }
    l.delivered = true;
    l.last = visible;
    if (!l.handlers.onValue) {
        return;
    }
    // The task carries its own gate, handler and snapshot and does not touch the Database. The
    // gate is checked when the task runs, so a removal after this point still holds it back.
    connection_.dispatcher().Post([gate = l.gate, cb = l.handlers.onValue,
                                   snap = DataSnapshot(LastKey(l.path), std::move(visible))] {
        gate->Run([&] { cb(snap); });
    });
}

void Database::ResolveLocked(const std::shared_ptr<Listener>& l) {
    // A read sent after the confirmation shows the server at or after the
    // write; if the stream stays silent until it answers, it becomes the view.
    // Events the stream had sent before the read may still be on their way: once the read is
    // the view, they are skipped by its version rather than shown as going back.
    std::uint64_t seenEvents = l->events;
    std::uint64_t attempt = l->attempt;
    // Writes with a higher id, confirmed while the read is under way, stay laid over when it
    // answers.
    std::uint64_t upTo = l->awaiting.empty() ? 0 : l->awaiting.back().id;
    std::string target = DbTarget("") + "?path=" + datapath::PercentEncode(datapath::Join(l->path));
    // Connection's mutex is taken here while this one is held. Connection calls back only with its
    // own released, so the two are not taken in the opposite order.
    connection_.Send(http::Method::Get, std::move(target), std::nullopt,
                     [this, l, seenEvents, attempt, upTo](Answer a) {
                         std::lock_guard lock(mutex_);
                         if (l->removed) {
                             return;
                         }
                         // A stream opened since was opened after the write and shows it, or later.
                         if (!a.error && l->events == seenEvents && l->attempt == attempt) {
                             l->cache = ValueOf(a.body);
                             l->readVersion = VersionOf(a.body);
                         }
                         // Done even when the read failed or was overtaken by an event, so a lost
                         // read cannot keep a write over the view for good.
                         std::erase_if(l->awaiting,
                                       [upTo](const Write& w) { return w.id <= upTo; });
                         DeliverLocked(*l);
                     });
}

// ---- listeners -----------------------------------------------------------

ListenerId Database::AddValueListener(std::string path, ValueListener listener) {
    auto l = std::make_shared<Listener>();
    l->path = datapath::Split(path);
    l->target = DbTarget("/listen") + "?path=" + datapath::PercentEncode(datapath::Join(l->path));
    l->handlers = std::move(listener);
    {
        std::lock_guard lock(mutex_);
        l->id = ++nextListener_;
        // Listed before the stream opens, so a write made from now on finds the listener.
        listeners_[l->id] = l;
    }
    // Called after the lock is released, because Connect() takes it. Handlers can run on the
    // callback thread before the id is returned.
    Connect(l, std::string());
    return l->id;
}

// Takes the listener out under the lock, then closes its gate and cancels its stream outside it.
// An unknown id, or one removed before, does nothing.
void Database::RemoveValueListener(ListenerId id) {
    std::shared_ptr<Listener> l;
    http::RequestHandle stream;
    {
        std::lock_guard lock(mutex_);
        auto it = listeners_.find(id);
        if (it == listeners_.end()) {
            return;
        }
        l = it->second;
        listeners_.erase(it);
        // Pending callbacks and reconnects share the listener and outlive its entry in the map;
        // this flag is what stops them.
        l->removed = true;
        stream = std::move(l->stream);
    }
    // Close() waits for a handler running on another thread, and that handler may itself need
    // mutex_, so closing with the lock held could block both.
    l->gate->Close();
    stream.Cancel();
}

void Database::RemoveAllValueListeners() {
    // The ids are copied first because each removal takes the lock and changes the map.
    std::vector<ListenerId> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, l] : listeners_) {
            ids.push_back(id);
        }
    }
    for (ListenerId id : ids) {
        RemoveValueListener(id);
    }
}

// Opens a new stream for the listener, first asking for a token other than `staleToken`. It serves
// the first connection, a token renewal and each reconnect alike.
void Database::Connect(const std::shared_ptr<Listener>& l, const std::string& staleToken) {
    std::uint64_t attempt = 0;
    {
        std::lock_guard lock(mutex_);
        if (l->removed || l->ended) {
            return;
        }
        // Numbers this connection. Callbacks of an earlier stream or token request carry a lower
        // number and are ignored.
        attempt = ++l->attempt;
        l->readVersion = 0; // a backend started anew counts from the start again
    }
    connection_.WithToken(staleToken, [this, l, attempt](const Error& e, const std::string& token) {
        if (e) {
            std::lock_guard lock(mutex_);
            if (l->removed || l->ended || l->attempt != attempt) {
                return;
            }
            // Only a network failure is worth waiting out; another token error ends the listener.
            if (e.code == "network") {
                ReconnectLaterLocked(l);
            } else {
                EndLocked(*l, e);
            }
            return;
        }
        http::StreamHandlers h;
        h.onEvent = [this, l, attempt](const http::SseEvent& ev) { OnStreamEvent(l, attempt, ev); };
        // The token goes along so that a refusal can name it as the one to replace.
        h.onClose = [this, l, attempt, token](http::Response r) {
            OnStreamClose(l, attempt, token, r);
        };
        http::Request request =
            connection_.MakeRequest(http::Method::Get, l->target, std::nullopt, token);
        request.headers.Set("Accept", "text/event-stream");
        // The backend sends a keep-alive every few seconds; silence this long
        // means the connection is gone, and the listener reconnects.
        request.stallTimeout = std::chrono::seconds(45);
        auto handle = connection_.client().Stream(std::move(request), std::move(h));
        http::RequestHandle old;
        {
            std::lock_guard lock(mutex_);
            // Checked again because the stream was opened without the lock: the listener may have
            // been removed or reconnected meanwhile, and then the new handle is the one to drop.
            if (l->removed || l->ended || l->attempt != attempt) {
                old = std::move(handle);
            } else {
                old = std::move(l->stream);
                l->stream = std::move(handle);
            }
        }
        // `old` is let go here, outside the lock its callbacks take.
    });
}

void Database::OnStreamEvent(const std::shared_ptr<Listener>& l, std::uint64_t attempt,
                             const http::SseEvent& event) {
    if (event.type != "value") {
        return;
    }
    auto body = nlohmann::json::parse(event.data, nullptr, false);
    // Data that does not parse is not an object either, so it is skipped here too, and the stream
    // goes on.
    if (!body.is_object() || !body.contains("exists")) {
        return;
    }
    nlohmann::json value = ValueOf(body);
    std::lock_guard lock(mutex_);
    if (l->removed || l->ended || l->attempt != attempt) {
        return;
    }
    // After a read at version 12, events 11 and 12 are skipped and 13 is taken. A readVersion of 0
    // means there is nothing to compare with.
    if (l->readVersion != 0 && VersionOf(body) <= l->readVersion) {
        return; // older than the read the view shows
    }
    l->cache = std::move(value);
    // Tells a read started by ResolveLocked() that the stream has spoken since, so its result is
    // not used.
    ++l->events;
    // The stream works again, so the next loss starts with the shortest delay, and a later refusal
    // may renew the token once more.
    l->backoff = std::chrono::milliseconds(250);
    l->renewedToken = false;
    for (auto& [id, w] : writes_) {
        if (Affects(w, *l) && Matches(l->cache, l->path, w)) {
            // The server has shown this write before confirming it. FinishWrite() looks for the
            // mark and then does not lay the write over again.
            w.echoed.insert(l->id);
        }
    }
    // Confirmed writes that the new value contains no longer need to be laid over it.
    std::erase_if(l->awaiting, [&](const Write& w) { return Matches(l->cache, l->path, w); });
    bool first = !l->initial;
    l->initial = true;
    if (first && !l->awaiting.empty()) {
        // These were confirmed before the stream had any value, when FinishWrite() left the read
        // to this point.
        ResolveLocked(l);
    }
    DeliverLocked(*l);
}

void Database::OnStreamClose(const std::shared_ptr<Listener>& l, std::uint64_t attempt,
                             const std::string& token, const http::Response& response) {
    Answer a = Connection::Interpret(response);
    std::lock_guard lock(mutex_);
    if (l->removed || l->ended || l->attempt != attempt) {
        return;
    }
    bool staleToken = a.error.code == "token_expired" || a.error.code == "unauthenticated";
    if (staleToken && !token.empty() && !l->renewedToken) {
        // Renew the token once; refused again, the listener ends.
        l->renewedToken = true;
        // Posted because Connect() takes the lock held here. Passing the token makes Connection
        // fetch another one.
        connection_.dispatcher().Post([this, l, token] { Connect(l, token); });
    } else if (!a.error || a.error.code == "network" || a.status == 503 || a.status >= 500) {
        // The server went away or ended the stream: come back when it does.
        ReconnectLaterLocked(l);
    } else {
        // Other refusals, such as a 403, would come back the same on a new attempt.
        EndLocked(*l, a.error);
    }
}

void Database::ReconnectLaterLocked(const std::shared_ptr<Listener>& l) {
    auto delay = l->backoff;
    // The waits run 250, 500, 1000, 2000, 4000 and 8000 ms and then stay at 10000, until an event
    // sets them back.
    l->backoff = std::min(l->backoff * 2, std::chrono::milliseconds(10000));
    // If the listener is removed during the wait, Connect() sees the flag and returns.
    connection_.dispatcher().PostAfter(delay, [this, l] { Connect(l, std::string()); });
}

void Database::EndLocked(Listener& l, const Error& error) {
    // The listener stays in the map until it is removed, but gets no more values or connections.
    // Callers check this flag first, so onError is posted at most once.
    l.ended = true;
    if (l.handlers.onError) {
        connection_.dispatcher().Post(
            [gate = l.gate, cb = l.handlers.onError, error] { gate->Run([&] { cb(error); }); });
    }
}

// ---- transactions ----------------------------------------------------------

void Database::RunTransaction(std::string path, TransactionFunction fn, TransactionCallback done) {
    auto tx = std::make_shared<Transaction>();
    tx->path = datapath::Split(path);
    tx->pathText = datapath::Join(tx->path);
    tx->fn = std::move(fn);
    tx->done = std::move(done);
    if (!tx->fn) {
        // Reported through the same callback as other outcomes, with nothing sent to the backend.
        FinishTransaction(tx, Error::Make("invalid_argument", "no transaction function"), false,
                          nullptr);
        return;
    }
    std::chrono::microseconds delay{0};
    {
        std::lock_guard lock(mutex_);
        if (auto it = contention_.find(tx->pathText); it != contention_.end()) {
            delay = RandomDelay(it->second.level, it->second.roundTrip);
        }
    }
    if (delay.count() == 0) {
        // Without contention, or when the random delay comes out as 0, the read is sent at once.
        Begin(tx);
    } else {
        connection_.dispatcher().PostAfter(delay, [this, tx] { Begin(tx); });
    }
}

// Reads the current value and its tag and hands both to Attempt(). Delayed retries come back here,
// while an error of the read itself ends the transaction.
void Database::Begin(std::shared_ptr<Transaction> tx) {
    std::string target = DbTarget("") + "?path=" + datapath::PercentEncode(tx->pathText);
    connection_.Send(http::Method::Get, std::move(target), std::nullopt, [this, tx](Answer a) {
        if (a.error) {
            FinishTransaction(tx, a.error, false, nullptr);
            return;
        }
        Attempt(tx, ValueOf(a.body), jsonfields::Text(a.body, "tag"));
    });
}

// Runs the function on one value and sends the result under that value's tag. After a conflict the
// function runs again on the newer value, so it has to work from the data it is given each time.
void Database::Attempt(std::shared_ptr<Transaction> tx, nlohmann::json value, std::string tag) {
    ++tx->attempts;
    // The function changes a copy; `value` stays as read and is reported when nothing gets
    // written.
    MutableData data(LastKey(tx->path), value);
    TransactionResult result = TransactionResult::Abort;
    // Whatever the function throws becomes an error of the transaction and does not reach the HTTP
    // worker that runs it.
    try {
        result = tx->fn(data);
    } catch (const std::exception& ex) {
        FinishTransaction(tx, Error::Make("transaction_function_failed", ex.what()), false,
                          std::move(value));
        return;
    } catch (...) {
        FinishTransaction(tx, Error::Make("transaction_function_failed", "unknown exception"),
                          false, std::move(value));
        return;
    }
    if (result == TransactionResult::Abort) {
        // Giving up is a normal outcome: there is no error, and `committed` is false.
        FinishTransaction(tx, Error{}, false, std::move(value));
        return;
    }
    nlohmann::json proposed = datapath::Normalize(data.Value());
    // The tag ties the write to the value the function saw. If that has changed, the answer is a
    // "conflict" that brings the current value and tag.
    nlohmann::json body = {{"path", tx->pathText}, {"value", proposed}, {"ifTag", tag}};
    auto sent = std::chrono::steady_clock::now();
    connection_.Send(http::Method::Post, DbTarget("/set"), std::move(body),
                     [this, tx, proposed, value, sent](Answer a) {
                         auto roundTrip = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - sent);
                         bool conflict = a.error.code == "conflict";
                         {
                             std::lock_guard lock(mutex_);
                             auto& c = contention_[tx->pathText];
                             c.roundTrip = roundTrip;
                             // Stays between 0 and 6. Any answer other than a conflict lowers it,
                             // a failure included.
                             c.level =
                                 conflict ? std::min(c.level + 1, 6) : std::max(c.level - 1, 0);
                             if (c.level == 0) {
                                 // Keeps only contested paths in the map. `c` refers to the erased
                                 // entry from here on and must not be used again.
                                 contention_.erase(tx->pathText);
                             }
                         }
                         if (!a.error) {
                             FinishTransaction(tx, Error{}, true, proposed);
                             return;
                         }
                         if (a.error.code != "conflict") {
                             FinishTransaction(tx, a.error, false, value);
                             return;
                         }
                         nlohmann::json current = ValueOf(a.body);
                         // With a limit of 3, the third conflict ends the transaction and reports
                         // the value that stood in its way.
                         if (tx->attempts >= transactionAttempts_) {
                             FinishTransaction(tx,
                                               Error::Make("max_retries",
                                                           "transaction at \"" + tx->pathText +
                                                               "\" gave up after " +
                                                               std::to_string(tx->attempts) +
                                                               " attempts: the value kept changing",
                                                           409),
                                               false, std::move(current));
                             return;
                         }
                         std::string tag = jsonfields::Text(a.body, "tag");
                         std::chrono::microseconds delay{0};
                         {
                             std::lock_guard lock(mutex_);
                             auto it = contention_.find(tx->pathText);
                             // The entry may be gone again if another transaction on this path got
                             // through meanwhile; the delay then stays 0.
                             if (it != contention_.end()) {
                                 delay = RandomDelay(it->second.level, roundTrip);
                             }
                         }
                         if (delay.count() == 0) {
                             // The conflict answer is fresh enough to use directly, which saves a
                             // read.
                             Attempt(tx, std::move(current), std::move(tag));
                             return;
                         }
                         // The value from the conflict ages while waiting: read it afresh.
                         connection_.dispatcher().PostAfter(delay, [this, tx] { Begin(tx); });
                     });
}

void Database::FinishTransaction(const std::shared_ptr<Transaction>& tx, Error error,
                                 bool committed, nlohmann::json value) {
    // Without a callback nobody is told, but a write that was accepted still stands.
    if (!tx->done) {
        return;
    }
    connection_.dispatcher().Post([done = tx->done, error = std::move(error), committed,
                                   snap = DataSnapshot(LastKey(tx->path), std::move(value))] {
        done(error, committed, snap);
    });
}

} // namespace cloud
