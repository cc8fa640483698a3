#pragma once

#include "platform/engine/Component.h"

class GameObject;
class Image;
class Text;
struct TableRewardInfo;

// One goods picture: a reward or a product with its name, picture, amount and price. Every part
// is optional; each display shows the parts it needs and hides the others.
class Slot_Goods : public Component {
public:
    void Awake() override;
    // The reward's picture alone, without name, amount, price area or bottom image: the level-up
    // result of a card or a character.
    void ResetLevelUP(const TableRewardInfo& info);

private:
    void Bind();
    // Amount, price, dimming and dot hidden.
    void ResetBase();
    // Name and picture of the reward, by its type.
    void ShowReward(const TableRewardInfo& info);

    Text* m_textName = nullptr;
    Image* m_imgCardType = nullptr;
    Image* m_imgEdge = nullptr;
    Image* m_imgIcon = nullptr;
    Image* m_imgBottom = nullptr;
    GameObject* m_goCount = nullptr;
    GameObject* m_goPrice = nullptr;
    Image* m_imgDimmed = nullptr;
    Image* m_imgNoti = nullptr;
    bool m_bBound = false;
};
