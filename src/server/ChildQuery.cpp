/*
 * Parses the ordering and limit parameters of a read into a query, then sorts the children of a
 * JSON object by it and cuts them to the first or last N. apply works on a whole object and
 * selectKeys on keys with their sort values already extracted; both hand their items to the same
 * Select, so they pick the same children in the same order. Select relies on Compare for values
 * and on key order for ties, and Compare settles different kinds of value by rank before it looks
 * at the values themselves.
 */
#include "server/ChildQuery.h"

#include <algorithm>
#include <charconv>

namespace server {
namespace {

// Two ranks go to booleans, so false and true are ordered here without a further comparison.
// Compare depends on 3 meaning number and 4 meaning text; renumbering has to change both.
int Rank(const std::optional<Json>& v) {
    if (!v || v->is_null()) {
        return 0;
    }
    if (v->is_boolean()) {
        return v->get<bool>() ? 2 : 1;
    }
    if (v->is_number()) {
        return 3;
    }
    if (v->is_string()) {
        return 4;
    }
    return 5;
}

Result<std::optional<std::size_t>> ParseLimit(const std::string& text, const char* name) {
    if (text.empty()) {
        return std::optional<std::size_t>();
    }
    std::size_t value = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "10x", and an overflowing number arrives as an
    // error. "1000" passes, while "0" and "1001" do not.
    if (err != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > ChildQuery::kMaxLimit) {
        return ApiError::BadRequest(std::string(name) + " is a whole number from 1 to 1000");
    }
    return std::optional<std::size_t>(value);
}

// Integers are not sent through double, which cannot tell 9007199254740993 from 9007199254740992.
// Only a pair with a fractional type on either side is compared as doubles.
int CompareNumbers(const Json& a, const Json& b) {
    if (a.is_number_integer() && b.is_number_integer()) {
        // Exact for every stored integer, signed or not.
        bool an = !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
        bool bn = !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
        if (an != bn) {
            return an ? -1 : 1;
        }
        if (an) {
            auto x = a.get<std::int64_t>();
            auto y = b.get<std::int64_t>();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Both are non-negative here, so reading them as unsigned loses nothing, even above the
        // signed maximum.
        auto x = a.get<std::uint64_t>();
        auto y = b.get<std::uint64_t>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x = a.get<double>();
    double y = b.get<double>();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Orders `items` (each with `key` and `sortValue`) as a query orders children and keeps the
// range its limits select.
template <class Item> void Select(const ChildQuery& query, std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (query.orderBy != ChildQuery::OrderBy::Key) {
            int c = ChildQuery::Compare(a.sortValue, b.sortValue);
            if (c != 0) {
                return c < 0;
            }
        }
        // Equal values fall back to the key, which keeps the cut below the same from one read to
        // the next.
        return TreeValue::KeyLess(a.key, b.key);
    });
    std::size_t begin = 0;
    std::size_t end = items.size();
    if (query.first && *query.first < end) {
        end = *query.first;
    }
    if (query.last && *query.last < end) {
        // With five items and a last of 2, begin is 3 and end 5, so items 3 and 4 stay in
        // ascending order.
        begin = end - *query.last;
    }
    // The tail goes first, because erasing the front would shift the positions that `end` counts.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(end), items.end());
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(begin));
}

} // namespace

Result<ChildQuery> ChildQuery::Parse(const std::string& orderBy, const std::string& limitToFirst,
                                     const std::string& limitToLast) {
    ChildQuery query;
    if (orderBy.empty() || orderBy == "$key") {
        query.orderBy = OrderBy::Key;
    } else if (orderBy == "$value") {
        query.orderBy = OrderBy::Value;
    } else {
        auto path = Path::Parse(orderBy);
        if (!path) {
            return path.error();
        }
        if (path->isRoot()) {
            return ApiError::BadRequest("orderBy names a child key, \"$key\" or \"$value\"");
        }
        query.orderBy = OrderBy::Child;
        query.child = path.value();
    }
    auto first = ParseLimit(limitToFirst, "limitToFirst");
    if (!first) {
        return first.error();
    }
    auto last = ParseLimit(limitToLast, "limitToLast");
    if (!last) {
        return last.error();
    }
    if (first.value() && last.value()) {
        return ApiError::BadRequest("limitToFirst and limitToLast exclude each other");
    }
    query.first = first.value();
    query.last = last.value();
    return query;
}

int ChildQuery::Compare(const std::optional<Json>& a, const std::optional<Json>& b) {
    int ra = Rank(a);
    int rb = Rank(b);
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    // Ranks 3 and 4 imply a present value, so the optionals can be dereferenced. Other equal ranks
    // compare as 0, which leaves two objects to be ordered by key.
    if (ra == 3) {
        return CompareNumbers(*a, *b);
    }
    if (ra == 4) {
        const auto& x = a->get_ref<const std::string&>();
        const auto& y = b->get_ref<const std::string&>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return 0;
}

Json ChildQuery::apply(const Json& value, std::vector<std::string>& keys) const {
    keys.clear();
    if (!value.is_object()) {
        return value;
    }
    struct Item {
        std::string key;
        std::optional<Json> sortValue;
        // Points into the caller's `value`, so children are copied only once selected.
        const Json* value;
    };
    std::vector<Item> items;
    items.reserve(value.size());
    for (const auto& [key, child] : value.items()) {
        Item item{key, std::nullopt, &child};
        if (orderBy == OrderBy::Value) {
            item.sortValue = child;
        } else if (orderBy == OrderBy::Child) {
            // `this->child` is the query's path; the plain name is the loop's child.
            item.sortValue = TreeValue::Descend(child, this->child);
        }
        items.push_back(std::move(item));
    }
    Select(*this, items);
    Json out = Json::object();
    for (const Item& item : items) {
        keys.push_back(item.key);
        TreeValue::AppendMember(out, item.key, *item.value);
    }
    return out;
}

// Under key order the given sort values are ignored.
std::vector<std::string> ChildQuery::selectKeys(std::vector<SortItem> sorted) const {
    struct Item {
        std::string key;
        std::optional<Json> sortValue;
    };
    std::vector<Item> items;
    items.reserve(sorted.size());
    for (auto& [key, value] : sorted) {
        items.push_back({std::move(key), std::move(value)});
    }
    Select(*this, items);
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (Item& item : items) {
        keys.push_back(std::move(item.key));
    }
    return keys;
}

} // namespace server
