/*
 * Keeps the text and a caret counted in characters, and mirrors both into the text component, the
 * placeholder and a thin caret image. Edits change m_text and m_caret first and call ShowText
 * next, so listeners of onValueChanged find the view up to date. Focus follows the event system's
 * selection: activating and leaving only ask it for a change, OnSelect sets m_focused, and
 * OnDeselect and OnDisable clear it. Update handles input only while it is set.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clipboard.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace {

constexpr float kBlinkPeriod = 1.06f;
constexpr float kCaretWidth = 3;

// One line: line breaks, tabs and other control characters are dropped.
std::string SingleLine(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must pass; without the cast
        // they would be negative where char is signed, and be dropped.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

void InputField::Replace(const std::string& text, bool notify) {
    std::string next = SingleLine(text);
    if (characterLimit > 0) {
        next = Utf8::Prefix(next, static_cast<size_t>(characterLimit));
    }
    m_caret = static_cast<int>(Utf8::Length(next));
    // Setting the same text still moves the caret to the end, but tells no listener.
    if (next == m_text) {
        ShowText();
        return;
    }
    m_text = std::move(next);
    ShowText();
    if (notify) {
        onValueChanged.Invoke(m_text);
    }
}

void InputField::SetCaretPosition(int position) {
    m_caret = std::clamp(position, 0, static_cast<int>(Utf8::Length(m_text)));
    // Restarts the blink, so the caret is visible right after it moves.
    m_focusTime = Time::unscaledTime();
    PlaceCaret();
}

void InputField::Changed() {
    ShowText();
    onValueChanged.Invoke(m_text);
}

void InputField::Type(const std::string& typed) {
    std::string clean = SingleLine(typed);
    size_t length = Utf8::Length(m_text);
    if (characterLimit > 0) {
        // A text already at or over the limit leaves no room; the unsigned difference would wrap
        // otherwise. With a limit of 10 and 8 characters present, a paste of 5 keeps its first 2.
        size_t room = length >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - length;
        clean = Utf8::Prefix(clean, room);
    }
    if (clean.empty()) {
        return;
    }
    m_text = Utf8::Insert(m_text, static_cast<size_t>(m_caret), clean);
    m_caret += static_cast<int>(Utf8::Length(clean));
    Changed();
}

void InputField::Backspace() {
    if (m_caret == 0) {
        return;
    }
    // The caret stands after the character to erase: at caret 3, the character at index 2 goes and
    // the caret becomes 2.
    m_text = Utf8::Erase(m_text, static_cast<size_t>(m_caret - 1), 1);
    --m_caret;
    Changed();
}

void InputField::DeleteForward() {
    if (m_caret >= static_cast<int>(Utf8::Length(m_text))) {
        return;
    }
    m_text = Utf8::Erase(m_text, static_cast<size_t>(m_caret), 1);
    Changed();
}

void InputField::Paste() {
    Type(Clipboard::GetText());
}

void InputField::ActivateInputField() {
    if (IsInteractable() && isActiveAndEnabled()) {
        EventSystem::Instance().SetSelected(gameObject());
    }
}

void InputField::DeactivateInputField() {
    if (EventSystem::Instance().selected() == gameObject()) {
        EventSystem::Instance().SetSelected(nullptr);
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    if (!IsInteractable()) {
        return;
    }
    m_focused = true;
    m_focusTime = Time::unscaledTime();
    m_caret = static_cast<int>(Utf8::Length(m_text));
    PlaceCaret();
}

void InputField::OnDeselect() {
    // OnSelect gives no focus to a field that is not interactable, so there is no edit to end
    // here.
    if (!m_focused) {
        return;
    }
    m_focused = false;
    PlaceCaret();
    onEndEdit.Invoke(m_text);
}

void InputField::OnEnable() {
    ShowText();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Gives up the selection while m_focused is still set, because OnDeselect raises onEndEdit
    // only then. The lines below clear the focus in any case.
    DeactivateInputField();
    m_focused = false;
    PlaceCaret();
}

void InputField::ShowText() {
    if (Text* t = textComponent.get()) {
        t->text = m_text;
    }
    if (GameObject* p = placeholder.get()) {
        p->SetActive(m_text.empty());
    }
    PlaceCaret();
}

void InputField::Update() {
    if (!m_focused) {
        return;
    }
    if (!Input::typedText().empty()) {
        Type(Input::typedText());
    }
    if (Input::GetKeyDown(Input::Key::Backspace)) {
        Backspace();
    }
    if (Input::GetKeyDown(Input::Key::Delete)) {
        DeleteForward();
    }
    if (Input::GetKeyDown(Input::Key::Left)) {
        SetCaretPosition(m_caret - 1);
    }
    if (Input::GetKeyDown(Input::Key::Right)) {
        SetCaretPosition(m_caret + 1);
    }
    if (Input::GetKeyDown(Input::Key::Home)) {
        SetCaretPosition(0);
    }
    if (Input::GetKeyDown(Input::Key::End)) {
        SetCaretPosition(static_cast<int>(Utf8::Length(m_text)));
    }
    if (Input::GetKeyDown(Input::Key::Paste)) {
        Paste();
    }
    if (Input::GetKeyDown(Input::Key::Copy)) {
        Clipboard::SetText(m_text);
    }
    if (Input::GetKeyDown(Input::Key::Return)) {
        // The edit has ended, so the caret is not placed again this frame.
        DeactivateInputField();
        return;
    }
    PlaceCaret();
}

void InputField::PlaceCaret() {
    Text* t = textComponent.get();
    if (!t) {
        return;
    }
    Image* caret = m_caretImage.get();
    if (!caret) {
        // The caret image is made at the first focus, as a child of the text object so that it is
        // placed within the text's rectangle. It takes no raycasts, which leaves presses to what
        // lies beneath it.
        if (!m_focused) {
            return;
        }
        GameObject* object = GameObject::Create("Caret", t->gameObject());
        caret = object->AddComponent<Image>();
        caret->raycastTarget = false;
        m_caretImage = caret;
    }
    // Visible for the first 0.53 s of each 1.06 s, counted from the focus or the last caret move.
    bool blinkOn = std::fmod(Time::unscaledTime() - m_focusTime, kBlinkPeriod) < kBlinkPeriod * 0.5f;
    caret->gameObject()->SetActive(m_focused && blinkOn);
    if (!m_focused) {
        return;
    }
    // The caret stands after the characters before it, on the line where the text is drawn.
    Renderer& renderer = Renderer::Instance();
    int size = t->drawnFontSize();
    Rect r = t->rectTransform().rect();
    float before = renderer.MeasureText(Utf8::Prefix(m_text, static_cast<size_t>(m_caret)), size, t->bold).x;
    float all = renderer.MeasureText(m_text, size, t->bold).x;
    float line = renderer.MeasureText("Ag", size, t->bold).y;
    // The alignment value is read as row times 3 plus column, so reordering that enum would
    // misplace the caret. Column 0, 1 or 2 adds none, half or all of the free width: in a
    // rectangle 200 wide, with a text of 80 and 30 of it before the caret, x is 30, 90 or 150.
    int column = static_cast<int>(t->alignment) % 3;
    int row = static_cast<int>(t->alignment) / 3;
    float x = before + (r.width - all) * 0.5f * static_cast<float>(column);
    // Measured upwards from the bottom left corner, where the caret is anchored. With a height of
    // 60 and a line of 20, the rows give 50, 30 and 10.
    float y = row == 0 ? r.height - line * 0.5f : row == 1 ? r.height * 0.5f : line * 0.5f;
    RectTransform& rt = caret->rectTransform();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = {kCaretWidth, line};
    rt.anchoredPosition = {x, y};
    caret->color = t->color;
}
