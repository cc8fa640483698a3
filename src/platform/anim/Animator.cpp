/*
 * Steps the animators: an enabled one enters itself in a shared list, and one engine stage
 * advances the active entries of that list. Entering a state, through Play, through enabling or by
 * following a finished state's next, sets its time and binds its tracks to objects; a step then
 * moves the time on and writes the pose through those bindings. The controller is loaded when
 * first needed, and a failed load is remembered until SetController is called. Writing a pose can
 * run other code, so the state, bindings and controller may change in the middle of a step.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

// The list holds raw pointers and owns nothing, which is why both OnDisable and the destructor
// take the animator out.
std::vector<Animator*>& Animator::Running() {
    static std::vector<Animator*> running;
    return running;
}

void Animator::StepAll() {
    // A copy: an active track may switch other animators on or off while this runs.
    auto running = Running();
    float delta = Time::deltaTime();
    for (Animator* animator : running) {
        // An animator stepped earlier in this pass may have switched this one off after the copy
        // was made.
        if (animator->isActiveAndEnabled()) {
            animator->Step(delta);
        }
    }
}

Animator::~Animator() {
    std::erase(Running(), this);
}

// Drops what belonged to the old controller, including the failure flag and the warnings already
// given, so the new name gets a fresh try. A state requested while the animator was disabled stays
// pending and is looked up in the new controller.
void Animator::SetController(std::string name) {
    m_controllerName = std::move(name);
    m_controller.reset();
    m_loadFailed = false;
    m_state = -1;
    m_bindings.clear();
    m_warnedStates.clear();
    if (isActiveAndEnabled() && EnsureController("")) {
        Enter(m_controller->defaultState(), 0);
    }
}

bool Animator::EnsureController(const std::string& stateName) {
    if (m_controller) {
        return true;
    }
    if (m_loadFailed) {
        return false;
    }
    const std::string wanted = stateName.empty() ? "its default state" : "'" + stateName + "'";
    if (m_controllerName.empty()) {
        // Enabled before its controller is named (as AddComponent does): quiet until played.
        if (!stateName.empty()) {
            // From here on each call fails at the check above until SetController clears the flag.
            m_loadFailed = true;
            Log::Error("Animator '" + gameObject()->path() + "': cannot play " + wanted +
                       ": no controller is set");
        }
        return false;
    }
    std::string error;
    m_controller = AnimatorController::Load(m_controllerName, error);
    if (!m_controller) {
        // Once per animator: the game polls and replays states every frame.
        m_loadFailed = true;
        Log::Error("Animator '" + gameObject()->path() + "': cannot play " + wanted + ": " + error);
        return false;
    }
    return true;
}

void Animator::OnEnable() {
    // The static initialiser runs once, so the stage is added with the first animator enabled and
    // not again for the others.
    static const int stage = Engine::Instance().AddStage(Engine::Stage::Animators, &Animator::StepAll);
    (void)stage;
    // A second entry would step the animator twice a frame.
    if (std::find(Running().begin(), Running().end(), this) == Running().end()) {
        Running().push_back(this);
    }
    m_state = -1;
    if (!m_pendingState.empty()) {
        // Taken out before Play so the request is used once; the next enabling goes back to the
        // default state unless Play is called while disabled again.
        std::string state = std::move(m_pendingState);
        m_pendingState.clear();
        Play(state, 0, m_pendingTime);
    } else if (EnsureController("")) {
        Enter(m_controller->defaultState(), 0);
    }
}

void Animator::OnDisable() {
    std::erase(Running(), this);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer != -1 && layer != 0) {
        Log::Error("Animator '" + gameObject()->path() + "': cannot play '" + stateName + "' on layer " +
                   std::to_string(layer) + ": there is only the base layer (0)");
        return;
    }
    if (!isActiveAndEnabled()) {
        // The last request made while disabled wins, and its name is not checked until the
        // animator is enabled.
        m_pendingState = stateName;
        m_pendingTime = normalizedTime;
        return;
    }
    if (!EnsureController(stateName)) {
        return;
    }
    int state = m_controller->FindState(stateName);
    if (state < 0) {
        Log::Error("Animator '" + gameObject()->path() + "': controller '" + m_controllerName +
                   "' has no state '" + stateName + "'");
        return;
    }
    // Turns the fraction into seconds: 0.25 of a 2 second clip enters at 0.5. Above 1, a looping
    // clip wraps the time and a state with a next is left at the coming step.
    Enter(state, static_cast<double>(normalizedTime) *
                     m_controller->states()[static_cast<size_t>(state)].clip.length());
}

// Bind comes last because it reads m_state. The frame number lets Step leave out the delta in the
// frame of entry.
void Animator::Enter(int state, double time) {
    m_state = state;
    m_time = std::max(0.0, time);
    m_enteredFrame = Time::frameCount();
    Bind();
}

// Keeps m_bindings parallel to the clip's tracks, since ApplyPose pairs the two by index. Paths
// are looked up on entry only, so an object added later is not animated until the state is entered
// again.
void Animator::Bind() {
    const auto& state = m_controller->states()[static_cast<size_t>(m_state)];
    m_bindings.clear();
    std::string problems;
    for (const auto& track : state.clip.tracks()) {
        GameObject* target = track.path().empty() ? gameObject() : gameObject()->Find(track.path());
        if (target && track.CanApplyTo(*target)) {
            m_bindings.push_back(target->weak_from_this());
            continue;
        }
        // An empty entry holds the skipped track's place; without it the tracks after it would
        // write to the wrong objects.
        m_bindings.emplace_back();
        problems += (problems.empty() ? "" : ", ") + std::string("'") + track.path() + "' " +
                    AnimationTrack::PropertyName(track.property()) +
                    (target ? " (nothing there takes it)" : " (no such object)");
    }
    // The insert succeeds only for a name not yet in the set, so a state entered again and again
    // warns once.
    if (!problems.empty() && m_warnedStates.insert(state.name).second) {
        Log::Warning("Animator '" + gameObject()->path() + "' state '" + state.name + "' of controller '" +
                     m_controllerName + "': skipping " + problems);
    }
}

void Animator::Step(float delta) {
    if (m_state < 0) {
        return;
    }
    const auto* state = &m_controller->states()[static_cast<size_t>(m_state)];
    if (Time::frameCount() != m_enteredFrame) {
        // A negative speed runs the state backwards until it stops at 0.
        m_time = std::max(0.0, m_time + static_cast<double>(delta) * m_speed * state->speed);
    }
    // Leaving at the end: the finished state's last pose stays on what the next one leaves alone.
    while (state->next >= 0 && m_time >= state->clip.length()) {
        // False means the pose itself caused a change of state or controller, so `state` no longer
        // describes what is playing and the step ends.
        if (!ApplyPose(state->clip.length())) {
            return;
        }
        // One step can pass several short states: with 0.3 second clips and a time of 0.7, the
        // second is entered at 0.4 and the third at 0.1. A state with a next leaves after one pass
        // even when its clip loops.
        double overflow = m_time - state->clip.length();
        Enter(state->next, overflow);
        state = &m_controller->states()[static_cast<size_t>(m_state)];
    }
    ApplyPose(state->clip.ClipTime(m_time));
}

bool Animator::ApplyPose(float clipTime) {
    // Switching an object on may run code that plays another state here or swaps the controller:
    // keep this one alive and stop writing once the state has changed under us.
    const std::shared_ptr<const AnimatorController> controller = m_controller;
    const int state = m_state;
    const auto& tracks = controller->states()[static_cast<size_t>(state)].clip.tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Compared before each write, because after a change the bindings belong to another state
        // and their indexes no longer match these tracks.
        if (m_controller != controller || m_state != state || i >= m_bindings.size()) {
            return false;
        }
        // The lock fails for a skipped track or a freed object; isDestroyed catches an object that
        // is destroyed but still held somewhere.
        if (auto target = m_bindings[i].lock(); target && !target->isDestroyed()) {
            tracks[i].Apply(*target, clipTime);
        }
    }
    return m_controller == controller && m_state == state;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (m_state < 0 || layer != 0) {
        return info;
    }
    const auto& state = m_controller->states()[static_cast<size_t>(m_state)];
    info.shortNameHash = state.nameHash;
    info.fullPathHash = state.fullPathHash;
    info.length = state.clip.length();
    info.loop = state.clip.loop();
    // Not wrapped or clamped: 5 seconds into a 2 second clip gives 2.5, so the whole part of a
    // loop counts its finished passes.
    info.normalizedTime = static_cast<float>(m_time / state.clip.length());
    return info;
}

const std::string& Animator::currentStateName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return m_state < 0 ? none : m_controller->states()[static_cast<size_t>(m_state)].name;
}
