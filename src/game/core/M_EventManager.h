#pragma once
#include "game/core/EventManager.h"

// The bus component placed in the scenes.
class M_EventManager : public VarnelLibrary::EventSystem::EventManager {};
