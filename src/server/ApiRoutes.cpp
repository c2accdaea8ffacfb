/*
 * Answers the HTTP API: handle parses the body within its limits, and a Handler made for that one
 * request picks the route and builds the reply. Database routes resolve the caller from the bearer
 * token, check path, value and access rights, and only then touch the database. Failures travel as
 * ApiError and become a JSON body with the matching status. LaneOf works apart from this, sorting
 * a request by its path alone.
 */
#include "server/ApiRoutes.h"

#include "server/AccessRules.h"
#include "server/Backend.h"
#include "server/ChildQuery.h"
#include "server/RankingRules.h"

#include <strings.h>

namespace server {
namespace {

// The two null members are the subscription and the stream ticket, which only listen fills in.
HttpReply JsonReply(int status, const Json& body) {
    return HttpReply{status, "application/json", body.dump(), nullptr, nullptr};
}

// Fields already in `body` stay beside "error"; set uses this to send the current value along with
// a conflict.
HttpReply ErrorReply(const ApiError& error, Json body = Json::object()) {
    body["error"] = Json{{"code", error.code}, {"message", error.message}};
    return JsonReply(error.status, body);
}

Json Ok() {
    return Json{{"ok", true}};
}

// The signed-in caller, or why the token in the request was refused.
struct Caller {
    // Empty means not signed in. tokenError then tells a refused token from no Authorization
    // header at all, where it stays empty.
    std::string uid;
    std::string session;
    std::optional<ApiError> tokenError;

    // An access refusal for a missing sign-in names the token's own fault when one was sent.
    ApiError explain(const ApiError& error) const {
        // Only a 401 is swapped. A write to the common database keeps its 403 even when the token
        // was bad, since a good one would not help.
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

// Matches the scheme in upper or lower case and drops the spaces around the token. In "bearer  abc
// " the token begins at 8 and ends at 10, so substr(8, 3) gives "abc". Another scheme or a missing
// header gives an empty text.
std::string BearerToken(const HttpRequest& req) {
    const std::string& value = req.authorization;
    if (value.size() < 7 || strncasecmp(value.c_str(), "Bearer ", 7) != 0) {
        return {};
    }
    std::size_t begin = value.find_first_not_of(' ', 7);
    std::size_t end = value.find_last_not_of(' ');
    // With only spaces after the scheme `begin` is npos, and substr would throw for it.
    return begin == std::string::npos ? std::string() : value.substr(begin, end - begin + 1);
}

// Refuses nothing itself: a bad token gives a caller without uid, and the route decides whether
// that matters. Reading the common database thus works even with a refused token.
Caller ResolveCaller(Backend& backend, const HttpRequest& req) {
    Caller caller;
    std::string token = BearerToken(req);
    if (token.empty()) {
        // A header that holds no bearer token is recorded as an error, while a request without the
        // header is simply anonymous.
        if (!req.authorization.empty()) {
            caller.tokenError = ApiError::Unauthenticated("the Authorization header is not "
                                                          "\"Bearer <token>\"");
        }
        return caller;
    }
    auto result = backend.auth().authenticate(token);
    if (result) {
        caller.uid = result->uid;
        caller.session = result->session;
    } else {
        caller.tokenError = result.error();
    }
    return caller;
}

// A missing field and one of another type both come back as an empty text, so callers have one
// case to test.
std::string TextField(const Json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        return {};
    }
    return it->get<std::string>();
}

// "/db/<name>/<action>" split up; nothing when the path is not a database route.
struct DbRoute {
    std::string name;
    std::string action; // "", "query", "update", "set" or "listen"
};

// "/db/user" gives the name "user" and an empty action, "/db/user/set" the action "set";
// "/db//set" and "/db/user/set/x" give nothing. Unknown names and actions pass here and are
// refused in run.
std::optional<DbRoute> ParseDbRoute(const std::string& path) {
    static const std::string prefix = "/db/";
    if (path.rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    std::string rest = path.substr(prefix.size());
    std::size_t slash = rest.find('/');
    DbRoute route{rest.substr(0, slash),
                  slash == std::string::npos ? std::string() : rest.substr(slash + 1)};
    if (route.name.empty() || route.action.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return route;
}

// Serves a single request. update, set and function move values out of body_, so run must not be
// called twice on one handler.
class Handler {
public:
    Handler(Backend& backend, const HttpRequest& req, Json body)
        : backend_(backend), req_(req), body_(std::move(body)) {}

    HttpReply run() {
        const std::string& path = req_.path;
        const bool get = req_.method == "GET";
        const bool post = req_.method == "POST";
        // A database path whose method or action does not fit falls through to the general 404 at
        // the end. An unknown database name gets its own message only when method and action do
        // fit.
        if (auto db = ParseDbRoute(path)) {
            auto kind = AccessRules::ParseKind(db->name);
            const std::string& action = db->action;
            if (get && (action.empty() || action == "query" || action == "listen")) {
                if (!kind) {
                    return ErrorReply(ApiError::NotFound("no database \"" + db->name + "\""));
                }
                return action.empty()      ? read(*kind)
                       : action == "query" ? query(*kind)
                                           : listen(*kind);
            }
            if (post && (action == "update" || action == "set")) {
                if (!kind) {
                    return ErrorReply(ApiError::NotFound("no database \"" + db->name + "\""));
                }
                return action == "update" ? update(*kind) : set(*kind);
            }
        } else if (post && path.rfind("/auth/", 0) == 0) {
            // 6 is the length of "/auth/". No reply means an unknown action, which also ends in
            // the general 404.
            if (auto reply = auth(path.substr(6))) {
                return *reply;
            }
        } else if (get && path == "/auth/me") {
            return me();
        } else if (post && path.rfind("/functions/", 0) == 0 &&
                   path.find('/', 11) == std::string::npos && path.size() > 11) {
            // 11 is the length of "/functions/"; the condition above has made sure that the name
            // is not empty and holds no slash.
            return function(path.substr(11));
        } else if (get && path == "/time") {
            return HttpReply{200, "text/plain; charset=utf-8", backend_.timeText(), nullptr,
                             nullptr};
        } else if (get && path == "/health") {
            return JsonReply(200, Json{{"ok", true},
                                       {"protocol", 1},
                                       {"version", POPTOWER_VERSION},
                                       {"store", backend_.storeId()},
                                       {"openStreams", backend_.openStreams()}});
        }
        return ErrorReply(ApiError::NotFound("no such endpoint"));
    }

private:
    // Reads share their checks: a valid path and the caller's right to read it.
    Result<Path> prepareRead(DatabaseKind kind, const Caller& caller) {
        // The path is parsed before access is judged, since the rules work on its segments. A
        // malformed path is therefore a 400 even for a caller who is not signed in.
        auto path = Path::Parse(req_.param("path"));
        if (!path) {
            return path.error();
        }
        if (auto denied = AccessRules::CanRead(kind, path.value(), caller.uid)) {
            return caller.explain(*denied);
        }
        return path;
    }

    // Writes share theirs: valid paths and values, the caller's right to write each, and the
    // rules the stored result must pass.
    struct Write {
        std::vector<Database::Update> updates;
        // Set for the ranking database only; elsewhere rules() returns null. The pointer leads
        // into this Write, which must therefore stay alive during the database call.
        std::optional<Database::WriteCheck> check;
        const Database::WriteCheck* rules() const { return check ? &*check : nullptr; }
    };
    // The first bad item refuses the whole request, before any of its updates has reached the
    // database.
    Result<Write> prepareWrite(DatabaseKind kind, const Caller& caller,
                               std::vector<std::pair<std::string, Json>> items) {
        Write write;
        for (auto& [text, value] : items) {
            auto path = Path::Parse(text);
            if (!path) {
                return path.error();
            }
            // The depth of the path goes along, because the value will hang below it; Admin passes
            // 0 for a value at the root.
            if (auto invalid = TreeValue::Validate(value, path->depth())) {
                return *invalid;
            }
            if (auto denied = AccessRules::CanWrite(kind, path.value(), caller.uid)) {
                return caller.explain(*denied);
            }
            write.updates.emplace_back(path.value(), std::move(value));
        }
        // The check on the result needs the writer's uid, which CanWrite has by now made sure is
        // not empty, provided there was an item to check.
        if (kind == DatabaseKind::Ranking) {
            write.check = RankingRules::ForWriter(caller.uid);
        }
        return write;
    }

    HttpReply read(DatabaseKind kind) {
        Caller caller = ResolveCaller(backend_, req_);
        auto path = prepareRead(kind, caller);
        if (!path) {
            return ErrorReply(path.error());
        }
        return JsonReply(200, backend_.database(kind).get(path.value()).toJson());
    }

    HttpReply query(DatabaseKind kind) {
        Caller caller = ResolveCaller(backend_, req_);
        auto path = prepareRead(kind, caller);
        if (!path) {
            return ErrorReply(path.error());
        }
        auto query = ChildQuery::Parse(req_.param("orderBy"), req_.param("limitToFirst"),
                                       req_.param("limitToLast"));
        if (!query) {
            return ErrorReply(query.error());
        }
        // A path without a value is not an error: the answer is a 200 with "exists" false, a null
        // value and no keys.
        std::optional<Json> value = backend_.database(kind).query(path.value(), query.value());
        std::vector<std::string> keys;
        Json body = Json::object();
        body["exists"] = value.has_value();
        // apply is handed `keys` to fill, so "keys" can be set only afterwards. The separate list
        // carries the order, which the members of a JSON object do not promise.
        body["value"] = value ? query->apply(*value, keys) : Json();
        body["keys"] = keys;
        return JsonReply(200, body);
    }

    HttpReply listen(DatabaseKind kind) {
        Caller caller = ResolveCaller(backend_, req_);
        auto path = prepareRead(kind, caller);
        if (!path) {
            return ErrorReply(path.error());
        }
        const ApiError busy{503, "unavailable", "the server takes no more event streams"};
        // Asked after the access check, so a refused caller learns his own error first, and before
        // a ticket is taken.
        if (backend_.stopping()) {
            return ErrorReply(busy);
        }
        // The ticket holds this stream's place under the limits; null means that no place was
        // free. It is taken before subscribing, and when subscribe fails it is dropped on return,
        // so this request does not keep the place.
        std::shared_ptr<void> ticket = backend_.openStream(
            caller.uid, backend_.clientAddress(req_.remoteAddress, req_.forwardedFor));
        if (!ticket) {
            return ErrorReply(ApiError{503, "unavailable",
                                       caller.uid.empty()
                                           ? "too many event streams without sign-in"
                                           : "this player has too many event streams open"});
        }
        // The session goes along with the subscription; signout hands the session it ended to
        // closeSessionStreams.
        auto sub = backend_.database(kind).subscribe(path.value(), caller.session);
        if (!sub) {
            return ErrorReply(busy);
        }
        // The body stays empty, as the events come from the subscription. Moving the ticket into
        // the reply ties the stream's place to the reply's lifetime.
        return HttpReply{200, "text/event-stream", {}, std::move(sub), std::move(ticket)};
    }

    HttpReply update(DatabaseKind kind) {
        auto field = body_.find("updates");
        if (field == body_.end() || !field->is_object()) {
            return ErrorReply(ApiError::BadRequest("\"updates\" must be an object of "
                                                   "{path: value}"));
        }
        std::vector<std::pair<std::string, Json>> items;
        items.reserve(field->size());
        // get_ref reaches the object inside body_ itself, so the values can be moved out rather
        // than copied. They are spent afterwards, and nothing reads them again.
        for (auto& [text, value] : field->get_ref<Json::object_t&>()) {
            items.emplace_back(text, std::move(value));
        }
        // Resolved after the body's shape is checked, so a malformed request is a 400 whatever its
        // token.
        Caller caller = ResolveCaller(backend_, req_);
        auto write = prepareWrite(kind, caller, std::move(items));
        if (!write) {
            return ErrorReply(write.error());
        }
        // All updates go down in one call together with the rules, instead of one write per path.
        if (auto error = backend_.database(kind).update(write->updates, write->rules())) {
            return ErrorReply(*error);
        }
        return JsonReply(200, Ok());
    }

    HttpReply set(DatabaseKind kind) {
        auto pathField = body_.find("path");
        auto valueField = body_.find("value");
        auto tagField = body_.find("ifTag");
        if (pathField == body_.end() || !pathField->is_string() || valueField == body_.end()) {
            return ErrorReply(ApiError::BadRequest("a set needs \"path\" and \"value\""));
        }
        std::optional<std::string> ifTag;
        // A missing tag and a null one both mean a set without a condition. Any other type is
        // refused, because ignoring it would silently drop the condition the client asked for.
        if (tagField != body_.end() && !tagField->is_null()) {
            if (!tagField->is_string()) {
                return ErrorReply(ApiError::BadRequest("\"ifTag\" is a text"));
            }
            ifTag = tagField->get<std::string>();
        }
        Caller caller = ResolveCaller(backend_, req_);
        std::vector<std::pair<std::string, Json>> items;
        items.emplace_back(pathField->get<std::string>(), std::move(*valueField));
        auto write = prepareWrite(kind, caller, std::move(items));
        if (!write) {
            return ErrorReply(write.error());
        }
        // One item went in and prepareWrite returns one update per item, so front() exists. The
        // two names refer into `write`, which lives until the end of the method.
        const auto& [path, value] = write->updates.front();
        Database::SetOutcome outcome =
            backend_.database(kind).set(path, value, ifTag, write->rules());
        // Tested before the plain error: a conflict carries an error too, and in the other order
        // the reply would lose the current value.
        if (outcome.conflict) {
            return ErrorReply(*outcome.error, outcome.current.toJson());
        }
        if (outcome.error) {
            return ErrorReply(*outcome.error);
        }
        Json answer = Ok();
        answer["tag"] = outcome.tag;
        return JsonReply(200, answer);
    }

    static HttpReply SignInReply(const Result<AuthService::SignIn>& result) {
        if (!result) {
            return ErrorReply(result.error());
        }
        return JsonReply(200, result->toJson());
    }

    // Works out the client's address the same way as listen does, and answers 429 when allowSignIn
    // says no.
    std::optional<ApiError> limitSignIns() {
        if (backend_.allowSignIn(backend_.clientAddress(req_.remoteAddress, req_.forwardedFor))) {
            return std::nullopt;
        }
        return ApiError{429, "too_many_requests",
                        "too many sign-ins from this address; wait a minute"};
    }

    // Returns nothing only for an unknown action; a refused sign-in is a reply like any other.
    std::optional<HttpReply> auth(const std::string& action) {
        AuthService& auth = backend_.auth();
        if (action == "anonymous") {
            if (auto limited = limitSignIns()) {
                return ErrorReply(*limited);
            }
            return SignInReply(auth.signInAnonymously());
        }
        if (action == "playgames") {
            std::string code = TextField(body_, "authCode");
            if (code.empty()) {
                return ErrorReply(ApiError::BadRequest("\"authCode\" is missing"));
            }
            return SignInReply(auth.signInPlayGames(code));
        }
        if (action == "email") {
            auto email = body_.find("email");
            auto password = body_.find("password");
            if (email == body_.end() || !email->is_string() || password == body_.end() ||
                !password->is_string()) {
                return ErrorReply(ApiError::BadRequest("\"email\" and \"password\" are texts"));
            }
            // Asked after the field check, so a malformed body does not reach the limiter, and
            // before the password is tried.
            if (auto limited = limitSignIns()) {
                return ErrorReply(*limited);
            }
            return SignInReply(
                auth.signInEmail(email->get<std::string>(), password->get<std::string>()));
        }
        if (action == "link/playgames") {
            // The account to link is the one the token names; no uid is read from the body, so a
            // caller cannot pick another player's.
            Caller caller = ResolveCaller(backend_, req_);
            if (auto error = caller.requireSignIn()) {
                return ErrorReply(*error);
            }
            std::string code = TextField(body_, "authCode");
            if (code.empty()) {
                return ErrorReply(ApiError::BadRequest("\"authCode\" is missing"));
            }
            auto result = auth.linkPlayGames(caller.uid, code);
            if (!result) {
                return ErrorReply(result.error());
            }
            return JsonReply(200, result.value());
        }
        if (action == "refresh") {
            // No bearer token is looked at here, only the refresh token in the body. A missing one
            // arrives as an empty text and is left to refresh to judge.
            return SignInReply(auth.refresh(TextField(body_, "refreshToken")));
        }
        if (action == "signout") {
            // Either token may be missing and is then passed as an empty text; signOut decides
            // what that means.
            auto session = auth.signOut(BearerToken(req_), TextField(body_, "refreshToken"));
            if (!session) {
                return ErrorReply(session.error());
            }
            // Comes after the sign-out has succeeded, since the session to close is known only
            // from its result.
            backend_.closeSessionStreams(session.value());
            return JsonReply(200, Ok());
        }
        return std::nullopt;
    }

    HttpReply me() {
        Caller caller = ResolveCaller(backend_, req_);
        if (auto error = caller.requireSignIn()) {
            return ErrorReply(*error);
        }
        return JsonReply(
            200, Json{{"uid", caller.uid}, {"providers", backend_.auth().providers(caller.uid)}});
    }

    HttpReply function(const std::string& name) {
        // Looked up before the caller is resolved, so an unknown function is a 404 with or without
        // sign-in.
        auto entry = backend_.functions().find(name);
        if (!entry) {
            return ErrorReply(ApiError::NotFound("no function \"" + name + "\""));
        }
        Caller caller = ResolveCaller(backend_, req_);
        // A function with any other access also runs for callers who are not signed in, and then
        // receives an empty uid.
        if (entry->access == FunctionAccess::SignedIn) {
            if (auto error = caller.requireSignIn()) {
                return ErrorReply(*error);
            }
        }
        auto field = body_.find("data");
        // A call without "data" hands the function a null rather than failing.
        Json data = field == body_.end() ? Json() : std::move(*field);
        // Declared outside the try because it is read after it; both the call and the catch
        // overwrite this first value.
        FunctionResult result = FunctionResult::Fail(FunctionErrorCode::Internal, "no result");
        try {
            result = entry->function(data, caller.uid);
        } catch (const std::exception&) {
            // The function's own failure text stays in the server.
            result = FunctionResult::Fail(FunctionErrorCode::Internal, "the function failed");
        }
        if (!result.ok()) {
            // Status and code name are derived from the same result code, so the two agree; the
            // message is the function's own.
            return ErrorReply(ApiError{FunctionResult::Status(result.code()),
                                       FunctionResult::CodeName(result.code()), result.message()});
        }
        return JsonReply(200, Json{{"result", result.value()}});
    }

    // References, so the backend and the request must outlive the handler; handle creates and runs
    // it in one expression.
    Backend& backend_;
    const HttpRequest& req_;
    Json body_;
};

} // namespace

// Looks neither at the method nor at the body or the caller: "/db/user/set" goes to User,
// "/auth/email" to Store and "/health" to Inline.
ApiRoutes::Lane ApiRoutes::LaneOf(const HttpRequest& request) {
    if (request.path == "/health" || request.path == "/time") {
        return Lane::Inline;
    }
    if (auto db = ParseDbRoute(request.path)) {
        // An unknown database name is sorted under Common; run answers it with a 404 before any
        // database is touched.
        switch (AccessRules::ParseKind(db->name).value_or(DatabaseKind::Common)) {
        case DatabaseKind::Common:
            return Lane::Common;
        case DatabaseKind::User:
            return Lane::User;
        case DatabaseKind::Ranking:
            return Lane::Ranking;
        }
    }
    // Sign-in, function calls and unknown paths end up here.
    return Lane::Store;
}

HttpReply ApiRoutes::handle(const HttpRequest& request) const {
    try {
        // Every body is read once, within the limits, before anything looks at it.
        auto body = JsonBody::Parse(request.body, limits_);
        if (!body) {
            return ErrorReply(body.error());
        }
        // Moving `body` selects the overload of value() that gives its content away, so the parsed
        // JSON is not copied.
        return Handler(backend_, request, std::move(body).value()).run();
    } catch (const std::exception&) {
        // The exception's text is left out of the reply; the client sees only a plain 500.
        return ErrorReply(ApiError::Internal("server error"));
    }
}

} // namespace server
