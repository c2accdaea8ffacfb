#pragma once
#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where Audio gets the clips nobody added by hand. The engine holds no sounds of its own: the
// game installs its source (Audio::SetClipSource).
class ClipSource {
public:
    virtual ~ClipSource() = default;
    // A new clip of that name, or null for a name the source does not know. Its samples may
    // wait for first use; Audio keeps the clip.
    virtual AudioClipPtr Make(std::string_view name) const = 0;
    // Every name Make knows, for a front end that prepares them ahead.
    virtual std::vector<std::string> Names() const = 0;
};

} // namespace engine
