#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class GameObject;
class Image;
class Text;

// The currency bar: golden keys with the refill countdown, gold and crystals. A value that
// changes while the bar is shown pops: the text and its icon grow, the text shakes, the new value
// is written, and both settle back. The first frames after a reset write values at once.
class UILobbyUserGoods : public Component {
public:
    static constexpr float GOODS_SCALE_UP = 1.3f;
    static constexpr int32_t kQuietFrames = 10;

    void Awake() override;
    void Reset();
    void Update() override;

    // The countdown to the next golden key of a refill that began at `nKeyTime`, as "mm:ss";
    // it starts at 60:00.
    static std::string GetGoldenKeyTimeText(int64_t nKeyTime, int64_t nNow);

private:
    // One per-frame step: shows what changed in the user state.
    void Step();
    // Pops the text and its icon and writes `value` halfway (runs on UIManager, so it finishes
    // across screen changes).
    void StartChange(Text* text, Image* icon, std::string value);
    static Routine ChangeRoutine(GameObject* text, GameObject* icon, std::string value);

    Image* m_imgGoldenKeyIcon = nullptr;
    Text* m_textGoldenKey = nullptr;
    Text* m_textGoldenKeyTime = nullptr;
    Image* m_imgGoldIcon = nullptr;
    Text* m_textGold = nullptr;
    Image* m_imgCrystalIcon = nullptr;
    Text* m_textCrystal = nullptr;
    int64_t m_nGoldenKeyShown = -1;
    int64_t m_nGoldenKeyTimeShown = -1;
    int64_t m_nGoldenKeyRemainShown = -1;
    int64_t m_nGoldShown = -1;
    int64_t m_nCrystalShown = -1;
    int32_t m_nQuietFrames = kQuietFrames;
};
