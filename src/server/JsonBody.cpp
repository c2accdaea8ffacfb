/*
 * Turns a request body's text into a JSON object and enforces the depth, key and member limits as
 * it reads. The parser reports each token to a builder that keeps a stack of open containers: a
 * key is parked on the top level, the value that follows is placed under it, and opening or
 * closing a container pushes or pops a level. A handler that returns false ends the parse, and the
 * reason it stored becomes the 400 message.
 */
#include "server/JsonBody.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace server {
namespace {

// Builds the value as the text streams by and stops at the first limit crossed, so neither
// depth nor width is ever walked recursively or searched member by member.
class BoundedBuilder {
public:
    explicit BoundedBuilder(const BodyLimits& limits) : limits_(limits) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return fail("the body holds binary data"); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool key(std::string& key) {
        if (key.size() > limits_.maxKeyBytes) {
            return fail("a key is longer than " + std::to_string(limits_.maxKeyBytes) + " bytes");
        }
        // Repeated keys count too, so {"a":1,"a":2} uses up two. With maxKeys at 100000, the
        // 100000th key passes and the next one fails.
        if (++keys_ > limits_.maxKeys) {
            return fail("the body has more than " + std::to_string(limits_.maxKeys) + " keys");
        }
        stack_.back().key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        // A reason already stored by a limit is kept, so a parser report cannot replace it.
        if (why_.empty()) {
            why_ = "the body is not JSON";
        }
        return false;
    }

    const std::string& why() const { return why_; }
    Json& root() { return root_; }

private:
    struct Level {
        // Points into the parent's storage. It stays valid because the parent gains no member or
        // element until this level closes.
        Json* value;
        std::string key;                                 // the member being read
        std::unordered_map<std::string, std::size_t> at; // member index by key (objects)
    };

    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    // Places `value` in the open container (or as the root) and returns where it now lives.
    Json* place(Json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Level& level = stack_.back();
        if (level.value->is_array()) {
            level.value->get_ref<Json::array_t&>().push_back(std::move(value));
            return &level.value->get_ref<Json::array_t&>().back();
        }
        auto& members =
            static_cast<Json::object_t::Container&>(level.value->get_ref<Json::object_t&>());
        // The index finds a repeated key without scanning the members. In {"a":1,"b":2,"a":3} the
        // second "a" finds index 0, so 3 overwrites 1 in place, the order stays a, b, and the
        // member limit below is not consulted.
        auto [it, fresh] = level.at.try_emplace(level.key, members.size());
        if (!fresh) {
            members[it->second].second = std::move(value);
            return &members[it->second].second;
        }
        // Reached only for a new object member, so array elements do not count against
        // maxChildren.
        if (members.size() >= limits_.maxChildren) {
            return nullptr;
        }
        TreeValue::AppendMember(*level.value, std::move(level.key), std::move(value));
        return &members.back().second;
    }

    bool add(Json&& value) {
        if (place(std::move(value)) == nullptr) {
            return childrenFailure();
        }
        return true;
    }
    bool open(Json&& container) {
        // The stack holds the containers already open, so with maxDepth at 64 the 64th nested one
        // opens and the 65th fails before it is placed.
        if (stack_.size() >= limits_.maxDepth) {
            return fail("the body is nested deeper than " + std::to_string(limits_.maxDepth) +
                        " levels");
        }
        Json* at = place(std::move(container));
        if (at == nullptr) {
            return childrenFailure();
        }
        stack_.push_back(Level{at, {}, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    bool childrenFailure() {
        return fail("an object in the body has more than " + std::to_string(limits_.maxChildren) +
                    " children");
    }

    const BodyLimits& limits_;
    Json root_;
    std::vector<Level> stack_;
    std::size_t keys_ = 0;
    std::string why_;
};

} // namespace

Result<Json> JsonBody::Parse(std::string_view text, const BodyLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return ApiError{413, "payload_too_large",
                        "the body is larger than " + std::to_string(limits.maxBytes) + " bytes"};
    }
    if (text.empty()) {
        return Json::object();
    }
    BoundedBuilder builder(limits);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        return ApiError::BadRequest(builder.why());
    }
    // A bare 5 or an array is valid JSON and parses, so the root's type needs its own test.
    if (!builder.root().is_object()) {
        return ApiError::BadRequest("the body is not a JSON object");
    }
    return std::move(builder.root());
}

} // namespace server
