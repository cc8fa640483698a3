/*
 * Builds the lobby's pages from templates, attaches controllers to the fixed parts and passes
 * calls on to them. Awake creates and wires everything, Reset fills it and registers the lobby
 * with PhotonManager, and OnDestroy withdraws that registration. A character or deck choice is
 * stored in UserManager here and then redrawn on the pages that show it. Parts that could not be
 * found stay nullptr, so their use is guarded by a null check.
 */
#include "lobby_ui/UILobby.h"

#include <string>

#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/ScrollEvent.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UILobbyCard.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UILobbyPagination.h"
#include "lobby_ui/UILobbyShop.h"
#include "lobby_ui/UILobbyTopInfo.h"
#include "lobby_ui/UILobbyUserGoods.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupFriendBattle.h"
#include "lobby_ui/UIPopupMatching.h"
#include "net/PhotonManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Resources.h"

namespace {
const std::string kContent = "ScrollSnap/Viewport/Content";

// The page made from its template under the page view's content, with its controller.
template <class T>
T* MakePage(GameObject* content) {
    // The template is looked up by the type name of T, so the class and its template must be named
    // alike. Without a template the page stays nullptr and the rest of the lobby goes on without
    // it.
    const std::string path = GameDefine::m_strPathUILobby + "/" + std::string(TypeName<T>());
    GameObject* page = Resources::Instantiate(path, content);
    if (page == nullptr) {
        Log::Error("UILobby: no page " + path);
        return nullptr;
    }
    return page->AddComponent<T>();
}

template <class T>
T* Attach(GameObject* root, const std::string& path) {
    GameObject* object = FindChecked(root, path);
    return object != nullptr ? object->AddComponent<T>() : nullptr;
}
}  // namespace

void UILobby::Awake() {
    GameObject* root = gameObject();
    GameObject* snap = FindChecked(root, "ScrollSnap");
    m_cScrollSnap = FindChecked<PageView>(root, "ScrollSnap");
    if (GameObject* content = FindChecked(root, kContent)) {
        // Page order; the template starts on the battle page, the second tab.
        m_cLobbyShop = MakePage<UILobbyShop>(content);
        m_cLobbyBattle = MakePage<UILobbyBattle>(content);
        m_cLobbyCard = MakePage<UILobbyCard>(content);
        m_cLobbyChar = MakePage<UILobbyChar>(content);
        // A page's own vertical list hands horizontal swipes to the page view.
        for (ScrollEvent* relay : content->GetComponentsInChildren<ScrollEvent>(true)) {
            relay->ScrollObject = snap;
        }
    }
    if (m_cScrollSnap != nullptr) {
        // The reset tells the pages itself, once they are reset.
        // The view settles after every drag, a vertical scroll of a page's list too: only a new
        // page closes what the pages had open, or the cards list would jump back to its top.
        m_cScrollSnap->onPageChanged.AddListener([this](int page) {
            // Compared before the new value is stored: settling on page 1 again gives false,
            // moving from 1 to 2 gives true. The page is remembered during a reset too, though
            // nothing is announced then.
            const bool turned = page != m_nSettledPage;
            m_nSettledPage = page;
            if (!m_bResetting && turned) {
                OnPageChanged();
            }
        });
    }
    m_cPopupMatching = Attach<UIPopupMatching>(root, "Matching");
    m_cPagination = Attach<UILobbyPagination>(root, "Pagination");
    m_cTopInfo = Attach<UILobbyTopInfo>(root, "TopInfo");
    m_cUserGoods = Attach<UILobbyUserGoods>(root, "TopInfo/UILobbyUserGoods");
    if (m_cPopupMatching != nullptr) {
        UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Matching, m_cPopupMatching);
    }
}

void UILobby::OnDestroy() {
    // Reset handed this object to PhotonManager as its match screens, so the pointer is taken back
    // before the lobby is gone. Without an instance there is nothing to clear.
    if (PhotonManager::hasInstance()) {
        PhotonManager::Instance().SetMatchScreens(nullptr);
    }
}

void UILobby::Show(bool show) {
    gameObject()->SetActive(show);
}

void UILobby::Reset() {
    // Matching reaches its popups through the lobby from now on.
    PhotonManager::Instance().SetMatchScreens(this);
    if (m_cScrollSnap != nullptr) {
        // Page changes raised while Setup runs are recorded but not passed on, since the pages
        // below have not been reset yet; the call at the end of Reset tells them once.
        m_bResetting = true;
        m_cScrollSnap->Setup();
        m_bResetting = false;
        m_nSettledPage = m_cScrollSnap->currentPage();
    }
    if (m_cLobbyChar != nullptr) {
        m_cLobbyChar->Reset();
    }
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->Reset();
    }
    if (m_cLobbyBattle != nullptr) {
        m_cLobbyBattle->Reset();
    }
    if (m_cLobbyShop != nullptr) {
        m_cLobbyShop->Reset();
    }
    if (m_cPopupMatching != nullptr) {
        m_cPopupMatching->Reset();
    }
    if (m_cPagination != nullptr) {
        m_cPagination->Reset();
    }
    if (m_cTopInfo != nullptr) {
        m_cTopInfo->Reset();
    }
    if (m_cUserGoods != nullptr) {
        m_cUserGoods->Reset();
    }
    OnPageChanged();
}

void UILobby::OnPageChanged() {
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->OnEventLobbyPageChange();
    }
    if (m_cLobbyShop != nullptr) {
        m_cLobbyShop->OnEventLobbyPageChange();
    }
}

void UILobby::BattleEnter() {
    // Both pages load a character of their own, so both give it up; the next Reset loads the
    // battle page's model again.
    if (m_cLobbyBattle != nullptr) {
        m_cLobbyBattle->UnloadChar();
    }
    if (m_cLobbyChar != nullptr) {
        m_cLobbyChar->UnloadChar();
    }
}

void UILobby::OnClickChar(int charId) {
    // Stored first, because the battle page's LoadChar takes no id and reads the character back
    // from UserManager.
    UserManager::Instance().SetUserCharID(charId);
    if (m_cLobbyBattle != nullptr) {
        m_cLobbyBattle->LoadChar();
    }
    if (m_cLobbyChar != nullptr) {
        m_cLobbyChar->LoadChar(charId);
    }
}

void UILobby::OnClickCharNotHave(int charId) {
    if (m_cLobbyChar != nullptr) {
        // The id is not stored in UserManager, so the battle page keeps the current fighter while
        // the character page loads this one.
        m_cLobbyChar->LoadChar(charId);
    }
}

void UILobby::OnClickCardDeck(int deck) {
    // The battle page compares its tabs with the deck id held by UserManager, so the new deck has
    // to be set before the redraw.
    UserManager::Instance().SetUserCardDeck(deck);
    if (m_cLobbyBattle != nullptr) {
        m_cLobbyBattle->ResetCardDackInfo();
    }
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->ResetCardDackInfo();
    }
}

void UILobby::OnClickSlotCardUse(Slot_Card* card) {
    if (m_cLobbyCard != nullptr) {
        m_cLobbyCard->OnClickSlotCardUse(card);
    }
}

void UILobby::ShowPopupMatching(bool show) {
    if (m_cPopupMatching == nullptr) {
        return;
    }
    m_cPopupMatching->Show(show);
    if (show) {
        m_cPopupMatching->OnClickToolTip();
    }
}

bool UILobby::GetShowPopupMatching() const {
    return m_cPopupMatching != nullptr && m_cPopupMatching->gameObject()->activeSelf();
}

void UILobby::ShowShopNoti(bool show) {
    if (m_cPagination != nullptr) {
        m_cPagination->ShowShopNoti(show);
    }
}

UIPopupFriendBattle* UILobby::GetFriendPopup() const {
    // The friend matching calls below go through here, so they have no effect while the popup is
    // closed.
    return m_cLobbyBattle != nullptr ? m_cLobbyBattle->GetUIPopupFriendBattle() : nullptr;
}

void UILobby::MakeRoom(const std::string& strRoomName) {
    if (UIPopupFriendBattle* popup = GetFriendPopup()) {
        popup->MakeRoom(strRoomName);
    }
}

void UILobby::OnClickEscMake() {
    if (UIPopupFriendBattle* popup = GetFriendPopup()) {
        popup->OnClickEscMake();
    }
}

void UILobby::OnClickEscMain() {
    if (UIPopupFriendBattle* popup = GetFriendPopup()) {
        popup->OnClickEscMain();
    }
}

void UILobby::Showcase() {
    // Comes first, as the pages read the signed-in player's data during Reset.
    LobbySample::SignIn();
    Reset();
}
