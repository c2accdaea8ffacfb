/*
 * Creates each store when it is first asked for and then returns the same object.
 */
#include "engine/services/PreferenceService.h"

#include "engine/services/Services.h"

namespace engine {

std::filesystem::path PreferenceService::ResolveFolder() {
    // The application's folder is remembered once used, so both stores share it even if the
    // application's path changes later.
    if (folder_.empty()) {
        folder_ = Services::application().PersistentDataPath();
    }
    return folder_;
}

PlainPreferenceStore& PreferenceService::plain() {
    if (!plain_) {
        plain_ = std::make_unique<PlainPreferenceStore>(ResolveFolder());
    }
    return *plain_;
}

ProtectedPreferenceStore& PreferenceService::protectedStore() {
    if (!protected_) {
        protected_ = std::make_unique<ProtectedPreferenceStore>(ResolveFolder());
    }
    return *protected_;
}

void PreferenceService::Reopen(std::filesystem::path folder) {
    // References handed out earlier by plain() or protectedStore() dangle after this.
    plain_.reset();
    protected_.reset();
    folder_ = std::move(folder);
}

} // namespace engine
