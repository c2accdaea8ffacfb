/*
 * Parses, checks and compares slash-separated locations in a JSON tree. Text enters through Parse,
 * which splits it and puts each key through IsValidKey, which in turn relies on a strict UTF-8
 * decoder. The other methods work on the stored segments without checking keys again, and child
 * and parent return changed copies instead of altering the path.
 */
#include "server/Path.h"

namespace server {
namespace {

// Length of the UTF-8 sequence starting at `i`, or 0 when it is not well formed
// (overlong forms, surrogates and values above U+10FFFF are refused).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        return 1;
    }
    std::size_t n;
    unsigned int cp;
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none of
    // them may lead. From C2 on, two bytes encode at least 0x80, which is why the range test below
    // has no case for n == 2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

void Explain(std::string* why, std::string text) {
    if (why != nullptr) {
        *why = std::move(text);
    }
}

} // namespace

bool Path::IsValidKey(std::string_view key, std::string* why) {
    if (key.empty()) {
        Explain(why, "a key is empty");
        return false;
    }
    if (key.size() > kMaxKeyBytes) {
        Explain(why, "a key is longer than 768 bytes");
        return false;
    }
    for (std::size_t i = 0; i < key.size();) {
        // Looking at the first byte of each sequence is enough, because continuation bytes are
        // 0x80 or above and cannot match the characters refused here.
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7F) {
            Explain(why, "a key holds a control character");
            return false;
        }
        if (c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || c == '/') {
            Explain(why, std::string("a key holds the forbidden character '") +
                             static_cast<char>(c) + "'");
            return false;
        }
        std::size_t n = Utf8SequenceLength(key, i);
        if (n == 0) {
            Explain(why, "a key is not UTF-8 text");
            return false;
        }
        i += n;
    }
    return true;
}

Result<Path> Path::Parse(std::string_view text) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The bound is inclusive so that start may reach the end: "a/" yields "a", then an empty piece
    // at 2 that is dropped, and start = 3 ends the loop. Empty text gives the root.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view key = text.substr(start, end - start);
        if (!key.empty()) {
            std::string why;
            if (!IsValidKey(key, &why)) {
                return ApiError::InvalidPath(why);
            }
            segments.emplace_back(key);
            if (segments.size() > kMaxDepth) {
                return ApiError::InvalidPath("a path is deeper than 32 levels");
            }
        }
        start = end + 1;
    }
    return Path(std::move(segments));
}

std::string Path::text() const {
    std::string out;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (i != 0) {
            out += '/';
        }
        out += segments_[i];
    }
    return out;
}

Path Path::child(std::string key) const {
    Path p = *this;
    p.segments_.push_back(std::move(key));
    return p;
}

Path Path::parent() const {
    Path p = *this;
    // The root is its own parent.
    if (!p.segments_.empty()) {
        p.segments_.pop_back();
    }
    return p;
}

bool Path::isAncestorOrSelfOf(const Path& other) const {
    if (segments_.size() > other.segments_.size()) {
        return false;
    }
    // Whole keys are compared, so "a/b" does not lie above "a/bc", as a plain text prefix test
    // would say.
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i] != other.segments_[i]) {
            return false;
        }
    }
    return true;
}

Path Path::relativeOf(const Path& other) const {
    // Drops as many front segments as this path has, without comparing them: "a" against "a/b/c"
    // gives "b/c".
    return Path(std::vector<std::string>(other.segments_.begin() +
                                             static_cast<std::ptrdiff_t>(segments_.size()),
                                         other.segments_.end()));
}

} // namespace server
