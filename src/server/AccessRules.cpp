/*
 * Decides from a database kind, a path and the caller's uid whether a read or a write may go
 * ahead: an empty optional lets it pass, an ApiError refuses it. Neither check looks at stored
 * data or at the value to be written. Where sign-in is needed, its absence is answered with 401
 * before ownership is looked at, so a 403 there is about the path.
 */
#include "server/AccessRules.h"

#include "server/RankingRules.h"

namespace server {
namespace {

ApiError NeedSignIn() {
    return ApiError::Unauthenticated("sign in first");
}

// The size test guards the indexing and keeps "users" itself out: for uid "u1", users/u1 and
// users/u1/x match. Both callers rule out an empty uid first.
bool IsOwnRecord(const Path& path, const std::string& uid) {
    const auto& s = path.segments();
    return s.size() >= 2 && s[0] == "users" && s[1] == uid;
}

} // namespace

std::optional<ApiError> AccessRules::CanRead(DatabaseKind db, const Path& path,
                                             const std::string& uid) {
    switch (db) {
    case DatabaseKind::Common:
        return std::nullopt;
    case DatabaseKind::Ranking:
        if (uid.empty()) {
            return NeedSignIn();
        }
        return std::nullopt;
    case DatabaseKind::User: {
        if (uid.empty()) {
            return NeedSignIn();
        }
        const auto& s = path.segments();
        // Of another player only users/u2/building and what lies below it can be read; users/u2 is
        // refused, as it would bring the rest of his record along.
        if (IsOwnRecord(path, uid) || (s.size() >= 3 && s[0] == "users" && s[2] == "building")) {
            return std::nullopt;
        }
        return ApiError::PermissionDenied("a player reads only his own record and the towers of "
                                          "others");
    }
    }
    return ApiError::PermissionDenied("unknown database");
}

std::optional<ApiError> AccessRules::CanWrite(DatabaseKind db, const Path& path,
                                              const std::string& uid) {
    switch (db) {
    case DatabaseKind::Common:
        return ApiError::PermissionDenied("the common database is written by its administrator");
    case DatabaseKind::Ranking:
        if (uid.empty()) {
            return NeedSignIn();
        }
        // Only the path is judged here; the uid comes in when ApiRoutes builds the check with
        // RankingRules::ForWriter.
        return RankingRules::CheckPath(path);
    case DatabaseKind::User:
        if (uid.empty()) {
            return NeedSignIn();
        }
        if (IsOwnRecord(path, uid)) {
            return std::nullopt;
        }
        return ApiError::PermissionDenied("a player writes only below \"users/<own uid>\"");
    }
    return ApiError::PermissionDenied("unknown database");
}

std::optional<DatabaseKind> AccessRules::ParseKind(const std::string& name) {
    if (name == "common") {
        return DatabaseKind::Common;
    }
    if (name == "user") {
        return DatabaseKind::User;
    }
    if (name == "ranking") {
        return DatabaseKind::Ranking;
    }
    return std::nullopt;
}

const char* AccessRules::Name(DatabaseKind db) {
    switch (db) {
    case DatabaseKind::Common:
        return "common";
    case DatabaseKind::User:
        return "user";
    case DatabaseKind::Ranking:
        return "ranking";
    }
    return "";
}

} // namespace server
