#pragma once

// The language the device itself is set to, as far as the game needs it.
class SystemLanguage {
public:
    // The system's locale (LC_ALL, else LC_MESSAGES, else LANG) names Korean ("ko", "ko_KR.UTF-8").
    static bool IsKorean();
};
