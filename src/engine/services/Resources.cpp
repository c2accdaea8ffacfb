/*
 * Fetches the registry through Services on each call, keeping no reference.
 */
#include "engine/services/Resources.h"

#include "engine/services/Services.h"

namespace engine {

ResourceRegistry& Resources::registry() {
    return Services::resources();
}

} // namespace engine
