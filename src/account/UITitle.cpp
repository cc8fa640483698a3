#include "account/UITitle.h"

#include "platform/engine/GameObject.h"

void UITitle::Show(bool show) {
    gameObject()->SetActive(show);
}

void UITitle::Reset() {}
