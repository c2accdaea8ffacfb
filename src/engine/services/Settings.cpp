/*
 * Builds one JSON tree of settings from layered sources and reads typed values out of it by dotted
 * path. Load takes the defaults file as the base, lays the override file over it with Merge,
 * applies environment variables with ApplyVariable, and hands the result to FromJson for
 * validation. The defaults act as the schema: later layers can only replace values that already
 * exist, with the same kind of value. The first error ends the load, its message passed out
 * through Fail.
 */
#include "engine/services/Settings.h"

#include "engine/services/DataFolders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program: an array of "NAME=value" strings ended by a null
// pointer.
extern char** environ;

namespace engine {

namespace {

using nlohmann::json;

constexpr std::string_view kSettingPrefix = "POPTOWER_SETTING_";

// Returns false in all cases, so a bool function can report and leave in one statement. A null
// `error` drops the message.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = "settings: " + std::move(message);
    }
    return false;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsInteger(const json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

const char* KindName(const json& v) {
    if (v.is_string()) {
        return "text";
    }
    if (v.is_boolean()) {
        return "true or false";
    }
    // Must come before the is_number test, which is true for whole numbers too.
    if (IsInteger(v)) {
        return "a whole number";
    }
    if (v.is_number()) {
        return "a number";
    }
    if (v.is_object()) {
        return "an object";
    }
    return "a value of the default's type";
}

// The rule for numbers is one-sided: a default of 1.5 accepts 2, but a default of 2 refuses 1.5.
// Objects never match here because Merge handles them first, and a null default matches nothing.
bool SameKind(const json& target, const json& source) {
    if (target.is_string()) {
        return source.is_string();
    }
    if (target.is_boolean()) {
        return source.is_boolean();
    }
    if (IsInteger(target)) {
        return IsInteger(source);
    }
    if (target.is_number()) {
        return source.is_number();
    }
    if (target.is_array()) {
        return source.is_array();
    }
    return false;
}

// Parse errors give a position only: the text around it might hold a secret.
std::optional<json> ReadJsonFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail(error, "cannot read " + file.string());
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    try {
        json tree = json::parse(text);
        if (!tree.is_object()) {
            Fail(error, file.string() + " must hold a JSON object");
            return std::nullopt;
        }
        return tree;
    } catch (const json::parse_error& e) {
        // The parser's position starts at 1 and can lie one past the end, so it becomes an offset
        // clamped to the text.
        std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        std::size_t line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
        // Searching from at - 1 leaves out a newline at the error itself, which belongs to the
        // line it ends. For "{\n  x" the offset is 4 and the newline is at 1, giving column 3.
        std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        std::size_t column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
        Fail(error, file.string() + " is not valid JSON (line " + std::to_string(line) +
                        ", column " + std::to_string(column) + ")");
        return std::nullopt;
    }
}

// Changes `target` in place and recurses into objects, extending `prefix` so that messages show
// the full path, such as "server.timeZone". A failure can leave `target` half merged, so the
// caller must discard it, as Load does.
bool Merge(json& target, const json& source, const std::string& prefix, const std::string& where,
           std::string* error) {
    for (const auto& [key, value] : source.items()) {
        std::string path = prefix.empty() ? key : prefix + "." + key;
        auto it = target.find(key);
        if (it == target.end()) {
            return Fail(error, where + ": unknown setting '" + path + "'");
        }
        // A group is merged key by key, so settings the source leaves out keep their defaults.
        if (it->is_object()) {
            if (!value.is_object()) {
                return Fail(error, where + ": '" + path + "' must be an object");
            }
            if (!Merge(*it, value, path, where, error)) {
                return false;
            }
            continue;
        }
        // Anything but an object is replaced whole; an array from the source does not add to the
        // default's array.
        if (!SameKind(*it, value)) {
            return Fail(error, where + ": '" + path + "' must be " + KindName(*it));
        }
        // Keep the default's kind of number, so readers see one type whatever the source.
        if (IsInteger(*it)) {
            // The parser stores non-negative whole numbers as unsigned, so 9223372036854775808 can
            // arrive here; converted to long long it would no longer be the same number.
            if (value.is_number_unsigned() &&
                value.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
                return Fail(error, where + ": '" + path + "' is out of range");
            }
            *it = value.get<long long>();
        } else if (it->is_number()) {
            *it = value.get<double>();
        } else {
            *it = value;
        }
    }
    return true;
}

// The whole text must be a number that fits: "-12" passes, while "12x", " 12", "+12" and an
// overflowing value fail.
bool ParseInteger(std::string_view text, long long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Walks down the tree one "_"-separated segment at a time, then converts the text to the kind of
// the value found there. For "backend_url" it enters "backend", then "url", and `dotted` becomes
// "backend.url" for use in messages.
bool ApplyVariable(json& tree, std::string_view path, const std::string& name,
                   const std::string& value, std::string* error) {
    json* node = &tree;
    std::string dotted;
    std::size_t start = 0;
    while (true) {
        std::size_t sep = path.find('_', start);
        std::string segment = Lower(path.substr(start, sep - start));
        json* next = nullptr;
        if (node->is_object()) {
            // Keys keep their own case in the tree, so a direct find would miss them; both sides
            // are compared in lower case instead.
            for (auto& [key, child] : node->items()) {
                if (Lower(key) == segment) {
                    next = &child;
                    dotted += (dotted.empty() ? "" : ".") + key;
                    break;
                }
            }
        }
        // Also reached when the path goes on below a plain value, since only objects are searched
        // for a next segment.
        if (next == nullptr || segment.empty()) {
            return Fail(error, "environment variable " + name + " names no setting");
        }
        node = next;
        if (sep == std::string_view::npos) {
            break;
        }
        start = sep + 1;
    }
    json& target = *node;
    if (target.is_object()) {
        return Fail(error, "environment variable " + name + " names a group of settings");
    }
    // Called before `target` is assigned, so KindName still describes the default.
    auto wrong = [&] {
        return Fail(error, "environment variable " + name + " (" + dotted + ") must be " +
                               KindName(target));
    };
    if (target.is_string()) {
        target = value;
    } else if (target.is_boolean()) {
        std::string v = Lower(value);
        if (v == "true" || v == "1") {
            target = true;
        } else if (v == "false" || v == "0") {
            target = false;
        } else {
            return wrong();
        }
    } else if (IsInteger(target)) {
        long long parsed = 0;
        if (!ParseInteger(value, parsed)) {
            return wrong();
        }
        target = parsed;
    } else if (target.is_number()) {
        char* end = nullptr;
        double parsed = std::strtod(value.c_str(), &end);
        // strtod stops at the first character it cannot use, so "1.5s" ends one short of the
        // text's end and is refused. Empty text would pass the end test, hence its own check.
        if (value.empty() || end != value.c_str() + value.size()) {
            return wrong();
        }
        target = parsed;
    } else {
        // Arrays and null defaults end here, as no conversion from text is defined for them.
        return Fail(error, "environment variable " + name + " (" + dotted +
                               ") cannot be set from the environment");
    }
    return true;
}

// Checks only a value that is present and is text; a missing group or id passes.
bool Validate(const json& tree, std::string* error) {
    auto ad = tree.find("ads");
    if (ad != tree.end() && ad->is_object()) {
        auto unit = ad->find("rewardedUnitId");
        if (unit != ad->end() && unit->is_string()) {
            const std::string& id = unit->get_ref<const std::string&>();
            bool hex = id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                           return std::isxdigit(c) != 0;
                       });
            if (!hex) {
                return Fail(error, "'ads.rewardedUnitId' must be 32 hexadecimal characters");
            }
        }
    }
    return true;
}

// Masks in place. Objects are entered, not masked, so each value is judged by its own path; a
// secret that is not text, such as a number, is masked as well. An empty text stays, which shows
// that the secret is unset.
void Redact(json& node, const std::string& prefix) {
    for (auto& [key, child] : node.items()) {
        std::string path = prefix.empty() ? key : prefix + "." + key;
        if (child.is_object()) {
            Redact(child, path);
        } else if (Settings::IsSecret(path) &&
                   !(child.is_string() && child.get_ref<const std::string&>().empty())) {
            child = "<set>";
        }
    }
}

} // namespace

// Arguments other than the two forms of --settings are ignored, and when the option is repeated
// the last file wins.
std::optional<SettingsSources> SettingsSources::FromProcess(int argc, const char* const* argv,
                                                            std::string* error) {
    SettingsSources sources;
    sources.defaultsFile = FindResourceFolder() / "settings.json";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--settings") {
            if (i + 1 >= argc || *argv[i + 1] == '\0') {
                Fail(error, "--settings needs a file name");
                return std::nullopt;
            }
            // The extra step over the file name keeps the loop from reading it as an option.
            sources.overrideFile = argv[++i];
        } else if (arg.starts_with("--settings=")) {
            std::string_view file = arg.substr(std::string_view("--settings=").size());
            if (file.empty()) {
                Fail(error, "--settings needs a file name");
                return std::nullopt;
            }
            sources.overrideFile = std::string(file);
        }
    }
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view item = *entry;
        // Splits at the first "=", so a value may hold more of them: "POPTOWER_X=a=b" gives the
        // value "a=b".
        std::size_t eq = item.find('=');
        if (eq != std::string_view::npos && item.starts_with("POPTOWER_")) {
            sources.environment.emplace(item.substr(0, eq), item.substr(eq + 1));
        }
    }
    return sources;
}

// The order of the steps sets the precedence, since each one overwrites what came before.
// Validation comes last and so judges the final values, whichever source they came from.
std::optional<Settings> Settings::Load(const SettingsSources& sources, std::string* error) {
    auto defaults = ReadJsonFile(sources.defaultsFile, error);
    if (!defaults) {
        return std::nullopt;
    }
    json tree = std::move(*defaults);
    if (sources.overrideFile) {
        auto overrides = ReadJsonFile(*sources.overrideFile, error);
        if (!overrides || !Merge(tree, *overrides, "", sources.overrideFile->string(), error)) {
            return std::nullopt;
        }
    }
    // Applied before the loop below, so that POPTOWER_SETTING_BACKEND_URL overwrites it.
    if (auto it = sources.environment.find("POPTOWER_BACKEND_URL");
        it != sources.environment.end() &&
        !ApplyVariable(tree, "backend_url", it->first, it->second, error)) {
        return std::nullopt;
    }
    // Other variables starting with POPTOWER_ are passed over silently; one with the full prefix
    // must name a setting or the load fails.
    for (const auto& [name, value] : sources.environment) {
        if (name.starts_with(kSettingPrefix) &&
            !ApplyVariable(tree, std::string_view(name).substr(kSettingPrefix.size()), name, value,
                           error)) {
            return std::nullopt;
        }
    }
    return FromJson(tree, error);
}

std::optional<Settings> Settings::FromJson(const nlohmann::json& tree, std::string* error) {
    if (!tree.is_object()) {
        Fail(error, "the settings must be a JSON object");
        return std::nullopt;
    }
    if (!Validate(tree, error)) {
        return std::nullopt;
    }
    Settings settings;
    settings.tree_ = tree;
    return settings;
}

// Follows the path one "."-separated key at a time, matching case exactly, unlike ApplyVariable.
// The result points into `tree_` and may be a whole group.
const nlohmann::json* Settings::Find(std::string_view path) const {
    const json* node = &tree_;
    std::size_t start = 0;
    while (true) {
        std::size_t sep = path.find('.', start);
        // A path that continues below a plain value finds nothing.
        if (!node->is_object()) {
            return nullptr;
        }
        auto it = node->find(std::string(path.substr(start, sep - start)));
        if (it == node->end()) {
            return nullptr;
        }
        node = &*it;
        if (sep == std::string_view::npos) {
            return node;
        }
        start = sep + 1;
    }
}

bool Settings::Has(std::string_view path) const {
    return Find(path) != nullptr;
}

// A value of another kind counts as missing, here and in the getters below: a number asked for as
// text gives `defaultValue`.
std::string Settings::GetString(std::string_view path, std::string_view defaultValue) const {
    const json* v = Find(path);
    return v != nullptr && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

long long Settings::GetInt(std::string_view path, long long defaultValue) const {
    const json* v = Find(path);
    return v != nullptr && IsInteger(*v) ? v->get<long long>() : defaultValue;
}

// Accepts whole numbers too, whereas GetInt turns down a fractional one.
double Settings::GetDouble(std::string_view path, double defaultValue) const {
    const json* v = Find(path);
    return v != nullptr && v->is_number() ? v->get<double>() : defaultValue;
}

bool Settings::GetBool(std::string_view path, bool defaultValue) const {
    const json* v = Find(path);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : defaultValue;
}

// Looks only at the last segment, in lower case, for any of the words inside it: "weather.apiKey"
// gives "apikey", which holds "key". Both Redact and its callers rely on this naming rule, so a
// new secret setting needs one of these words in its name.
bool Settings::IsSecret(std::string_view path) {
    std::size_t dot = path.rfind('.');
    std::string last = Lower(dot == std::string_view::npos ? path : path.substr(dot + 1));
    for (const char* word : {"key", "password", "secret", "token"}) {
        if (last.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

nlohmann::json Settings::Redacted() const {
    // Masking works on a copy, so the getters still return the real values.
    json copy = tree_;
    Redact(copy, "");
    return copy;
}

} // namespace engine
