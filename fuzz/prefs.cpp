// The preference file of the profile folder, opened as the game opens it at start: every key of
// the file and every key the game keeps is read back as each kind the game asks for. Nothing is
// written back: each change is flushed to disk, which would slow fuzzing tenfold.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/engine/Prefs.h"

namespace {

void ReadAllKinds(const std::string& key) {
    Prefs::HasKey(key);
    Prefs::GetInt(key, -1);
    Prefs::GetFloat(key, -1.0f);
    Prefs::GetString(key, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);
    Prefs::Open(fuzz::WriteScratch("prefs.json", text));
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object()) {
        for (const auto& entry : json.items()) {
            ReadAllKinds(entry.key());
        }
    }
    for (const char* key : {"OptionBGM", "OptionFX", "OptionLanguage", "OptionTerms"}) {
        ReadAllKinds(key);
    }
    Prefs::Close();
    return 0;
}
