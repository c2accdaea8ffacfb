#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace iap {

// A purchase the store has taken but the game has not confirmed yet.
struct PendingPurchase {
    enum class State { Completed, Deferred };
    std::string transactionId;
    std::string productId;
    State state = State::Completed;
};

// The store's list of unconfirmed purchases, kept in one JSON file so that a purchase paid for
// before a quit is still owed to the player at the next start:
//     {"nextTransaction": 4, "pending": [{"transactionId": "...", "productId": "...",
//                                         "state": "completed" | "deferred"}]}
// Every save replaces the file whole (written beside it, then renamed), so a crash mid-write
// leaves the previous list.
class PendingPurchaseFile {
public:
    explicit PendingPurchaseFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // Reads the file; a missing file is an empty list. A damaged file is moved aside (".bad")
    // with an error line, so nothing in it is overwritten, and the list starts empty.
    void Load();
    // False (with an error line) when the file could not be written.
    bool Save() const;

    std::vector<PendingPurchase>& entries() { return entries_; }
    const std::vector<PendingPurchase>& entries() const { return entries_; }
    // A fresh transaction id, unique across runs that share the file.
    std::string NewTransactionId();

private:
    std::filesystem::path path_;
    std::vector<PendingPurchase> entries_;
    std::int64_t nextTransaction_ = 1;
};

} // namespace iap
