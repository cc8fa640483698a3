/*
 * Supplies an identifier from three places in turn: the value cached in the process, the profile
 * file, and a newly made random one. A new identifier is cached before it is saved, so a failed
 * save still leaves one value for the rest of the run, until Reset.
 */
#include "platform/engine/Device.h"

#include <random>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Profile.h"

namespace {

std::string& Cached() {
    static std::string id;
    return id;
}

// Accepts exactly what MakeIdentifier produces: 32 lower-case hex digits. Upper-case digits are
// refused.
bool IsValid(const std::string& id) {
    if (id.size() != 32) {
        return false;
    }
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string MakeIdentifier() {
    // Not the game's generator: the identifier must not depend on a replay seed.
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // The low four bits pick one digit, so 10 gives 'a'; 32 digits make 128 bits.
        id += hex[rd() & 15];
    }
    return id;
}

}  // namespace

const std::string& Device::UniqueIdentifier() {
    std::string& id = Cached();
    if (!id.empty()) {
        return id;
    }
    std::filesystem::path file = Profile::PathOf("device_id");
    if (auto stored = AtomicFile::Read(file)) {
        std::string text = *stored;
        // Write below ends the file with a newline, which must go before the length check.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (IsValid(text)) {
            id = text;
            return id;
        }
        Log::Warning("Device: " + file.string() + " holds no valid identifier; making a new one");
    }
    id = MakeIdentifier();
    std::string error;
    // Without a profile folder nothing is saved.
    if (!Profile::Dir().empty() && !AtomicFile::Write(file, id + "\n", &error)) {
        Log::Error("Device: " + error);
    }
    return id;
}

void Device::Reset() {
    Cached().clear();
}
