/*
 * Starts ENet on the first call and keeps the outcome, so a failed start is not tried again.
 */
#include "platform/services/EnetLibrary.h"

#include <enet/enet.h>

#include <cstdlib>

#include "platform/engine/Log.h"

bool EnetLibrary::Ensure() {
    static const bool ready = [] {
        if (enet_initialize() != 0) {
            Log::Error("Services: ENet cannot start");
            return false;
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}
