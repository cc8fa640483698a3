/*
 * Makes the moves that scale or shift an object's rect transform. Each factory returns a step
 * holding a bind function, and binding it to an object gives a capture and an apply closure that
 * share one start value. Capture has to run before apply, which would otherwise blend from a start
 * that was never read.
 */
#include "platform/anim/TweenStep.h"

#include <memory>
#include <utility>

#include "platform/engine/GameObject.h"

TweenStep::TweenStep(float duration, Ease ease, std::function<TweenPlugin(GameObject*)> bind)
    : m_fDuration(duration), m_eEase(ease), m_bind(std::move(bind)) {}

TweenStep TweenStep::ScaleTo(Vector3 scale, float duration, Ease ease) {
    return TweenStep(duration, ease, [scale](GameObject* target) {
        // Allocated on each Bind, so one step bound to several objects keeps a separate start for
        // each. Shared ownership keeps it alive as long as either closure.
        auto start = std::make_shared<Vector3>();
        return TweenPlugin{[target, start] { *start = target->rectTransform().localScale; },
                           [target, start, scale](float p) {
                               // Blends from the captured start, not from the current scale, so
                               // rounding does not build up: from 1 to 2 at p = 0.25 it writes
                               // 1.25.
                               target->rectTransform().localScale = Vector3::Lerp(*start, scale, p);
                           }};
    });
}

TweenStep TweenStep::MoveTo(Vector3 position, float duration, Ease ease) {
    return TweenStep(duration, ease, [position](GameObject* target) {
        auto start = std::make_shared<Vector3>();
        return TweenPlugin{[target, start] { *start = target->rectTransform().position(); },
                           [target, start, position](float p) {
                               target->rectTransform().SetPosition(Vector3::Lerp(*start, position, p));
                           }};
    });
}

TweenStep TweenStep::LocalMoveTo(Vector2 anchoredPosition, float duration, Ease ease) {
    return TweenStep(duration, ease, [anchoredPosition](GameObject* target) {
        auto start = std::make_shared<Vector2>();
        return TweenPlugin{[target, start] { *start = target->rectTransform().anchoredPosition; },
                           [target, start, anchoredPosition](float p) {
                               target->rectTransform().anchoredPosition =
                                   Vector2::Lerp(*start, anchoredPosition, p);
                           }};
    });
}
