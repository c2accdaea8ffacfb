/*
 * Appends query pairs to `url`; the number and list overloads turn their value into text and pass
 * it to the string overload, the one place that picks the separator and clears the first-pair
 * flag.
 */
#include "game/marketing/morvane/Parameter.h"

#include "game/marketing/morvane/MorvaneConfig.h"

namespace Morvane {

Parameter& Parameter::addParamater(const std::string& key, const std::string& value) {
    url += isFirstParameter ? MorvaneHttpConfig::QUERY_STRING : MorvaneHttpConfig::AND;
    url += key;
    url += MorvaneHttpConfig::EQUAL;
    url += value;
    isFirstParameter = false;
    return *this;
}

Parameter& Parameter::addParamater(const std::string& key, int value) {
    return addParamater(key, std::to_string(value));
}

Parameter& Parameter::addParamater(const std::string& key, const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Three values get two separators; an empty list still adds its key, with an empty value.
        if (i > 0)
            joined += MorvaneHttpConfig::COMMA;
        joined += values[i];
    }
    return addParamater(key, joined);
}

} // namespace Morvane
