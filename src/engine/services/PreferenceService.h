#pragma once
#include "engine/services/PlainPreferenceStore.h"
#include "engine/services/ProtectedPreferenceStore.h"

#include <filesystem>
#include <memory>

namespace engine {

// The two preference stores of a Driver, opened at first use in one folder: the one given, or
// else the application's persistent data folder at that moment.
class PreferenceService {
public:
    PreferenceService() = default;
    explicit PreferenceService(std::filesystem::path folder) : folder_(std::move(folder)) {}

    PlainPreferenceStore& plain();
    ProtectedPreferenceStore& protectedStore();

    // Closes both stores (the files stay) and opens them in `folder` at next use.
    void Reopen(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path ResolveFolder();

    std::filesystem::path folder_;
    std::unique_ptr<PlainPreferenceStore> plain_;
    std::unique_ptr<ProtectedPreferenceStore> protected_;
};

} // namespace engine
