#pragma once

// ENet is started once per process, by whichever side opens the first socket.
class EnetLibrary {
public:
    // False (with a log line) when ENet cannot start.
    static bool Ensure();
};
