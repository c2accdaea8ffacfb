/*
 * Keeps a store's random id in a small table inside each of its files. Establish opens them all,
 * settles on the first id found or a new one, and writes it only where none is kept, while Read
 * looks into a single file without adding the table.
 */
#include "server/StoreIdentity.h"

#include <sodium.h>

#include <memory>

#include "server/Sqlite.h"

namespace server {
namespace {

constexpr const char* kTable =
    "CREATE TABLE IF NOT EXISTS store_meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
    "WITHOUT ROWID";

// A table without the row gives an empty string, but a missing table makes prepare() throw, which
// Read relies on.
std::string ReadId(SqliteConnection& connection) {
    auto select = connection.prepare("SELECT value FROM store_meta WHERE key = 'store_id'");
    return select.step() ? select.text(0) : std::string();
}

} // namespace

std::string StoreIdentity::NewId() {
    if (sodium_init() < 0) {
        throw SqliteError("libsodium failed to start");
    }
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // 16 bytes become 32 digits, plus one place for the terminating null.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

std::string StoreIdentity::Establish(const std::vector<std::filesystem::path>& files) {
    std::vector<std::unique_ptr<SqliteConnection>> connections;
    std::vector<std::string> ids;
    std::string id;
    for (const auto& file : files) {
        auto connection = std::make_unique<SqliteConnection>();
        connection->open(file); // its error names the file
        try {
            connection->exec(kTable);
        } catch (const SqliteError& e) {
            throw SqliteError(file.string() + ": " + e.what());
        }
        std::string found = ReadId(*connection);
        // The first id found wins: files holding "", "ab" and "" settle on "ab", and the first and
        // third then receive it.
        if (id.empty()) {
            id = found;
        }
        ids.push_back(std::move(found));
        connections.push_back(std::move(connection));
    }
    if (id.empty()) {
        id = NewId();
    }
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (ids[i].empty()) {
            connections[i]
                ->prepare("INSERT INTO store_meta(key, value) VALUES('store_id', ?1)")
                .bind(1, id)
                .run();
        }
    }
    return id;
}

std::string StoreIdentity::Read(const std::filesystem::path& file) {
    std::error_code ec;
    // Checked first because open() would create the missing file.
    if (!std::filesystem::exists(file, ec)) {
        return {};
    }
    SqliteConnection connection;
    connection.open(file);
    try {
        return ReadId(connection);
    } catch (const SqliteError&) {
        return {}; // no table: a file from before ids
    }
}

} // namespace server
