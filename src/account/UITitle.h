#pragma once

#include <cstdint>
#include <string>

#include "account/CloudAuth.h"
#include "account/GamesPlatform.h"
#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/IShowcase.h"

class Button;
class GameObject;
class Text;

// The title screen: where every run and every restart begins. It checks that the services host
// answers and that this version may play, asks for the terms once, and signs the player in (with
// the games service's player or as a guest), by itself when the last start did; the account is
// then handed to UserManager, which loads the user and goes to the lobby. The options popup uses
// its sign-out and its linking of a guest account to the games service's player.
class UITitle : public Component, public IShowcase {
public:
    void Awake() override;
    // The hand-over of a finished sign-in.
    void Update() override;
    // Waiting for the player, as the title shows itself with no sign-in stored.
    void Showcase() override;

    void Show(bool show);
    // Each time the game enters the title: the title sequence and the logo animation.
    void Reset();
    void OnClickGoogle();
    void OnClickGuest();
    void GoogleLogout();
    void ChangeGuestToGoogle();
    // There is no Apple sign-in on this platform.
    void AppleLogout() {}
    void ChangeGuestToApple() {}

    // The services every title screen signs in through, connected by the game at start (the
    // services host's) or by a test; until then the title stops at its starting state.
    static void SetServices(CloudAuth* auth, GamesPlatform* games);
    int32_t GetAutoLoginCount() const { return m_nAutoLoginCount; }

private:
    Routine StartTitle();
    // Asks the games service for its player's id token once a frame until it has one.
    Routine WaitIdToken(std::string* token);
    Routine GoogleSignIn(int32_t nSequence);
    Routine LinkGuestToGoogle();
    // A cloud sign-in has ended: success waits for the hand-over, failure restarts.
    void OnSignIn(const AuthResult& result, LOGIN_TYPE eType, RESTART_TYPE eFailure, int32_t nSequence);
    void OnLink(const AuthResult& result);
    // The Google and guest buttons.
    void ShowLoginButtons(bool show);
    // The guest button's label and the version.
    void FillLabels();
    void SetState(int32_t nText);
    void PlayLogo();
    static void SaveLoginType(LOGIN_TYPE eType);
    // False, logged with what is not done, until SetServices.
    static bool ServicesConnected(const char* consequence);

    static inline CloudAuth* m_cAuth = nullptr;
    static inline GamesPlatform* m_cGames = nullptr;
    Button* m_btnGoogle = nullptr;
    Button* m_btnApple = nullptr;
    Button* m_btnGuest = nullptr;
    Text* m_textGuest = nullptr;
    Text* m_textState = nullptr;
    Text* m_textVersion = nullptr;
    LOGIN_TYPE m_eLoginType = LOGIN_TYPE::NONE;
    bool m_bLoginReady = false;
    std::string m_strLoginUID;
    int32_t m_nAutoLoginCount = 0;
    GameObject* m_goLogo = nullptr;
    GameObject* m_goLogoEffect = nullptr;
    // Counts title sequences, so that a sign-in answered after a restart is not handed over.
    int32_t m_nSequence = 0;
};
