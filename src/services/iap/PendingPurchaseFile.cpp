/*
 * Keeps the list of pending purchases and the transaction counter in memory and mirrors them to a
 * JSON file. Load replaces the memory state from disk, and Save writes the whole state back
 * through a temporary file. Handing out an id changes memory only, so Save must follow before the
 * advanced counter survives a restart.
 */
#include "services/iap/PendingPurchaseFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"

namespace iap {

namespace {

const char* StateText(PendingPurchase::State state) {
    return state == PendingPurchase::State::Deferred ? "deferred" : "completed";
}

} // namespace

PendingPurchaseFile::PendingPurchaseFile(std::filesystem::path path) : path_(std::move(path)) {}

void PendingPurchaseFile::Load() {
    entries_.clear();
    nextTransaction_ = 1;
    std::error_code ec;
    // A missing file is the normal empty start: no entries and a counter of 1.
    if (!std::filesystem::exists(path_, ec))
        return;

    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Entries are gathered locally and moved into the members only when the whole document is
    // valid, so a bad third entry does not leave the first two loaded.
    std::vector<PendingPurchase> read;
    std::int64_t next = 1;
    bool ok = false;
    try {
        nlohmann::json doc = nlohmann::json::parse(text.str());
        next = doc.at("nextTransaction").get<std::int64_t>();
        for (const auto& item : doc.at("pending")) {
            PendingPurchase entry;
            entry.transactionId = item.at("transactionId").get<std::string>();
            entry.productId = item.at("productId").get<std::string>();
            const std::string state = item.at("state").get<std::string>();
            if (state == "deferred")
                entry.state = PendingPurchase::State::Deferred;
            else if (state != "completed")
                throw std::runtime_error("unknown state " + state);
            read.push_back(std::move(entry));
        }
        // Ids count up from 1, so a lower counter marks the file as damaged, just like a parse
        // error, a missing key or an unknown state.
        ok = next >= 1;
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        // Never over an older damaged copy.
        std::filesystem::path aside = path_;
        aside += ".bad";
        // Tries ".bad", then ".bad1", ".bad2" and so on until a name is free.
        for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
            aside = path_;
            aside += ".bad" + std::to_string(n);
        }
        std::filesystem::rename(path_, aside, ec);
        Debug::LogError("PurchaseService: the pending purchase list " + path_.string() +
                        " is damaged; kept as " + aside.string());
        return;
    }
    entries_ = std::move(read);
    nextTransaction_ = next;
}

bool PendingPurchaseFile::Save() const {
    nlohmann::json pending = nlohmann::json::array();
    for (const PendingPurchase& entry : entries_)
        pending.push_back({{"transactionId", entry.transactionId},
                           {"productId", entry.productId},
                           {"state", StateText(entry.state)}});
    nlohmann::json doc = {{"nextTransaction", nextTransaction_}, {"pending", std::move(pending)}};

    std::error_code ec;
    // An error here is not checked on its own; if the directory is missing, opening the temporary
    // file fails and is reported below.
    if (path_.has_parent_path())
        std::filesystem::create_directories(path_.parent_path(), ec);
    std::filesystem::path temp = path_;
    // Sits beside the target, so the rename stays within one directory and the old list remains in
    // place until the new one is fully written.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // Pushes buffered bytes out first, so that a write error such as a full disk shows in the
        // check that follows.
        out.flush();
        if (!out) {
            Debug::LogError("PurchaseService: could not write " + temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        Debug::LogError("PurchaseService: could not replace " + path_.string() + ": " +
                        ec.message());
        return false;
    }
    return true;
}

std::string PendingPurchaseFile::NewTransactionId() {
    char text[32];
    // A counter of 7 gives "local-000007" and becomes 8; six digits is a minimum width, so 1000000
    // simply prints longer.
    std::snprintf(text, sizeof text, "local-%06lld", static_cast<long long>(nextTransaction_++));
    return text;
}

} // namespace iap
