/*
 * Walks its object and all descendants at start and multiplies their layout values by one factor.
 */
#include "lobby_ui/UIAutoScale.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"

void UIAutoScale::Start() {
    ScaleNode(*gameObject());
}

void UIAutoScale::ScaleNode(GameObject& node) const {
    RectTransform& rect = node.rectTransform();
    rect.SetLocalPosition(rect.localPosition() * m_fScale);
    // Both sides must differ from 100 for the size to change: at 1.5, 200 x 40 becomes 300 x 60,
    // while 100 x 40 stays as it is.
    if (rect.sizeDelta.x != 100.0f && rect.sizeDelta.y != 100.0f) {
        rect.sizeDelta = rect.sizeDelta * m_fScale;
    }
    if (Text* text = node.GetComponent<Text>()) {
        // The cast drops the fraction: 15 at 1.5 gives 22.
        text->fontSize = static_cast<int>(static_cast<float>(text->fontSize) * m_fScale);
        text->maxSize = static_cast<int>(static_cast<float>(text->maxSize) * m_fScale);
    }
    if (GridLayoutGroup* grid = node.GetComponent<GridLayoutGroup>()) {
        grid->cellSize = grid->cellSize * m_fScale;
    }
    for (int i = 0; i < node.childCount(); ++i) {
        ScaleNode(*node.GetChild(i));
    }
}
