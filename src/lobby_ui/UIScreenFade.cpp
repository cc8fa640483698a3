/*
 * Covers the screen in nearly opaque white, fades it out over the given seconds and then hands the
 * object back to ObjectManager.
 */
#include "lobby_ui/UIScreenFade.h"

#include "frame/ObjectManager.h"
#include "platform/anim/Tween.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"

void UIScreenFade::Awake() {
    m_imageFade = FindChecked<Image>(gameObject(), "Block/1");
}

void UIScreenFade::ShowScreenFade(float seconds) {
    gameObject()->SetActive(true);
    if (m_imageFade == nullptr) {
        ObjectManager::Instance().UnLoadUI(gameObject());
        return;
    }
    m_imageFade->color = Color{1, 1, 1, 0.95f};
    // The object may be gone before the fade completes, so the callback checks a reference.
    ObjectRef<UIScreenFade> self(this);
    Tween::FadeTo(m_imageFade, 0.0f, seconds).OnComplete([self] {
        if (self) {
            ObjectManager::Instance().UnLoadUI(self->gameObject());
        }
    });
}
