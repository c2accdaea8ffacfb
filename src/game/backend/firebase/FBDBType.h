#pragma once
#include <functional>

namespace cloud {
class DataSnapshot;
}

// The game's three realtime databases.
enum class FBDBType { Common = 0, User = 1, Ranking = 2 };

// The database's name at the backend: "Common", "User", "Ranking".
const char* FBDBTypeName(FBDBType type);

// Backend callbacks; every one of them runs on the main thread.
using CallBack = std::function<void()>;
using DataSnapShotValueCallBack = std::function<void(const cloud::DataSnapshot& snapshot)>;
