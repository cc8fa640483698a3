#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "frame/MonoSingletonT.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"

class Player;
struct TableSkillInfo;

// Builds every display object the game makes from a template (characters, effects, popups and
// other screen parts) and keeps the given-back ones in three pools for reuse. The manager's object
// is the parent of every pooled object. Idle objects are destroyed after OBJECT_LIFE_TIME seconds,
// checked only at scene changes so a battle never pays for it.
class ObjectManager : public MonoSingletonT<ObjectManager> {
public:
    static constexpr float OBJECT_LIFE_TIME = 1800.0f;

    // One pooled object and its remaining idle lifetime, counted from the last scene change.
    struct ObjectInfo {
        std::weak_ptr<GameObject> m_go;
        float m_fTime = 0.0f;

        // The object while it still exists, else nullptr.
        GameObject* Get() const;
    };

    void Init();
    // The restart path: every shown UI object is given back; the pools are kept.
    void Reset();
    // Ages the pools, stops the sounds and drops resources nothing uses.
    void ChangeGameScene();

    // An idle pooled object named `name`, else a new one from the template "{folder}/{name}";
    // nullptr (logged) when the template is missing.
    GameObject* LoadObject(OBJECTPOOL_TYPE pool, const std::string& folder, const std::string& name);
    // Puts the object back under the manager, switched off; it stays in its pool.
    void UnLoadObject(GameObject* object);

    // The controller T of a UI object from the UI pool, placed under the popup layer; T is added
    // when the template lacks it. The template is named after the controller class unless told.
    template <class T>
    T* LoadUI(const std::string& folder, const std::string& name = std::string(TypeName<T>()));
    void UnLoadUI(GameObject* object);

    // The model of a character from the CHAR pool: the lobby variant, else the back view (the local
    // fighter in battle), else the plain one (the opponent). nullptr when the character is unknown.
    GameObject* LoadChar(int32_t charID, bool lobby, bool back);
    // Switches the victory and defeat poses off and gives the model back.
    void UnLoadChar(GameObject* object);

    // The effect a skill row names, from the folder of its card's type; nullptr when it names none.
    GameObject* LoadEffect(const TableSkillInfo& row);
    // The fighter's attack effect for SKILL1 to SKILL3.
    GameObject* LoadEffect(const Player& player, ACTION_STATE state);
    void UnLoadEffect(GameObject* object);

    // The objects a pool holds, in pool order (diagnostics and tests).
    const std::vector<ObjectInfo>& GetPool(OBJECTPOOL_TYPE pool) const;

private:
    GameObject* LoadUIObject(const std::string& folder, const std::string& name);
    static void SetPopupParent(GameObject* object);
    // The lifetime an object gets when it is used now.
    float FreshLifeTime() const;

    float m_fSceneChangeTime = 0.0f;
    std::unordered_map<OBJECTPOOL_TYPE, std::vector<ObjectInfo>, OBJECTPOOL_TYPE_Comparer,
                       OBJECTPOOL_TYPE_Comparer>
        m_dicObjectPool;
};

template <class T>
T* ObjectManager::LoadUI(const std::string& folder, const std::string& name) {
    GameObject* object = LoadUIObject(folder, name);
    if (object == nullptr) {
        return nullptr;
    }
    T* controller = object->GetComponent<T>();
    if (controller == nullptr) {
        controller = object->AddComponent<T>();
    }
    SetPopupParent(object);
    return controller;
}
