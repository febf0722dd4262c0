#pragma once
// A time of day for the evsolve retry's wait that only its sleeps move on, from noon: a test
// waits no real time, and `slept` adds up what the wait asked for.

#include "EvsolveExchange.h"

namespace tavir {

struct StandInClock {
    int now = 12 * 3600000;
    int slept = 0;
    void fit(EvsolveExchange& x)
    {
        x.timeOfDay = [this] { return now; };
        x.sleep = [this](int ms) {
            now += ms;
            slept += ms;
        };
    }
};

} // namespace tavir
