#pragma once

#include <string>

#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IDeselectHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/ISelectHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class Image;
class Text;

// One line of text entry. A press selects it; while selected it takes the frame's typing, the
// editing keys and paste, and shows a blinking caret. The character limit counts characters,
// not bytes. The placeholder shows while the text is empty. Leaving the field (another press,
// Return) ends the edit.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    // Shows the text; its rectangle is where the caret moves.
    ObjectRef<Text> textComponent;
    GameObjectRef placeholder;
    // Most characters the text may hold; 0 for no limit.
    int characterLimit = 0;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Cut to the character limit; the caret moves to the end.
    void SetText(const std::string& text) { Replace(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Replace(text, false); }
    bool isFocused() const { return m_focused; }
    // Caret position in characters from the start.
    int caretPosition() const { return m_caret; }
    void SetCaretPosition(int position);

    // Editing at the caret, as the keys do.
    void Type(const std::string& typed);
    void Backspace();
    void DeleteForward();
    void Paste();
    // Selects the field (the automation channel's way in) and leaves it.
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Replace(const std::string& text, bool notify);
    void Changed();
    void ShowText();
    void PlaceCaret();

    std::string m_text;
    int m_caret = 0;
    bool m_focused = false;
    float m_focusTime = 0;
    ObjectRef<Image> m_caretImage;
};
