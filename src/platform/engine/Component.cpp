/*
 * Keeps a component's enabled flag in step with its OnEnable and OnDisable calls, and passes its
 * routines to the shared scheduler with the component as owner. The flags set here are the ones
 * GameObject reads when it activates, updates or destroys a tree.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineScheduler.h"

Component::~Component() {
    RoutineScheduler::Instance().StopAll(this);
}

RectTransform& Component::rectTransform() const {
    return m_gameObject->rectTransform();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && !m_gameObject->isDestroyed();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // On an inactive object only the flag changes; ActivateTree reads it when the object becomes
    // active.
    if (!m_gameObject || !m_gameObject->activeInHierarchy() || m_gameObject->isDestroyed()) {
        return;
    }
    if (enabled) {
        // Reached when another component's lifecycle call enables this one before ActivateTree
        // gets to it; the flags then keep ActivateTree from repeating the calls.
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        m_enabledCalled = true;
        OnEnable();
    } else if (m_enabledCalled) {
        m_enabledCalled = false;
        RoutineScheduler::Instance().StopAll(this);
        OnDisable();
    }
}

Coroutine Component::StartCoroutine(Routine routine) {
    return RoutineScheduler::Instance().Start(this, std::move(routine));
}

void Component::StopCoroutine(Coroutine coroutine) {
    RoutineScheduler::Instance().Stop(this, coroutine);
}

void Component::StopAllCoroutines() {
    RoutineScheduler::Instance().StopAll(this);
}
