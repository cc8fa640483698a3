/*
 * Builds a screen from a JSON template, draws it offscreen and compares the colour at chosen
 * places with what fill, mask and group alpha should leave there. The test parses the template,
 * instantiates it, draws the scene and then reads the picture. Places are given in canvas units
 * and turned into pixels by the fixture, so the table can be read against the sizes in the
 * template.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Renderer.h"
#include "platform/ui/Template.h"
#include "ui_scene.h"

namespace {

// A screen of toolkit parts drawn at a tenth of the canvas size: a half-filled gauge, a masked
// list whose item sticks out of its viewport, and a faded panel.
const char* kScreen = R"({
  "rect": {"stretch": true},
  "components": [{"type": "Image", "color": "#000000"}],
  "children": [
    {"name": "Gauge", "rect": {"position": [0, 600], "size": [400, 100]},
     "components": [{"type": "Image", "color": "#FF0000", "imageType": "Filled", "fillAmount": 0.5}]},
    {"name": "List", "rect": {"size": [400, 400]},
     "components": [{"type": "Image", "color": "#0000FF"}, {"type": "Mask"}],
     "children": [{"name": "Item", "rect": {"size": [200, 800]},
                   "components": [{"type": "Image", "color": "#00FF00"}]}]},
    {"name": "Faded", "rect": {"position": [0, -600], "size": [400, 100]},
     "components": [{"type": "CanvasGroup", "alpha": 0}],
     "children": [{"name": "Panel", "rect": {"stretch": true},
                   "components": [{"type": "Image", "color": "#00FF00"}]}]}
  ]
})";

class UiDrawTest : public UiScene {
protected:
    static Color At(const Picture& p, Vector2 canvas) {
        // The canvas has its origin in the centre with y upwards, the picture at the upper left
        // with y downwards, at ten units a pixel. So (-100, 600) becomes pixel (44, 36).
        return p.At(static_cast<int>((canvas.x + 540) / 10), static_cast<int>((960 - canvas.y) / 10));
    }
};

struct Spot {
    const char* where;
    Vector2 at;
    Color expected;
};

TEST_F(UiDrawTest, TheToolkitsGraphicsReachThePicture) {
    std::string error;
    auto screen = Template::Parse(nlohmann::json::parse(kScreen), "screen", "Screen", &error);
    ASSERT_NE(screen, nullptr) << error;
    screen->Instantiate();

    // 108 by 192 is a tenth of 1080 by 1920; At relies on this scale.
    Renderer::Instance().DrawSceneOffscreen(108, 192);
    Picture p = Renderer::Instance().ReadOffscreen();

    const Color black{0, 0, 0, 1};
    // The gauge spans x -200 to 200, so half a fill ends at 0. The item reaches x 100 and y 400,
    // while the masked list reaches 200 both ways: x 150 shows the list and y 300 is cut off.
    const Spot spots[] = {
        {"filled half of the gauge", {-100, 600}, {1, 0, 0, 1}},
        {"empty half of the gauge", {100, 600}, black},
        {"item inside the mask", {0, 0}, {0, 1, 0, 1}},
        {"mask beside the item", {150, 0}, {0, 0, 1, 1}},
        {"item outside the mask", {0, 300}, black},
        {"faded panel", {0, -600}, black},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.where);
        Color c = At(p, s.at);
        // Alpha is not compared; 0.02 is about five steps of 255.
        EXPECT_NEAR(c.r, s.expected.r, 0.02f);
        EXPECT_NEAR(c.g, s.expected.g, 0.02f);
        EXPECT_NEAR(c.b, s.expected.b, 0.02f);
    }
}

}  // namespace
