#pragma once

#include <functional>

#include "platform/anim/Ease.h"
#include "platform/engine/Vector.h"

class GameObject;

// What a kind of tween does to its object: read the start value, and write the value at an eased
// fraction from 0 to 1.
struct TweenPlugin {
    std::function<void()> capture;
    std::function<void(float)> apply;
};

// One move of a sequence, on the object the sequence is bound to (see Tween::Sequence).
class TweenStep {
public:
    static TweenStep ScaleTo(Vector3 scale, float duration, Ease ease = Ease::OutQuad);
    // To a position on the canvas.
    static TweenStep MoveTo(Vector3 position, float duration, Ease ease = Ease::OutQuad);
    // To an anchored position in the parent.
    static TweenStep LocalMoveTo(Vector2 anchoredPosition, float duration, Ease ease = Ease::OutQuad);

    float duration() const { return m_fDuration; }
    Ease ease() const { return m_eEase; }
    // The plugin of this move on `target`, which must outlive its use.
    TweenPlugin Bind(GameObject* target) const { return m_bind(target); }

private:
    TweenStep(float duration, Ease ease, std::function<TweenPlugin(GameObject*)> bind);

    float m_fDuration;
    Ease m_eEase;
    std::function<TweenPlugin(GameObject*)> m_bind;
};
