#pragma once
// The IP-lookup and weather services on loopback, for tests that need the player's country
// or the weather: point VarList's countryInfoHost and weatherHost at Host().
#include <mutex>
#include <string>
#include <vector>

#include "services/http/LoopbackServer.h"

namespace testsupport {

// The IP-lookup and weather services on loopback, answering what each test sets and
// recording the weather queries they get.
class GeoWeatherFixture {
public:
    GeoWeatherFixture() {
        server_.server().Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++lookups_;
            res.status = lookupStatus_;
            res.set_content(lookup_, "application/json");
        });
        server_.server().Get(
            "/data/2.5/weather", [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(mutex_);
                queries_.push_back(req.get_param_value("lat") + "," + req.get_param_value("lon") +
                                   "," + req.get_param_value("appid"));
                res.set_content(weather_, "application/json");
            });
        server_.Start();
    }
    void Lookup(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        lookup_ = std::move(body);
        lookupStatus_ = status;
    }
    void Weather(std::string body) {
        std::lock_guard lock(mutex_);
        weather_ = std::move(body);
    }
    int lookups() {
        std::lock_guard lock(mutex_);
        return lookups_;
    }
    std::vector<std::string> queries() {
        std::lock_guard lock(mutex_);
        return queries_;
    }
    std::string Host() const { return server_.Url(""); }

private:
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::string lookup_ = R"({"status":"success","country":"South Korea","countryCode":"KR",
        "city":"Seoul","lat":37.5665,"lon":126.978,"query":"203.0.113.7"})";
    int lookupStatus_ = 200;
    std::string weather_ =
        R"({"coord":{"lon":126.978,"lat":37.5665},"weather":[{"id":500,"main":"Rain",
        "description":"light rain","icon":"10d"},{"id":701,"main":"Mist"}],"name":"Seoul"})";
    int lookups_ = 0;
    std::vector<std::string> queries_;
};

} // namespace testsupport
