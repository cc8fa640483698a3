#pragma once

#include "platform/engine/Routine.h"

class GameObject;
class RectTransform;

// Behaviour attached to a scene object. The engine calls the lifecycle operations:
// Awake once when the object is first active, OnEnable/OnDisable as it becomes active or not,
// Start before its first Update, Update every frame while active and enabled, OnDestroy once.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return m_gameObject; }
    RectTransform& rectTransform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs `routine` owned by this component: at once up to its first wait, then from the frame
    // loop. Routines stop when stopped here, when the object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;
};

#include "platform/engine/GameObject.h"

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
