#pragma once
#include "server/ApiError.h"
#include "server/Path.h"
#include "server/TreeValue.h"

#include <optional>
#include <string>
#include <vector>

namespace server {

// The children of a branch in the order of one of their values, cut to the first or last N.
class ChildQuery {
public:
    static constexpr std::size_t kMaxLimit = 1000;

    enum class OrderBy { Key, Value, Child };
    OrderBy orderBy = OrderBy::Key;
    Path child;                       // for OrderBy::Child
    std::optional<std::size_t> first; // limitToFirst
    std::optional<std::size_t> last;  // limitToLast

    // orderBy: "$key", "$value" or a child path; limits as decimal text (empty when absent).
    static Result<ChildQuery> Parse(const std::string& orderBy, const std::string& limitToFirst,
                                    const std::string& limitToLast);

    // The selected children of `value` in ascending order; their keys in that order go to
    // `keys`. A value that is not an object is returned as it is, with no keys.
    Json apply(const Json& value, std::vector<std::string>& keys) const;

    // A store that reads only what a query selects: the keys `apply` keeps, in its order, of
    // children given by key and by the value this query orders them by (absent when none;
    // any object stands for every object, which all sort alike).
    using SortItem = std::pair<std::string, std::optional<Json>>;
    std::vector<std::string> selectKeys(std::vector<SortItem> items) const;

    // The order of values: absent, false, true, numbers, texts, then objects and arrays.
    static int Compare(const std::optional<Json>& a, const std::optional<Json>& b);
};

} // namespace server
