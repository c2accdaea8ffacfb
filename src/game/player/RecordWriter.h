#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

// How the player record reaches the save facade (M_FirebaseManager): every write is
// staged as {absolute path: value} pairs with a success and a failed callback, and a
// save sends all that is staged as one update of the User database. Main thread only.
//
// Serial values (a currency, an inventory count, the permanent extra items, the best
// score) are values that a change builds on. Two changes made before the first is
// confirmed must neither lose the first nor carry it when it fails:
// - while the first is still staged, the second builds on the staged value and replaces
//   the staged pair, so one batch carries both;
// - while the first is in flight, the second waits for that batch to end and then
//   builds on the value memory holds by then (the confirmed one), and any save asked for
//   meanwhile waits with it, so the second batch carries what was meant to go together.
// Each success callback applies the value its own change wrote.
class RecordWriter {
public:
    RecordWriter() = delete;

    using Callback = std::function<void()>;
    // Stages pairs for a serial value; tracks when their batch ends.
    using Stager =
        std::function<void(const nlohmann::json& pairs, Callback success, Callback failed)>;

    // Stages the pairs with their callbacks (either may be empty). Without a save
    // facade the write fails at once: `failed` runs, with a log line.
    static void Stage(const nlohmann::json& pairs, Callback success, Callback failed);
    // Rides along with a write that another part staged at `path` just before (a stored
    // time): keeps `owner` alive until that batch ends and carries `failed` into it. An
    // empty path (nobody signed in) means that write was refused: `failed` runs at once.
    static void StageCompanion(const std::string& path, std::shared_ptr<const void> owner,
                               Callback failed);
    // Sends everything staged as one update of the User database; while a serial change
    // waits for a batch in flight the send waits for it too.
    static void Save();
    // The path (normalised) is staged and not yet sent.
    static bool IsStaged(const std::string& path);

    // A change of the serial value at `path`. `confirmed` reads what memory holds;
    // `build(base, stage)` makes the write from `base`, the value to build on, staging
    // its pairs through `stage` (once), and returns the value it writes. `isSave` sends
    // the batch afterwards. While the value is in flight the whole change runs later.
    template <class T>
    static void Change(const std::string& path, std::function<T()> confirmed,
                       std::function<T(const T& base, const Stager& stage)> build, bool isSave) {
        auto chain = Find<T>(path);
        if (!chain->deferred.empty() || chain->IsInFlight(path)) {
            chain->deferred.push_back([path, confirmed = std::move(confirmed),
                                       build = std::move(build), isSave]() mutable {
                Change<T>(path, std::move(confirmed), std::move(build), isSave);
            });
            return;
        }
        const T base = (chain->pending > 0 && chain->staged) ? *chain->staged : confirmed();
        bool staged = false;
        const Stager stage = [chain, &staged](const nlohmann::json& pairs, Callback success,
                                              Callback failed) {
            staged = true;
            ++chain->pending;
            Stage(
                pairs, [chain, success = std::move(success)] { chain->Run(success); },
                [chain, failed = std::move(failed)] { chain->Run(failed); });
        };
        T written = build(base, stage);
        if (staged && chain->pending > 0)
            chain->staged = std::move(written);
        if (isSave)
            Save();
    }

    // Serial changes waiting for a batch in flight (for tests and diagnostics).
    static std::size_t WaitingChangeCount();
    // Forgets every serial value's bookkeeping (a new test, a new session).
    static void Reset();

private:
    struct ChainBase : std::enable_shared_from_this<ChainBase> {
        virtual ~ChainBase() = default;
        int pending = 0; // stagings whose batch has not ended
        std::deque<std::function<void()>> deferred;
        bool IsInFlight(const std::string& path) const;
        // Runs a staging's callback, then counts its batch as ended for this value.
        void Run(const Callback& callback);
        void Done();
        virtual void ClearStaged() = 0;
    };
    template <class T> struct Chain : ChainBase {
        std::optional<T> staged; // the value last staged, while it is still staged
        void ClearStaged() override { staged.reset(); }
    };

    template <class T> static std::shared_ptr<Chain<T>> Find(const std::string& path) {
        std::shared_ptr<ChainBase>& slot = Slot(path);
        auto chain = std::dynamic_pointer_cast<Chain<T>>(slot);
        if (!chain) {
            chain = std::make_shared<Chain<T>>();
            slot = chain;
        }
        return chain;
    }
    struct Book;
    static Book& RunBook();
    static std::unordered_map<std::string, std::shared_ptr<ChainBase>>& Chains();
    static std::shared_ptr<ChainBase>& Slot(const std::string& path);
};
