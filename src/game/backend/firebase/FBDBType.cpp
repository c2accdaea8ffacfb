/*
 * Maps each database to its backend name; a value outside the enum reads "Common".
 */
#include "game/backend/firebase/FBDBType.h"

const char* FBDBTypeName(FBDBType type) {
    switch (type) {
    case FBDBType::Common:
        return "Common";
    case FBDBType::User:
        return "User";
    case FBDBType::Ranking:
        return "Ranking";
    }
    return "Common";
}
