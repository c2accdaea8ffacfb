#pragma once
#include "server/ApiError.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A location in a JSON tree: keys separated by "/". Empty segments are dropped, so
// "users//coin/" and "users/coin" name the same place; the empty path is the root.
class Path {
public:
    static constexpr std::size_t kMaxKeyBytes = 768;
    static constexpr std::size_t kMaxDepth = 32;

    Path() = default;
    explicit Path(std::vector<std::string> segments) : segments_(std::move(segments)) {}

    // Splits, drops empty segments and checks every key (see IsValidKey) and the depth.
    static Result<Path> Parse(std::string_view text);

    // A key is UTF-8 text of 1 to 768 bytes without ".", "#", "$", "[", "]", "/" or control
    // characters. Fills `why` on refusal.
    static bool IsValidKey(std::string_view key, std::string* why = nullptr);

    const std::vector<std::string>& segments() const { return segments_; }
    std::size_t depth() const { return segments_.size(); }
    bool isRoot() const { return segments_.empty(); }
    const std::string& back() const { return segments_.back(); }

    // Segments joined by "/" (the root is "").
    std::string text() const;

    Path child(std::string key) const;
    Path parent() const;
    // This path equals `other` or lies above it.
    bool isAncestorOrSelfOf(const Path& other) const;
    // One of the two paths lies at or above the other.
    bool overlaps(const Path& other) const {
        return isAncestorOrSelfOf(other) || other.isAncestorOrSelfOf(*this);
    }
    // `other` with this path's segments removed from its front; `other` must lie at or below.
    Path relativeOf(const Path& other) const;

    bool operator==(const Path& other) const = default;
    bool operator<(const Path& other) const { return segments_ < other.segments_; }

private:
    std::vector<std::string> segments_;
};

} // namespace server
