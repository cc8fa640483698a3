#pragma once

#include <functional>
#include <string>

#include "frame/GameEnums.h"
#include "frame/MonoSingletonT.h"

// The screens, popups and the counted network-block overlay.
class UIManager : public MonoSingletonT<UIManager> {
public:
    void Init();
    void ChangeGameScene(GAME_SCENE scene);

    // The counted busy overlay: (true, false) raises one request, (false, false) releases one,
    // (false, true) clears every request.
    void ShowBlockNetwork(bool show, bool reset);
    int GetBlockNetworkCount() const { return m_nBlockNetworkCount; }

    void ShowPopupOK(const std::string& text, std::function<void()> onOK);

private:
    int m_nBlockNetworkCount = 0;
};
