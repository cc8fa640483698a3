#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "battle/BattleMessage.h"
#include "frame/GameEnums.h"
#include "platform/engine/Log.h"

class BuffInfo;
class Player;

// What one battle tells whoever runs it: the messages it raises to the room and what a screen
// may show. The rules call these and never look back at the caller; every one does nothing by
// default, so a battle without a screen (the simulator, the services host) listens only to what
// it needs. Fighters are named by reference; they live as long as the battle.
class BattleEvents {
public:
    virtual ~BattleEvents() = default;

    // A message for the room, which returns it to every client, the sender included.
    virtual void Send(const BattleMessageBody& body) { (void)body; }

    // The flow. Both fighters are known: a battle that is presented loads now (BattleCore::Load).
    virtual void OnFightersAnnounced(const std::vector<ProtoBattleUser>& listUser) { (void)listUser; }
    // Both clients have loaded: a presented battle plays its ready sequence, then BattleCore::Start.
    virtual void OnAllLoaded() {}
    // The fighting is over: this client proposed its result.
    virtual void OnFightOver() {}
    // A rejoin's replay of the room's kept messages has run out.
    virtual void OnReplayEnd() {}
    // The two results agree (or this client's own settles it): the end of the battle.
    virtual void OnResult(BATTLE_RESULT eResult) { (void)eResult; }
    // The two clients reported different results, or a result names neither fighter.
    virtual void OnResultMismatch() {}
    // A message of the room refused as impossible, with the line that says why; a game logs it,
    // a host that sums its clients' refusals says so itself.
    virtual void OnRefused(const BattleMessage& message, const std::string& line) {
        (void)message;
        Log::Error(line);
    }

    // What the screen shows of a fighter.
    virtual void OnHPChanged(const Player& fighter) { (void)fighter; }
    virtual void OnGaugeChanged(const Player& fighter) { (void)fighter; }
    virtual void OnSPChanged(const Player& fighter) { (void)fighter; }
    // Its shop, inventory or stats changed.
    virtual void OnCardsChanged(const Player& fighter) { (void)fighter; }
    virtual void OnCardAnimation(const Player& fighter, BATTLE_CARD_UI_TYPE eType, int32_t nIndex,
                                 CARD_ANI_STATE eState) {
        (void)fighter, (void)eType, (void)nIndex, (void)eState;
    }
    virtual void OnShopReset(const Player& fighter) { (void)fighter; }
    // A tap the rules turned down, with the text that says why.
    virtual void OnTapRefused(const Player& fighter, int32_t nText) { (void)fighter, (void)nText; }
    virtual void OnActionPlayed(const Player& fighter, ACTION_STATE eState) { (void)fighter, (void)eState; }
    // A floating text over a fighter.
    virtual void OnText(const Player& fighter, const std::string& text, CARD_TYPE eCardType, bool bCritical) {
        (void)fighter, (void)text, (void)eCardType, (void)bCritical;
    }
    virtual void OnCameraShake(float fStrength) { (void)fStrength; }
    // The effects of a card (its skill rows') and of the user's motion, at the use or the hit.
    virtual void OnCardEffect(const Player& user, int32_t nCardID, int32_t nGrade, ACTION_STATE eAction,
                              CARD_TIMING eTiming) {
        (void)user, (void)nCardID, (void)nGrade, (void)eAction, (void)eTiming;
    }
    // A hit landed on `target` (its character's hit sound).
    virtual void OnHit(const Player& target) { (void)target; }
    virtual void OnBomb(const Player& target) { (void)target; }
    virtual void OnBuffAdded(const Player& holder, const BuffInfo& info) { (void)holder, (void)info; }
    // Entry `nIndex` left; `bRemoval` when it ended by the rules rather than being replaced.
    virtual void OnBuffRemoved(const Player& holder, int32_t nIndex, bool bRemoval) {
        (void)holder, (void)nIndex, (void)bRemoval;
    }
    virtual void OnTurnProcessed(const Player& holder) { (void)holder; }
    // A step of the battle (SP income, damage-up) with its text and value.
    virtual void OnStep(int32_t nText, const std::string& strValue) { (void)nText, (void)strValue; }
    virtual void OnEmoticon(int32_t nSenderUID, int32_t nIndex) { (void)nSenderUID, (void)nIndex; }

    // The tutorial: true when its explanation of `eStep` now holds the battle.
    virtual bool HoldAt(TUTORIAL_STEP eStep) {
        (void)eStep;
        return false;
    }
    // True while an explanation of the tutorial is shown.
    virtual bool IsHeld() const { return false; }
};
