/*
 * Connects the common preference interface to one SQLite file that the store owns for its whole
 * lifetime.
 */
#pragma once
#include "engine/services/KeyValueFile.h"
#include "engine/services/PreferenceStore.h"

#include <filesystem>

namespace engine {

// Preferences kept as readable values in "prefs.sqlite" of the given folder.
class PlainPreferenceStore final : public PreferenceStore {
public:
    // Renaming this would leave existing preferences behind in the old file.
    static constexpr const char* kFileName = "prefs.sqlite";

    explicit PlainPreferenceStore(const std::filesystem::path& folder);

    // The false marks a text key and must match Read and Write, or the row would not be found.
    void DeleteKey(std::string_view key) override { file_.Delete(key, false); }
    void DeleteAll() override { file_.Clear(); }
    void Save() override { file_.Checkpoint(); }
    std::optional<PreferenceValue> Read(std::string_view key) const override;
    void Write(std::string_view key, const PreferenceValue& value) override;

    const std::filesystem::path& File() const { return file_.File(); }

private:
    detail::KeyValueFile file_;
};

} // namespace engine
