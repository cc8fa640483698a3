/*
 * Builds the signed-in player's state in layers: ResetUser fills it with a new user's values from
 * the tables, then LoadChanges lays the document's fields over them, so whatever the document
 * lacks keeps its value. Login starts this as a coroutine that waits on the database, loads or
 * creates the user, computes the collection bonus and raises m_bLogin last; OnUpdate does nothing
 * until then. The setters for character and deck change the local state and raise m_bUserModify
 * for the periodic save. MakeFighterRecord copies the state into a plain record, from which both
 * the collection bonus and the battle fighter are made.
 */
#include "account/UserManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "account/AdmobManager.h"
#include "account/DBManager.h"
#include "battle/BattleManager.h"
#include "economy/BattleFighter.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/TutorialManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RoutineScheduler.h"
#include "tables/TableManager.h"

namespace {

// A missing key and a value of another type both give nullptr, so callers treat them alike. The
// pointer leads into the given map and lasts no longer than it.
const DocMap* MapField(const DocMap& map, std::string_view key) {
    const DocValue* value = map.Find(key);
    return value != nullptr ? value->If<DocMap>() : nullptr;
}

// A stored integer; the store gives every integer back as 64 bits.
std::optional<int64_t> IntField(const DocMap& map, std::string_view key) {
    const DocValue* value = map.Find(key);
    const int64_t* number = value != nullptr ? value->If<int64_t>() : nullptr;
    return number != nullptr ? std::optional<int64_t>(*number) : std::nullopt;
}

std::optional<int32_t> Int32Field(const DocMap& map, std::string_view key) {
    const std::optional<int64_t> number = IntField(map, key);
    return number ? std::optional<int32_t>(static_cast<int32_t>(*number)) : std::nullopt;
}

std::optional<bool> BoolField(const DocMap& map, std::string_view key) {
    const DocValue* value = map.Find(key);
    const bool* flag = value != nullptr ? value->If<bool>() : nullptr;
    return flag != nullptr ? std::optional<bool>(*flag) : std::nullopt;
}

std::optional<std::string> StringField(const DocMap& map, std::string_view key) {
    const DocValue* value = map.Find(key);
    const std::string* text = value != nullptr ? value->If<std::string>() : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

// A field the stored map lacks keeps the value the new user has.
template <class Target, class T>
void Assign(Target& target, const std::optional<T>& stored) {
    // The assignment goes through the target's own operator, so a UserProperty runs its rule on a
    // loaded value too.
    if (stored) {
        target = *stored;
    }
}

}  // namespace

void UserManager::Init() {}

void UserManager::Reset() {
    m_eLoginType = LOGIN_TYPE::NONE;
    m_bLogin = false;
    m_nResetUserShopCount = 0;
}

void UserManager::Login(const std::string& strUID, LOGIN_TYPE eType) {
    // ResetUser goes first: it puts m_cUserData back to a new user's values, and the uid has to
    // land on top of those.
    ResetUser();
    m_eLoginType = eType;
    m_cUserData.m_strUID = strUID;
    DBManager::Instance().Reset();
    PhotonManager::Instance().SetClientUserID(strUID);
    RoutineScheduler::Instance().Start(nullptr, LoginRoutine());
}

Routine UserManager::LoginRoutine() {
    DBManager& db = DBManager::Instance();
    const CloudSnapshot snapshot = co_await db.GetUserShapshot();
    if (!snapshot.ok()) {
        // The restart is on its way. Going on would take the account for a new user and write
        // the new user's values over the stored ones.
        co_return;
    }
    if (snapshot.exists) {
        LoadUser(snapshot.data);
    } else if (!(co_await db.CreateUser()).ok()) {
        co_return;  // the restart is on its way
    }
    // Works from the levels this manager holds, so it follows the load; earlier it would count a
    // new user's levels.
    m_cUserStatCollection.Reset();
    co_await db.SetDeviceID();
    if (!BattleManager::Instance().GetReJoin()) {
        GameManager::Instance().ChangeGameScene(GAME_SCENE::LOBBY);
    }
    if (m_cUserData.m_bTutorial) {
        TutorialManager::Instance().Init();
    }
    AdmobManager::Instance().Init();
    UIManager::Instance().ShowBlockNetwork(false, false);
    // Comes last, since OnUpdate moves the user's timers from here on. The early returns above do
    // not reach it.
    m_bLogin = true;
}

void UserManager::LoadUser(const DocMap& document) {
    LoadChanges(document);
    // Read after LoadChanges, because m_bTutorial must already hold the stored value. The battle
    // is handled here and not in LoadChanges, so a later change to the document starts no rejoin.
    if (const DocMap* stored = MapField(document, "Battle"); stored != nullptr && !m_cUserData.m_bTutorial) {
        LoadBattle(*stored);
    }
}

// A section that is absent leaves its part of the state alone, which lets the same code read a
// full document at sign-in and a partial change afterwards.
void UserManager::LoadChanges(const DocMap& document) {
    if (const DocMap* fields = MapField(document, "UserData")) {
        LoadUserData(*fields);
    }
    if (const DocMap* stored = MapField(document, "Char")) {
        LoadItems(m_dicUserChar, *stored, "Char");
    }
    if (const DocMap* stored = MapField(document, "Card")) {
        LoadItems(m_dicUserCard, *stored, "Card");
    }
    if (const DocMap* stored = MapField(document, "CardDeck")) {
        LoadCardDeck(*stored);
    }
    if (const DocMap* stored = MapField(document, "Shop")) {
        LoadShop(*stored);
    }
}

void UserManager::LoadUserData(const DocMap& fields) {
    UserData& data = m_cUserData;
    if (std::optional<std::string> name = StringField(fields, "NickName")) {
        data.SetNickName(*name);
    }
    // The key time first: a stored count at or above the maximum then clears it.
    Assign(data.m_nGold, IntField(fields, "Gold"));
    Assign(data.m_nGoldenKeyTime, IntField(fields, "GoldenKeyTime"));
    Assign(data.m_nGoldenKey, IntField(fields, "GoldenKey"));
    Assign(data.m_nCrystal, IntField(fields, "Crystal"));
    Assign(data.m_nCharID, Int32Field(fields, "CharID"));
    Assign(data.m_nCardDeckId, Int32Field(fields, "CardDeckId"));
    Assign(data.m_nWin, IntField(fields, "Win"));
    Assign(data.m_nLose, IntField(fields, "Lose"));
    Assign(data.m_nDraw, IntField(fields, "Draw"));
    Assign(data.m_nRating, Int32Field(fields, "Rating"));
    Assign(data.m_nWinningStreak, IntField(fields, "WinningStreak"));
    // Setting m_nRating above may already have raised the highest rating through its rule; the
    // stored highest follows so that it has the last word. With Rating 1200 and RatingHighest 1500
    // the result is 1500. The winning streak keeps the same order.
    Assign(data.m_nRatingHighest, Int32Field(fields, "RatingHighest"));
    Assign(data.m_nWinningStreakHighest, IntField(fields, "WinningStreakHighest"));
    Assign(data.m_nServerTimeDay, Int32Field(fields, "ServerTimeDay"));
    Assign(data.m_nBattleRewardADCount, Int32Field(fields, "BattleRewardADCount"));
    Assign(data.m_nShopResetADTime, IntField(fields, "ShopResetADTime"));
    Assign(data.m_bTutorial, BoolField(fields, "Tutorial"));
    const int32_t deck = data.m_nCardDeckId;
    // The number indexes m_dicCardDeck, which ResetUser sizes to the same count. With five decks 4
    // passes, while 5 and -1 fall back to deck 0.
    if (deck < 0 || deck >= GameDefine::m_nCardDeckCount) {
        Log::Warning(
            UtilityClass::StrFormat("UserManager: stored deck {0} does not exist, deck 0 is used", deck));
        data.m_nCardDeckId = 0;
    }
}

// Serves characters and cards alike. Entries are looked up and never added, so ResetUser must have
// filled the collection from the tables first. Both maps hold unique_ptr, hence the double
// dereference; a missing Level or Quantity keeps the present one.
template <class Map>
void UserManager::LoadItems(Map& items, const DocMap& stored, const char* what) {
    for (const auto& [key, value] : stored) {
        const std::optional<int32_t> id = PlayerRecord::ParseID(key);
        auto* item = id ? items.Find(*id) : nullptr;
        const DocMap* fields = value.template If<DocMap>();
        if (item == nullptr || fields == nullptr) {
            // An id of an older table version: the entry stays in the document, unused.
            Log::Warning(
                UtilityClass::StrFormat("UserManager: stored {0} {1} is not in the tables", what, key));
            continue;
        }
        Assign((*item)->m_nLevel, Int32Field(*fields, "Level"));
        Assign((*item)->m_nQuantity, IntField(*fields, "Quantity"));
    }
}

void UserManager::LoadCardDeck(const DocMap& stored) {
    size_t deck = 0;
    for (const auto& [key, value] : stored) {
        if (deck >= m_dicCardDeck.size()) {
            break;
        }
        // Decks are filled by their order in the document; the key serves just the warning. The
        // counter moves before the type check, so a malformed entry still uses up its deck: if the
        // second of three is no list, deck 1 keeps its cards and the third entry goes to deck 2.
        std::vector<int32_t>& list = m_dicCardDeck[deck++];
        const DocArray* ids = value.If<DocArray>();
        if (ids == nullptr) {
            continue;
        }
        // A longer list comes from an older table version: only the first eight places exist.
        for (size_t i = 0; i < ids->size() && i < list.size(); ++i) {
            const int64_t* id = (*ids)[i].If<int64_t>();
            // A refused id leaves the card already in that place, and a short list leaves the
            // remaining places, so a deck keeps its length.
            if (id != nullptr && m_dicUserCard.Contains(static_cast<int32_t>(*id))) {
                list[i] = static_cast<int32_t>(*id);
            } else {
                Log::Warning(
                    UtilityClass::StrFormat("UserManager: deck {0} place {1} holds no card of the tables",
                                            key, static_cast<int32_t>(i)));
            }
        }
    }
}

void UserManager::LoadShop(const DocMap& stored) {
    ShopMap loaded;
    const TableManager& tables = TableManager::Instance();
    for (const auto& [key, value] : stored) {
        const DocMap* fields = value.If<DocMap>();
        // A value that is no map, a missing ShopID and an unknown product all end as a null
        // product, so past the check below fields is known to be set.
        const std::optional<int32_t> productID =
            fields != nullptr ? Int32Field(*fields, "ShopID") : std::nullopt;
        const TableShopInfo* product = productID ? tables.GetShopInfo(*productID) : nullptr;
        if (product == nullptr) {
            Log::Warning("UserManager: stored daily offer " + key + " names no product of the tables");
            continue;
        }
        TableRewardInfo reward;
        reward.m_eRewardType = static_cast<REWARD_TYPE>(Int32Field(*fields, "RewardType").value_or(0));
        reward.m_nValue = Int32Field(*fields, "RewardValue").value_or(0);
        // The document holds one amount, so both ends of the range take it: RewardMax 40 gives 40
        // to 40.
        reward.m_nMin = reward.m_nMax = Int32Field(*fields, "RewardMax").value_or(0);
        UserShop shop;
        shop.Load(*product, reward, BoolField(*fields, "Purchased").value_or(false));
        loaded.Insert(product->m_nID, std::move(shop));
    }
    // A purchase only marks an offer: the slots that show the offers keep them. Other products or
    // contents are a new set, which the screens notice by the count.
    const auto sameOffer = [this](const auto& entry) {
        const UserShop* old = m_dicUserShop.Find(entry.first);
        const TableRewardInfo& a = entry.second.m_cRewardInfo;
        return old != nullptr && old->m_cRewardInfo.m_eRewardType == a.m_eRewardType &&
               old->m_cRewardInfo.m_nValue == a.m_nValue && old->m_cRewardInfo.m_nMax == a.m_nMax;
    };
    // Ids are unique keys, so equal sizes plus each loaded id being found mean the same set of
    // products. Without the size check, three offers left of an old four would pass as unchanged.
    // Two empty sets also count as the same and do not raise the counter.
    if (loaded.size() == m_dicUserShop.size() && std::all_of(loaded.begin(), loaded.end(), sameOffer)) {
        for (const auto& [id, shop] : loaded) {
            m_dicUserShop.Find(id)->m_bPurchased = shop.m_bPurchased.Get();
        }
        return;
    }
    m_dicUserShop = std::move(loaded);
    ++m_nResetUserShopCount;
}

void UserManager::LoadBattle(const DocMap& stored) {
    const int64_t start = IntField(stored, "StartTime").value_or(0);
    BattleManager& battle = BattleManager::Instance();
    const auto type =
        static_cast<BATTLE_TYPE>(Int32Field(stored, "BattleType").value_or(ToInt(BATTLE_TYPE::FRIEND)));
    // Were the limit 60, a battle begun 59 seconds ago would be rejoined and one begun 60 seconds
    // ago counted as lost. A missing StartTime reads as 0, which lies far outside the limit and
    // also fails the test for a loss, so nothing happens.
    if (UtilityClass::GetServerTimeSecond() - start < GameDefine::m_nBattleReJoinTime) {
        PhotonManager::Instance().ReJoinRoom(StringField(stored, "RoomName").value_or(""), start, type,
                                             BoolField(stored, "AIMode").value_or(false));
    } else if (start > 0) {
        battle.ReJoinBattleLose();
    }
}

void UserManager::ResetUser() {
    // Must precede the loop over the characters, which reads the new user's m_nCharID to give that
    // one level 1 and the others 0.
    m_cUserData.Reset();
    m_dicUserChar.clear();
    m_dicUserCard.clear();
    m_dicCardDeck.clear();
    m_dicUserShop.clear();
    const TableManager& tables = TableManager::Instance();
    for (const auto& [id, info] : tables.GetDicChar()) {
        const int32_t level = id == m_cUserData.m_nCharID ? 1 : 0;
        m_dicUserChar.Insert(id, std::make_unique<UserChar>(info, level, 0));
    }
    const std::vector<int32_t> deck(PlayerRecord::kNewUserDeck.begin(), PlayerRecord::kNewUserDeck.end());
    m_dicCardDeck.assign(GameDefine::m_nCardDeckCount, deck);
    for (const auto& [id, info] : tables.GetDicCard()) {
        // The normal attack card is no part of the collection, so LoadCardDeck also refuses it as
        // a deck card.
        if (id == GameDefine::m_nNormalAttackCardID) {
            continue;
        }
        const bool inDeck = std::find(deck.begin(), deck.end(), id) != deck.end();
        m_dicUserCard.Insert(id, std::make_unique<UserCard>(info, inDeck ? 1 : 0, 0));
    }
    ++m_nResetUserShopCount;
}

void UserManager::OnUpdate() {
    if (m_bLogin) {
        m_cUserData.OnUpdateUserDate();
    }
}

void UserManager::SetUserCharID(int32_t nCharID) {
    m_cUserData.m_nCharID = nCharID;
    m_cUserData.m_bUserModify = true;
}

void UserManager::SetUserCardDeck(int32_t nDeck) {
    if (nDeck < 0 || nDeck >= GameDefine::m_nCardDeckCount) {
        Log::Error(UtilityClass::StrFormat("UserManager SetUserCardDeck: no deck {0}", nDeck));
        return;
    }
    m_cUserData.m_nCardDeckId = nDeck;
    m_cUserData.m_bUserModify = true;
}

void UserManager::SetUserCardDeckListID(int32_t nPosition, int32_t nCardID) {
    // A negative number turns into a huge one in this cast and fails the same upper check. Before
    // the first sign-in there are no decks, so any position is refused.
    const size_t selected = static_cast<size_t>(m_cUserData.m_nCardDeckId.Get());
    if (selected >= m_dicCardDeck.size() || nPosition < 0 ||
        nPosition >= static_cast<int32_t>(m_dicCardDeck[selected].size())) {
        Log::Error(UtilityClass::StrFormat("UserManager SetUserCardDeckListID: no place {0}", nPosition));
        return;
    }
    m_dicCardDeck[selected][static_cast<size_t>(nPosition)] = nCardID;
    m_cUserData.m_bUserModify = true;
}

UserChar* UserManager::GetUserChar() {
    return GetUserCharID(m_cUserData.m_nCharID);
}

UserChar* UserManager::GetUserCharID(int32_t nCharID) {
    // Find gives the address of the unique_ptr, not of the character. The collection keeps
    // ownership, and the returned pointer ends with the next ResetUser.
    std::unique_ptr<UserChar>* found = m_dicUserChar.Find(nCharID);
    return found != nullptr ? found->get() : nullptr;
}

UserCard* UserManager::GetUserCardID(int32_t nCardID) {
    std::unique_ptr<UserCard>* found = m_dicUserCard.Find(nCardID);
    return found != nullptr ? found->get() : nullptr;
}

// Returns a reference into the live decks, so the case without a deck needs an empty list that
// outlives the call.
const std::vector<int32_t>& UserManager::GetUserCardDeckList() const {
    // Before the first sign-in there are no decks.
    static const std::vector<int32_t> kNone;
    const std::vector<int32_t>* deck = GetUserCardDeckListByDeckId(m_cUserData.m_nCardDeckId);
    return deck != nullptr ? *deck : kNone;
}

const std::vector<int32_t>* UserManager::GetUserCardDeckListByDeckId(int32_t nDeck) const {
    if (nDeck < 0 || static_cast<size_t>(nDeck) >= m_dicCardDeck.size()) {
        return nullptr;
    }
    return &m_dicCardDeck[static_cast<size_t>(nDeck)];
}

// The record is a copy that later changes do not reach. It carries levels but no quantities, and
// includes characters and cards still at level 0.
PlayerRecord UserManager::MakeFighterRecord() const {
    PlayerRecord record;
    record.m_strNickName = m_cUserData.GetNickName();
    record.m_nRating = m_cUserData.m_nRating.Get();
    record.m_nCharID = m_cUserData.m_nCharID.Get();
    record.m_nCardDeckId = m_cUserData.m_nCardDeckId.Get();
    for (const auto& [id, character] : m_dicUserChar) {
        record.m_dicChar[id].m_nLevel = character->m_nLevel.Get();
    }
    for (const auto& [id, card] : m_dicUserCard) {
        record.m_dicCard[id].m_nLevel = card->m_nLevel.Get();
    }
    record.m_listCardDeck = m_dicCardDeck;
    return record;
}

ProtoBattleUser UserManager::MakeProtoBattleUser() const {
    ProtoBattleUser user = BattleFighter::Of(MakeFighterRecord(), TableManager::Instance());
    user.set_nuid(PhotonManager::Instance().GetMyUID());
    for (int32_t i = 0; i < GameDefine::m_nCardSlotSettingCount; ++i) {
        // The bound is the number of cards BattleFighter::Of put in the list, so the fighter has
        // to be built first. Each draw is independent and an index may repeat; another call can
        // give other indexes for the same user.
        user.add_listshoprandomindex(Random::Range(0, user.listcardid_size()));
    }
    return user;
}
