#pragma once
#include <functional>

#include "game/backend/clock/DateTime.h"

// What the game reads of the device's own clock: the local date and time (the fallback when
// the server's clock cannot be had, and the hour that picks the sky), and how long the device
// has been asleep, which the engine's real-time clock does not count. Tests install their
// own sources; nullptr puts the device's back.
class DeviceClock {
public:
    DeviceClock() = delete;

    // The device's local date and time now.
    static DateTime Now();
    // Seconds the device has spent suspended since it booted; only differences matter.
    static double SuspendedSeconds();

    static void SetNowSource(std::function<DateTime()> source);
    static void SetSuspendedSource(std::function<double()> source);
};
