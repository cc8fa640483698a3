#pragma once

#include "battle/BuffInfo.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class Image;
class Text;

// One buff icon of a fighter panel: the buff's picture over the colour of its card's type and the
// turns it has left.
class IconBuff : public Component, public IShowcase {
public:
    void Awake() override;
    // An attack-up buff with three turns left.
    void Showcase() override;

    void Reset(const BuffInfo& info);
    void RefreshTurnBuff();

    const BuffInfo& GetBuffInfo() const { return m_cBuffInfo; }

private:
    Image* m_imgIcon = nullptr;
    Image* m_imgColor = nullptr;
    Text* m_textTurn = nullptr;
    // A copy: the fighter's list moves its entries as they come and go; the panel hands the icon
    // its entry again at every turn tick.
    BuffInfo m_cBuffInfo;
};
