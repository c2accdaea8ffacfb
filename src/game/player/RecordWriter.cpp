/*
 * Stages writes at the save facade and decides when a save may go out, keeping one chain per
 * normalised path in the Book of the current run. Change raises a chain's pending count for each
 * staging, the staged callbacks later come back through Run, and Done lowers the count and
 * releases the changes that waited. A save asked for while such changes are being released is
 * remembered in saveWanted, and Done sends it afterwards.
 */
#include "game/player/RecordWriter.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/Engine.h"
#include "game/backend/M_FirebaseManager.h"
#include "game/core/RunState.h"
#include "services/cloud/DataPath.h"

namespace {

// Gives chains and the staged lookup the same key for a path.
std::string Normalised(const std::string& path) {
    return cloud::datapath::Join(cloud::datapath::Split(path));
}

bool BatchInFlight() {
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    return facade && facade->InFlightBatchCount() > 0;
}

} // namespace

// The bookkeeping of the run's serial values: it belongs to the Driver the record lives in,
// so a second world never waits for the first one's batches.
struct RecordWriter::Book {
    std::unordered_map<std::string, std::shared_ptr<ChainBase>> chains;
    bool saveWanted = false;
    // While waiting changes are staged, saves wait until all of them are in.
    int releasing = 0;
};

RecordWriter::Book& RecordWriter::RunBook() {
    Book* book = RunState<Book>();
    if (!book)
        throw std::logic_error("RecordWriter: no engine Driver holds the record");
    return *book;
}

std::unordered_map<std::string, std::shared_ptr<RecordWriter::ChainBase>>& RecordWriter::Chains() {
    return RunBook().chains;
}

std::shared_ptr<RecordWriter::ChainBase>& RecordWriter::Slot(const std::string& path) {
    return Chains()[Normalised(path)];
}

void RecordWriter::Stage(const nlohmann::json& pairs, Callback success, Callback failed) {
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    if (!facade) {
        Debug::LogWarning("No save facade: the write was dropped.");
        if (failed)
            failed();
        return;
    }
    facade->UpdateSaveData(pairs, std::move(success), std::move(failed));
}

void RecordWriter::StageCompanion(const std::string& path, std::shared_ptr<const void> owner,
                                  Callback failed) {
    if (cloud::datapath::Split(path).empty()) {
        if (failed)
            failed();
        return;
    }
    Stage(
        nlohmann::json::object(), [owner = std::move(owner)] {}, std::move(failed));
}

void RecordWriter::Save() {
    // Waiting changes hold the save back only while a batch is in flight, since its end is what
    // releases them.
    if (RunBook().releasing > 0 || (WaitingChangeCount() > 0 && BatchInFlight())) {
        RunBook().saveWanted = true;
        return;
    }
    RunBook().saveWanted = false;
    if (M_FirebaseManager* facade = M_FirebaseManager::Instance())
        facade->SaveDataAtOnce(FBDBType::User);
}

bool RecordWriter::IsStaged(const std::string& path) {
    M_FirebaseManager* facade = M_FirebaseManager::Instance();
    return facade && facade->SaveTargetData().contains(Normalised(path));
}

bool RecordWriter::ChainBase::IsInFlight(const std::string& path) const {
    // With nothing in flight at the facade a pending write can only be staged (perhaps
    // under a parent path), and waiting would never end.
    return pending > 0 && !IsStaged(path) && BatchInFlight();
}

// The callback runs before Done because a released change reads memory, which must already hold
// the confirmed value. Done also runs when the callback throws; otherwise pending would stay above
// zero and the waiting changes would be stuck.
void RecordWriter::ChainBase::Run(const Callback& callback) {
    try {
        if (callback)
            callback();
    } catch (...) {
        Done();
        throw;
    }
    Done();
}

void RecordWriter::ChainBase::Done() {
    if (pending > 0)
        --pending;
    // After two stagings pending is 2; the first callback lowers it to 1 and returns here, so the
    // second one releases the queue.
    if (pending > 0)
        return;
    ClearStaged();
    const auto keepAlive = shared_from_this();
    std::deque<std::function<void()>> waiting;
    // The queue is emptied before its changes run, because Change defers again while deferred is
    // not empty. The first change can then stage its value and the next one builds on it.
    waiting.swap(deferred);
    {
        struct Release {
            Release() { ++RunBook().releasing; }
            ~Release() { --RunBook().releasing; }
        } release;
        for (auto& change : waiting)
            change();
    }
    if (RunBook().releasing == 0 && RunBook().saveWanted && WaitingChangeCount() == 0)
        Save();
}

std::size_t RecordWriter::WaitingChangeCount() {
    std::size_t count = 0;
    for (const auto& [path, chain] : Chains())
        count += chain ? chain->deferred.size() : 0;
    return count;
}

void RecordWriter::Reset() {
    if (Book* book = FindRunState<Book>())
        *book = Book{};
}
