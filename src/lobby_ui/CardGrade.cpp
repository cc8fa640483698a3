#include "lobby_ui/CardGrade.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"

namespace {
// Local x of the shown stars, per grade.
constexpr float kStarX[3][3] = {{0, 0, 0}, {-20, 20, 0}, {-40, 0, 40}};
}  // namespace

void CardGrade::Awake() {
    Bind();
}

// Also from ChangeGrade: the stars may be changed before the widget was first shown.
void CardGrade::Bind() {
    if (m_bBound) {
        return;
    }
    m_bBound = true;
    for (size_t i = 0; i < m_arrImgGrade.size(); ++i) {
        m_arrImgGrade[i] = FindChecked<Image>(gameObject(), "ImgGrade" + std::to_string(i + 1));
    }
}

void CardGrade::ChangeGrade(int grade) {
    Bind();
    m_bChanged = true;
    gameObject()->SetActive(true);
    if (grade < 1 || grade > 3) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        Image* star = m_arrImgGrade[i];
        if (star == nullptr) {
            continue;
        }
        star->gameObject()->SetActive(i < grade);
        if (i < grade) {
            star->rectTransform().SetLocalPosition({kStarX[grade - 1][i], 0, 0});
        }
    }
}

void CardGrade::Showcase() {
    if (!m_bChanged) {
        ChangeGrade(2);
    }
}
