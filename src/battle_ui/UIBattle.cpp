/*
 * Runs the battle screen: it shows what BattleManager and the two fighters hold, and turns taps
 * into calls on the player, network messages or popups. Awake finds the parts, BattleEnter sets
 * the look before the fight, and BattleStart hides the ready picture and draws the cards. From
 * then on callers push changes through the refresh, play and show methods, while Update follows
 * the clock. During a rejoin, shakes, damage texts and skill effects are dropped, and EndReJoin
 * brings the card slots to their final state in one go.
 */
#include "battle_ui/UIBattle.h"

#include "PhotonProto.txt.pb.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "battle/BuffInfo.h"
#include "battle/Player.h"
#include "battle_ui/AnimatorPlayed.h"
#include "battle_ui/Battle_Card.h"
#include "battle_ui/EffectData.h"
#include "battle_ui/UIResult.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/SoundManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonData_ProtoBattleGiveUP.h"
#include "net/PhotonData_ProtoEmotion.h"
#include "net/PhotonManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {

constexpr int32_t kTextGiveUp = 59;
constexpr int32_t kTextNoSP = 108;
constexpr int32_t kTextBattleOver = 109;
constexpr float kNoSPMessageTime = 0.8f;
constexpr float kBattleOverTime = 1.0f;
constexpr int32_t kEmoticonCount = 5;
// The computer opponent's emoticons: after the start, and in answer to the player's.
constexpr int32_t kEmoticonStartRate = 20;
constexpr int32_t kEmoticonAnswerRate = 50;
// The computer opponent never shows the fifth emoticon.
constexpr int32_t kEnemyEmoticonMax = 4;
constexpr float kShakeTime = 0.2f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.0f;
// White at 45% opacity: RefreshSPUI fades the reset image with it when the SP state is EMPTY.
constexpr Color kResetEmptyColor{1.0f, 1.0f, 1.0f, 0.45f};

// The showcase's fight: Kai against Lyra, 83 seconds in.
struct SampleFighter {
    int32_t m_nUID;
    int32_t m_nCharID;
    const char* m_strNickName;
    int32_t m_nRating;
};
constexpr SampleFighter kSamplePlayer{1, 40001, "SparkKai", 1420};
constexpr SampleFighter kSampleEnemy{2, 42001, "LyraStar", 1980};
constexpr int32_t kSampleDeck[] = {10001, 20001, 21001, 30001, 30002, 31001, 30003, 33001};
// SampleUser reads this entry by entry beside kSampleDeck, so it needs at least as many entries as
// the deck.
constexpr int32_t kSampleShop[] = {0, 3, 0, 5, 1, 2, 6, 7};
constexpr float kSampleClock = 83.0f;
// Late enough in the frame of the picture that the hit's texts and effects are still up.
constexpr float kSampleHitDelay = 0.75f;

ProtoBattleUser SampleUser(const SampleFighter& fighter) {
    ProtoBattleUser user;
    user.set_nuid(fighter.m_nUID);
    user.set_ncharid(fighter.m_nCharID);
    user.set_ncharlevel(7);
    user.set_strnickname(fighter.m_strNickName);
    user.set_nrating(fighter.m_nRating);
    for (size_t i = 0; i < std::size(kSampleDeck); ++i) {
        // Card ID, level and shop index go into three parallel lists, so each pass has to add one
        // entry to all of them.
        user.add_listcardid(kSampleDeck[i]);
        user.add_listcardlevel(3);
        user.add_listshoprandomindex(kSampleShop[i]);
    }
    // Bonuses of 0 leave the sample stats at their table values for the level.
    for (int i = 0; i < 4; ++i) {
        user.add_liststatcollection(0.0f);
    }
    return user;
}

// Any type other than ENEMY, NONE included, gives panel 0, so the result is a valid index for the
// two panels.
size_t PanelOf(PLAYER_TYPE eType) {
    return eType == PLAYER_TYPE::ENEMY ? 1 : 0;
}

}  // namespace

// Finds the parts and attaches the click handlers once per screen, so BattleEnter can run for
// battle after battle without adding a second listener to a button.
void UIBattle::Awake() {
    GameObject* root = gameObject();
    m_listUIPlayer[0].Init(PLAYER_TYPE::PLAYER, root);
    m_listUIPlayer[1].Init(PLAYER_TYPE::ENEMY, root);
    for (int i = 0; i < kSlotCount; ++i) {
        // One body serves both rows. The pairs hold pointers to the member arrays, so the
        // assignment below writes to the members themselves. "Shop/Slot1/BtnItem" ends up at index
        // 0 of the shop row.
        for (auto [row, slots] : {std::pair{"Inven", &m_arrInven}, std::pair{"Shop", &m_arrShop}}) {
            GameObject* button =
                FindChecked(root, UtilityClass::StrFormat("{0}/Slot{1}/BtnItem", row, i + 1));
            (*slots)[static_cast<size_t>(i)] =
                button != nullptr ? button->AddComponent<Battle_Card>() : nullptr;
        }
    }
    m_goBg = FindChecked(root, "Battle/Bg");
    m_goCharacter = FindChecked(root, "Battle/Character");
    m_btnReset = FindChecked<Button>(root, "Shop/BtnReset");
    m_aniReset = FindChecked<Animator>(root, "Shop/BtnReset");
    m_imgReset = FindChecked<Image>(root, "Shop/BtnReset/Image");
    m_aniGold = FindChecked<Animator>(root, "Shop/ImgGold");
    m_textGold = FindChecked<Text>(root, "Shop/ImgGold/TextGold");
    m_aniReady = FindChecked<Animator>(root, "ImgReady");
    m_goReady = m_aniReady != nullptr ? m_aniReady->gameObject() : nullptr;
    m_imgReadyPlayer = FindChecked<Image>(root, "ImgReady/Profile_Chr_Player");
    m_textReadyPlayer = FindChecked<Text>(root, "ImgReady/Profile_Chr_Player/Chr_Name");
    m_imgReadyEnemy = FindChecked<Image>(root, "ImgReady/Profile_Chr_Enemy");
    m_textReadyEnemy = FindChecked<Text>(root, "ImgReady/Profile_Chr_Enemy/Chr_Name");
    m_textTime = FindChecked<Text>(root, "Battle/BattleUI/Time/Text");
    m_goEmoticonOn = FindChecked(root, "Battle/BattleUI/Emoticon/EmoticonOn");
    m_goEmoticonOff = FindChecked(root, "Battle/BattleUI/Emoticon/EmoticonOff");

    if (m_btnReset != nullptr) {
        m_btnReset->onClick.AddListener([this] { OnClickShopReset(); });
    }
    if (auto* giveUp = FindChecked<Button>(root, "Battle/BattleUI/BtnGiveUp")) {
        giveUp->onClick.AddListener([this] { OnClickGiveUp(); });
    }
    if (auto* open = FindChecked<Button>(root, "Battle/BattleUI/Emoticon/EmoticonOn")) {
        open->onClick.AddListener([this] { OnClickEmotionOn(); });
    }
    if (auto* close = FindChecked<Button>(root, "Battle/BattleUI/Emoticon/EmoticonOff/1/Esc")) {
        close->onClick.AddListener([this] { OnClickEmotionOff(); });
    }
    for (int32_t n = 1; n <= kEmoticonCount; ++n) {
        const std::string path =
            UtilityClass::StrFormat("Battle/BattleUI/Emoticon/EmoticonOff/1/Emoticon_{0}", n);
        if (auto* emoticon = FindChecked<Button>(root, path)) {
            // The number is captured by value, so each button keeps its own from 1 to 5 after the
            // loop has moved on.
            emoticon->onClick.AddListener([this, n] { OnClickEmoticon(n); });
        }
    }
    const std::pair<BATTLE_RESULT, const char*> results[] = {{BATTLE_RESULT::WIN, "UIResult_Win"},
                                                             {BATTLE_RESULT::LOSE, "UIResult_Lose"}};
    for (const auto& [eResult, name] : results) {
        const std::string path = UtilityClass::StrFormat("{0}/{1}", GameDefine::m_strPathUIBattle, name);
        GameObject* screen = Resources::Instantiate(path, root);
        if (screen == nullptr) {
            // One missing screen does not keep the other from loading. When BattleEndRoutine gets
            // no result screen, it leaves the battle directly.
            Log::Error("UIBattle: no result screen " + path);
            continue;
        }
        screen->rectTransform().SetLocalPosition(Vector3{0, 0, 0});
        screen->rectTransform().localScale = Vector3{1, 1, 1};
        // Index 0 holds the win screen and index 1 the lose screen. Both are made once here and
        // stay inactive until a battle ends.
        m_arrResult[eResult == BATTLE_RESULT::WIN ? 0 : 1] = screen->AddComponent<UIResult>();
        screen->SetActive(false);
    }
    if (GameObject* debug = FindChecked(root, "Battle/BattleUI/Debug")) {
        debug->SetActive(false);
    }
}

void UIBattle::Show(bool show) {
    gameObject()->SetActive(show);
}

UIPlayer& UIBattle::GetUIPlayer(PLAYER_TYPE eType) {
    return m_listUIPlayer[PanelOf(eType)];
}

// Gives null for an index outside the row and for a kind other than INVEN and SHOP, so callers may
// pass an unchecked index but have to check the result.
Battle_Card* UIBattle::GetBattleCard(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) const {
    if (nIndex < 0 || nIndex >= kSlotCount) {
        return nullptr;
    }
    switch (eType) {
        case BATTLE_CARD_UI_TYPE::INVEN:
            return m_arrInven[static_cast<size_t>(nIndex)];
        case BATTLE_CARD_UI_TYPE::SHOP:
            return m_arrShop[static_cast<size_t>(nIndex)];
        default:
            return nullptr;
    }
}

bool UIBattle::BattleOver() {
    const BATTLE_STATE eState = BattleManager::Instance().GetBattleState();
    // NONE counts as over too, so the actions guarded by this are also refused while no battle
    // state is set.
    return eState == BATTLE_STATE::BATTLE_END || eState == BATTLE_STATE::NONE;
}

// Sets the look before the fight. Both fighters must hold their battle data by now, because SP,
// character and nickname are read from them here. The card slots are only reset; their pictures
// come with the RefreshUI call in BattleStart.
void UIBattle::BattleEnter() {
    Show(true);
    for (int i = 0; i < kSlotCount; ++i) {
        if (Battle_Card* card = m_arrInven[static_cast<size_t>(i)]) {
            card->Reset(this, i, BATTLE_CARD_UI_TYPE::INVEN);
        }
        if (Battle_Card* card = m_arrShop[static_cast<size_t>(i)]) {
            card->Reset(this, i, BATTLE_CARD_UI_TYPE::SHOP);
        }
    }
    for (UIPlayer& panel : m_listUIPlayer) {
        panel.Reset();
    }
    BattleManager& battle = BattleManager::Instance();
    if (m_textGold != nullptr) {
        m_textGold->text = std::to_string(battle.GetPlayer().GetSP());
    }
    if (m_textTime != nullptr) {
        m_textTime->text = "00 : 00";
    }
    // Matches the "00 : 00" written above. Update rewrites the clock only when the whole second
    // differs from this value, so a leftover from an earlier battle could hold back the first
    // change.
    m_fShowTime = 0.0f;
    for (UIResult* result : m_arrResult) {
        if (result != nullptr) {
            result->gameObject()->SetActive(false);
        }
    }

    if (m_goReady != nullptr) {
        m_goReady->SetActive(true);
    }
    BattleReadyOn();
    const std::pair<Image*, Text*> ready[] = {{m_imgReadyPlayer, m_textReadyPlayer},
                                              {m_imgReadyEnemy, m_textReadyEnemy}};
    // Has to keep the order of `ready`, player first and enemy second, because the loop pairs the
    // two arrays by index.
    const Player* fighters[] = {&battle.GetPlayer(), &battle.GetEnemy()};
    for (size_t i = 0; i < 2; ++i) {
        const TableCharInfo* info = TableManager::Instance().GetChar(fighters[i]->GetCharID());
        if (ready[i].first != nullptr && info != nullptr) {
            ready[i].first->sprite = AtlasManager::Instance().GetSprite(
                ATLAS_TYPE::Lobby, UtilityClass::StrFormat("Profile_{0}", info->m_strPrefab));
        }
        if (ready[i].second != nullptr) {
            ready[i].second->text = fighters[i]->GetNickName();
        }
    }
    // Also closes an emoticon menu left open by an earlier battle.
    OnClickEmotionOff();
    RefreshHPUI();
    RefreshSPUI(SP_ANI_STATE::IDLE);
    PlayResetShopAni(ANI_STATE::IDLE);
}

void UIBattle::PlayReady(const std::string& state) {
    if (m_aniReady != nullptr) {
        m_aniReady->Play(state);
    }
}

void UIBattle::BattleReadyOn() {
    PlayReady(GameDefine::m_strAni_On);
}

void UIBattle::BattleReadyIdle() {
    PlayReady(GameDefine::m_strAni_Idle);
}

void UIBattle::BattleReadyOff() {
    PlayReady(GameDefine::m_strAni_Off);
}

// Moves only the shop slots to IDLE. Inventory slots are not touched, so they keep the OFF state
// from BattleEnter until something else plays on them.
void UIBattle::BattleStart() {
    if (m_goReady != nullptr) {
        m_goReady->SetActive(false);
    }
    for (Battle_Card* card : m_arrShop) {
        if (card != nullptr) {
            card->PlayCardAni(CARD_ANI_STATE::IDLE);
        }
    }
    RefreshUI();
    StartEnemyEmoticon(kEmoticonStartRate, 1.0f, 7.0f);
}

void UIBattle::Update() {
    // Hands the reset button from ON to IDLE once ON has played out. The call changes the
    // remembered state, so IDLE is started once and not again every frame.
    if (m_eResetShopAniState == ANI_STATE::ON && m_aniReset != nullptr &&
        AnimatorPlayed(m_aniReset, GameDefine::m_strAni_On)) {
        PlayResetShopAni(ANI_STATE::IDLE);
    }
    // Cuts the time to whole seconds so that the text is rebuilt only when the second changes. A
    // time of 125.7 becomes 125 and shows as 02 : 05. Both compared values are whole numbers, so
    // testing floats for inequality is exact here.
    const auto seconds = static_cast<float>(static_cast<int32_t>(BattleManager::Instance().GetBattleTime()));
    if (seconds != m_fShowTime) {
        m_fShowTime = seconds;
        const auto whole = static_cast<int32_t>(seconds);
        if (m_textTime != nullptr) {
            m_textTime->text = UtilityClass::StrFormat("{0:D2} : {1:D2}", whole / 60, whole % 60);
        }
    }
}

// Redraws SP, cards and HP from the fighters' present data without starting a card or SP
// animation. Slots that have become empty keep their old picture, so whoever empties one also has
// to play its state.
void UIBattle::RefreshUI() {
    Player& player = BattleManager::Instance().GetPlayer();
    if (m_textGold != nullptr) {
        m_textGold->text = std::to_string(player.GetSP());
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (Battle_Card* card = m_arrInven[static_cast<size_t>(i)]) {
            card->SetCardItem(BATTLE_CARD_UI_TYPE::INVEN, i);
        }
        if (Battle_Card* card = m_arrShop[static_cast<size_t>(i)]) {
            card->SetCardItem(BATTLE_CARD_UI_TYPE::SHOP, i);
        }
    }
    RefreshHPUI();
}

void UIBattle::RefreshHPUI() {
    for (UIPlayer& panel : m_listUIPlayer) {
        panel.RefreshHPUI();
    }
}

void UIBattle::RefreshSpeedUI() {
    for (UIPlayer& panel : m_listUIPlayer) {
        panel.RefreshSpeedUI();
    }
}

void UIBattle::RefreshSPUI(SP_ANI_STATE eState) {
    if (m_textGold != nullptr) {
        m_textGold->text = std::to_string(BattleManager::Instance().GetPlayer().GetSP());
    }
    m_eSPAniState = eState;
    // Back to white first, so that leaving EMPTY undoes the fade; the EMPTY case below then fades
    // it again. A state outside the four cases still updates number and colour but plays nothing.
    if (m_imgReset != nullptr) {
        m_imgReset->color = Color::white();
    }
    const std::string* state = nullptr;
    switch (eState) {
        case SP_ANI_STATE::UP:
            state = &GameDefine::m_strSP_Up;
            break;
        case SP_ANI_STATE::DOWN:
            state = &GameDefine::m_strSP_Down;
            break;
        case SP_ANI_STATE::EMPTY:
            if (m_imgReset != nullptr) {
                m_imgReset->color = kResetEmptyColor;
            }
            state = &GameDefine::m_strSP_Empty;
            break;
        case SP_ANI_STATE::IDLE:
            state = &GameDefine::m_strSP_Idle;
            break;
        default:
            break;
    }
    if (state != nullptr && m_aniGold != nullptr) {
        m_aniGold->Play(*state);
    }
}

void UIBattle::PlayResetShopAni(ANI_STATE eState) {
    // Stored before the animator check, and also for states other than ON and IDLE, which play
    // nothing here.
    m_eResetShopAniState = eState;
    if (m_aniReset == nullptr) {
        return;
    }
    if (eState == ANI_STATE::ON) {
        m_aniReset->Play(GameDefine::m_strAni_On);
    } else if (eState == ANI_STATE::IDLE) {
        m_aniReset->Play(GameDefine::m_strAni_Idle);
    }
}

void UIBattle::PlayCardAni(BATTLE_CARD_UI_TYPE eType, int32_t nIndex, CARD_ANI_STATE eState) {
    if (Battle_Card* card = GetBattleCard(eType, nIndex)) {
        card->PlayCardAni(eState);
    }
}

CARD_ANI_STATE UIBattle::GetCardAniState(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) const {
    const Battle_Card* card = GetBattleCard(eType, nIndex);
    // NONE stands for a slot that does not exist, and is also what a slot reports before its first
    // animation.
    return card != nullptr ? card->GetCardAniState() : CARD_ANI_STATE::NONE;
}

// RefreshUI alone cannot clear a slot that emptied during the rejoin, because SetCardItem leaves
// empty slots as they were. The loop therefore sets every slot's state from the fighter's lists,
// after the pictures have been drawn.
void UIBattle::EndReJoin() {
    RefreshUI();
    const Player& player = BattleManager::Instance().GetPlayer();
    for (int i = 0; i < kSlotCount; ++i) {
        const std::pair<BATTLE_CARD_UI_TYPE, const std::vector<BattleCardInfo>*> rows[] = {
            {BATTLE_CARD_UI_TYPE::INVEN, &player.GetInven()}, {BATTLE_CARD_UI_TYPE::SHOP, &player.GetShop()}};
        for (const auto& [eType, list] : rows) {
            // Places beyond the end of a list count as empty: with two entries, index 2 and onward
            // go to OFF. The size test has to come first, since it guards the element access after
            // it.
            const bool empty =
                static_cast<size_t>(i) >= list->size() || (*list)[static_cast<size_t>(i)].IsEmpty();
            PlayCardAni(eType, i, empty ? CARD_ANI_STATE::OFF : CARD_ANI_STATE::IDLE);
        }
    }
}

void UIBattle::ShowEmoticonEnemy(int32_t nIndex) {
    GetUIPlayer(PLAYER_TYPE::ENEMY).ShowEmoticon(nIndex);
}

void UIBattle::CameraShake(float fStrength) {
    if (BattleManager::Instance().GetReJoin()) {
        return;
    }
    Shake(m_goBg, fStrength);
    Shake(m_goCharacter, fStrength);
}

void UIBattle::Shake(GameObject* layer, float fStrength) {
    if (layer == nullptr) {
        return;
    }
    // A shake over a shake starts from rest, so the layer never drifts.
    TweenManager::Instance().KillTweens(layer);
    layer->rectTransform().anchoredPosition = Vector2{0, 0};
    Tween::ShakePosition(layer, kShakeTime, fStrength, kShakeVibrato, kShakeRandomness, true)
        .OnComplete([ref = GameObjectRef(layer)] {
            // The layer may be gone by the time the tween ends, so the callback holds a reference
            // it can check and not the bare pointer.
            if (GameObject* shaken = ref.get()) {
                shaken->rectTransform().anchoredPosition = Vector2{0, 0};
            }
        });
}

void UIBattle::ShowDamage(const Player& fighter, const std::string& text, CARD_TYPE eCardType,
                          bool bCritical) {
    if (BattleManager::Instance().GetReJoin()) {
        return;
    }
    // The text goes to the panel of the fighter passed in. For a hit that is the one who takes it,
    // as ShowcaseHit does with the enemy.
    GetUIPlayer(fighter.GetPlayerType()).ShowTextDamage(text, eCardType, bCritical);
}

void UIBattle::SetPlayerInfo(PLAYER_TYPE eType, GameObject* model) {
    GetUIPlayer(eType).SetPlayerInfo(model);
}

void UIBattle::SetPlayerEffect(PLAYER_TYPE eType, GameObject* effect) {
    GetUIPlayer(eType).SetEffect(effect);
}

void UIBattle::AddBuff(PLAYER_TYPE eType, const BuffInfo& info) {
    GetUIPlayer(eType).AddBuff(info);
}

void UIBattle::ProcessTurnBuff(PLAYER_TYPE eType) {
    GetUIPlayer(eType).ProcessTurnBuff();
}

void UIBattle::RemoveBuff(PLAYER_TYPE eType, int32_t nIndex) {
    GetUIPlayer(eType).RemoveBuff(nIndex);
}

namespace {

// Hands a loaded effect to a panel when it belongs to this moment; gives it back otherwise.
void PlaceEffect(UIPlayer& panel, GameObject* effect, CARD_TIMING eTiming) {
    if (effect == nullptr) {
        return;
    }
    // The timing is stored on the effect itself, so it can only be checked once the effect is
    // loaded. An object without EffectData is given back as well.
    const auto* data = effect->GetComponent<EffectData>();
    if (data != nullptr && data->EffectTimeing == eTiming) {
        panel.SetEffect(effect);
    } else {
        ObjectManager::Instance().UnLoadEffect(effect);
    }
}

PLAYER_TYPE Other(PLAYER_TYPE eType) {
    // Whatever is not PLAYER maps to PLAYER, NONE included.
    return eType == PLAYER_TYPE::PLAYER ? PLAYER_TYPE::ENEMY : PLAYER_TYPE::PLAYER;
}

}  // namespace

void UIBattle::ShowEffectCardSkill(const Player& fighter, int32_t nCardID, int32_t nGrade,
                                   CARD_TIMING eTiming) {
    if (BattleManager::Instance().GetReJoin()) {
        return;
    }
    // One call shows the effects of a single timing. Those of another timing are loaded too, but
    // PlaceEffect returns them, so a card with effects at two moments needs a call for each.
    const std::vector<TableSkillInfo>* rows = TableManager::Instance().GetSkillList(nCardID, nGrade);
    if (rows == nullptr) {
        return;
    }
    for (const TableSkillInfo& row : *rows) {
        if (!row.m_strEffectName) {
            continue;
        }
        // The target is relative to the card's user. When the computer or opponent plays a card
        // aimed at ENEMY, Other turns ENEMY into PLAYER and the effect lands on the local player's
        // panel. Any other target type stays with the user.
        const PLAYER_TYPE eTarget = row.m_eTargetType == TARGET_TYPE::ENEMY ? Other(fighter.GetPlayerType())
                                                                            : fighter.GetPlayerType();
        PlaceEffect(GetUIPlayer(eTarget), ObjectManager::Instance().LoadEffect(row), eTiming);
    }
}

void UIBattle::ShowEffectCharAni(const Player& fighter, ACTION_STATE eState, CARD_TIMING eTiming) {
    // Only the three skill actions go on to load an effect. It is placed on the panel opposite the
    // acting fighter, whichever side acts.
    if (BattleManager::Instance().GetReJoin() ||
        (eState != ACTION_STATE::SKILL1 && eState != ACTION_STATE::SKILL2 &&
         eState != ACTION_STATE::SKILL3)) {
        return;
    }
    PlaceEffect(GetUIPlayer(Other(fighter.GetPlayerType())),
                ObjectManager::Instance().LoadEffect(fighter, eState), eTiming);
}

bool UIBattle::KeyDownEsc() {
    // True means the key was used up by closing the open emoticon menu. False tells the caller
    // that nothing happened here and the key is still free for another use.
    if (m_goEmoticonOff == nullptr || !m_goEmoticonOff->activeSelf()) {
        return false;
    }
    OnClickEmotionOff();
    return true;
}

void UIBattle::OnClickShopReset() {
    if (BattleOver()) {
        return;
    }
    Player& player = BattleManager::Instance().GetPlayer();
    if (player.GetSP() < GameDefine::m_nResetShopSP) {
        UIManager::Instance().ShowMessage(TableManager::Instance().GetText(kTextNoSP), kNoSPMessageTime);
        return;
    }
    // `false` asks for a reroll that may cost SP. ResetShop gives no result back, so the sound
    // answers the tap and not a completed reroll.
    player.ResetShop(false);
    SoundManager::Instance().Play(SOUND_TYPE::UI_SHOP_RESET);
}

void UIBattle::OnClickGiveUp() {
    if (BattleOver()) {
        return;
    }
    // The popup stays open while the battle goes on, so the check above does not cover the moment
    // of confirmation. BattleOver is static, so the callback captures nothing and does not depend
    // on this screen still existing.
    UIManager::Instance().ShowPopupYesNo(TableManager::Instance().GetText(kTextGiveUp), [] {
        // A give-up confirmed after the end sends nothing.
        if (!BattleOver()) {
            PhotonManager::Instance().Send(PhotonData_ProtoBattleGiveUP());
        }
    });
}

// The names read from the button's side: m_goEmoticonOn is the button that opens the menu, and
// m_goEmoticonOff is the menu with the emoticons and its close button. Opening hides the first and
// shows the second.
void UIBattle::OnClickEmotionOn() {
    if (m_goEmoticonOn != nullptr) {
        m_goEmoticonOn->SetActive(false);
    }
    if (m_goEmoticonOff != nullptr) {
        m_goEmoticonOff->SetActive(true);
    }
}

void UIBattle::OnClickEmotionOff() {
    if (m_goEmoticonOn != nullptr) {
        m_goEmoticonOn->SetActive(true);
    }
    if (m_goEmoticonOff != nullptr) {
        m_goEmoticonOff->SetActive(false);
    }
}

void UIBattle::OnClickEmoticon(int32_t nIndex) {
    // A choice hides both the menu and the button that opens it, unlike OnClickEmotionOff, which
    // brings the button back.
    if (m_goEmoticonOn != nullptr) {
        m_goEmoticonOn->SetActive(false);
    }
    if (m_goEmoticonOff != nullptr) {
        m_goEmoticonOff->SetActive(false);
    }
    // Shown locally at once, without waiting for the message below to come back.
    GetUIPlayer(PLAYER_TYPE::PLAYER).ShowEmoticon(nIndex);
    PhotonManager::Instance().Send(PhotonData_ProtoEmotion(nIndex));
    StartEnemyEmoticon(kEmoticonAnswerRate, 1.0f, 3.0f);
}

void UIBattle::StartEnemyEmoticon(int32_t nRate, float fMinWait, float fMaxWait) {
    const BattleManager& battle = BattleManager::Instance();
    // Outside AI mode, during a rejoin and in the tutorial no emoticon is started. The checks sit
    // here so that BattleStart and OnClickEmoticon can call without testing for them.
    if (!battle.GetAIMode() || battle.GetReJoin() || UserManager::Instance().GetTutorial()) {
        return;
    }
    // A roll above nRate ends it here, so a higher rate makes an emoticon more likely; the answer
    // to the player's own uses a higher one than the start.
    if (Random::Range(0, 100) > nRate) {
        return;
    }
    StartCoroutine(EnemyEmoticonRoutine(fMinWait, fMaxWait));
}

Routine UIBattle::EnemyEmoticonRoutine(float fMinWait, float fMaxWait) {
    co_await WaitForSeconds{Random::Range(fMinWait, fMaxWait)};
    // The battle can end during the wait, so its state has to be read after it and not when the
    // coroutine starts.
    if (!BattleOver()) {
        ShowEmoticonEnemy(Random::RangeInclusive(1, kEnemyEmoticonMax));
    }
}

void UIBattle::BattleEndUI(BATTLE_RESULT eResult, int32_t nRatingChange, int32_t nGold) {
    // Returns at once; the messages, the result screen and the sounds follow from the coroutine
    // over the next seconds.
    StartCoroutine(BattleEndRoutine(eResult, nRatingChange, nGold));
}

Routine UIBattle::BattleEndRoutine(BATTLE_RESULT eResult, int32_t nRatingChange, int32_t nGold) {
    UIManager& ui = UIManager::Instance();
    const TableManager& tables = TableManager::Instance();
    // Three waits of one second pass before the result appears: one with the system message, one
    // with the normal message and one after that, so about 3 seconds in all.
    ui.ShowMessageSystem(tables.GetText(kTextBattleOver), kBattleOverTime);
    co_await WaitForSeconds{kBattleOverTime};
    ui.ShowMessage(tables.GetText(kTextBattleOver), kBattleOverTime);
    co_await WaitForSeconds{kBattleOverTime};
    co_await WaitForSeconds{kBattleOverTime};
    // A draw shows the lose screen.
    if (UIResult* result = GetResult(eResult)) {
        result->Reset(eResult, nRatingChange, nGold);
    } else {
        BattleManager::Instance().ExitBattle();
    }
    SoundManager& sound = SoundManager::Instance();
    // Any result but WIN plays the lose sound. This runs after both branches above, so it is heard
    // even when there was no result screen to show.
    sound.Play(eResult == BATTLE_RESULT::WIN ? SOUND_TYPE::UI_RESULT_WIN : SOUND_TYPE::UI_RESULT_LOSE);
    sound.StopBGM();
}

void UIBattle::Showcase() {
    BattleManager& battle = BattleManager::Instance();
    Player& player = battle.GetPlayer();
    Player& enemy = battle.GetEnemy();
    // Follows the order of a battle: fighter data first, since BattleEnter reads it, then the
    // characters, BattleEnter and BattleStart. The sample values come after these steps, and the
    // closing RefreshUI draws them.
    player.Reset(SampleUser(kSamplePlayer));
    enemy.Reset(SampleUser(kSampleEnemy));
    battle.LoadChars();
    BattleEnter();
    BattleStart();
    battle.SetBattleTime(kSampleClock);
    // Has to come before the purchases, since one that is impossible changes nothing.
    player.SetSP(4);
    for (int32_t slot : {0, 1, 2}) {
        ProtoBuyShop buy;
        buy.set_nindex(slot);
        // Goes straight to the receiving side of a purchase, so the sample needs no room to answer
        // it.
        player.BuyShopReceive(buy);
    }
    // SetHPCur takes a change and not a new value, so these remove 700 and 1650. A shield takes
    // damage first, so giving the player its 300 before this line would lessen the loss.
    player.SetHPCur(-700.0f);
    enemy.SetHPCur(-1650.0f);
    player.SetSpeedGauge(0.62f);
    enemy.SetSpeedGauge(0.35f);
    // The skill IDs end in the grade: 200012 is card 20001 at grade 2.
    player.GetBuff().AddBuff(&player, 200012, SKILL_TYPE::BUFF_ATTACK_UP, 20.0f);
    player.GetBuff().AddBuff(&player, 210012, SKILL_TYPE::BUFF_SHIELD, 300.0f);
    player.SetShield(300.0f);
    enemy.GetBuff().AddBuff(&player, 300022, SKILL_TYPE::ACTION_CONTINUE_DAMAGE, 3.0f);
    enemy.GetBuff().AddBuff(&player, 300032, SKILL_TYPE::ACTION_ATTACK_DOWN, 15.0f);
    RefreshUI();
    StartCoroutine(ShowcaseHit());
}

Routine UIBattle::ShowcaseHit() {
    co_await WaitForSeconds{kSampleHitDelay};
    BattleManager& battle = BattleManager::Instance();
    Player& player = battle.GetPlayer();
    Player& enemy = battle.GetEnemy();
    // No card use or message stands behind these two actions, so skill value and packet index are
    // both passed as -1.
    player.PlayAction(ACTION_STATE::SKILL2, -1, -1);
    enemy.PlayAction(ACTION_STATE::DAMAGE, -1, -1);
    // Called with the acting player, yet the effect appears on the enemy's panel, because
    // ShowEffectCharAni picks the opposite side. Only an effect timed APPLY stays up.
    ShowEffectCharAni(player, ACTION_STATE::SKILL2, CARD_TIMING::APPLY);
    ShowEffectCardSkill(player, 31001, 2, CARD_TIMING::APPLY);
    ShowDamage(enemy, "CRITICAL\nDamage 186", CARD_TYPE::ACTION, true);
    ShowDamage(enemy, "Poison 42", CARD_TYPE::ACTION, false);
    ShowDamage(player, "Attack Up 20%", CARD_TYPE::BUFF, false);
    GetUIPlayer(PLAYER_TYPE::ENEMY).ShowEmoticon(2);
}
