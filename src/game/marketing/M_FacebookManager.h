#pragma once
#include "game/core/L_Singletone.h"

// Scene singleton kept beside the attribution wrapper; it has no operations of its own.
class M_FacebookManager : public L_Singletone<M_FacebookManager> {};
