#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::detail {

// One row of a key-value file: a type tag chosen by the owner and a value that SQLite keeps
// as INTEGER, REAL, TEXT or BLOB. Text and blob both travel as std::string (bytes).
struct KeyValueRow {
    int type = 0;
    std::variant<std::monostate, std::int64_t, double, std::string> value;
    bool isBlob = false;
};

// A single-table key-value store in an SQLite file (WAL journal). Every write is its own
// transaction, so a value is on disk when the call returns. A file that is not a usable
// database is moved aside as "<name>.damaged" and a fresh one is started, and a folder that
// cannot be written falls back to memory; both are logged, neither throws.
class KeyValueFile {
public:
    explicit KeyValueFile(std::filesystem::path file);
    ~KeyValueFile();
    KeyValueFile(const KeyValueFile&) = delete;
    KeyValueFile& operator=(const KeyValueFile&) = delete;

    // Keys are bound as text or as a blob; a store uses one kind throughout.
    std::optional<KeyValueRow> Get(std::string_view key, bool keyIsBlob) const;
    bool Put(std::string_view key, bool keyIsBlob, const KeyValueRow& row);
    bool Delete(std::string_view key, bool keyIsBlob);
    bool Clear();
    // Number of rows, -1 when it cannot be counted.
    long long Count() const;
    // Folds the write-ahead log into the main file.
    void Checkpoint();

    const std::filesystem::path& File() const { return file_; }
    bool InMemory() const { return inMemory_; }

private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult Open(const std::string& target);
    void Close();
    void Fail(std::string_view what) const;

    std::filesystem::path file_;
    bool inMemory_ = false;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

} // namespace engine::detail
