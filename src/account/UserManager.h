#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "account/CloudDocument.h"
#include "account/UserCard.h"
#include "account/UserChar.h"
#include "account/UserData.h"
#include "account/UserShop.h"
#include "account/UserStatCollection.h"
#include "economy/PlayerRecord.h"
#include "frame/GameEnums.h"
#include "frame/SingletonT.h"
#include "platform/engine/Routine.h"
#include "tables/OrderedMap.h"

// Everything the game knows about the signed-in player: profile and currencies, the collection of
// characters and cards, five decks, today's daily offers and the collection bonus. Built at
// sign-in from the user's cloud document, or as a new user, and kept moving every frame.
class UserManager : public SingletonT<UserManager> {
public:
    using CharMap = OrderedMap<int32_t, std::unique_ptr<UserChar>>;
    using CardMap = OrderedMap<int32_t, std::unique_ptr<UserCard>>;
    using ShopMap = OrderedMap<int32_t, UserShop>;

    // The five decks of a new user, each of these eight cards.

    void Init();
    void Reset();
    // Signs the account in: reads its user document and loads it, or has the host make the
    // document of a new user when there is none, then goes to the lobby. Runs on as a routine; GetLogin turns
    // true at its very end.
    void Login(const std::string& strUID, LOGIN_TYPE eType);
    // The state of a new user; the daily offers are the host's and come with the document.
    void ResetUser();
    // The fields of the user document the host changed, over the state as it is.
    void LoadChanges(const DocMap& changed);
    void OnUpdate();

    LOGIN_TYPE GetLoginType() const { return m_eLoginType; }
    bool GetLogin() const { return m_bLogin; }
    UserData& GetUserData() { return m_cUserData; }
    const UserData& GetUserData() const { return m_cUserData; }
    bool GetTutorial() const { return m_cUserData.m_bTutorial; }
    // Counts the renewals of the daily offers: a screen that shows them notices a new set.
    int32_t GetResetUserShopCount() const { return m_nResetUserShopCount; }

    void SetUserCharID(int32_t nCharID);
    void SetUserCardDeck(int32_t nDeck);
    // Places the card at that position (0 to 7) of the selected deck.
    void SetUserCardDeckListID(int32_t nPosition, int32_t nCardID);

    // The chosen character; nullptr when its id is not in the collection.
    UserChar* GetUserChar();
    UserChar* GetUserCharID(int32_t nCharID);
    const CharMap& GetUserCharDic() const { return m_dicUserChar; }
    UserCard* GetUserCardID(int32_t nCardID);
    const CardMap& GetUserCardDic() const { return m_dicUserCard; }
    // The selected deck's eight card ids.
    const std::vector<int32_t>& GetUserCardDeckList() const;
    // That deck's card ids; nullptr for a deck number outside 0 to 4.
    const std::vector<int32_t>* GetUserCardDeckListByDeckId(int32_t nDeck) const;
    ShopMap& GetUserShopDic() { return m_dicUserShop; }
    const ShopMap& GetUserShopDic() const { return m_dicUserShop; }
    UserStatCollection& GetUserStatCollection() { return m_cUserStatCollection; }

    // The state a fighter is made of (the chosen character and deck, the levels, name and rating)
    // as the record the host reads from the stored document.
    PlayerRecord MakeFighterRecord() const;
    // This user as a fighter of the next battle.
    ProtoBattleUser MakeProtoBattleUser() const;

private:
    friend class SingletonT<UserManager>;
    UserManager() = default;

    Routine LoginRoutine();
    void LoadUser(const DocMap& document);
    void LoadUserData(const DocMap& fields);
    template <class Map>
    void LoadItems(Map& items, const DocMap& stored, const char* what);
    void LoadCardDeck(const DocMap& stored);
    void LoadShop(const DocMap& stored);
    void LoadBattle(const DocMap& stored);

    LOGIN_TYPE m_eLoginType = LOGIN_TYPE::NONE;
    bool m_bLogin = false;
    int32_t m_nResetUserShopCount = 0;
    UserData m_cUserData;
    CharMap m_dicUserChar;
    CardMap m_dicUserCard;
    std::vector<std::vector<int32_t>> m_dicCardDeck;
    ShopMap m_dicUserShop;
    UserStatCollection m_cUserStatCollection;
};
