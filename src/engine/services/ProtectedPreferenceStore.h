#pragma once
#include "engine/services/KeyValueFile.h"
#include "engine/services/PreferenceStore.h"

#include <array>
#include <filesystem>

namespace engine {

// Preferences whose names and values never reach the disk in clear. Each value is sealed with
// crypto_secretbox under a fresh random nonce, together with its key name (so a value moved to
// another row is refused); rows are found by a keyed hash of the name. The 32-byte master key
// lives in "protected-prefs.key" beside the store, mode 0600, created at first use. A value
// that does not open (damaged, truncated, sealed under another key, or of an unknown form)
// reads as absent and is logged, never thrown.
class ProtectedPreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* kFileName = "protected-prefs.sqlite";
    static constexpr const char* kKeyFileName = "protected-prefs.key";

    explicit ProtectedPreferenceStore(const std::filesystem::path& folder);
    ~ProtectedPreferenceStore() override;

    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { file_.Clear(); }
    void Save() override { file_.Checkpoint(); }
    std::optional<PreferenceValue> Read(std::string_view key) const override;
    void Write(std::string_view key, const PreferenceValue& value) override;

    const std::filesystem::path& File() const { return file_.File(); }
    const std::filesystem::path& KeyFile() const { return keyFile_; }

private:
    using Key = std::array<unsigned char, 32>;

    // True when a key is at hand; `created` tells whether it was made just now.
    bool LoadOrCreateMasterKey(Key& master, bool& created);
    std::string RowId(std::string_view key) const;

    std::filesystem::path keyFile_;
    detail::KeyValueFile file_;
    Key nameKey_{};
    Key sealKey_{};
    bool ready_ = false;
};

} // namespace engine
