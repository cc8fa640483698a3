/*
 * Compares the user state with the values last shown, once per frame, and updates only what
 * differs. Reset clears the remembered values and opens a short quiet period in which texts are
 * written directly; after it, a change to keys, gold or crystals starts ChangeRoutine. The
 * countdown is always written directly. Step does the work for both Reset and Update.
 */
#include "lobby_ui/UILobbyUserGoods.h"

#include <algorithm>

#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenHandle.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kScaleTime = 0.1f;

std::string KeysText(int64_t nKeys) {
    return UtilityClass::StrFormat("{0}/{1}", nKeys, GameDefine::m_nGoldenKeyMax);
}

void ScaleBoth(GameObject* text, GameObject* icon, float scale, Ease ease) {
    // Either target may be null: a bar can lack an icon, and the icon can be gone by the time the
    // pop ends.
    for (GameObject* target : {text, icon}) {
        if (target != nullptr) {
            Tween::ScaleTo(target, Vector3{scale, scale, 1}, kScaleTime).SetEase(ease);
        }
    }
}
}  // namespace

void UILobbyUserGoods::Awake() {
    GameObject* root = gameObject();
    m_imgGoldenKeyIcon = FindChecked<Image>(root, "GoldenKey/Bg/Icon");
    m_textGoldenKey = FindChecked<Text>(root, "GoldenKey/Text");
    m_textGoldenKeyTime = FindChecked<Text>(root, "GoldenKey/TextTime");
    m_imgGoldIcon = FindChecked<Image>(root, "Coin/Bg/Icon");
    m_textGold = FindChecked<Text>(root, "Coin/Text");
    m_imgCrystalIcon = FindChecked<Image>(root, "Crystal/Bg/Icon");
    m_textCrystal = FindChecked<Text>(root, "Crystal/Text");
}

std::string UILobbyUserGoods::GetGoldenKeyTimeText(int64_t nKeyTime, int64_t nNow) {
    const int64_t period = GameDefine::m_nGoldenKeyAddTime;
    // With a period of 3600, the first second would give 3601 and is clamped to "60:00"; 90
    // seconds in, 3600 - 90 + 1 = 3511 reads "58:31". A refill that is overdue stays at "00:00".
    const int64_t remain = std::clamp<int64_t>(nKeyTime + period - nNow + 1, 0, period);
    return UtilityClass::StrFormat("{0:D2}:{1:D2}", remain / 60, remain % 60);
}

void UILobbyUserGoods::Reset() {
    // The Step below uses up the first of these frames, so nine updates after it are still quiet.
    m_nQuietFrames = kQuietFrames;
    m_nGoldenKeyShown = -1;
    m_nGoldenKeyTimeShown = -1;
    m_nGoldenKeyRemainShown = -1;
    m_nGoldShown = -1;
    m_nCrystalShown = -1;
    Step();
}

void UILobbyUserGoods::Update() {
    Step();
}

void UILobbyUserGoods::Step() {
    const UserData& data = UserManager::Instance().GetUserData();
    // Read once at the start, so all values of one step are treated alike although the counter
    // drops at its end.
    const bool quiet = m_nQuietFrames > 0;
    auto show = [&](int64_t value, int64_t& shown, Text* text, Image* icon, const std::string& written) {
        if (value == shown) {
            return;
        }
        // Noted before the pop has written anything. Otherwise each frame until then would see the
        // same difference and start another pop.
        shown = value;
        if (quiet) {
            if (text != nullptr) {
                text->text = written;
            }
        } else {
            StartChange(text, icon, written);
        }
    };
    const int64_t keys = data.m_nGoldenKey;
    show(keys, m_nGoldenKeyShown, m_textGoldenKey, m_imgGoldenKeyIcon, KeysText(keys));

    const int64_t keyTime = data.m_nGoldenKeyTime;
    if (keyTime != m_nGoldenKeyTimeShown) {
        m_nGoldenKeyTimeShown = keyTime;
        // A new refill time makes the countdown be written again, even within the same second.
        m_nGoldenKeyRemainShown = -1;
        if (m_textGoldenKeyTime != nullptr) {
            // A time of 0 means no refill is running, and the countdown is hidden.
            m_textGoldenKeyTime->gameObject()->SetActive(keyTime != 0);
        }
    }
    if (keyTime > 0 && m_textGoldenKeyTime != nullptr) {
        const int64_t now = UtilityClass::GetServerTimeSecond();
        if (now != m_nGoldenKeyRemainShown) {
            // Holds the server second of the last write, not the time remaining; it limits the
            // rewriting to once a second.
            m_nGoldenKeyRemainShown = now;
            m_textGoldenKeyTime->text = GetGoldenKeyTimeText(keyTime, now);
        }
    }

    const int64_t gold = data.m_nGold;
    show(gold, m_nGoldShown, m_textGold, m_imgGoldIcon, UtilityClass::StrFormat("{0}", gold));
    const int64_t crystal = data.m_nCrystal;
    show(crystal, m_nCrystalShown, m_textCrystal, m_imgCrystalIcon, UtilityClass::StrFormat("{0}", crystal));

    if (m_nQuietFrames > 0) {
        --m_nQuietFrames;
    }
}

void UILobbyUserGoods::StartChange(Text* text, Image* icon, std::string value) {
    if (text == nullptr) {
        return;
    }
    UIManager::Instance().StartCoroutine(
        ChangeRoutine(text->gameObject(), icon != nullptr ? icon->gameObject() : nullptr, std::move(value)));
}

// `value` is taken by value because the routine outlives the call; a reference could dangle after
// the first wait. The new text appears 0.3 seconds in, after the growth and the start of the
// shake, and the shrink starts at 0.5.
Routine UILobbyUserGoods::ChangeRoutine(GameObject* text, GameObject* icon, std::string value) {
    // The bar may be destroyed while the pop runs.
    GameObjectRef textRef(text);
    // The icon is tracked separately: losing it doesn't end the pop, while losing the text does.
    GameObjectRef iconRef(icon);
    ScaleBoth(text, icon, GOODS_SCALE_UP, Ease::OutSine);
    co_await WaitForSeconds{0.2f};
    // Checked after each wait, since the object can vanish during any of them.
    if (!textRef) {
        co_return;
    }
    Tween::ShakeScale(textRef.get(), 0.1f, 2.0f, 10, 90, true);
    co_await WaitForSeconds{0.1f};
    if (!textRef) {
        co_return;
    }
    if (auto* label = textRef->GetComponent<Text>()) {
        label->text = value;
    }
    co_await WaitForSeconds{0.2f};
    if (textRef) {
        ScaleBoth(textRef.get(), iconRef.get(), 1.0f, Ease::InSine);
    }
}
