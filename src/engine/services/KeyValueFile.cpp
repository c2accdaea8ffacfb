/*
 * Keeps typed key-value rows in one SQLite table, through four statements prepared once when the
 * file is opened and reused by every read, write and delete. The constructor settles which
 * database is used: the file itself, a new file after a damaged one was set aside, or memory.
 * After that the public operations take the same mutex, because the connection is opened without
 * SQLite's own locking. Failures come back as an empty result, false or -1, and failed steps are
 * also logged.
 */
#include "engine/services/KeyValueFile.h"

#include "engine/Debug.h"

#include <sqlite3.h>

#include <system_error>

namespace engine::detail {

namespace {

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLite never treats a text and a blob as equal, even with the same bytes, so a key must be
// looked up with the same kind it was stored with. SQLITE_TRANSIENT makes SQLite copy the bytes,
// so the view need not outlive the call.
void BindKey(sqlite3_stmt* stmt, int index, std::string_view key, bool blob) {
    if (blob) {
        sqlite3_bind_blob(stmt, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_text(stmt, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
}

// Returns a shared statement to its idle state on every way out of a method. Without the reset, a
// SELECT stopped at its row would keep its read transaction open. It is declared after the lock
// guard, so it runs before the mutex is released.
struct Resetter {
    sqlite3_stmt* stmt;
    ~Resetter() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

} // namespace

KeyValueFile::KeyValueFile(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    // When the folder cannot be made, opening is not tried and the store goes straight to the
    // memory fallback.
    OpenResult result = ec ? OpenResult::Unavailable : Open(file_.string());
    if (result == OpenResult::Ok) {
        return;
    }
    // A damaged or foreign file: keep it for inspection rather than overwrite it, start afresh.
    std::error_code existsEc;
    // Only a regular file judged damaged is set aside; an unavailable one, such as a file without
    // write permission, stays where it is.
    if (result == OpenResult::Damaged && std::filesystem::is_regular_file(file_, existsEc)) {
        std::filesystem::path aside = file_;
        aside += ".damaged";
        std::error_code renameEc;
        std::filesystem::rename(file_, aside, renameEc);
        // SQLite finds these companions by the main file's name, so old ones left here would be
        // taken for the new database's.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = file_;
            side += suffix;
            std::filesystem::remove(side, renameEc);
        }
        Debug::LogWarning("Preferences: " + file_.string() +
                          " is not a usable store; moved it to " + aside.string() +
                          " and started a new one.");
        if (Open(file_.string()) == OpenResult::Ok) {
            return;
        }
    }
    Debug::LogWarning("Preferences: cannot write " + file_.string() +
                      "; values are kept in memory for this run only.");
    // Checkpoint() tests this flag. file_ keeps the original path, so File() and log messages
    // still name the file that was wanted. Should even the memory database fail to open, the
    // statements stay null and the operations report failure.
    inMemory_ = true;
    Open(":memory:");
}

KeyValueFile::~KeyValueFile() {
    Close();
}

// Opens the target, creates the table if needed and prepares the four statements. Anything but Ok
// leaves the object closed, with null handles, so the constructor can call it again for another
// target.
KeyValueFile::OpenResult KeyValueFile::Open(const std::string& target) {
    Close();
    int rc =
        sqlite3_open_v2(target.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        Close();
        return OpenResult::Unavailable;
    }
    // Waits up to 2000 ms for another connection's lock before a statement gives up as busy.
    sqlite3_busy_timeout(db_, 2000);
    // The first statement reads the header: a file that is not a database fails right here.
    bool ok = Exec(db_, "PRAGMA journal_mode=WAL") && Exec(db_, "PRAGMA synchronous=NORMAL") &&
              Exec(db_, "CREATE TABLE IF NOT EXISTS prefs ("
                        "key PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    if (!ok) {
        // Must be read before Close() discards the connection. The mask keeps the primary code: an
        // extended code such as 267 (SQLITE_CORRUPT_VTAB) becomes 11, which is SQLITE_CORRUPT.
        int code = sqlite3_errcode(db_) & 0xff;
        Close();
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::Damaged
                                                               : OpenResult::Unavailable;
    }
    // A table of another shape is somebody else's file.
    ok = ok &&
         sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, &get_,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                            "value = excluded.value",
                            -1, &put_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &clear_, nullptr) == SQLITE_OK;
    if (!ok) {
        Close();
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Finalizes the statements before closing, since sqlite3_close_v2 would otherwise keep the
// connection alive until they are gone. Repeated calls do no harm: finalizing null does nothing,
// and the pointers are cleared.
void KeyValueFile::Close() {
    for (sqlite3_stmt** stmt : {&get_, &put_, &del_, &clear_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Called with the mutex held, straight after the failing step, so the connection's error message
// still belongs to that step.
void KeyValueFile::Fail(std::string_view what) const {
    Debug::LogWarning("Preferences: " + std::string(what) + " failed in " + file_.string() + ": " +
                      (db_ != nullptr ? sqlite3_errmsg(db_) : "not open"));
}

std::optional<KeyValueRow> KeyValueFile::Get(std::string_view key, bool keyIsBlob) const {
    std::lock_guard lock(mutex_);
    if (get_ == nullptr) {
        return std::nullopt;
    }
    Resetter reset{get_};
    BindKey(get_, 1, key, keyIsBlob);
    int rc = sqlite3_step(get_);
    // SQLITE_DONE means the key has no row, which is an ordinary miss and is not logged.
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            Fail("read");
        }
        return std::nullopt;
    }
    KeyValueRow row;
    row.type = sqlite3_column_int(get_, 0);
    // The value column has no declared type, so SQLite returns the storage class that was bound; a
    // double 1.0 stays REAL and does not turn into an integer.
    switch (sqlite3_column_type(get_, 1)) {
    case SQLITE_INTEGER:
        row.value = static_cast<std::int64_t>(sqlite3_column_int64(get_, 1));
        break;
    case SQLITE_FLOAT:
        row.value = sqlite3_column_double(get_, 1);
        break;
    case SQLITE_TEXT: {
        // The text is copied into the row here, because SQLite's pointer stops being valid once
        // the statement is reset. The length comes from the byte count, so embedded zero bytes
        // survive.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
        row.value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 1)));
        break;
    }
    case SQLITE_BLOB: {
        auto* data = static_cast<const char*>(sqlite3_column_blob(get_, 1));
        int size = sqlite3_column_bytes(get_, 1);
        // SQLite returns a null pointer for a zero-length blob, which must become an empty string
        // rather than be read.
        row.value =
            data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
        row.isBlob = true;
        break;
    }
    // NULL leaves the variant at monostate, which the caller can tell apart from a missing row.
    default:
        break;
    }
    return row;
}

// Inserts the row or, through the statement's conflict clause, replaces the type and value of an
// existing one.
bool KeyValueFile::Put(std::string_view key, bool keyIsBlob, const KeyValueRow& row) {
    std::lock_guard lock(mutex_);
    if (put_ == nullptr) {
        return false;
    }
    Resetter reset{put_};
    BindKey(put_, 1, key, keyIsBlob);
    sqlite3_bind_int(put_, 2, row.type);
    if (auto* i = std::get_if<std::int64_t>(&row.value)) {
        sqlite3_bind_int64(put_, 3, *i);
    } else if (auto* d = std::get_if<double>(&row.value)) {
        sqlite3_bind_double(put_, 3, *d);
    } else if (auto* s = std::get_if<std::string>(&row.value)) {
        if (row.isBlob) {
            sqlite3_bind_blob(put_, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(put_, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        }
    } else {
        sqlite3_bind_null(put_, 3);
    }
    if (sqlite3_step(put_) != SQLITE_DONE) {
        Fail("write");
        return false;
    }
    return true;
}

bool KeyValueFile::Delete(std::string_view key, bool keyIsBlob) {
    std::lock_guard lock(mutex_);
    if (del_ == nullptr) {
        return false;
    }
    Resetter reset{del_};
    BindKey(del_, 1, key, keyIsBlob);
    // Deleting a key that is not there also ends in SQLITE_DONE and so returns true.
    if (sqlite3_step(del_) != SQLITE_DONE) {
        Fail("delete");
        return false;
    }
    return true;
}

bool KeyValueFile::Clear() {
    std::lock_guard lock(mutex_);
    if (clear_ == nullptr) {
        return false;
    }
    Resetter reset{clear_};
    if (sqlite3_step(clear_) != SQLITE_DONE) {
        Fail("delete all");
        return false;
    }
    return true;
}

long long KeyValueFile::Count() const {
    std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        return -1;
    }
    // Prepared for this call alone, so it is finalized here on success and failure alike.
    sqlite3_stmt* stmt = nullptr;
    long long count = -1;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        count = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return count;
}

void KeyValueFile::Checkpoint() {
    std::lock_guard lock(mutex_);
    if (db_ != nullptr && !inMemory_) {
        // A passive checkpoint copies what it can without waiting for other readers or writers, so
        // part of the log may remain.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

} // namespace engine::detail
