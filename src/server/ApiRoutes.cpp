#include "server/ApiRoutes.h"

#include "server/AccessRules.h"
#include "server/Backend.h"
#include "server/ChildQuery.h"
#include "server/RankingRules.h"

#include <strings.h>

namespace server {
namespace {

using httplib::Request;
using httplib::Response;

void SendJson(Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void SendError(Response& res, const ApiError& error, Json body = Json::object()) {
    body["error"] = Json{{"code", error.code}, {"message", error.message}};
    SendJson(res, error.status, body);
}

Json Ok() {
    return Json{{"ok", true}};
}

// The signed-in caller, or why the token in the request was refused.
struct Caller {
    std::string uid;
    std::optional<ApiError> tokenError;

    // An access refusal for a missing sign-in names the token's own fault when one was sent.
    ApiError explain(const ApiError& error) const {
        if (error.status == 401 && tokenError) {
            return *tokenError;
        }
        return error;
    }
    std::optional<ApiError> requireSignIn() const {
        if (!uid.empty()) {
            return std::nullopt;
        }
        return tokenError ? *tokenError : ApiError::Unauthenticated("sign in first");
    }
};

std::string BearerToken(const Request& req) {
    if (!req.has_header("Authorization")) {
        return {};
    }
    std::string value = req.get_header_value("Authorization");
    if (value.size() < 7 || strncasecmp(value.c_str(), "Bearer ", 7) != 0) {
        return {};
    }
    std::string token = value.substr(7);
    while (!token.empty() && token.front() == ' ') {
        token.erase(token.begin());
    }
    while (!token.empty() && token.back() == ' ') {
        token.pop_back();
    }
    return token;
}

Caller ResolveCaller(Backend& backend, const Request& req) {
    Caller caller;
    std::string token = BearerToken(req);
    if (token.empty()) {
        if (req.has_header("Authorization")) {
            caller.tokenError = ApiError::Unauthenticated("the Authorization header is not "
                                                          "\"Bearer <token>\"");
        }
        return caller;
    }
    auto result = backend.auth().authenticate(token);
    if (result) {
        caller.uid = result->uid;
    } else {
        caller.tokenError = result.error();
    }
    return caller;
}

Result<Json> ParseBody(const Request& req) {
    if (req.body.size() > ApiRoutes::kMaxBodyBytes) {
        return ApiError{413, "payload_too_large", "the body is larger than 1 MiB"};
    }
    if (req.body.empty()) {
        return Json::object();
    }
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        return ApiError::BadRequest("the body is not JSON");
    }
    if (!body.is_object()) {
        return ApiError::BadRequest("the body is not a JSON object");
    }
    return body;
}

std::string Param(const Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

Result<DatabaseKind> KindOf(const Request& req) {
    auto kind = AccessRules::ParseKind(req.matches[1]);
    if (!kind) {
        return ApiError::NotFound("no database \"" + std::string(req.matches[1]) + "\"");
    }
    return *kind;
}

std::string TextField(const Json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        return {};
    }
    return it->get<std::string>();
}

// Reads share their checks: a known database, a valid path, the caller's right to read it.
struct ReadTarget {
    DatabaseKind kind;
    Path path;
};

Result<ReadTarget> PrepareRead(Backend& backend, const Request& req, const Caller& caller) {
    auto kind = KindOf(req);
    if (!kind) {
        return kind.error();
    }
    auto path = Path::Parse(Param(req, "path"));
    if (!path) {
        return path.error();
    }
    if (auto denied = AccessRules::CanRead(kind.value(), path.value(), caller.uid)) {
        return caller.explain(*denied);
    }
    return ReadTarget{kind.value(), path.value()};
}

void InstallDatabase(httplib::Server& http, Backend& backend) {
    http.Get(R"(/db/([A-Za-z]+))", [&backend](const Request& req, Response& res) {
        Caller caller = ResolveCaller(backend, req);
        auto target = PrepareRead(backend, req, caller);
        if (!target) {
            return SendError(res, target.error());
        }
        SendJson(res, 200, backend.database(target->kind).get(target->path).toJson());
    });

    http.Get(R"(/db/([A-Za-z]+)/query)", [&backend](const Request& req, Response& res) {
        Caller caller = ResolveCaller(backend, req);
        auto target = PrepareRead(backend, req, caller);
        if (!target) {
            return SendError(res, target.error());
        }
        auto query = ChildQuery::Parse(Param(req, "orderBy"), Param(req, "limitToFirst"),
                                       Param(req, "limitToLast"));
        if (!query) {
            return SendError(res, query.error());
        }
        Database::Snapshot snapshot = backend.database(target->kind).get(target->path);
        std::vector<std::string> keys;
        Json body = Json::object();
        body["exists"] = snapshot.exists;
        body["value"] = query->apply(snapshot.value, keys);
        body["keys"] = keys;
        SendJson(res, 200, body);
    });

    http.Post(R"(/db/([A-Za-z]+)/update)", [&backend](const Request& req, Response& res) {
        auto kind = KindOf(req);
        if (!kind) {
            return SendError(res, kind.error());
        }
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        auto updatesField = body->find("updates");
        if (updatesField == body->end() || !updatesField->is_object()) {
            return SendError(res, ApiError::BadRequest("\"updates\" must be an object of "
                                                       "{path: value}"));
        }
        Caller caller = ResolveCaller(backend, req);
        std::vector<Database::Update> updates;
        for (const auto& [text, value] : updatesField->items()) {
            auto path = Path::Parse(text);
            if (!path) {
                return SendError(res, path.error());
            }
            if (auto invalid = TreeValue::Validate(value, path->depth())) {
                return SendError(res, *invalid);
            }
            if (auto denied = AccessRules::CanWrite(kind.value(), path.value(), caller.uid)) {
                return SendError(res, caller.explain(*denied));
            }
            updates.emplace_back(path.value(), value);
        }
        std::optional<Database::WriteCheck> check;
        if (kind.value() == DatabaseKind::Ranking) {
            check = RankingRules::ForWriter(caller.uid);
        }
        if (auto error =
                backend.database(kind.value()).update(updates, check ? &*check : nullptr)) {
            return SendError(res, *error);
        }
        SendJson(res, 200, Ok());
    });

    http.Post(R"(/db/([A-Za-z]+)/set)", [&backend](const Request& req, Response& res) {
        auto kind = KindOf(req);
        if (!kind) {
            return SendError(res, kind.error());
        }
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        auto pathField = body->find("path");
        auto valueField = body->find("value");
        auto tagField = body->find("ifTag");
        if (pathField == body->end() || !pathField->is_string() || valueField == body->end()) {
            return SendError(res, ApiError::BadRequest("a set needs \"path\" and \"value\""));
        }
        std::optional<std::string> ifTag;
        if (tagField != body->end() && !tagField->is_null()) {
            if (!tagField->is_string()) {
                return SendError(res, ApiError::BadRequest("\"ifTag\" is a text"));
            }
            ifTag = tagField->get<std::string>();
        }
        auto path = Path::Parse(pathField->get<std::string>());
        if (!path) {
            return SendError(res, path.error());
        }
        if (auto invalid = TreeValue::Validate(*valueField, path->depth())) {
            return SendError(res, *invalid);
        }
        Caller caller = ResolveCaller(backend, req);
        if (auto denied = AccessRules::CanWrite(kind.value(), path.value(), caller.uid)) {
            return SendError(res, caller.explain(*denied));
        }
        std::optional<Database::WriteCheck> check;
        if (kind.value() == DatabaseKind::Ranking) {
            check = RankingRules::ForWriter(caller.uid);
        }
        Database::SetOutcome outcome =
            backend.database(kind.value())
                .set(path.value(), *valueField, ifTag, check ? &*check : nullptr);
        if (outcome.conflict) {
            return SendError(res, *outcome.error, outcome.current.toJson());
        }
        if (outcome.error) {
            return SendError(res, *outcome.error);
        }
        Json answer = Ok();
        answer["tag"] = outcome.tag;
        SendJson(res, 200, answer);
    });

    http.Get(R"(/db/([A-Za-z]+)/listen)", [&backend](const Request& req, Response& res) {
        Caller caller = ResolveCaller(backend, req);
        auto target = PrepareRead(backend, req, caller);
        if (!target) {
            return SendError(res, target.error());
        }
        const ApiError busy{503, "unavailable", "the server takes no more event streams"};
        if (backend.stopping() || !backend.tryOpenStream()) {
            return SendError(res, busy);
        }
        std::shared_ptr<Subscription> sub = backend.database(target->kind).subscribe(target->path);
        if (!sub) {
            backend.closeStream();
            return SendError(res, busy);
        }
        res.set_header("Cache-Control", "no-cache");
        const auto keepAlive = backend.settings().keepAliveInterval;
        res.set_chunked_content_provider(
            "text/event-stream",
            [sub, keepAlive](std::size_t, httplib::DataSink& sink) {
                std::string payload;
                switch (sub->next(keepAlive, payload)) {
                case Subscription::Wait::Closed:
                    sink.done();
                    return true;
                case Subscription::Wait::Timeout: {
                    static const std::string ping = ": keep-alive\n\n";
                    return sink.write(ping.data(), ping.size());
                }
                case Subscription::Wait::Event: {
                    std::string event = "event: value\ndata: " + payload + "\n\n";
                    return sink.write(event.data(), event.size());
                }
                }
                return false;
            },
            [&backend, sub](bool) {
                sub->close();
                backend.closeStream();
            });
    });
}

void SendSignIn(Response& res, const Result<AuthService::SignIn>& result) {
    if (!result) {
        return SendError(res, result.error());
    }
    SendJson(res, 200, result->toJson());
}

void InstallAuth(httplib::Server& http, Backend& backend) {
    http.Post("/auth/anonymous", [&backend](const Request& req, Response& res) {
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        SendSignIn(res, backend.auth().signInAnonymously());
    });

    http.Post("/auth/playgames", [&backend](const Request& req, Response& res) {
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        std::string code = TextField(body.value(), "authCode");
        if (code.empty()) {
            return SendError(res, ApiError::BadRequest("\"authCode\" is missing"));
        }
        SendSignIn(res, backend.auth().signInPlayGames(code));
    });

    http.Post("/auth/email", [&backend](const Request& req, Response& res) {
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        auto email = body->find("email");
        auto password = body->find("password");
        if (email == body->end() || !email->is_string() || password == body->end() ||
            !password->is_string()) {
            return SendError(res, ApiError::BadRequest("\"email\" and \"password\" are texts"));
        }
        SendSignIn(res, backend.auth().signInEmail(email->get<std::string>(),
                                                   password->get<std::string>()));
    });

    http.Post("/auth/link/playgames", [&backend](const Request& req, Response& res) {
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        Caller caller = ResolveCaller(backend, req);
        if (auto error = caller.requireSignIn()) {
            return SendError(res, *error);
        }
        std::string code = TextField(body.value(), "authCode");
        if (code.empty()) {
            return SendError(res, ApiError::BadRequest("\"authCode\" is missing"));
        }
        auto result = backend.auth().linkPlayGames(caller.uid, code);
        if (!result) {
            return SendError(res, result.error());
        }
        SendJson(res, 200, result.value());
    });

    http.Post("/auth/refresh", [&backend](const Request& req, Response& res) {
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        SendSignIn(res, backend.auth().refresh(TextField(body.value(), "refreshToken")));
    });

    http.Post("/auth/signout", [&backend](const Request& req, Response& res) {
        if (auto error = backend.auth().signOut(BearerToken(req))) {
            return SendError(res, *error);
        }
        SendJson(res, 200, Ok());
    });

    http.Get("/auth/me", [&backend](const Request& req, Response& res) {
        Caller caller = ResolveCaller(backend, req);
        if (auto error = caller.requireSignIn()) {
            return SendError(res, *error);
        }
        SendJson(res, 200,
                 Json{{"uid", caller.uid}, {"providers", backend.auth().providers(caller.uid)}});
    });
}

void InstallFunctions(httplib::Server& http, Backend& backend) {
    http.Post(R"(/functions/([^/]+))", [&backend](const Request& req, Response& res) {
        const std::string name = req.matches[1];
        auto entry = backend.functions().find(name);
        if (!entry) {
            return SendError(res, ApiError::NotFound("no function \"" + name + "\""));
        }
        auto body = ParseBody(req);
        if (!body) {
            return SendError(res, body.error());
        }
        Caller caller = ResolveCaller(backend, req);
        if (entry->access == FunctionAccess::SignedIn) {
            if (auto error = caller.requireSignIn()) {
                return SendError(res, *error);
            }
        }
        Json data = body->contains("data") ? body.value()["data"] : Json();
        FunctionResult result = FunctionResult::Fail(FunctionErrorCode::Internal, "no result");
        try {
            result = entry->function(data, caller.uid);
        } catch (const std::exception&) {
            // The function's own failure text stays in the server.
            result = FunctionResult::Fail(FunctionErrorCode::Internal, "the function failed");
        }
        if (!result.ok()) {
            return SendError(res,
                             ApiError{FunctionResult::Status(result.code()),
                                      FunctionResult::CodeName(result.code()), result.message()});
        }
        SendJson(res, 200, Json{{"result", result.value()}});
    });
}

} // namespace

void ApiRoutes::Install(httplib::Server& http, Backend& backend) {
    http.set_default_headers({{"X-Poptower-Protocol", "1"}});
    http.set_payload_max_length(kMaxBodyBytes);

    InstallDatabase(http, backend);
    InstallAuth(http, backend);
    InstallFunctions(http, backend);

    http.Get("/time", [&backend](const Request&, Response& res) {
        res.set_content(backend.timeText(), "text/plain; charset=utf-8");
    });
    http.Get("/health", [&backend](const Request&, Response& res) {
        SendJson(res, 200,
                 Json{{"ok", true},
                      {"protocol", 1},
                      {"version", POPTOWER_VERSION},
                      {"store", backend.storeId()},
                      {"openStreams", backend.openStreams()}});
    });

    http.set_error_handler([](const Request&, Response& res) {
        if (!res.body.empty()) {
            return;
        }
        switch (res.status) {
        case 404:
            SendError(res, ApiError::NotFound("no such endpoint"));
            break;
        case 413:
            SendError(res, ApiError{413, "payload_too_large", "the body is larger than 1 MiB"});
            break;
        case 405:
            SendError(res, ApiError{405, "method_not_allowed", "method not allowed"});
            break;
        default:
            if (res.status >= 500) {
                SendError(res, ApiError{res.status, "internal", "server error"});
            } else {
                SendError(res, ApiError{res.status, "bad_request", "bad request"});
            }
        }
    });
    http.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        SendError(res, ApiError::Internal("server error"));
    });
}

} // namespace server
