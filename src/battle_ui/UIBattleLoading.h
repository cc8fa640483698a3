#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Image;
class Text;

// The screen over everything while a battle loads or a rejoin rebuilds it: a percentage and its
// bar, over the rejoin background while rejoining.
class UIBattleLoading : public Component, public IShowcase {
public:
    void Awake() override;
    // A battle loading at 62 %.
    void Showcase() override;

    void Reset();
    void SetLoadingPersent(int32_t nPersent);
    void AddLoadingPersent(int32_t nPersent);
    // Gives the screen back once the battle has started.
    void LoadComplete();

    int32_t GetLoadingPersent() const { return m_nLoadingPersent; }

private:
    int32_t m_nLoadingPersent = 0;
    Text* m_textPersent = nullptr;
    Image* m_imgBar = nullptr;
    GameObject* m_goBg = nullptr;
    GameObject* m_goBgReJoin = nullptr;
};
