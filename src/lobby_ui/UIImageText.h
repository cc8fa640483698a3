#pragma once

class GameObject;
class Image;
class Text;

// The handles of one display row: its object, its icon and its name and value texts.
struct UIImageText {
    GameObject* m_go = nullptr;
    Image* m_image = nullptr;
    Text* m_textName = nullptr;
    Text* m_textValue = nullptr;
};
