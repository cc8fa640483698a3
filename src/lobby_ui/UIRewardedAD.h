#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/services/RewardedAdScreen.h"
#include "platform/ui/IShowcase.h"

class Button;
class GameObject;
class Image;
class Text;

// The rewarded advertisement on screen: a short animated message about the game over the whole
// screen, a countdown to the reward and a close button the player may press at any time. Closing
// is told to the advertisement service, which decides whether the reward was earned.
class UIRewardedAD : public Component, public IShowcase {
public:
    // Seconds each line of the message stays before the next comes in.
    static constexpr float kMessageSeconds = 1.8f;

    void Awake() override;
    void Update() override;
    // Put away without the player (a restart empties the pools): taken down, with no reward.
    void OnDisable() override;
    // A showing with the service's countdown, as the player meets it; closing it earns nothing.
    void Showcase() override;

    void Open(RewardedAdShowing showing);
    // The close button and the back key.
    void OnClickClose();

private:
    void ShowLine(int index);
    void ShowCountdown();

    Text* m_textBadge = nullptr;
    Text* m_textTitle = nullptr;
    GameObject* m_goArt = nullptr;
    GameObject* m_goMessage = nullptr;
    Text* m_textMessage = nullptr;
    Image* m_imgRing = nullptr;
    Text* m_textCountdown = nullptr;
    GameObject* m_goReady = nullptr;
    Text* m_textReward = nullptr;
    Button* m_btnClose = nullptr;
    GameObject* m_goCloseImage = nullptr;
    Vector3 m_vecArtScale{1, 1, 1};
    Vector3 m_vecMessageScale{1, 1, 1};
    Vector3 m_vecCloseScale{1, 1, 1};

    RewardedAdShowing m_showing;
    int m_nLine = 0;
    float m_fLineTime = 0.0f;
    int m_nSecondsShown = -1;
};
