#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/engine/Component.h"

// Plays the named states of a controller on its object and the object's children. It enters
// the controller's default state whenever it is enabled, advances by game time in the frame
// loop's animator stage, and writes the current state's tracks after each step. A state played
// in the middle of a frame starts counting from the next frame, so the frame it is played in
// shows its first pose.
class Animator : public Component {
public:
    // The controller of assets/Anim/<name>.json, loaded when first needed. A missing or
    // malformed file is logged once, naming the file and the state asked for; the animator then
    // plays nothing.
    void SetController(std::string name);
    const std::string& controllerName() const { return m_controllerName; }

    // Enters `stateName` at `normalizedTime` (a fraction of its length). Layer -1 and 0 both
    // mean the base layer, the only one. On a disabled animator the state is entered when it is
    // next enabled, in place of the default state. An unknown state is logged and changes nothing.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The current state's name; empty when it plays nothing.
    const std::string& currentStateName() const;

    float speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    // Loads the controller if it is not loaded yet; false (logged once, naming `stateName`, or
    // the default state when empty) when it cannot be.
    bool EnsureController(const std::string& stateName);
    void Enter(int state, double time);
    // Advances by `delta` seconds of game time and writes the pose.
    void Step(float delta);
    // Writes the current state's tracks at `clipTime`; false when that changed the state.
    bool ApplyPose(float clipTime);
    // Objects the tracks of the current state write to; null where a path finds nothing.
    void Bind();

    static void StepAll();
    static std::vector<Animator*>& Running();

    std::string m_controllerName;
    std::shared_ptr<const AnimatorController> m_controller;
    bool m_loadFailed = false;
    int m_state = -1;
    double m_time = 0;  // seconds into the state, already scaled by the speeds
    int64_t m_enteredFrame = -1;
    float m_speed = 1;
    std::string m_pendingState;
    float m_pendingTime = 0;
    std::vector<std::weak_ptr<GameObject>> m_bindings;
    std::set<std::string> m_warnedStates;
};
