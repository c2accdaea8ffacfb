#pragma once
#include "server/ApiError.h"
#include "server/Path.h"

#include <optional>
#include <string>

namespace server {

enum class DatabaseKind { Common, User, Ranking };

// Who may read and write where. An empty uid is a caller that is not signed in.
class AccessRules {
public:
    static std::optional<ApiError> CanRead(DatabaseKind db, const Path& path,
                                           const std::string& uid);
    // The ranking database's writes are checked further by RankingRules on their result.
    static std::optional<ApiError> CanWrite(DatabaseKind db, const Path& path,
                                            const std::string& uid);

    static std::optional<DatabaseKind> ParseKind(const std::string& name);
    static const char* Name(DatabaseKind db);
};

} // namespace server
