#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Vector.h"

class GameObject;

// The automation channel: one command a line in, one JSON answer a line out, so that tests and
// bots play the game as a person would. Taps and typing go through the real pointer and text
// input; waits are answered by later frames while the game keeps running. Commands run one at a
// time in the order they came; one that waits holds back the ones behind it. The commands and
// answers are described in docs/automation.md.
class Automation {
public:
    // Receives each answer, one JSON object without the line break.
    using AnswerSink = std::function<void(const std::string&)>;

    // What the channel reads from the game above the platform.
    struct GameState {
        std::function<std::string()> scene;
        std::function<std::string()> battleState;
        // The scene names `wait-scene` accepts.
        std::vector<std::string> scenes;
        // The object that keeps pooled UI objects while they are put away, outside the UI tree.
        std::function<GameObject*()> pool;
        // The signed-in account id; empty before sign-in, when the answer leaves it out.
        std::function<std::string()> uid;
        // The character the local fighter plays in the battle being fought, as the battle holds it;
        // 0 outside a battle, when the answer leaves it out.
        std::function<int()> fighterChar;
    };

    // Longest command line taken; a longer one is answered with an error.
    static constexpr size_t kMaxLineBytes = 64 * 1024;
    // Pointer id of the channel's taps: a finger of its own, apart from the mouse.
    static constexpr int kPointerId = 1000;

    explicit Automation(AnswerSink sink);
    // Commands still queued or waiting are answered with an error.
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // The object that paths start from (the UI root); it may not exist yet.
    void SetUiRoot(std::function<GameObject*()> root) { m_uiRoot = std::move(root); }
    void SetGameState(GameState state) { m_state = std::move(state); }

    // Queues one command line. Safe from any thread.
    void Submit(std::string line);
    // The operator has no more to say: once every queued command is answered, the game quits.
    // Safe from any thread.
    void InputClosed();

    // Runs queued commands in order until one has to wait for later frames.
    void Step();
    // Steps at the events stage of every frame. Install after the window, so that typed text and
    // keys land after the window has cleared the frame's input.
    void Install();

private:
    using Answer = nlohmann::ordered_json;
    // Asked once a frame until it gives the answer.
    using Poll = std::function<std::optional<Answer>()>;
    struct Outcome {
        std::optional<Answer> answer;
        Poll poll;
    };

    void Run(std::string line);
    Outcome Dispatch(const std::string& command, std::string_view args);
    // Writes the answer of the command being run, and logs it when it failed.
    void Send(Answer answer);

    Outcome Find(std::string_view args);
    Outcome Active(std::string_view args);
    Outcome ReadText(std::string_view args);
    Outcome ReadTexts(std::string_view args);
    Outcome Tap(std::string_view args);
    Outcome Drag(std::string_view args);
    Outcome Scroll(std::string_view args);
    Outcome Type(std::string_view args);
    Outcome Back(std::string_view args);
    Outcome WaitFor(std::string_view args);
    Outcome WaitScene(std::string_view args);
    Outcome State(std::string_view args);
    Outcome Screenshot(std::string_view args);
    Outcome Frames(std::string_view args);
    Outcome Quit(std::string_view args);

    GameObject* Root() const;
    // Whether `path` names a UI object put away in the pool (hidden, so not in the UI tree).
    bool IsPutAway(const std::string& path) const;
    // The object a person would take for `path`; throws the error to answer when there is none.
    GameObject* Resolve(const std::string& path) const;
    // Presses at the object's centre now and releases on the next frame; `then` makes the answer.
    // With `click`, a release that does not complete a click on the receiver of the press (when
    // there is one) is an error.
    Outcome PressAndRelease(GameObject* target, const std::string& path, bool click,
                            std::function<std::optional<Answer>(Answer)> then);
    // Presses at the centre of `from`, moves the finger to `end` in steps, one a frame, and lifts
    // it there on the next frame; `then` is asked from the lift on and makes the answer. The press
    // is judged as a tap's is, and what is under the finger must take drags. `fields` go into the
    // answer after the path.
    Outcome Gesture(GameObject* from, const std::string& path, Vector2 end, const Answer& fields,
                    std::function<std::optional<Answer>(Answer)> then);

    AnswerSink m_sink;
    std::function<GameObject*()> m_uiRoot;
    GameState m_state;

    std::mutex m_inboxMutex;
    std::deque<std::string> m_inbox;
    bool m_inputClosed = false;

    std::deque<std::string> m_lines;
    // The command being run: its line and its name.
    std::string m_line;
    std::string m_command;
    // The command that waits for later frames, if one does.
    Poll m_waiting;
    bool m_quitting = false;
    int m_stage = 0;
};
