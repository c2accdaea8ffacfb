/*
 * Runs GET requests as coroutines and reports each finished one through a success or a fail
 * handler. Both routines check the address, start a transfer, wait frame by frame, then test
 * transport, status and body in that order. Subclasses override the handlers to receive the data;
 * the default ones only pass true or false to the optional callbacks.
 */
#include "game/marketing/morvane/HttpsClient.h"

#include <memory>
#include <mutex>
#include <utility>

#include "engine/Debug.h"
#include "engine/Driver.h"
#include "game/marketing/morvane/MorvaneConfig.h"
#include "services/http/Client.h"
#include "services/http/PendingResponse.h"

namespace Morvane {

namespace {

std::string StatusText(const http::Response& response) {
    // No status gives empty text, which matches none of the codes looked for.
    return response.status > 0 ? std::to_string(response.status) : std::string();
}

bool StatusHas(const http::Response& response, const char* code) {
    // For a three-digit status, finding a three-digit code amounts to equality.
    return StatusText(response).find(code) != std::string::npos;
}

// Only the configured service is ever asked; an address elsewhere is refused unsent.
bool IsServiceAddress(const std::string& target) {
    std::string host = MorvaneHttpConfig::HOST();
    // The slash after the host stops a longer host name that merely begins the same way. The host
    // alone is refused, and a configured host must not end in a slash itself. An empty host would
    // be a prefix of everything, so it is ruled out first.
    return !host.empty() && target.size() > host.size() && target.rfind(host, 0) == 0 &&
           target[host.size()] == '/';
}

bool IsSuccessStatus(const http::Response& response) {
    // Redirect statuses pass too, so a caller that needs content still has to check the body.
    return HttpsClient::isStatus200OK(response) ||
           HttpsClient::isStatus301MovedPermanently(response) ||
           HttpsClient::isStatus302MovedTemporarily(response);
}

// A transfer under way; dropping it (the routine ends early) cancels the GET.
struct Transfer {
    std::shared_ptr<http::PendingResponse> pending;
    http::RequestHandle handle;
};

Transfer BeginTransfer(std::string target, std::size_t maxBodyBytes) {
    auto& transport = engine::Driver::Current()->service<MorvaneTransport>();
    Transfer transfer{std::make_shared<http::PendingResponse>(), {}};
    http::Request request = http::Request::Get(std::move(target));
    request.maxBodyBytes = maxBodyBytes;
    // Counted here, after the address check, so refused requests are left out.
    transport.CountSent();
    transfer.handle = transport.client().Send(std::move(request), transfer.pending->Receiver());
    return transfer;
}

} // namespace

MorvaneTransport::MorvaneTransport() = default;
MorvaneTransport::~MorvaneTransport() = default;

http::Client& MorvaneTransport::client() {
    // Made on first use, so nothing is built until a request needs it.
    if (!client_)
        client_ = std::make_unique<http::Client>();
    return *client_;
}

// The default drops the picture; a subclass that wants to show it must override this.
void HttpsClient::onTextureResponseSuccess(engine::TexturePtr) {
    if (onTextureResponse)
        onTextureResponse(true);
}

void HttpsClient::onTextureResponseFail() {
    if (onTextureResponse)
        onTextureResponse(false);
}

void HttpsClient::onGETResponseSuccess() {
    if (onGETResponse)
        onGETResponse(true);
}

void HttpsClient::onGETResponseSuccess(const nlohmann::json&) {
    if (onGETResponse)
        onGETResponse(true);
}

void HttpsClient::onGETResponseFail() {
    if (onGETResponse)
        onGETResponse(false);
}

void HttpsClient::sendGETRequest(const std::string& target, bool isResponseJson) {
    // Kept so that startGETRoutine can send the same address again.
    url = target;
    startGETRoutine(isResponseJson);
}

void HttpsClient::startGETRoutine(bool isResponseJson) {
    StartCoroutine(getRoutine(url, isResponseJson));
}

// Takes the address by value: the coroutine outlives the call that starts it, and a reference
// could dangle after the first wait. It also keeps a running request apart from later changes to
// url.
engine::Routine HttpsClient::getRoutine(std::string target, bool isResponseJson) {
    if (!IsServiceAddress(target)) {
        // No service is the game's default: a log line, not an error on the player's terminal.
        Debug::Log("[MORVANE] E : Https GET request FAIL : no marketing service address is set");
        onGETResponseFail();
        co_return;
    }
    Transfer transfer = BeginTransfer(std::move(target), kMaxJsonBytes);
    while (!transfer.pending->Done())
        co_await engine::NextFrame{};

    http::Response response = transfer.pending->Take();
    // Tested before the status, which means nothing if the transfer itself failed.
    if (isRequestError(response)) {
        Logger::error("Https GET request FAIL : " + response.error);
        onGETResponseFail();
        co_return;
    }
    if (!IsSuccessStatus(response)) {
        Logger::error("Https GET response FAIL " + getStatusCode(response).value_or(""));
        onGETResponseFail();
        co_return;
    }
    if (!isResponseJson) {
        onGETResponseSuccess();
        co_return;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object. Broken
    // JSON, an empty body and a plain array therefore all fail at the same check.
    nlohmann::json json = nlohmann::json::parse(response.body, nullptr, false);
    if (!json.is_object()) {
        Logger::error("Https GET response FAIL : the answer is not a JSON object");
        onGETResponseFail();
        co_return;
    }
    onGETResponseSuccess(json);
}

void HttpsClient::sendTextureRequest(const std::string& target) {
    StartCoroutine(textureRoutine(target));
}

engine::Routine HttpsClient::textureRoutine(std::string target) {
    // Picture addresses come from data as well as code, so they pass the same host check before
    // anything is sent.
    if (!IsServiceAddress(target)) {
        Logger::error("Https Texture request FAIL : the address is not on the marketing service");
        onTextureResponseFail();
        co_return;
    }
    Transfer transfer = BeginTransfer(std::move(target), kMaxPictureBytes);
    while (!transfer.pending->Done())
        co_await engine::NextFrame{};

    http::Response response = transfer.pending->Take();
    if (isRequestError(response)) {
        Logger::error("Https Texture request FAIL : " + response.error);
        onTextureResponseFail();
        co_return;
    }
    auto texture = std::make_shared<engine::Texture2D>();
    // A body that is no picture (an error page under a 200) would otherwise be shown and cached.
    if (!IsSuccessStatus(response) || !texture->LoadImage(response.Bytes())) {
        // The status is tested first, so an error body is never decoded. A 200 in this line means
        // that the body was not a readable picture.
        Logger::error("Https Texture response FAIL " + getStatusCode(response).value_or(""));
        onTextureResponseFail();
        co_return;
    }
    onTextureResponseSuccess(std::move(texture));
}

std::string HttpsClient::resolve(const std::string& path) {
    return MorvaneHttpConfig::HOST() + path;
}

std::string HttpsClient::resourceIdOf(const std::string& target) {
    // "icons/7.png" gives "7.png", text without a slash comes back whole, and a trailing slash
    // gives an empty name.
    auto slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

std::string HttpsClient::finalRedirectionUrlOf(const std::string& text) {
    // "a,b" gives "b"; a space after the comma is kept.
    auto comma = text.rfind(',');
    return comma == std::string::npos ? text : text.substr(comma + 1);
}

bool HttpsClient::isRequestError(const http::Response& response) {
    return !response.TransportOk();
}

std::optional<std::string> HttpsClient::getStatusCode(const http::Response& response) {
    // Zero or less means that no status arrived, so callers print an empty text instead of a
    // number.
    if (response.status <= 0)
        return std::nullopt;
    return StatusText(response);
}

bool HttpsClient::isStatus200OK(const http::Response& response) {
    return StatusHas(response, "200");
}

bool HttpsClient::isStatus301MovedPermanently(const http::Response& response) {
    return StatusHas(response, "301");
}

bool HttpsClient::isStatus302MovedTemporarily(const http::Response& response) {
    return StatusHas(response, "302");
}

std::string HttpsClient::getLocation(const http::Response& response) {
    return response.headers.Value(MorvaneHttpConfig::RES_LOCATION);
}

} // namespace Morvane
