#pragma once

#include <vector>

#include "lobby_ui/PaginationInfo.h"
#include "platform/engine/Component.h"

class GameObject;
class Text;

// The lobby's page tabs, one a child of "Pagination": the page view switches their toggles, and
// each tab rises or sinks through its animation and then rests in the idle pose.
class UILobbyPagination : public Component {
public:
    void Awake() override;
    void Reset();
    void OnToggleValueChanged(PaginationInfo& info, bool bOn);
    // The shop tab's dot: the daily free item is waiting.
    void ShowShopNoti(bool bShow);
    void Update() override;

    const std::vector<PaginationInfo>& GetPaginationInfo() const { return m_listPaginationInfo; }

private:
    std::vector<PaginationInfo> m_listPaginationInfo;
    GameObject* m_imgShopNoti = nullptr;
    Text* m_textShopTitle = nullptr;
    Text* m_textBattleTitle = nullptr;
    Text* m_textCardTitle = nullptr;
    Text* m_textCharTitle = nullptr;
};
