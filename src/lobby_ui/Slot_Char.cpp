/*
 * Draws one character with its rarity edge, icon, name, lock and pieces, and passes a tap on to
 * the lobby. Awake finds the parts and wires the button, Reset stores the character and fills
 * whatever parts were found, and OnClickChar later reads that stored character. Reset before Awake
 * would store the character but draw nothing, as the part pointers are still null.
 */
#include "lobby_ui/Slot_Char.h"

#include "account/UserChar.h"
#include "frame/AtlasManager.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

void Slot_Char::Awake() {
    GameObject* root = gameObject();
    m_imgEdge = FindChecked<Image>(root, "Image/Edge/1");
    m_imgIcon = FindChecked<Image>(root, "Image/Icon");
    m_textName = FindChecked<Text>(root, "Image/Name");
    m_imgLock = FindChecked(root, "Image/Lock");
    // The pieces are optional: a picture without them shows the character alone.
    m_goPuzzle = root->Find("Puzzle");
    if (m_goPuzzle != nullptr) {
        m_cPuzzle.Find(root, "Puzzle/Count/Num", "Puzzle/CountBar/Bar", "Puzzle/Level/Num", "Puzzle/LevelUP");
    }
    if (auto* button = root->GetComponent<Button>()) {
        button->onClick.AddListener([this] { OnClickChar(); });
    }
}

void Slot_Char::Reset(UserChar* ch, bool bNeverLock) {
    // Stored before the null check: after Reset(nullptr) the old picture stays, but a tap does
    // nothing.
    m_cUserChar = ch;
    if (ch == nullptr) {
        return;
    }
    const TableCharInfo& info = ch->m_cTableCharInfo;
    if (m_imgEdge != nullptr) {
        m_imgEdge->sprite = AtlasManager::Instance().GetSpriteRarity(info.m_eRarity);
    }
    if (m_imgIcon != nullptr) {
        m_imgIcon->sprite = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Lobby, info.m_strIcon);
    }
    if (m_textName != nullptr) {
        m_textName->text = TableManager::Instance().GetText(ch->GetID());
    }
    if (m_imgLock != nullptr) {
        // A character not owned shows the lock only when bNeverLock is false; an owned one shows
        // none either way.
        m_imgLock->SetActive(!bNeverLock && !ch->IsOwned());
    }
    if (m_goPuzzle != nullptr) {
        m_cPuzzle.Show(*ch, info.m_eRarity);
    }
}

void Slot_Char::ShowName(bool bShow) {
    if (m_textName != nullptr) {
        m_textName->gameObject()->SetActive(bShow);
    }
}

void Slot_Char::OnClickChar() {
    UILobby* lobby = UIManager::Instance().GetLobby();
    if (m_cUserChar == nullptr || lobby == nullptr) {
        return;
    }
    // Ownership is read at the tap, not at Reset, so a character unlocked since then is treated as
    // owned.
    if (m_cUserChar->IsOwned()) {
        lobby->OnClickChar(m_cUserChar->GetID());
    } else {
        lobby->OnClickCharNotHave(m_cUserChar->GetID());
    }
}
