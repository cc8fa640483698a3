#pragma once

#include <string>

#include "frame/UtilityClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"

// A manager that lives on a scene object because it needs engine events or routines. Instance
// takes an existing one from the scene, else makes an object named after the class, adds the
// component and keeps the object across scene changes. The stored instance is forgotten when the
// application quits and when the object is destroyed.
template <class T>
class MonoSingletonT : public Component {
public:
    static T& Instance() {
        if (!hasInstance()) {
            auto existing = GameObject::FindObjectsOfType<T>();
            for (T* candidate : existing) {
                if (!candidate->gameObject()->isDestroyed()) {
                    s_instance = candidate;
                    break;
                }
            }
            if (!hasInstance()) {
                GameObject* object = GameObject::Create(UtilityClass::StrFormat("{0}", TypeName<T>()));
                object->SetDontDestroyOnLoad();
                s_instance = object->template AddComponent<T>();
            }
        }
        return *s_instance;
    }

    static bool hasInstance() { return s_instance != nullptr && !s_instance->gameObject()->isDestroyed(); }

    void OnApplicationQuit() final {
        OnQuit();
        s_instance = nullptr;
    }

protected:
    ~MonoSingletonT() override {
        if (s_instance == this) {
            s_instance = nullptr;
        }
    }
    // The manager's own work when the application quits.
    virtual void OnQuit() {}

private:
    static inline T* s_instance = nullptr;
};
