/*
 * Connects the options popup to the game's settings. Awake finds the widgets and wires them; Reset
 * then loads the current volumes, language and login state into them. Slider moves go straight to
 * OptionManager, so there is no confirm step and nothing to save on closing. The account button
 * serves two purposes, and the login type picks both its label and the question it asks.
 */
#include "lobby_ui/UIPopupOption.h"

#include <utility>

#include "account/UITitle.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/OptionManager.h"
#include "lobby_ui/ButtonWire.h"
#include "lobby_ui/OpenPopup.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupLanguage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/WebPage.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 41;
constexpr int kTextLanguage = 42;
constexpr int kTextAccount = 96;
constexpr int kTextSignOut = 97;
constexpr int kTextLinkGoogle = 98;
constexpr int kTextAskSignOut = 99;
constexpr int kTextAskLink = 101;
constexpr int kTextBGM = 112;
constexpr int kTextFX = 113;
constexpr int kTextTerms = 137;
constexpr int kTextViewTerms = 138;

// Decides the label of the account button. It has to agree with the switch in OnClickAccount: a
// login type handled there as a sign-out but left out here would be offered under the text for
// linking.
bool SignedInWithAccount() {
    const LOGIN_TYPE login = UserManager::Instance().GetLoginType();
    return login == LOGIN_TYPE::GOOGLE || login == LOGIN_TYPE::APPLE;
}
}  // namespace

void UIPopupOption::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TextTitle");
    m_textBGM = FindChecked<Text>(root, "Sound/BGM/Background/2");
    m_sliderBGM = FindChecked<Slider>(root, "Sound/BGM/Slider");
    m_textFX = FindChecked<Text>(root, "Sound/FX/Background/2");
    m_sliderFX = FindChecked<Slider>(root, "Sound/FX/Slider");
    m_textLanguageDesc = FindChecked<Text>(root, "Language/TextDesc");
    m_textLanguage = FindChecked<Text>(root, "Language/BtnLanguage/Text");
    m_textAccountDesc = FindChecked<Text>(root, "Account/TextDesc");
    m_textAccount = FindChecked<Text>(root, "Account/BtnAccount/Text");
    m_textTermsDesc = FindChecked<Text>(root, "Terms/TextDesc");
    m_textTerms = FindChecked<Text>(root, "Terms/BtnTerms/Text");
    WireButton(root, "Esc", [this] { OnClickEsc(); });
    WireButton(root, "Language/BtnLanguage", [this] { OnClickLanguage(); });
    WireButton(root, "Account/BtnAccount", [this] { OnClickAccount(); });
    WireButton(root, "Terms/BtnTerms", [this] { OnClickTerms(); });
    if (m_sliderBGM != nullptr) {
        // The listener captures nothing and fires for each change of value, which is why Reset
        // sets the sliders without notifying.
        m_sliderBGM->onValueChanged.AddListener([](float v) { OptionManager::Instance().SetBGM(v); });
    }
    if (m_sliderFX != nullptr) {
        m_sliderFX->onValueChanged.AddListener([](float v) { OptionManager::Instance().SetFX(v); });
    }
}

void UIPopupOption::Reset() {
    const OptionManager& options = OptionManager::Instance();
    const TableManager& tables = TableManager::Instance();
    if (m_sliderBGM != nullptr) {
        // A notifying set would run the listener from Awake and send the value just read back into
        // SetBGM.
        m_sliderBGM->SetValueWithoutNotify(options.GetBGM());
    }
    if (m_sliderFX != nullptr) {
        m_sliderFX->SetValueWithoutNotify(options.GetFX());
    }
    // Built anew on each Reset, since the language and the login type can differ between showings.
    // The language button is the one label that does not come from a text id; OptionManager
    // supplies the name of the current language.
    const std::pair<Text*, std::string> labels[] = {
        {m_textTitle, tables.GetText(kTextTitle)},
        {m_textBGM, tables.GetText(kTextBGM)},
        {m_textFX, tables.GetText(kTextFX)},
        {m_textLanguageDesc, tables.GetText(kTextLanguage)},
        {m_textLanguage, OptionManager::GetLanguageText(options.GetLanguage())},
        {m_textAccountDesc, tables.GetText(kTextAccount)},
        {m_textAccount, tables.GetText(SignedInWithAccount() ? kTextSignOut : kTextLinkGoogle)},
        {m_textTermsDesc, tables.GetText(kTextTerms)},
        {m_textTerms, tables.GetText(kTextViewTerms)},
    };
    for (const auto& [text, value] : labels) {
        // A label missing from the layout is skipped, and the others are still filled.
        if (text != nullptr) {
            text->text = value;
        }
    }
}

void UIPopupOption::OnClickLanguage() {
    OpenPopup<UIPopupLanguage>(UIPOPUP_TYPE::Language);
}

void UIPopupOption::OnClickAccount() {
    UIManager& ui = UIManager::Instance();
    const TableManager& tables = TableManager::Instance();
    switch (UserManager::Instance().GetLoginType()) {
        case LOGIN_TYPE::GOOGLE:
            // The answers in this switch capture nothing and look the singletons up again, so they
            // stay valid if the popup is gone when the player answers.
            ui.ShowPopupYesNo(tables.GetText(kTextAskSignOut), [] {
                // Without a title object the Google logout is skipped, but the restart below still
                // runs. With one, the logout is called first.
                if (UITitle* title = UIManager::Instance().GetTitle()) {
                    title->GoogleLogout();
                }
                GameManager::Instance().ReStart(RESTART_TYPE::NONE, false);
            });
            break;
        case LOGIN_TYPE::APPLE:
            ui.ShowPopupYesNo(tables.GetText(kTextAskSignOut),
                              [] { GameManager::Instance().ReStart(RESTART_TYPE::NONE, false); });
            break;
        // Covers every login type other than Google and Apple, the same group that
        // SignedInWithAccount reports as false. Agreeing starts the link to Google and does not
        // restart the game from here.
        default:
            ui.ShowPopupYesNo(tables.GetText(kTextAskLink), [] {
                if (UITitle* title = UIManager::Instance().GetTitle()) {
                    title->ChangeGuestToGoogle();
                }
            });
            break;
    }
}

void UIPopupOption::OnClickTerms() {
    WebPage::Open(GameDefine::m_strTerms);
}

void UIPopupOption::Showcase() {
    // Registers the popup under its type before filling it.
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Option, this);
    Reset();
}
