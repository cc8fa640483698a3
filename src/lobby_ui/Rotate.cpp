/*
 * Each frame adds the speed times the elapsed time to a Y angle kept here, and reapplies it with
 * the starting scale.
 */
#include "lobby_ui/Rotate.h"

#include "lobby_ui/EulerAngles.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"

void Rotate::Start() {
    m_vecAngles = Vector3{0, 0, rectTransform().localRotation};
    m_vecBaseScale = rectTransform().localScale;
}

void Rotate::Update() {
    m_vecAngles.y += kSpeed * Time::deltaTime();
    ApplyEulerAngles(rectTransform(), m_vecAngles, m_vecBaseScale);
}
