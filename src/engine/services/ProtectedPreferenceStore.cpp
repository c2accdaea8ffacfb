/*
 * Stores preferences encrypted, so that neither names nor values appear in clear in the SQLite
 * file. A master key, read from or created in a separate key file, yields two subkeys: one turns a
 * preference name into a row id, the other seals the value together with its name and type. Read
 * reverses this and treats whatever does not open or match as absent. The constructor must finish
 * its key setup before the other methods do any work, which ready_ records.
 */
#include "engine/services/ProtectedPreferenceStore.h"

#include "engine/Debug.h"
#include "fileio/FdIo.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Existing key files hold exactly this many bytes, so another size would make ReadKeyFile refuse
// them.
static_assert(crypto_kdf_KEYBYTES == 32 && crypto_secretbox_KEYBYTES == 32);

// Read rejects other format numbers, so raising this makes values stored earlier read as absent.
constexpr unsigned char kFormat = 1;
enum Tag : unsigned char { kInt = 1, kFloat = 2, kString = 3 };
// The name and then the payload follow these 6 bytes. The key "volume" with an int takes 6 + 6 + 4
// = 16 bytes before sealing.
constexpr std::size_t kHeader = 1 + 1 + 4; // format, tag, name length

void Log(std::string_view key, std::string_view why) {
    Debug::LogWarning("Protected preferences: the value of '" + std::string(key) + "' " +
                      std::string(why) + "; reading it as absent.");
}

// Writes the lowest byte first whatever the machine's byte order: 258 becomes 02 01 00 00. GetU32
// is its exact inverse.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

std::uint32_t GetU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Fills master from an existing key file: 1 when read, 0 when there is none, -1 when the file
// is there but unusable.
int ReadKeyFile(const std::filesystem::path& path, unsigned char* master) {
    // O_NOFOLLOW makes a symbolic link fail to open, so it is reported as unusable instead of
    // being followed.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? 0 : -1;
    }
    struct stat st {};
    int result = -1;
    // The size must match exactly; a short or overlong file is not taken as a key.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == static_cast<off_t>(crypto_kdf_KEYBYTES) &&
        fileio::ReadAll(fd, master, crypto_kdf_KEYBYTES)) {
        result = 1;
        // The mask picks out the group and other permission bits: mode 0644 leaves 044, so the
        // file is cut back to 0600.
        if ((st.st_mode & 077) != 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            Debug::LogWarning("Protected preferences: " + path.string() +
                              " was readable by others; limited it to its owner.");
        }
    }
    ::close(fd);
    return result;
}

// 1 when a new key file was written, 0 when one appeared meanwhile, -1 on failure.
int CreateKeyFile(const std::filesystem::path& path, unsigned char* master) {
    // O_EXCL lets only one process create the file. The loser gets 0 and reads the winner's key
    // instead of replacing it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return errno == EEXIST ? 0 : -1;
    }
    randombytes_buf(master, crypto_kdf_KEYBYTES);
    // The key has to reach the disk before values are sealed under it, since losing it would make
    // them unreadable.
    bool ok = fileio::WriteAll(fd, master, crypto_kdf_KEYBYTES) && ::fsync(fd) == 0;
    ::close(fd);
    // Removes a partly written file, which a later start would otherwise find and judge damaged.
    if (!ok) {
        ::unlink(path.c_str());
        return -1;
    }
    return 1;
}

} // namespace

// Constructing file_ also creates the folder, so by the time the body runs the key file has
// somewhere to go.
ProtectedPreferenceStore::ProtectedPreferenceStore(const std::filesystem::path& folder)
    : keyFile_(folder / kKeyFileName), file_(folder / kFileName) {
    if (sodium_init() < 0) {
        Debug::LogWarning("Protected preferences: the cipher library did not start; "
                          "protected values are unavailable.");
        return;
    }
    Key master{};
    bool created = false;
    if (!LoadOrCreateMasterKey(master, created)) {
        // Values stay usable for this run; on disk they will read as foreign next time.
        Debug::LogWarning("Protected preferences: cannot keep a key in " + keyFile_.string() +
                          "; using a key for this run only.");
        randombytes_buf(master.data(), master.size());
    } else if (created && file_.Count() > 0) {
        Debug::LogWarning("Protected preferences: made a new key for a store that already holds "
                          "values; they were sealed under a lost key and read as absent.");
    }
    // The two subkeys differ by number and by 8-character context. Both are part of the stored
    // format: changing the first pair loses track of existing rows, and changing the second makes
    // them fail to open.
    crypto_kdf_derive_from_key(nameKey_.data(), nameKey_.size(), 1, "prefname", master.data());
    crypto_kdf_derive_from_key(sealKey_.data(), sealKey_.size(), 2, "prefseal", master.data());
    // The master key is not needed after this. sodium_memzero is used because a compiler may drop
    // an ordinary memset on memory that is not read again.
    sodium_memzero(master.data(), master.size());
    // Set last. Until then Read finds nothing, DeleteKey does nothing and Write logs and drops the
    // value.
    ready_ = true;
}

ProtectedPreferenceStore::~ProtectedPreferenceStore() {
    sodium_memzero(nameKey_.data(), nameKey_.size());
    sodium_memzero(sealKey_.data(), sealKey_.size());
}

// Reads the key file, or creates it when there is none, and sets created only if this call wrote
// it. A damaged regular file is renamed first, which frees the name for a new key. The limit of
// three rounds keeps a file that repeatedly appears and vanishes from looping forever.
bool ProtectedPreferenceStore::LoadOrCreateMasterKey(Key& master, bool& created) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int read = ReadKeyFile(keyFile_, master.data());
        if (read == 1) {
            return true;
        }
        if (read < 0) {
            std::error_code ec;
            // symlink_status looks at the link itself, so a link to a regular file does not pass
            // as one.
            if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(keyFile_, ec))) {
                return false; // not ours to move: a folder, a link or an unreadable entry
            }
            std::filesystem::path aside = keyFile_;
            aside += ".damaged";
            std::filesystem::rename(keyFile_, aside, ec);
            if (ec) {
                return false;
            }
            Debug::LogWarning("Protected preferences: " + keyFile_.string() +
                              " is damaged; moved it aside, stored values will read as absent.");
        }
        int made = CreateKeyFile(keyFile_, master.data());
        if (made == 1) {
            created = true;
            return true;
        }
        if (made < 0) {
            return false;
        }
        // Another process created it between our read and create: read it next round.
    }
    return false;
}

// A keyed hash of the name gives the same id each time, so rows can be found without storing the
// name in clear. The raw bytes are used as a blob key, hence the true passed to file_ by the
// callers.
std::string ProtectedPreferenceStore::RowId(std::string_view key) const {
    std::string id(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), id.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nameKey_.data(), nameKey_.size());
    return id;
}

void ProtectedPreferenceStore::DeleteKey(std::string_view key) {
    if (ready_) {
        file_.Delete(RowId(key), true);
    }
}

std::optional<PreferenceValue> ProtectedPreferenceStore::Read(std::string_view key) const {
    if (!ready_) {
        return std::nullopt;
    }
    auto row = file_.Get(RowId(key), true);
    if (!row) {
        return std::nullopt;
    }
    const auto* sealed = std::get_if<std::string>(&row->value);
    // The smallest possible value is 24 bytes of nonce, 16 of authentication tag and 6 of header,
    // 46 in total. This check also keeps the subtractions below from wrapping around.
    if (sealed == nullptr || !row->isBlob ||
        sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + kHeader) {
        Log(key, "is truncated or not sealed");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed->data());
    // The nonce comes first and the box, tag included, fills the rest. For the 16-byte example, 56
    // stored bytes give a box of 32 and a plain text of 16.
    std::size_t boxSize = sealed->size() - crypto_secretbox_NONCEBYTES;
    std::string plain(boxSize - crypto_secretbox_MACBYTES, '\0');
    auto* p = reinterpret_cast<unsigned char*>(plain.data());
    // Checks the authentication tag before decrypting, so altered bytes are refused instead of
    // yielding a wrong value.
    if (crypto_secretbox_open_easy(p, bytes + crypto_secretbox_NONCEBYTES, boxSize, bytes,
                                   sealKey_.data()) != 0) {
        Log(key, "does not open (damaged, or sealed under another key)");
        return std::nullopt;
    }
    std::optional<PreferenceValue> result;
    std::uint32_t nameSize = GetU32(p + 2);
    std::size_t payloadAt = kHeader + nameSize;
    // The length is checked against the real size before payloadAt is used. The name comparison
    // catches a sealed value copied into another row, which would open correctly because all rows
    // share one sealing key.
    if (p[0] != kFormat || nameSize > plain.size() - kHeader ||
        plain.compare(kHeader, nameSize, key) != 0) {
        Log(key, "belongs to another key or has an unknown form");
    } else {
        const unsigned char* payload = p + payloadAt;
        std::size_t payloadSize = plain.size() - payloadAt;
        if (p[1] == kInt && payloadSize == 4) {
            // Negative numbers travel as their 32-bit pattern, so -1 is stored as 0xffffffff and
            // comes back as -1.
            result = PreferenceValue(static_cast<int>(GetU32(payload)));
        } else if (p[1] == kFloat && payloadSize == 4) {
            std::uint32_t bits = GetU32(payload);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            result = PreferenceValue(f);
        } else if (p[1] == kString) {
            result =
                PreferenceValue(std::string(reinterpret_cast<const char*>(payload), payloadSize));
        } else {
            Log(key, "has an unknown type");
        }
    }
    // Paths that opened the box all arrive here, so the clear text is wiped even when the value
    // was rejected. The caller's result is a separate copy.
    sodium_memzero(plain.data(), plain.size());
    return result;
}

void ProtectedPreferenceStore::Write(std::string_view key, const PreferenceValue& value) {
    if (!ready_) {
        Debug::LogWarning("Protected preferences: unavailable; '" + std::string(key) +
                          "' was not stored.");
        return;
    }
    const auto* text = std::get_if<std::string>(&value);
    std::string plain;
    // Reserve up front so no reallocation leaves a copy of the clear value behind.
    plain.reserve(kHeader + key.size() + (text != nullptr ? text->size() : 4));
    plain.push_back(static_cast<char>(kFormat));
    if (auto* i = std::get_if<int>(&value)) {
        plain.push_back(static_cast<char>(kInt));
        PutU32(plain, static_cast<std::uint32_t>(key.size()));
        plain.append(key);
        PutU32(plain, static_cast<std::uint32_t>(*i));
    } else if (auto* f = std::get_if<float>(&value)) {
        std::uint32_t bits;
        // Copying the bits keeps the float exact, including NaN and negative zero.
        std::memcpy(&bits, f, sizeof bits);
        plain.push_back(static_cast<char>(kFloat));
        PutU32(plain, static_cast<std::uint32_t>(key.size()));
        plain.append(key);
        PutU32(plain, bits);
    } else {
        plain.push_back(static_cast<char>(kString));
        PutU32(plain, static_cast<std::uint32_t>(key.size()));
        plain.append(key);
        plain.append(*text);
    }
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                       '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // Each write needs a fresh nonce, because reusing one under the same key would break the
    // encryption. It is not secret and is stored in front of the box, so writing the same value
    // twice gives different bytes.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out,
                          sealKey_.data());
    sodium_memzero(plain.data(), plain.size());

    detail::KeyValueRow row;
    // The real type is inside the sealed data; Read does not look at this column.
    row.type = 0;
    row.value = std::move(sealed);
    row.isBlob = true;
    file_.Put(RowId(key), true, row);
}

} // namespace engine
