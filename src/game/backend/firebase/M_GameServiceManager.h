#pragma once
#include "game/core/L_Singletone.h"

// The game-service companion; this platform has no game service to start.
class M_GameServiceManager : public L_Singletone<M_GameServiceManager> {
public:
    void InitGameService() {}
};
