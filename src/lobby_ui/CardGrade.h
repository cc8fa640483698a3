#pragma once

#include <array>

#include "platform/engine/Component.h"

class Image;

// The grade stars of a card in battle (1 to 3), centred side by side.
class CardGrade : public Component {
public:
    void Awake() override;
    // Grades outside 1 to 3 leave the stars as they are.
    void ChangeGrade(int grade);

private:
    void Bind();

    std::array<Image*, 3> m_arrImgGrade{};
    bool m_bBound = false;
};
