/*
 * Hands out display objects by name and takes them back for reuse, so a template is instantiated
 * only when the pool has no idle copy of it. The loaders for UI, characters and effects just work
 * out a pool, a folder and a name and then go through LoadObject; the matching unload calls end in
 * UnLoadObject. An entry stays in its list while the object is in use, and the object's active
 * flag alone tells idle from taken. Init comes before the first load, because LoadObject refuses a
 * pool that does not exist yet.
 */
#include "frame/ObjectManager.h"

#include <cmath>

#include "battle/Player.h"
#include "frame/GameDefine.h"
#include "frame/SoundManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Resources.h"
#include "tables/TableManager.h"

namespace {
constexpr OBJECTPOOL_TYPE kPools[] = {OBJECTPOOL_TYPE::CHAR, OBJECTPOOL_TYPE::EFFECT, OBJECTPOOL_TYPE::UI};

float RealTime() {
    return Time::unscaledTime();
}
}  // namespace

// The entry does not own its object, so the object can vanish between two calls. One that is
// marked destroyed counts as gone even while something else still holds it. The returned raw
// pointer keeps nothing alive and is meant for use at once.
GameObject* ObjectManager::ObjectInfo::Get() const {
    std::shared_ptr<GameObject> object = m_go.lock();
    return object && !object->isDestroyed() ? object.get() : nullptr;
}

void ObjectManager::Init() {
    m_fSceneChangeTime = RealTime();
    // Indexing creates an empty list for a pool that is not there and leaves an existing list as
    // it is.
    for (OBJECTPOOL_TYPE pool : kPools) {
        m_dicObjectPool[pool];
    }
}

// ChangeGameScene subtracts the whole time since the last scene change, so the part that passed
// before this use is added in advance. An object used 100 seconds into a scene gets 1900; if the
// next change comes at 300 seconds, 1600 remain, which is 1800 less the 200 seconds since that
// use.
float ObjectManager::FreshLifeTime() const {
    return (RealTime() - m_fSceneChangeTime) + OBJECT_LIFE_TIME;
}

GameObject* ObjectManager::LoadObject(OBJECTPOOL_TYPE pool, const std::string& folder,
                                      const std::string& name) {
    auto found = m_dicObjectPool.find(pool);
    if (found == m_dicObjectPool.end()) {
        Log::Error(
            UtilityClass::StrFormat("ObjectPool Error(Type: {0}, Name: {1}): no such pool", pool, name));
        return nullptr;
    }
    std::vector<ObjectInfo>& list = found->second;
    // Only the name is compared, not the folder, so two templates of the same name in one pool
    // would stand in for each other. An active object is in use and is passed over, which lets
    // several copies of one template exist side by side.
    for (ObjectInfo& info : list) {
        GameObject* object = info.Get();
        if (object != nullptr && !object->activeSelf() && object->name() == name) {
            object->SetActive(true);
            info.m_fTime = FreshLifeTime();
            return object;
        }
    }
    const std::string path = UtilityClass::StrFormat("{0}/{1}", folder, name);
    GameObject* object = Resources::Instantiate(path, gameObject());
    if (object == nullptr) {
        Log::Error("오브젝트가 없음: " + path);
        return nullptr;
    }
    // The search above matches on this name, so the instance must carry exactly the requested one
    // to be found again.
    object->SetName(name);
    list.push_back(ObjectInfo{object->weak_from_this(), FreshLifeTime()});
    return object;
}

// No entry is touched here: switching the object off is what makes it available to LoadObject. Its
// lifetime is not renewed either and still counts from its last load, or from the last scene
// change that found it active. The parent is set again because LoadUI moves its objects under the
// popup layer.
void ObjectManager::UnLoadObject(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    object->SetParent(gameObject());
    object->SetActive(false);
}

GameObject* ObjectManager::LoadUIObject(const std::string& folder, const std::string& name) {
    GameObject* object = LoadObject(OBJECTPOOL_TYPE::UI, folder, name);
    if (object == nullptr) {
        Log::Error("LoadUI Error: " + name);
    }
    return object;
}

void ObjectManager::SetPopupParent(GameObject* object) {
    UIManager::Instance().SetPopupParent(object);
}

void ObjectManager::UnLoadUI(GameObject* object) {
    UnLoadObject(object);
}

void ObjectManager::UnLoadChar(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // LoadObject switches on only the root, so a pose left on would show when the model is reused.
    for (const char* pose : {"Win", "Lose"}) {
        if (GameObject* child = object->Find(pose)) {
            child->SetActive(false);
        }
    }
    UnLoadObject(object);
}

// The lobby flag wins when both flags are set. Each variant has its own name, so the copies of one
// never serve a request for another.
GameObject* ObjectManager::LoadChar(int32_t charID, bool lobby, bool back) {
    const TableCharInfo* info = TableManager::Instance().GetChar(charID);
    if (info == nullptr) {
        return nullptr;
    }
    std::string name = info->m_strPrefab;
    if (lobby) {
        name = UtilityClass::StrFormat(GameDefine::m_strPrefabCharLobby, name);
    } else if (back) {
        name = UtilityClass::StrFormat(GameDefine::m_strPrefabCharBack, name);
    }
    return LoadObject(OBJECTPOOL_TYPE::CHAR, GameDefine::m_strPrefabChar, name);
}

GameObject* ObjectManager::LoadEffect(const TableSkillInfo& row) {
    if (!row.m_strEffectName) {
        return nullptr;
    }
    // The skill set id without its grade digit is the card id.
    const auto cardID = static_cast<int32_t>(std::nearbyint(static_cast<double>(row.m_nID) * 0.1));
    // For skill 1012 the product is about 101.2, which rounds to card 101. An unknown card is
    // treated as NONE and ends in the logged default case.
    const TableCardInfo* card = TableManager::Instance().GetCard(cardID);
    const char* kind = nullptr;
    switch (card != nullptr ? card->m_eCardType : CARD_TYPE::NONE) {
        case CARD_TYPE::STAT:
            kind = "{0}/Stat";
            break;
        case CARD_TYPE::BUFF:
            kind = "{0}/Buff";
            break;
        case CARD_TYPE::ACTION:
            kind = "{0}/Action";
            break;
        default:
            Log::Error(UtilityClass::StrFormat("LoadEffect Error SkillID: {0}", row.m_nID));
            break;
    }
    const std::string folder =
        kind != nullptr ? UtilityClass::StrFormat(kind, GameDefine::m_strPathUIEffect) : "";
    return LoadObject(OBJECTPOOL_TYPE::EFFECT, folder, *row.m_strEffectName);
}

GameObject* ObjectManager::LoadEffect(const Player& player, ACTION_STATE state) {
    const TableCharInfo* info = TableManager::Instance().GetChar(player.GetCharID());
    if (info == nullptr) {
        return nullptr;
    }
    const std::string& prefab = info->m_strPrefab;
    const std::string folder =
        UtilityClass::StrFormat("{0}/Attack/{1}", GameDefine::m_strPathUIEffect, prefab);
    const std::string* attack = nullptr;
    switch (state) {
        case ACTION_STATE::SKILL1:
            attack = &GameDefine::m_strPrefabAttack1;
            break;
        case ACTION_STATE::SKILL2:
            attack = &GameDefine::m_strPrefabAttack2;
            break;
        case ACTION_STATE::SKILL3:
            attack = &GameDefine::m_strPrefabAttack3;
            break;
        default:
            break;
    }
    const std::string name = attack != nullptr ? UtilityClass::StrFormat("{0}_{1}", prefab, *attack) : "";
    return LoadObject(OBJECTPOOL_TYPE::EFFECT, folder, name);
}

void ObjectManager::UnLoadEffect(GameObject* object) {
    UnLoadObject(object);
}

// Returns a reference to the live list, so later loads and scene changes show through it and may
// invalidate iterators. An unknown pool yields a static empty list, which keeps that reference
// valid too.
const std::vector<ObjectManager::ObjectInfo>& ObjectManager::GetPool(OBJECTPOOL_TYPE pool) const {
    static const std::vector<ObjectInfo> none;
    auto found = m_dicObjectPool.find(pool);
    return found == m_dicObjectPool.end() ? none : found->second;
}

void ObjectManager::ChangeGameScene() {
    const float now = RealTime();
    const float elapsed = now - m_fSceneChangeTime;
    for (OBJECTPOOL_TYPE pool : kPools) {
        std::vector<ObjectInfo>& list = m_dicObjectPool[pool];
        // Walking from the back keeps the indices still to be visited correct after an erase.
        for (size_t i = list.size(); i-- > 0;) {
            ObjectInfo& info = list[i];
            GameObject* object = info.Get();
            if (object == nullptr) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (object->activeSelf()) {
                // Counted from this scene change, which becomes the new reference below.
                info.m_fTime = OBJECT_LIFE_TIME;
            } else {
                // An idle object with 1600 seconds left survives a scene that lasted 1000 and
                // keeps 600; another 600 seconds bring it to 0, and it is destroyed.
                info.m_fTime -= elapsed;
                if (info.m_fTime <= 0.0f) {
                    GameObject::Destroy(object);
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    }
    // Uses the time read at the start, so no moment is counted twice or lost between two changes.
    // All remaining lifetimes now refer to this point.
    m_fSceneChangeTime = now;
    SoundManager::Instance().StopSound();
    Resources::UnloadUnusedAssets();
}

// Works on the UI pool alone; characters and effects keep their state. Lifetimes are not changed,
// so the objects given back here go on ageing at the next scene change.
void ObjectManager::Reset() {
    std::vector<ObjectInfo>& list = m_dicObjectPool[OBJECTPOOL_TYPE::UI];
    for (size_t i = list.size(); i-- > 0;) {
        GameObject* object = list[i].Get();
        if (object == nullptr) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (object->activeSelf()) {
            UnLoadObject(object);
        }
    }
}
