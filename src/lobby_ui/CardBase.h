#pragma once

#include <cstdint>

#include "lobby_ui/PuzzleGauge.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Image;
class Text;
class UserCard;

// A card picture: type badge, rarity edge, card art, name, pieces with their bar, level and the
// level-up marker. Every part is optional, so one class serves the grids, the deck slots and the
// popups; the subclasses add what their place needs.
class CardBase : public Component, public IShowcase {
public:
    // Looks the parts up once.
    virtual void Init();
    // Shows the card; nullptr shows nothing new.
    virtual void Reset(UserCard* card);
    UserCard* GetUserCard() const { return m_cUserCard; }
    // Forgets the card: the user's cards are made anew at every sign-in.
    void Clear() { m_cUserCard = nullptr; }
    // A card of the sample player, unless the screen around it has shown one already.
    void Showcase() override;

protected:
    virtual int32_t ShowcaseCardID() const;

    UserCard* m_cUserCard = nullptr;
    Image* m_imgCardType = nullptr;
    Image* m_imgEdge = nullptr;
    Image* m_imgIcon = nullptr;
    Text* m_textBtnInfo = nullptr;
    Text* m_textHaveBtnInfo = nullptr;
    Text* m_textHaveBtnSelect = nullptr;
    Text* m_textName = nullptr;
    GameObject* m_goPuzzle = nullptr;
    // "Puzzle/Count/Num", "Puzzle/CountBar/Bar", "Puzzle/Level/Num", "Puzzle/LevelUP".
    PuzzleGauge m_cPuzzle;
    bool m_bMiniIcon = false;
};
