// The settings file of the profile folder: loaded as at start, every key of the file read back,
// and the entries the game reads at start put to use: the deployment texts and the table key,
// which the table cipher is keyed with.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "frame/GameDefine.h"
#include "platform/engine/Settings.h"
#include "tables/TableCrypto.h"
#include "tables/TableError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);
    Settings::Load(fuzz::WriteScratch("settings.json", text));
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object()) {
        for (const auto& entry : json.items()) {
            Settings::Get(entry.key(), "");
        }
    }
    GameDefine::LoadDeploymentSettings();
    try {
        TableCrypto::Encrypt("[]");
    } catch (const TableError&) {
        // A key shorter than the cipher needs is refused.
    }
    Settings::Clear();
    return 0;
}
