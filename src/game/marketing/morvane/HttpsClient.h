#pragma once
// Base of every requester of the marketing SDK: one GET at a time as a step routine of the
// component, with the service's success rule. A requester sets `url` (or calls
// sendGETRequest) and overrides the answer hooks; the base hooks report to onGETResponse.
//
//   url = resolve(MorvaneHttpConfig::GET_REQ_LOG);
//   url = addResource(url, Config::GAME_ID());
//   sendGETRequest(url, /*isResponseJson=*/true);   // -> onGETResponseSuccess(json) or Fail
//
// The status text is the answer's three-digit code; "200", "301" and "302" are successes (no
// redirect is followed), anything else, or no status, is a failure. A JSON request also needs
// the body to be a JSON object of at most kMaxJsonBytes. Requests have no time-out and are
// never retried; only addresses on the configured HOST are sent, and with no HOST a request
// fails at once without a transfer. The texture routine fetches a picture (at most
// kMaxPictureBytes, also only on HOST) and decodes it; a body that is no picture is a failure.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/render/Texture2D.h"

namespace http {
class Client;
struct Response;
} // namespace http

namespace Morvane {

class HttpsClient : public engine::Component {
public:
    static constexpr std::size_t kMaxJsonBytes = 1 << 20;
    static constexpr std::size_t kMaxPictureBytes = 8 << 20;

    std::function<void(bool)> onGETResponse;
    std::function<void(bool)> onTextureResponse;
    // The address of the GET in flight or last sent.
    std::string url;

    virtual void onTextureResponseSuccess(engine::TexturePtr texture);
    virtual void onTextureResponseFail();
    virtual void onGETResponseSuccess();
    virtual void onGETResponseSuccess(const nlohmann::json& json);
    virtual void onGETResponseFail();

    // Stores the address and starts the GET routine.
    void sendGETRequest(const std::string& target, bool isResponseJson);
    // Starts the texture routine for that address; `url` is left as it is.
    void sendTextureRequest(const std::string& target);

    static std::string resolve(const std::string& path);
    template <class T>
    static std::string addResource(const std::string& target, const T& resource) {
        if constexpr (std::is_arithmetic_v<T>)
            return target + "/" + std::to_string(resource);
        else
            return target + "/" + std::string(resource);
    }
    // The text after the last "/" (the whole text without one).
    static std::string resourceIdOf(const std::string& target);
    // The part after the last "," (the whole text without one).
    static std::string finalRedirectionUrlOf(const std::string& text);

    // Tests on a finished response.
    static bool isRequestError(const http::Response& response);
    // The status text ("404"); none when no status line arrived.
    static std::optional<std::string> getStatusCode(const http::Response& response);
    static bool isStatus200OK(const http::Response& response);
    static bool isStatus301MovedPermanently(const http::Response& response);
    static bool isStatus302MovedTemporarily(const http::Response& response);
    static bool isRequestSuccess(const http::Response& response) { return isStatus200OK(response); }
    static std::string getLocation(const http::Response& response);

protected:
    // Sends `url` now (the routine reads it as it starts).
    void startGETRoutine(bool isResponseJson);

private:
    engine::Routine getRoutine(std::string target, bool isResponseJson);
    engine::Routine textureRoutine(std::string target);
};

// The HTTP client the SDK's requests share, one per Driver.
class MorvaneTransport {
public:
    MorvaneTransport();
    ~MorvaneTransport();
    http::Client& client();
    // Transfers handed to the client so far (a request refused before sending is not one).
    int SentCount() const { return sent_; }
    void CountSent() { ++sent_; }

private:
    std::unique_ptr<http::Client> client_;
    int sent_ = 0;
};

} // namespace Morvane
