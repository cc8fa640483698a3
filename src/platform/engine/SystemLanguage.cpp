/*
 * Answers from the first locale variable that is set and not empty, ignoring the rest.
 */
#include "platform/engine/SystemLanguage.h"

#include <cstdlib>
#include <string_view>

bool SystemLanguage::IsKorean() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            const std::string_view locale(value);
            // The third character is checked so that "kok_IN" does not count as Korean.
            return locale.substr(0, 2) == "ko" &&
                   (locale.size() == 2 || locale[2] == '_' || locale[2] == '.');
        }
    }
    return false;
}
