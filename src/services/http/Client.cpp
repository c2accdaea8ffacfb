/*
 * Runs HTTP requests through libcurl's multi interface, with one worker thread per started
 * ClientCore. Client uses one core for plain requests and makes a second for streams when first
 * needed. Send and Stream wrap a request in a Transfer and submit it; the worker sets it up,
 * curl's callbacks fill its Response, and Finish hands over the last callback. The Transfer and
 * its RequestHandle share a Gate, which decides whether a callback may still run. Other threads
 * reach the worker through queues under mutex_, followed by a wakeup.
 */
#include "services/http/Client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace http {
namespace detail {

// Serialises a request's callbacks against its cancellation. Recursive, so a
// callback may cancel its own request.
class Gate {
public:
    // The callback runs with the mutex held, so a Close from another thread waits for it to
    // return, and after Close no further callback starts.
    template <class F> void Run(F&& fn) {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            fn();
        }
    }
    // Runs the last callback and closes the gate behind it.
    template <class F> void RunFinal(F&& fn) {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            fn();
            // Closing comes after the callback, so Pending still answers true from inside it.
            closed_ = true;
        }
    }
    // True when this call closed it.
    bool Close() {
        // The exchange lets one caller see the change from open to closed; later calls get false
        // and need not cancel again.
        std::lock_guard lock(mutex_);
        return !closed_.exchange(true);
    }
    // Reads without the mutex, so the worker can check for cancellation while a callback is
    // running on another thread. That is why closed_ is atomic.
    bool Closed() const { return closed_.load(); }

private:
    std::recursive_mutex mutex_;
    std::atomic<bool> closed_{false};
};

namespace {

// Shared by every core, because curl's global setup is process-wide.
std::once_flag g_curlInit;

// Returns an owned string because the view points into a buffer that curl reuses.
std::string Trim(std::string_view s) {
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    return std::string(s);
}

// Reads the digits after the first space: "HTTP/1.1 404 Not Found" goes 4, 40, 404. A line with no
// space, no digits there or a number above 999 gives 0.
int ParseStatus(std::string_view line) {
    auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    int status = 0;
    for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        status = status * 10 + (line[i] - '0');
        if (status > 999) {
            return 0;
        }
    }
    return status;
}

} // namespace

// One request from submission to its last callback. Curl keeps raw pointers to this object, its
// error buffer and its request body, so it lives behind a unique_ptr and must not move or die
// while its handle is in the multi.
struct Transfer {
    std::uint64_t id = 0;
    Request request;
    bool stream = false;
    ResponseCallback onDone;
    StreamHandlers handlers;
    // Null means callbacks run directly on the worker thread.
    MainThreadQueue* queue = nullptr;
    std::shared_ptr<Gate> gate;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Curl or the worker puts a detailed message here; when it stays empty, Finish uses curl's
    // general text for the code.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Response response;
    SseParser sse;
    bool opened = false;
    // Lets Finish tell the size limit from a genuine write error, since curl reports the same code
    // for both.
    bool bodyTooLarge = false;
    std::string lastHeaderName;
    // Starts at creation and is renewed by incoming headers and body data, so time spent queued or
    // sending counts towards a stall.
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();

    ~Transfer() {
        if (headerList) {
            curl_slist_free_all(headerList);
        }
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }

    // Only a 2xx answer is streamed. An error answer to a stream request is collected in
    // response.body instead and reaches the caller through onClose.
    bool StreamingBody() const { return stream && response.status >= 200 && response.status < 300; }

    // Hands a callback to its thread: run now on the worker, or posted.
    template <class F> void Deliver(F&& fn) {
        if (queue) {
            // The gate is tested when the queued task runs, not when it is posted, so a cancel
            // also stops callbacks already waiting in the queue.
            queue->Post([gate = gate, fn = std::forward<F>(fn)]() mutable { gate->Run(fn); });
        } else {
            gate->Run(fn);
        }
    }
    template <class F> void DeliverFinal(F&& fn) {
        if (queue) {
            queue->Post([gate = gate, fn = std::forward<F>(fn)]() mutable { gate->RunFinal(fn); });
        } else {
            gate->RunFinal(fn);
        }
    }

    // Reached from OnHeader, OnBody and Finish; the flag keeps onOpen to one call. The head is
    // copied because response is still being filled and is moved away in Finish.
    void Open() {
        if (opened) {
            return;
        }
        opened = true;
        if (stream && handlers.onOpen) {
            Response head;
            head.status = response.status;
            head.statusLine = response.statusLine;
            head.headers = response.headers;
            Deliver([cb = handlers.onOpen, head = std::move(head)]() { cb(head); });
        }
    }

    // Call once per transfer, as it moves response out. The size limit is tested first because
    // curl's own write error would hide the real reason.
    void Finish(CURLcode code) {
        if (bodyTooLarge) {
            response.errorCode = static_cast<int>(code);
            response.error = "answer body larger than " +
                             std::to_string(*request.maxBodyBytes) + " bytes";
            // A cut-off body is discarded rather than passed on as if whole.
            response.body.clear();
        } else if (code != CURLE_OK) {
            response.errorCode = static_cast<int>(code);
            response.error = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(code);
            response.timedOut = (code == CURLE_OPERATION_TIMEDOUT);
        } else if (response.status > 0) {
            // Covers an answer that OnHeader did not open; otherwise it does nothing.
            Open();
        }
        if (stream) {
            if (handlers.onClose) {
                DeliverFinal([cb = handlers.onClose, r = std::move(response)]() mutable {
                    cb(std::move(r));
                });
            } else {
                // Even without onClose an empty last callback is delivered, so the gate closes and
                // Pending turns false.
                DeliverFinal([] {});
            }
        } else {
            DeliverFinal([cb = onDone, r = std::move(response)]() mutable {
                if (cb) {
                    cb(std::move(r));
                }
            });
        }
    }
};

class ClientCore : public std::enable_shared_from_this<ClientCore> {
public:
    ClientCore(Client::Options options, long maxPerHost) : options_(std::move(options)) {
        if (options_.userAgent.empty()) {
            options_.userAgent = "poptower/" POPTOWER_VERSION;
        }
        std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        // With 0 the option is left alone, and curl then sets no limit per host.
        if (multi_ && maxPerHost > 0) {
            curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, maxPerHost);
        }
    }

    ~ClientCore() {
        active_.clear();
        if (multi_) {
            curl_multi_cleanup(multi_);
        }
    }

    // The thread holds a shared_ptr to the core, so the core outlives its worker even if the
    // Client goes first. shared_from_this needs an existing owner, which rules out calling this
    // from the constructor.
    void Start() {
        worker_ = std::thread([self = shared_from_this()] { self->Run(); });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        Wake();
        // Either the core was never started or an earlier Stop already ended it. No worker is
        // there to empty the queue, so it is done here.
        if (!worker_.joinable()) {
            std::lock_guard lock(mutex_);
            for (auto& t : incoming_) {
                t->gate->Close();
            }
            incoming_.clear();
            return;
        }
        // A callback on the worker may itself shut the client down, and a thread cannot join
        // itself.
        if (worker_.get_id() == std::this_thread::get_id()) {
            worker_.detach(); // the worker ends on its own once this callback returns
        } else {
            worker_.join();
        }
    }

    // stop_ is tested under the same lock as the push, so nothing can enter the queue after the
    // worker has cleared it for the last time. Ids start at 1; 0 means refused.
    std::uint64_t Submit(std::unique_ptr<Transfer> transfer) {
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            if (stop_) {
                transfer->gate->Close(); // shut down: dropped without a callback
                return 0;
            }
            id = ++nextId_;
            transfer->id = id;
            incoming_.push_back(std::move(transfer));
        }
        Wake();
        return id;
    }

    // Just notes the id: the worker does the removal, because a multi handle must not be used by
    // two threads at once.
    void Cancel(std::uint64_t id) {
        {
            std::lock_guard lock(mutex_);
            cancels_.push_back(id);
        }
        Wake();
    }

    std::size_t ActiveTransfers() const { return activeCount_.load(); }

private:
    // curl_multi_wakeup may be called from any thread. A wakeup that comes before the poll makes
    // the next poll return at once, so it is not lost.
    void Wake() {
        if (multi_) {
            curl_multi_wakeup(multi_);
        }
    }

    // Curl calls this with one complete header line at a time; returning anything but n would
    // abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        t->lastActivity = std::chrono::steady_clock::now();
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response begins (after a 1xx or a followed redirect).
            t->response.headers.Clear();
            t->response.statusLine = Trim(line);
            t->response.status = ParseStatus(t->response.statusLine);
            t->lastHeaderName.clear();
        } else if (line == "\r\n" || line == "\n") {
            int s = t->response.status;
            // A redirect that curl will follow is not the final answer: a 302 with Location is
            // passed over, while a 302 without one is opened. Interim 1xx answers fail the test
            // for 200.
            bool redirectFollowed = t->request.followRedirects && s >= 300 && s < 400 &&
                                    t->response.headers.Contains("Location");
            if (s >= 200 && !redirectFollowed) {
                t->Open();
            }
        } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // A line starting with a blank continues the previous header: "X-A: one" followed by "
            // two" becomes "one two".
            if (!t->lastHeaderName.empty()) {
                std::string folded = t->response.headers.Value(t->lastHeaderName);
                folded += ' ';
                folded += Trim(line);
                t->response.headers.Set(t->lastHeaderName, std::move(folded));
            }
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            // The split is at the first colon, so values such as URLs keep theirs.
            std::string name = Trim(line.substr(0, colon));
            t->response.headers.Add(name, Trim(line.substr(colon + 1)));
            t->lastHeaderName = std::move(name);
        }
        return n;
    }

    // Returning less than n makes curl end the transfer with a write error, which is how
    // cancellation and the size limit stop it.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        t->lastActivity = std::chrono::steady_clock::now();
        if (t->gate->Closed()) {
            return 0; // cancelled: abort the transfer rather than keep reading
        }
        if (!t->StreamingBody()) {
            const auto& limit = t->request.maxBodyBytes;
            // Tested before appending, so the stored body never passes the limit: with a limit of
            // 100 and 90 held, 10 more bytes fit but 20 end the transfer. Streamed 2xx bodies do
            // not come this way.
            if (limit && t->response.body.size() + n > *limit) {
                t->bodyTooLarge = true;
                return 0; // libcurl ends the transfer with a write error
            }
            t->response.body.append(data, n);
            return n;
        }
        // Makes sure onOpen is delivered ahead of the first data.
        t->Open();
        std::string_view chunk(data, n);
        if (t->handlers.onData) {
            // Curl's buffer is valid just for this call, so queued delivery needs a copy; direct
            // delivery finishes before returning and can use the view.
            if (t->queue) {
                t->Deliver([cb = t->handlers.onData, copy = std::string(chunk)]() { cb(copy); });
            } else {
                t->Deliver([&] { t->handlers.onData(chunk); });
            }
        }
        if (t->handlers.onEvent) {
            // The parser belongs to the Transfer because an event may be split across chunks. Each
            // event is copied into its callback, which may run later.
            t->sse.Feed(chunk, [t](const SseEvent& event) {
                t->Deliver([cb = t->handlers.onEvent, event]() { cb(event); });
            });
        }
        return n;
    }

    // Prepares the easy handle on the worker thread; false means curl could not create one.
    bool Setup(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) {
            return false;
        }
        CURL* e = t.easy;
        const Request& r = t.request;
        // Run uses this pointer to get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Keeps curl from using signals for timeouts, which does not work in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &ClientCore::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &ClientCore::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);

        // The second option applies the same limit to redirects, so a server cannot send the
        // transfer on to another scheme such as file.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());
        // Unset, curl applies no overall time limit; the stall limit is separate and handled in
        // CheckStalls.
        if (r.timeout) {
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout->count()));
        }
        if (r.connectTimeout) {
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(r.connectTimeout->count()));
        }
        if (t.stream) {
            // A stream may be silent for long periods, and keepalive probes let the system notice
            // a dead connection.
            curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
        }

        bool hasBody = false;
        // For Put and Patch the custom request changes just the verb, and the POSTFIELDS option
        // below supplies the body. Delete carries a body when one was given; Get and Head ignore
        // theirs.
        switch (r.method) {
        case Method::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case Method::Head:
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            break;
        case Method::Post:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            hasBody = true;
            break;
        case Method::Put:
        case Method::Patch:
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, MethodName(r.method));
            hasBody = true;
            break;
        case Method::Delete:
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            hasBody = !r.body.empty();
            break;
        }
        if (hasBody) {
            // An explicit size lets the body contain zero bytes. Curl does not copy the data, so
            // request.body must stay unchanged until the transfer ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        }

        for (const auto& [name, value] : r.headers) {
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        if (hasBody && !r.headers.Contains("Expect")) {
            // No 100-continue round trip for large bodies.
            t.headerList = curl_slist_append(t.headerList, "Expect:");
        }
        // Curl uses this list during the transfer without copying it, so it is freed in the
        // Transfer's destructor.
        if (t.headerList) {
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        }
        return true;
    }

    // An unknown id is normal: the transfer may have finished or never started. The handle leaves
    // the multi before erase destroys it, and no callback follows because the canceller has
    // already closed the gate.
    void Drop(std::uint64_t id) {
        auto it = active_.find(id);
        if (it == active_.end()) {
            return;
        }
        curl_multi_remove_handle(multi_, it->second->easy);
        active_.erase(it);
        activeCount_.store(active_.size());
    }

    // Ends transfers that received nothing for their stall limit; the time in
    // ms until the next one could stall (at most a second).
    int CheckStalls() {
        using namespace std::chrono;
        auto now = steady_clock::now();
        auto wait = milliseconds(1000);
        std::vector<std::uint64_t> stalled;
        for (auto& [id, t] : active_) {
            if (!t->request.stallTimeout) {
                continue;
            }
            auto due = t->lastActivity + *t->request.stallTimeout;
            if (due <= now) {
                stalled.push_back(id);
            } else {
                // The conversion rounds down, so one millisecond is added: 250.6 ms left gives
                // 251. Without it, a remainder under 1 ms would become 0 and the loop would spin.
                wait = std::min(wait, duration_cast<milliseconds>(due - now) + milliseconds(1));
            }
        }
        // Handled in a second pass because erasing inside the loop above would invalidate its
        // iterator.
        for (std::uint64_t id : stalled) {
            std::unique_ptr<Transfer> t = std::move(active_[id]);
            active_.erase(id);
            curl_multi_remove_handle(multi_, t->easy);
            // Finish prefers this text to curl's, and the timeout code makes it set timedOut.
            std::snprintf(t->errorBuffer, sizeof(t->errorBuffer), "nothing received for %lld s",
                          static_cast<long long>(t->request.stallTimeout->count()));
            t->Finish(CURLE_OPERATION_TIMEDOUT);
        }
        activeCount_.store(active_.size());
        return static_cast<int>(wait.count());
    }

    // Each turn takes in new requests, applies cancels, lets curl work, finishes what is done and
    // then sleeps in the poll.
    void Run() {
        while (true) {
            std::vector<std::unique_ptr<Transfer>> incoming;
            std::vector<std::uint64_t> cancels;
            {
                std::lock_guard lock(mutex_);
                if (stop_) {
                    break;
                }
                // Swapping keeps the lock short and leaves mutex_ free during callbacks, which may
                // call Submit or Cancel on this same thread.
                incoming.swap(incoming_);
                cancels.swap(cancels_);
            }
            for (auto& t : incoming) {
                if (t->gate->Closed()) {
                    continue; // cancelled before it started
                }
                if (!Setup(*t)) {
                    t->Finish(CURLE_OUT_OF_MEMORY);
                    continue;
                }
                // A transfer that fails here or in Setup was never in active_, so Finish is called
                // on it directly and it is freed with the local vector.
                CURLMcode added = curl_multi_add_handle(multi_, t->easy);
                if (added != CURLM_OK) {
                    std::strncpy(t->errorBuffer, curl_multi_strerror(added),
                                 sizeof(t->errorBuffer) - 1);
                    t->Finish(CURLE_FAILED_INIT);
                    continue;
                }
                std::uint64_t id = t->id;
                active_.emplace(id, std::move(t));
            }
            // Cancels come after new requests on purpose: one submitted and cancelled within the
            // same turn may just have been added to active_. In the other order its id would not
            // be found and it would run on.
            for (std::uint64_t id : cancels) {
                Drop(id);
            }
            activeCount_.store(active_.size());

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) {
                    continue;
                }
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Read before the handle is removed, because the message does not survive the
                // removal.
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi_, msg->easy_handle);
                auto it = active_.find(t->id);
                // Ownership leaves active_ before Finish, and the Transfer is freed at the end of
                // this pass.
                std::unique_ptr<Transfer> done = std::move(it->second);
                active_.erase(it);
                activeCount_.store(active_.size());
                done->Finish(code);
            }
            // CheckStalls runs first as an argument, finishing stalled transfers and giving the
            // longest sleep. Socket activity or Wake ends the sleep sooner.
            curl_multi_poll(multi_, nullptr, 0, CheckStalls(), nullptr);
        }
        // Stopping: whatever is unfinished is dropped without a callback.
        for (auto& [id, t] : active_) {
            t->gate->Close();
            curl_multi_remove_handle(multi_, t->easy);
        }
        active_.clear();
        // Requests queued since the last swap are closed here; Submit refuses new ones once stop_
        // is set.
        std::lock_guard lock(mutex_);
        for (auto& t : incoming_) {
            t->gate->Close();
        }
        incoming_.clear();
        activeCount_.store(0);
    }

    Client::Options options_;
    CURLM* multi_ = nullptr;
    std::thread worker_;

    std::mutex mutex_;
    bool stop_ = false;
    std::uint64_t nextId_ = 0;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::vector<std::uint64_t> cancels_;

    // Worker thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;
    // Mirrors active_.size() so other threads can read it without touching the map; requests still
    // queued are not counted.
    std::atomic<std::size_t> activeCount_{0};
};

} // namespace detail

RequestHandle::RequestHandle(std::shared_ptr<detail::Gate> gate,
                             std::weak_ptr<detail::ClientCore> core, std::uint64_t id)
    : gate_(std::move(gate)), core_(std::move(core)), id_(id) {}

// Moving empties the source's gate, so its destructor cancels nothing.
RequestHandle::RequestHandle(RequestHandle&& other) noexcept
    : gate_(std::move(other.gate_)), core_(std::move(other.core_)), id_(other.id_) {}

RequestHandle& RequestHandle::operator=(RequestHandle&& other) noexcept {
    if (this != &other) {
        // The request held so far is cancelled before the other one is taken over.
        Cancel();
        gate_ = std::move(other.gate_);
        core_ = std::move(other.core_);
        id_ = other.id_;
    }
    return *this;
}

// Dropping a handle cancels its request; call Detach first to let it run on.
RequestHandle::~RequestHandle() {
    Cancel();
}

// The gate closes first, so callbacks stop even before the worker hears of it. If it was closed
// already there is nothing to stop, and a core that is gone needs no message.
void RequestHandle::Cancel() {
    if (!gate_) {
        return;
    }
    bool closedNow = gate_->Close();
    if (closedNow) {
        if (auto core = core_.lock()) {
            core->Cancel(id_);
        }
    }
    gate_.reset();
    core_.reset();
}

// Lets go without closing the gate, so the request continues and its callbacks still arrive.
void RequestHandle::Detach() {
    gate_.reset();
    core_.reset();
}

// Stays true until the last callback has run, which with a queue is later than the end of the
// transfer. A detached or moved-from handle answers false.
bool RequestHandle::Pending() const {
    return gate_ && !gate_->Closed();
}

Client::Client() : Client(Options{}) {}

// The options are copied into the core and also kept here, because the stream core is built from
// them later.
Client::Client(Options options)
    : options_(std::move(options)),
      core_(std::make_shared<detail::ClientCore>(options_, options_.maxConnectionsPerHost)) {
    core_->Start();
}

Client::~Client() {
    Shutdown();
}

// May be repeated, as the destructor does after an explicit call. stopped_ is set under
// streamMutex_, so a stream core first asked for later is made already stopped.
void Client::Shutdown() {
    core_->Stop();
    std::lock_guard lock(streamMutex_);
    stopped_ = true;
    if (streamCore_) {
        streamCore_->Stop();
    }
}

std::shared_ptr<detail::ClientCore>& Client::StreamCore() {
    std::lock_guard lock(streamMutex_);
    if (!streamCore_) {
        // The 0 leaves streams without a per-host limit, so long-lived ones do not hold up others
        // to the same host.
        streamCore_ = std::make_shared<detail::ClientCore>(options_, 0);
        if (stopped_) {
            streamCore_->Stop(); // never started: takes nothing in
        } else {
            streamCore_->Start();
        }
    }
    return streamCore_;
}

RequestHandle Client::Send(Request request, ResponseCallback onDone, MainThreadQueue* deliverTo) {
    auto t = std::make_unique<detail::Transfer>();
    t->request = std::move(request);
    t->onDone = std::move(onDone);
    t->queue = deliverTo;
    t->gate = std::make_shared<detail::Gate>();
    // Copied out before the Transfer is moved away, as the handle needs it too. Without a queue,
    // onDone may run before Send returns. After Shutdown the gate comes back closed and onDone is
    // never called.
    auto gate = t->gate;
    std::uint64_t id = core_->Submit(std::move(t));
    return RequestHandle(std::move(gate), core_, id);
}

RequestHandle Client::Stream(Request request, StreamHandlers handlers, MainThreadQueue* deliverTo) {
    auto t = std::make_unique<detail::Transfer>();
    t->request = std::move(request);
    t->stream = true;
    t->handlers = std::move(handlers);
    t->queue = deliverTo;
    t->gate = std::make_shared<detail::Gate>();
    auto gate = t->gate;
    // The reference stays valid outside the lock because streamCore_ is not replaced once it has
    // been made.
    auto& core = StreamCore();
    std::uint64_t id = core->Submit(std::move(t));
    return RequestHandle(std::move(gate), core, id);
}

RequestHandle Client::Get(std::string url, ResponseCallback onDone, MainThreadQueue* deliverTo) {
    return Send(Request::Get(std::move(url)), std::move(onDone), deliverTo);
}

std::size_t Client::ActiveTransfers() const {
    std::size_t n = core_->ActiveTransfers();
    std::lock_guard lock(streamMutex_);
    if (streamCore_) {
        n += streamCore_->ActiveTransfers();
    }
    return n;
}

} // namespace http
