#include "lobby_ui/UIPopupNickName.h"

#include <optional>
#include <utility>
#include <vector>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyTopInfo.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextNotEnoughCrystal = 49;
constexpr int kTextTitle = 51;
constexpr int kTextPlaceholder = 52;
constexpr int kTextRule = 55;
constexpr int kTextNoSpace = 56;
constexpr int kTextChanged = 57;
constexpr int kTextInvalid = 58;
constexpr int kTextFree = 66;
constexpr int kTextAskPaid = 69;
constexpr int kTextAskFree = 70;
constexpr float kChangedSeconds = 2.0f;

// The code points of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// none for anything else, which no name may hold.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        char32_t point = lead;
        char32_t least = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
            least = 0x10000;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            point = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xC2) {
            length = 2;
            point = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\u00A0' || c == U'\u3000' || (c >= U'\u2000' && c <= U'\u200B');
}

// Control and formatting characters would break the name's line wherever it is shown (the top
// bar, the opponent's screen).
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// A Korean device allows digits, Latin letters and Hangul syllables only.
bool KoreanDeviceAllows(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= U'\uAC00' && c <= U'\uD7A3');
}

// Any other device refuses these symbols.
bool OtherDeviceRefuses(char32_t c) {
    constexpr std::u32string_view refused = U"~!@#$%^&*()=+|\\/:;?\"<>'";
    return refused.find(c) != std::u32string_view::npos;
}

void SetText(Text* text, int id) {
    if (text != nullptr) {
        text->text = TableManager::Instance().GetText(id);
    }
}
}  // namespace

void UIPopupNickName::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TextTitle");
    m_textDesc1 = FindChecked<Text>(root, "TextDesc1");
    m_textDesc2 = FindChecked<Text>(root, "TextDesc2");
    m_inputNickName = FindChecked<InputField>(root, "InputField");
    m_textPlaceholder = FindChecked<Text>(root, "InputField/Placeholder");
    m_goOKText = FindChecked(root, "InputField/BtnOK/Text");
    m_goOKCrystal = FindChecked(root, "InputField/BtnOK/IconCrystal");
    WireButton(root, "Esc", [this] { OnClickEsc(); });
    WireButton(root, "InputField/BtnOK", [this] { OnClickOK(); });
    if (auto* cost = FindChecked<Text>(root, "InputField/BtnOK/IconCrystal/Num")) {
        cost->text = std::to_string(m_nRenameCost);
    }
}

int64_t UIPopupNickName::GetRenameCost() {
    const bool named = UserManager::Instance().GetUserData().GetNickName() != GameDefine::m_strNoNickname;
    return named ? m_nRenameCost : 0;
}

void UIPopupNickName::Reset() {
    SetText(m_textTitle, kTextTitle);
    SetText(m_textDesc1, kTextRule);
    SetText(m_textDesc2, kTextNoSpace);
    SetText(m_textPlaceholder, kTextPlaceholder);
    if (m_goOKText != nullptr) {
        SetText(m_goOKText->GetComponent<Text>(), kTextFree);
    }
    if (m_inputNickName != nullptr) {
        m_inputNickName->SetTextWithoutNotify("");
    }
    const bool free = GetRenameCost() == 0;
    if (m_goOKText != nullptr) {
        m_goOKText->SetActive(free);
    }
    if (m_goOKCrystal != nullptr) {
        m_goOKCrystal->SetActive(!free);
    }
}

int32_t UIPopupNickName::CheckNickName(std::string_view strName, std::string_view strCurrent,
                                       bool bKoreanDevice) {
    if (strName.empty()) {
        return kTextInvalid;
    }
    const std::optional<std::vector<char32_t>> points = Decode(strName);
    if (!points) {
        return kTextInvalid;
    }
    if (points->size() < m_nNickNameMin || points->size() > m_nNickNameMax) {
        return kTextInvalid;
    }
    for (char32_t c : *points) {
        if (IsSpace(c)) {
            return kTextNoSpace;
        }
    }
    for (char32_t c : *points) {
        const bool allowed = bKoreanDevice ? KoreanDeviceAllows(c) : !OtherDeviceRefuses(c);
        if (!allowed || IsControl(c)) {
            return kTextInvalid;
        }
    }
    return strName == strCurrent ? kTextInvalid : 0;
}

void UIPopupNickName::OnClickOK() {
    UIManager& ui = UIManager::Instance();
    const TableManager& tables = TableManager::Instance();
    const std::string name = m_inputNickName != nullptr ? m_inputNickName->text() : std::string();
    const UserData& data = UserManager::Instance().GetUserData();
    if (const int32_t refusal = CheckNickName(name, data.GetNickName(), SystemLanguage::IsKorean())) {
        ui.ShowPopupOK(tables.GetText(refusal), nullptr);
        return;
    }
    const int64_t cost = GetRenameCost();
    if (data.m_nCrystal < cost) {
        ui.ShowPopupOK(tables.GetText(kTextNotEnoughCrystal), nullptr);
        return;
    }
    ui.ShowPopupYesNo(tables.GetText(cost == 0 ? kTextAskFree : kTextAskPaid),
                      [shown = ObjectRef<UIPopupNickName>(this), name, cost] {
                          UIManager::Instance().StartCoroutine(SetNickNameRoutine(shown, name, cost));
                      });
}

Routine UIPopupNickName::SetNickNameRoutine(ObjectRef<UIPopupNickName> shown, std::string strName,
                                            int64_t nCost) {
    // The crystals may have gone while the question was open.
    if (UserManager::Instance().GetUserData().m_nCrystal < nCost) {
        UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextNotEnoughCrystal), nullptr);
        co_return;
    }
    // The host takes the crystals the rename costs. A refusal restarts the game; the popup then
    // stays as it is.
    if (!(co_await DBManager::Instance().SetNickName(strName)).ok()) {
        co_return;
    }
    UIManager& ui = UIManager::Instance();
    if (UILobby* lobby = ui.GetLobby(); lobby != nullptr && lobby->GetLobbyTopInfo() != nullptr) {
        lobby->GetLobbyTopInfo()->Reset();
    }
    ui.ShowMessage(TableManager::Instance().GetText(kTextChanged), kChangedSeconds);
    if (UIPopupNickName* open = shown.get()) {
        ObjectManager::Instance().UnLoadUI(open->gameObject());
    }
}

void UIPopupNickName::Showcase() {
    LobbySample::SignIn();
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::NickName, this);
    Reset();
}
