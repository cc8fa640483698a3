/*
 * Runs text commands against the live UI one at a time and hands a JSON answer for a command to
 * the sink. Submit only fills an inbox under a mutex; Step moves it to a private queue and feeds
 * it to Run, which picks a handler by the first word. A handler returns either a finished answer
 * or a poll, which later Steps ask until it answers, and the next line waits for that. Bad input
 * is thrown as CommandError and becomes an error answer in Run or Step. Send takes the command's
 * name and line from m_command and m_line, so both must be set before it is called.
 */
#include "platform/ui/Automation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPath.h"

namespace {

using Answer = nlohmann::ordered_json;

// Used in error messages alone. Dispatch matches against its own table, so a new command has to be
// added in both places.
const char* kCommands =
    "find, tap, drag, scroll, type, back, text, texts, active, wait-for, wait-scene, state, screenshot, "
    "frames, quit";

// Bad input is reported by throwing this; the command's answer carries the message.
using CommandError = std::invalid_argument;

// The ordered JSON type keeps fields as they were added, so a handler's own fields follow "ok" in
// the order it sets them.
Answer Ok() {
    return Answer{{"ok", true}};
}

Answer Error(const std::string& message) {
    return Answer{{"ok", false}, {"error", message}};
}

// An error that keeps the fields of a good answer made before it failed.
Answer ErrorWith(const std::string& message, const Answer& fields) {
    Answer failed = Error(message);
    for (const auto& [key, value] : fields.items()) {
        // These two were just set by Error and must not be overwritten by the earlier success. A
        // tap whose release failed thus still reports its path, x, y and hit.
        if (key != "ok" && key != "error") {
            failed[key] = value;
        }
    }
    return failed;
}

// Adds the outer quotes and escapes nothing inside, so the result suits messages and is not always
// readable by NextWord.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Takes the next word off `rest`: up to a blank, or a double-quoted string (for names with
// spaces) in which a backslash makes the quote or backslash after it plain.
std::optional<std::string> NextWord(std::string_view& rest) {
    while (!rest.empty() && IsBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    // No word left is told apart from an empty word: blanks alone give nullopt, while a pair of
    // quotes with nothing between gives an empty string.
    if (rest.empty()) {
        return std::nullopt;
    }
    std::string word;
    if (rest.front() != '"') {
        size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end])) {
            ++end;
        }
        // The blank that ended the word stays at the front of `rest`. Type depends on this, as it
        // drops exactly one character before taking its text.
        word = rest.substr(0, end);
        rest.remove_prefix(end);
        return word;
    }
    // Starts at 1 to step over the opening quote.
    for (size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        // With the input "a\"b" the word is a"b. A backslash before another character is kept as
        // it is, so "a\b" gives a\b.
        if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            word.push_back(rest[++i]);
        } else if (c == '"') {
            // Drops everything from the opening quote to the closing one, i + 1 characters in all.
            // What follows must be blank or the end, so "a"b is refused instead of being read as
            // two words.
            rest.remove_prefix(i + 1);
            if (!rest.empty() && !IsBlank(rest.front())) {
                throw CommandError("a blank must follow the closing quote of " + Quoted(word));
            }
            return word;
        } else {
            word.push_back(c);
        }
    }
    throw CommandError("a quote is not closed");
}

// Exactly as many words as the usage names.
std::vector<std::string> Words(std::string_view args, size_t count, const std::string& usage) {
    std::vector<std::string> words;
    // `args` is a copy of the caller's view, so reading it to the end leaves the caller's own view
    // alone. An unclosed quote throws from here, ahead of the usage error.
    while (auto word = NextWord(args)) {
        words.push_back(std::move(*word));
    }
    if (words.size() != count) {
        throw CommandError("usage: " + usage);
    }
    return words;
}

// The whole word as a finite number.
std::optional<double> Finite(const std::string& word) {
    double value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The three tests refuse different things: an unreadable or out-of-range number such as 1e999,
    // trailing characters as in "5s", and the words "inf" and "nan", which from_chars accepts.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double Seconds(const std::string& word) {
    std::optional<double> value = Finite(word);
    if (!value || *value < 0) {
        throw CommandError("SECONDS must be a number of 0 or more, not " + Quoted(word));
    }
    return *value;
}

// A distance on the canvas: any number of points, either way.
float Distance(const std::string& word) {
    std::optional<double> value = Finite(word);
    if (!value) {
        throw CommandError("DX and DY must be numbers of canvas points, not " + Quoted(word));
    }
    return static_cast<float>(*value);
}

int64_t Count(const std::string& word) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // "1.5" is refused because reading stops at the dot, before the end of the word. A number too
    // large for 64 bits comes back as an error, not as a wrapped value.
    if (error != std::errc() || end != word.data() + word.size() || value < 0) {
        throw CommandError("N must be a whole number of 0 or more, not " + Quoted(word));
    }
    return value;
}

// Keeps a malformed path apart from a well-formed one that names nothing, which Resolve reports
// with another message.
void CheckPath(const std::string& path) {
    if (!UiPath::IsWellFormed(path)) {
        throw CommandError(Quoted(path) + " is not a path: names joined by '/', none empty");
    }
}

// Canvas point at the middle of the object's rectangle.
Vector2 Centre(const GameObject& object) {
    const RectTransform& rt = object.rectTransform();
    Rect r = rt.rect();
    // The rectangle is in the object's own space and need not be centred on its origin: with x = 0
    // and width 100 the local middle is 50, with x = -50 it is 0. Only then is the point taken to
    // canvas space.
    return rt.LocalToWorld({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

bool OnCanvas(Vector2 point) {
    // Canvas points are measured from the middle, so the limit on each side is half the size. A
    // point right on the edge counts as on the canvas.
    return std::fabs(point.x) <= RectTransform::kCanvasWidth * 0.5f &&
           std::fabs(point.y) <= RectTransform::kCanvasHeight * 0.5f;
}

void CheckShownOnCanvas(const GameObject& object, const std::string& path) {
    if (!object.activeInHierarchy()) {
        throw CommandError(path + " is not shown");
    }
    // Only the centre is tested, because that is where the finger goes down. An object that sticks
    // out over the edge passes as long as its middle is on the canvas.
    if (Vector2 at = Centre(object); !OnCanvas(at)) {
        throw CommandError(path + " lies off the canvas, its centre at (" + Answer(at.x).dump() + ", " +
                           Answer(at.y).dump() + ")");
    }
}

// Whether `object` is `ancestor` or lies under it.
bool IsWithin(const GameObject* object, const GameObject* ancestor) {
    // Walks up through the parents, starting with the object itself, so an object is within
    // itself. A null `object` gives false.
    for (const GameObject* o = object; o; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

std::string Shortened(const std::string& line) {
    constexpr size_t kLogged = 200;
    // Counts bytes: a line of 200 passes whole, one of 201 is cut to 200 and gets the dots. This
    // keeps a very long command from flooding the log; the answer does not use it.
    return line.size() <= kLogged ? line : line.substr(0, kLogged) + "...";
}

}  // namespace

// The sink must be callable, since Send calls it unchecked, from the destructor as well as from
// Step.
Automation::Automation(AnswerSink sink) : m_sink(std::move(sink)) {}

Automation::~Automation() {
    if (m_stage != 0) {
        // The stage's callback holds `this`, so it has to go before the object does.
        Engine::Instance().RemoveStage(m_stage);
    }
    if (m_waiting) {
        // m_line and m_command still belong to the waiting command here, so its error carries the
        // right name. It is answered before the queued lines to keep the order in which they came.
        m_waiting = nullptr;
        Send(Error("the game stopped before this command finished"));
    }
    std::lock_guard lock(m_inboxMutex);
    // Lines still in the inbox came later than those in m_lines, so they go behind them.
    m_lines.insert(m_lines.end(), m_inbox.begin(), m_inbox.end());
    for (const std::string& line : m_lines) {
        std::string_view rest = line;
        try {
            // Only the name is read, so that the answer can say which command it belongs to. A
            // line whose first word has an unclosed quote is answered without a name.
            m_command = NextWord(rest).value_or("");
        } catch (const CommandError&) {
            m_command.clear();
        }
        m_line = line;
        Send(Error("the game stopped before this command ran"));
    }
}

void Automation::Submit(std::string line) {
    std::lock_guard lock(m_inboxMutex);
    // Touches the inbox alone. m_lines has no lock of its own and is left to the thread that
    // steps.
    m_inbox.push_back(std::move(line));
}

void Automation::InputClosed() {
    std::lock_guard lock(m_inboxMutex);
    // Only sets a flag; the next Step that finds no work left acts on it.
    m_inputClosed = true;
}

void Automation::Install() {
    // A stage of 0 means not installed, so a second call does not add a second Step to the frame.
    if (m_stage == 0) {
        m_stage = Engine::Instance().AddStage(Engine::Stage::Events, [this] { Step(); });
    }
}

void Automation::Step() {
    bool closed = false;
    {
        // The lock covers the hand-over only. Commands run without it, so a long command does not
        // block Submit, and a sink that calls Submit on this same thread does not deadlock.
        std::lock_guard lock(m_inboxMutex);
        m_lines.insert(m_lines.end(), std::make_move_iterator(m_inbox.begin()),
                       std::make_move_iterator(m_inbox.end()));
        m_inbox.clear();
        // Read under the same lock as the inbox: if it is true, the lines submitted before
        // InputClosed are already in m_lines, and the quit below cannot overtake them.
        closed = m_inputClosed;
    }
    if (m_waiting) {
        std::optional<Answer> answer;
        try {
            // A poll runs outside Run's try block, so a CommandError it throws has to be caught
            // here to become an answer.
            answer = m_waiting();
        } catch (const CommandError& e) {
            answer = Error(e.what());
        }
        // Not finished: the queued lines and the quit on closed input both wait for another frame.
        if (!answer) {
            return;
        }
        // Cleared once the answer is in hand, which also lets the loop below start the next
        // command in this same Step.
        m_waiting = nullptr;
        Send(std::move(*answer));
    }
    // Run can set both m_waiting and m_quitting, so they are tested again before each line. Lines
    // behind a quit stay in m_lines and get their error from the destructor.
    while (!m_lines.empty() && !m_waiting && !m_quitting) {
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        Run(std::move(line));
    }
    if (closed && m_lines.empty() && !m_waiting && !m_quitting) {
        Log::Info("Automation: standard input is closed; the game quits");
        // Set so that later Steps do not ask for the quit again.
        m_quitting = true;
        Application::Quit(0);
    }
}

void Automation::Run(std::string line) {
    // A line from a source with CRLF line ends still carries its carriage return, which would
    // otherwise become part of the last word.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    m_line = line;
    // Forgets the previous command's name, so an error raised before the new name is known does
    // not carry the old one.
    m_command.clear();
    try {
        if (line.size() > kMaxLineBytes) {
            throw CommandError("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        // `rest` points into the local `line`, which is gone when Run returns. A handler whose
        // poll outlives this call must copy what it keeps from its arguments.
        std::string_view rest = line;
        std::optional<std::string> command = NextWord(rest);
        if (!command) {
            throw CommandError(std::string("empty line; the commands are ") + kCommands);
        }
        // Set before Dispatch so that even an unknown command is named in its error answer.
        m_command = *command;
        Outcome outcome = Dispatch(m_command, rest);
        if (outcome.answer) {
            Send(std::move(*outcome.answer));
        } else {
            // The first question comes with the next Step, as a set m_waiting ends the loop in
            // this one.
            m_waiting = std::move(outcome.poll);
        }
    } catch (const CommandError& e) {
        Send(Error(e.what()));
    }
}

Automation::Outcome Automation::Dispatch(const std::string& command, std::string_view args) {
    static const std::pair<const char*, Outcome (Automation::*)(std::string_view)> kTable[] = {
        {"find", &Automation::Find},
        {"active", &Automation::Active},
        {"text", &Automation::ReadText},
        {"texts", &Automation::ReadTexts},
        {"tap", &Automation::Tap},
        {"drag", &Automation::Drag},
        {"scroll", &Automation::Scroll},
        {"type", &Automation::Type},
        {"back", &Automation::Back},
        {"wait-for", &Automation::WaitFor},
        {"wait-scene", &Automation::WaitScene},
        {"state", &Automation::State},
        {"screenshot", &Automation::Screenshot},
        {"frames", &Automation::Frames},
        {"quit", &Automation::Quit},
    };
    // Names must match exactly, including case. The list is short enough to be searched from the
    // front.
    for (const auto& [name, run] : kTable) {
        if (command == name) {
            return (this->*run)(args);
        }
    }
    throw CommandError("unknown command " + Quoted(command) + "; the commands are " + kCommands);
}

void Automation::Send(Answer answer) {
    // Rebuilds the answer so that "ok" and "command" come first: a tap's ok, path, x becomes ok,
    // command, path, x. An answer without "ok" counts as failed.
    Answer out{{"ok", answer.value("ok", false)}};
    if (!m_command.empty()) {
        out["command"] = m_command;
    }
    for (auto& [key, value] : answer.items()) {
        if (key != "ok") {
            out[key] = std::move(value);
        }
    }
    if (!out["ok"].get<bool>()) {
        Log::Warning("Automation: " + Quoted(Shortened(m_line)) + ": " +
                     out.value("error", std::string("failed")));
    }
    // Names and texts from the game may hold broken UTF-8; the answer must still be one line.
    m_sink(out.dump(-1, ' ', false, Answer::error_handler_t::replace));
}

GameObject* Automation::Root() const {
    // Asks for the root afresh on each call. Null means that no getter was set or that the getter
    // has no root to give.
    return m_uiRoot ? m_uiRoot() : nullptr;
}

GameObject* Automation::Resolve(const std::string& path) const {
    CheckPath(path);
    GameObject* root = Root();
    if (!root) {
        throw CommandError("the UI root does not exist yet");
    }
    GameObject* object = UiPath::Find(root, path);
    if (!object) {
        throw CommandError("no object at " + path);
    }
    return object;
}

Automation::Outcome Automation::Find(std::string_view args) {
    std::string path = Words(args, 1, "find PATH")[0];
    GameObject* object = Resolve(path);
    const RectTransform& rt = object->rectTransform();
    Vector2 centre = Centre(*object);
    Vector2 scale = rt.lossyScale();
    Answer answer = Ok();
    answer["path"] = path;
    // Resolve does not ask whether the object is shown, so a hidden object is a good answer here
    // with this field false.
    answer["active"] = object->activeInHierarchy();
    // The other fields describe the one object Resolve picked. A count above 1 tells the caller
    // that the path is ambiguous.
    answer["matches"] = UiPath::FindAll(Root(), path).size();
    answer["x"] = centre.x;
    answer["y"] = centre.y;
    // Scale turns the local size into canvas points. The sign is dropped because a mirrored object
    // has a negative scale: width 200 at scale -0.5 is reported as 100.
    answer["width"] = rt.rect().width * std::fabs(scale.x);
    answer["height"] = rt.rect().height * std::fabs(scale.y);
    // The field is left out, not false, for an object without a Selectable.
    if (auto* selectable = object->GetComponent<Selectable>()) {
        answer["interactable"] = selectable->IsInteractable();
    }
    return {answer, nullptr};
}

Automation::Outcome Automation::Active(std::string_view args) {
    std::string path = Words(args, 1, "active PATH")[0];
    Answer answer = Ok();
    answer["path"] = path;
    // Asked before Resolve, which looks only under the UI root and would answer a put-away object
    // with an error.
    if (IsPutAway(path)) {
        answer["active"] = false;
        answer["pooled"] = true;
    } else {
        answer["active"] = Resolve(path)->activeInHierarchy();
    }
    return {answer, nullptr};
}

// A closed popup waits in the pool, outside the UI tree, under the same name it had in its layer:
// "PopupParent/UIPopupConfirm" names it while the layer "PopupParent" exists.
bool Automation::IsPutAway(const std::string& path) const {
    CheckPath(path);
    GameObject* root = Root();
    GameObject* pool = m_state.pool ? m_state.pool() : nullptr;
    size_t slash = path.find('/');
    // An object found in the tree wins over one of that name in the pool. A path without a slash
    // names no layer, so it cannot name a put-away object.
    if (!root || !pool || slash == std::string::npos || UiPath::Find(root, path)) {
        return false;
    }
    // Only the first name is taken off: for "A/B/C", "A" must exist under the root and "B/C" in
    // the pool.
    return UiPath::Find(root, path.substr(0, slash)) && UiPath::Find(pool, path.substr(slash + 1));
}

Automation::Outcome Automation::ReadText(std::string_view args) {
    std::string path = Words(args, 1, "text PATH")[0];
    GameObject* object = Resolve(path);
    Answer answer = Ok();
    answer["path"] = path;
    // An input field answers with its own content before any text component below it is
    // considered, and then without "from".
    if (auto* field = object->GetComponent<InputField>()) {
        answer["text"] = field->text();
        return {answer, nullptr};
    }
    // A button's label lies below it: the first shown text, else the first text at all.
    Text* text = object->GetComponentInChildren<Text>(false);
    if (!text) {
        text = object->GetComponentInChildren<Text>(true);
    }
    if (!text) {
        throw CommandError("no text at or below " + path);
    }
    answer["text"] = text->text;
    answer["from"] = UiPath::Of(Root(), text->gameObject());
    return {answer, nullptr};
}

Automation::Outcome Automation::ReadTexts(std::string_view args) {
    std::string path = Words(args, 1, "texts PATH")[0];
    GameObject* object = Resolve(path);
    // Stays an empty array when the object is hidden, so that is a good answer and not an error.
    Answer texts = Answer::array();
    if (object->activeInHierarchy()) {
        for (Text* text : object->GetComponentsInChildren<Text>(false)) {
            // A text component can be switched off on an object that is shown, so the component
            // itself is asked too.
            if (text->isActiveAndEnabled()) {
                texts.push_back(
                    Answer{{"path", UiPath::Of(Root(), text->gameObject())}, {"text", text->text}});
            }
        }
    }
    Answer answer = Ok();
    answer["path"] = path;
    answer["texts"] = std::move(texts);
    return {answer, nullptr};
}

Automation::Outcome Automation::PressAndRelease(GameObject* target, const std::string& path, bool click,
                                                std::function<std::optional<Answer>(Answer)> then) {
    // Throws before any pointer event is sent, so a refused command leaves no finger down.
    CheckShownOnCanvas(*target, path);
    const Vector2 at = Centre(*target);
    // Judged as a person would see it: what is under the finger, and whether that leads to the target.
    GameObject* hit = EventSystem::Raycast(at);
    GameObject* receiver = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // Two cases count. The hit may be part of the target, like the label on a named button; or the
    // target may be part of what takes the click, as when the path names the label and the pointer
    // hits the button around it.
    bool reached = hit && (IsWithin(hit, target) || (receiver && IsWithin(target, receiver)));
    Selectable* selectable = receiver ? receiver->GetComponent<Selectable>() : nullptr;
    // Judged before the press is sent, since handlers of the press may change what lies at this
    // point. The first failure in the order below is the one reported.
    Answer answer = Ok();
    if (!hit) {
        answer = Error("nothing at the centre of " + path + " takes the pointer");
    } else if (!reached) {
        answer = Error(path + " is covered by " + UiPath::Of(Root(), hit));
    } else if (selectable && !selectable->IsInteractable()) {
        answer = Error(path + " is not interactable");
    }
    // Added after the verdict, so a failed tap also tells where it pressed and what it hit.
    answer["path"] = path;
    answer["x"] = at.x;
    answer["y"] = at.y;
    answer["hit"] = hit ? UiPath::Of(Root(), hit) : "";
    // The finger goes down now and up on the next frame, whether or not it lands on the target.
    EventSystem::Instance().ProcessPointer(kPointerId, at, true, false);
    // Without a receiver at the press no click is due, and the tap is judged by the press alone.
    click = click && receiver != nullptr;
    // A frame passes before the poll runs and the receiver may be destroyed in it, so a
    // GameObjectRef is kept in place of a bare pointer.
    return {std::nullopt, [this, at, path, answer, click, receiver = GameObjectRef(receiver),
                           then = std::move(then), released = false]() mutable {
                // `then` may ask for more frames, as Type's does, and the finger must not be
                // lifted a second time when the poll is asked again.
                if (!released) {
                    released = true;
                    // Read before the release, as a click handler may destroy its own object.
                    // After that the pointer is only compared, not followed.
                    GameObject* before = receiver.get();
                    GameObject* clicked = EventSystem::Instance().ProcessPointer(kPointerId, at, false, true);
                    // A press already judged as failed is still released first, so the finger does
                    // not stay down for the next command.
                    if (!answer["ok"].get<bool>()) {
                        return std::optional<Answer>(answer);
                    }
                    // Judged again at the release: things may have moved since the press.
                    if (click && (!before || clicked != before)) {
                        GameObject* over = EventSystem::Raycast(at);
                        std::string why = !before ? "it was gone by the release"
                                          : over  ? "the pointer came up over " + UiPath::Of(Root(), over)
                                                  : "nothing took the pointer where it came up";
                        return std::optional<Answer>(ErrorWith(
                            "the release did not complete a click on " + path + ": " + why, answer));
                    }
                }
                return then(answer);
            }};
}

Automation::Outcome Automation::Tap(std::string_view args) {
    std::string path = Words(args, 1, "tap PATH")[0];
    // The answer passes through unchanged, so a tap is answered by the first poll, right after the
    // release.
    return PressAndRelease(Resolve(path), path, true,
                           [](Answer answer) { return std::optional<Answer>(answer); });
}

// Frames the finger takes from the press to the release point.
constexpr int kDragMoves = 8;
// Real seconds a scroll view may take to come to rest after the finger is lifted.
constexpr double kScrollRestSeconds = 10;

Automation::Outcome Automation::Gesture(GameObject* from, const std::string& path, Vector2 end,
                                        const Answer& fields,
                                        std::function<std::optional<Answer>(Answer)> then) {
    CheckShownOnCanvas(*from, path);
    const Vector2 start = Centre(*from);
    // The start has passed the same test, and the canvas is a rectangle, so the points on the
    // straight line between them are on it too.
    if (!OnCanvas(end)) {
        throw CommandError("the finger would leave the canvas at (" + Answer(end.x).dump() + ", " +
                           Answer(end.y).dump() + ")");
    }
    // Judged as a tap is: what is under the finger, and whether what takes the drag is the object.
    GameObject* hit = EventSystem::Raycast(start);
    GameObject* receiver = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    Answer answer = Ok();
    // "Covered" is judged before "can be dragged", so the last message means the pointer did reach
    // the object but nothing there takes a drag.
    if (!hit) {
        answer = Error("nothing at the centre of " + path + " takes the pointer");
    } else if (!IsWithin(hit, from) && !(receiver && IsWithin(from, receiver))) {
        answer = Error(path + " is covered by " + UiPath::Of(Root(), hit));
    } else if (!receiver) {
        answer = Error("nothing at the centre of " + path + " can be dragged");
    }
    answer["path"] = path;
    // Copied after the path to fix their place in the answer; Drag passes "to" this way.
    for (const auto& [key, value] : fields.items()) {
        answer[key] = value;
    }
    answer["x"] = start.x;
    answer["y"] = start.y;
    answer["toX"] = end.x;
    answer["toY"] = end.y;
    answer["hit"] = hit ? UiPath::Of(Root(), hit) : "";
    // Down now, one step a frame towards the release point, up there on the frame after.
    EventSystem::Instance().ProcessPointer(kPointerId, start, true, false);
    // A gesture already judged as failed is played to its end as well, so that the finger comes
    // up. `then` sees the error after that.
    return {std::nullopt, [answer, start, end, then = std::move(then), moves = 0]() mutable {
                if (moves < kDragMoves) {
                    ++moves;
                    // Runs from 1/8 to 8/8, so the last move lands on the release point itself:
                    // over a distance of 80 the finger stops at 10, 20 and so on up to 80. The
                    // lift comes with the ninth poll.
                    const float t = static_cast<float>(moves) / kDragMoves;
                    EventSystem::Instance().ProcessPointer(kPointerId, start + (end - start) * t, false,
                                                           false);
                    return std::optional<Answer>();
                }
                if (moves == kDragMoves) {
                    // Going past kDragMoves makes this branch run once; later polls go straight to
                    // `then`.
                    ++moves;
                    EventSystem::Instance().ProcessPointer(kPointerId, end, false, true);
                }
                return then(answer);
            }};
}

Automation::Outcome Automation::Drag(std::string_view args) {
    std::vector<std::string> words = Words(args, 2, "drag PATH TO");
    const std::string& path = words[0];
    const std::string& toPath = words[1];
    GameObject* from = Resolve(path);
    GameObject* to = Resolve(toPath);
    // Both ends are checked before the press, so a hidden destination is reported under its own
    // path.
    CheckShownOnCanvas(*from, path);
    CheckShownOnCanvas(*to, toPath);
    // The release point is fixed here. If the destination moves during the drag, the finger does
    // not follow it.
    return Gesture(from, path, Centre(*to), Answer{{"to", toPath}},
                   [](Answer answer) { return std::optional<Answer>(answer); });
}

Automation::Outcome Automation::Scroll(std::string_view args) {
    std::vector<std::string> words = Words(args, 3, "scroll PATH DX DY");
    const std::string& path = words[0];
    const Vector2 by{Distance(words[1]), Distance(words[2])};
    GameObject* from = Resolve(path);
    CheckShownOnCanvas(*from, path);
    const Vector2 start = Centre(*from);
    // The scroll view that takes the finger, and where its content was before.
    GameObject* receiver = ExecuteEvents::GetEventHandler<IDragHandler>(EventSystem::Raycast(start));
    // What takes the drag need not be a scroll view; then this is empty and the poll reports that
    // nothing scrolls. The reference is held because the view may be destroyed during the gesture.
    ObjectRef<ScrollRect> view(receiver ? receiver->GetComponent<ScrollRect>() : nullptr);
    GameObject* content = view.get() ? view.get()->content.get() : nullptr;
    const Vector2 before = content ? Centre(*content) : Vector2{};
    // Taken now because the view may be gone when a message needs its name. An empty string marks
    // that there was no scroll view to begin with.
    const std::string viewPath = view.get() ? UiPath::Of(Root(), receiver) : "";
    return Gesture(
        from, path, start + by, Answer::object(),
        [path, view, before, viewPath, last = std::optional<Vector2>(),
         waited = 0.0](Answer answer) mutable -> std::optional<Answer> {
            // Gesture's own error is passed on at once, without waiting for the view to rest.
            if (!answer["ok"].get<bool>()) {
                return answer;
            }
            ScrollRect* scrolled = view.get();
            GameObject* moved = scrolled ? scrolled->content.get() : nullptr;
            if (!moved) {
                return ErrorWith(viewPath.empty() ? "nothing at the centre of " + path + " scrolls"
                                                  : viewPath + " went away while it scrolled",
                                 answer);
            }
            // At rest: no finger on it, no speed left and the content where it was a frame ago.
            const Vector2 now = Centre(*moved);
            // `last` is empty on the first call, made on the lift's frame, so rest is confirmed on
            // the following frame at the earliest.
            if (last && *last == now && !scrolled->isDragging() && scrolled->velocity() == Vector2{}) {
                answer["view"] = viewPath;
                // The distance the content really moved, in canvas points. It can differ from DX
                // and DY, as the view decides how far it follows the finger.
                answer["scrolledX"] = now.x - before.x;
                answer["scrolledY"] = now.y - before.y;
                return answer;
            }
            last = now;
            // Unscaled time, so a paused or slowed game does not stretch the limit. Counting
            // starts with the lift; the frames of the drag are not in it.
            waited += Time::unscaledDeltaTime();
            if (waited > kScrollRestSeconds) {
                return ErrorWith(viewPath + " did not come to rest within " +
                                     Answer(kScrollRestSeconds).dump() + " seconds",
                                 answer);
            }
            return std::nullopt;
        });
}

Automation::Outcome Automation::Type(std::string_view args) {
    const char* usage = "usage: type PATH TEXT";
    // `args` is left at the blank behind the path, and the length test below asks for that blank
    // and at least one more character.
    std::optional<std::string> path = NextWord(args);
    // TEXT is the rest of the line after the blank that ends PATH, spaces and all.
    if (!path || args.size() < 2) {
        throw CommandError(usage);
    }
    // Drops the one separating blank: with two blanks before "hi" the text is " hi". Quotes and
    // backslashes in it are plain characters.
    std::string text(args.substr(1));
    GameObject* target = Resolve(*path);
    auto* field = target->GetComponent<InputField>();
    if (!field) {
        throw CommandError(*path + " is not an input field");
    }
    ObjectRef<InputField> ref(field);
    // On the release frame the field has the focus and takes the text through the frame's typing;
    // on the frame after, it holds the result.
    return PressAndRelease(
        target, *path, false,
        [ref, text, path = *path, typed = false](Answer answer) mutable -> std::optional<Answer> {
            InputField* f = ref.get();
            // The field may be destroyed between frames, so the reference is asked again on each
            // call.
            if (!f) {
                return Error(path + " went away while typing");
            }
            if (!typed) {
                // Checked before typing, because the text goes to the frame's input and not to
                // this field by name.
                if (!f->isFocused()) {
                    return Error(path + " did not take the focus");
                }
                Input::TextTyped(text);
                typed = true;
                return std::nullopt;
            }
            // The field's whole content as it stands now, which need not equal the text sent.
            answer["text"] = f->text();
            return answer;
        });
}

Automation::Outcome Automation::Back(std::string_view args) {
    // Called for its check alone: any extra word is a usage error, raised before the key is
    // pressed.
    Words(args, 0, "back");
    Input::KeyPressed(Input::Key::Escape);
    // Answered on the next frame, once the screens have seen the key.
    return {std::nullopt, [] { return std::optional<Answer>(Ok()); }};
}

namespace {

// Answers at once when `done` holds; else asks every frame until it holds or `seconds` of real
// time have passed.
template <class Outcome>
Outcome Until(std::function<bool()> done, double seconds, Answer success, std::string timeout) {
    // The result type is a template parameter because Automation::Outcome is private and a free
    // function cannot name it; the member functions pass it in.
    if (done()) {
        success["frames"] = 0;
        success["seconds"] = 0.0;
        return {success, nullptr};
    }
    // Zero seconds thus makes a single check without waiting.
    if (seconds <= 0) {
        return {Error(timeout + " (no time to wait)"), nullptr};
    }
    // Everything is captured by copy, since the poll outlives the handler that called this.
    return {std::nullopt, [=, frames = int64_t{0}, waited = 0.0]() mutable -> std::optional<Answer> {
                ++frames;
                waited += Time::unscaledDeltaTime();
                // Tested before the time limit, so a condition met on the last frame still
                // succeeds. With a limit of 1 second and frames of 0.4, the third frame, at 1.2,
                // is the last one that can.
                if (done()) {
                    Answer answer = success;
                    answer["frames"] = frames;
                    answer["seconds"] = waited;
                    return answer;
                }
                if (waited >= seconds) {
                    return Error(timeout + " after " + std::to_string(frames) + " frames");
                }
                return std::nullopt;
            }};
}

}  // namespace

Automation::Outcome Automation::WaitFor(std::string_view args) {
    auto words = Words(args, 2, "wait-for PATH SECONDS");
    const std::string& path = words[0];
    // Checked up front so that a malformed path fails now and does not use up the whole wait.
    CheckPath(path);
    double seconds = Seconds(words[1]);
    auto shown = [this, path] {
        // Looked up anew on each call and not kept, because the object may not exist yet or may be
        // replaced while waiting.
        GameObject* object = UiPath::Find(Root(), path);
        return object && object->activeInHierarchy();
    };
    Answer success = Ok();
    success["path"] = path;
    return Until<Outcome>(shown, seconds, success, path + " was not shown within " + words[1] + " seconds");
}

Automation::Outcome Automation::WaitScene(std::string_view args) {
    auto words = Words(args, 2, "wait-scene NAME SECONDS");
    const std::string& name = words[0];
    double seconds = Seconds(words[1]);
    if (!m_state.scene) {
        throw CommandError("the game's scene is not known to the channel");
    }
    const auto& scenes = m_state.scenes;
    // A misspelt name is answered at once instead of after the timeout. An empty list means the
    // names are not known, and then any name is waited for.
    if (!scenes.empty() && std::find(scenes.begin(), scenes.end(), name) == scenes.end()) {
        std::string known;
        for (const auto& s : scenes) {
            known += (known.empty() ? "" : ", ") + s;
        }
        throw CommandError("no scene " + Quoted(name) + "; the scenes are " + known);
    }
    auto reached = [scene = m_state.scene, name] { return scene() == name; };
    Answer success = Ok();
    success["scene"] = name;
    return Until<Outcome>(reached, seconds, success,
                          "the scene was not " + name + " within " + words[1] + " seconds");
}

Automation::Outcome Automation::State(std::string_view args) {
    Words(args, 0, "state");
    // Scene and battle state are both required; the account id and the fighter may lack a getter
    // and are then left out of the answer.
    if (!m_state.scene || !m_state.battleState) {
        throw CommandError("the game's state is not known to the channel");
    }
    Answer answer = Ok();
    answer["scene"] = m_state.scene();
    answer["battle"] = m_state.battleState();
    if (const std::string uid = m_state.uid ? m_state.uid() : std::string(); !uid.empty()) {
        answer["uid"] = uid;
    }
    if (const int fighter = m_state.fighterChar ? m_state.fighterChar() : 0; fighter != 0) {
        answer["fighterChar"] = fighter;
    }
    answer["frame"] = Time::frameCount();
    return {answer, nullptr};
}

Automation::Outcome Automation::Screenshot(std::string_view args) {
    std::string file = Words(args, 1, "screenshot FILE")[0];
    // Written beside the file and moved over it whole, so a failed write leaves an older picture
    // of that name as it was.
    std::filesystem::path part = file + ".part";
    std::string error;
    if (!Renderer::Instance().SaveScreenshot(part, &error)) {
        // A failure to remove the partial file is dropped, so that the error reported is the one
        // that stopped the screenshot.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw CommandError("the screenshot was not saved: " + error);
    }
    std::error_code moved;
    // The form with an error code is used because the throwing one raises a type that Run does not
    // catch.
    std::filesystem::rename(part, file, moved);
    if (moved) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw CommandError("the screenshot was not saved as " + file + ": " + moved.message());
    }
    Answer answer = Ok();
    answer["file"] = file;
    return {answer, nullptr};
}

Automation::Outcome Automation::Frames(std::string_view args) {
    int64_t count = Count(Words(args, 1, "frames N")[0]);
    Answer answer = Ok();
    answer["frames"] = count;
    // Needed because the poll answers on a later Step at the earliest, while 0 asks for no wait.
    if (count == 0) {
        return {answer, nullptr};
    }
    return {std::nullopt, [answer, left = count]() mutable -> std::optional<Answer> {
                // Each poll is one Step, the first being the next one: for 3, `left` goes 2, 1, 0
                // and the third poll answers.
                if (--left > 0) {
                    return std::nullopt;
                }
                return answer;
            }};
}

Automation::Outcome Automation::Quit(std::string_view args) {
    Words(args, 0, "quit");
    // Ends Step's loop after this command. The answer below is still sent, because Run sends it
    // once this returns.
    m_quitting = true;
    Application::Quit(0);
    return {Ok(), nullptr};
}
