#pragma once
// Builds a query behind an address: Parameter("x").addParamater("a", 1).addParamater("b", 2)
// gives "x?a=1&b=2". Values go in as given; the callers make them safe for a query.
#include <string>
#include <vector>

namespace Morvane {

class Parameter {
public:
    explicit Parameter(std::string prefix) : url(std::move(prefix)) {}

    Parameter& addParamater(const std::string& key, const std::string& value);
    Parameter& addParamater(const std::string& key, const char* value) {
        return addParamater(key, std::string(value));
    }
    Parameter& addParamater(const std::string& key, int value);
    // Items joined by ",".
    Parameter& addParamater(const std::string& key, const std::vector<std::string>& values);

    const std::string& getUrl() const { return url; }

private:
    std::string url;
    bool isFirstParameter = true;
};

} // namespace Morvane
