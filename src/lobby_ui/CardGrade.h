#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class Image;

// The grade stars of a card in battle (1 to 3), centred side by side.
class CardGrade : public Component, public IShowcase {
public:
    void Awake() override;
    // Grade 2, unless the screen around it has set a grade.
    void Showcase() override;
    // Grades outside 1 to 3 leave the stars as they are.
    void ChangeGrade(int grade);

private:
    void Bind();

    std::array<Image*, 3> m_arrImgGrade{};
    bool m_bBound = false;
    bool m_bChanged = false;
};
