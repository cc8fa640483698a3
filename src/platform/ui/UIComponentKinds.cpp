/*
 * Turns the settings of a template's components into live UI components. Each builder adds its
 * component to the object, reads the settings through TemplateSettings and returns the component;
 * RegisterUIComponentKinds enters the builders in the registry by name. Values and object paths
 * are read at once, while anything that needs another component is queued with Link or Later and
 * runs when all components exist. A bad setting is logged and the component is still returned, so
 * one mistake does not stop the rest of the tree.
 */
#include "platform/ui/UIComponentKinds.h"

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TemplateSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace {

// The names an Enum setting accepts, with their values. The order matters only for the error
// message, which lists the names as they stand here.
template <class E>
using Names = std::vector<std::pair<std::string, E>>;

// Shared by the kinds that paint something. The field's present value is passed as the fallback,
// so an absent or bad setting leaves the component's own default; most builders below use the same
// pattern.
void ReadGraphic(Graphic* g, TemplateSettings& s) {
    g->color = s.Colour("color", g->color);
    g->raycastTarget = s.Bool("raycastTarget", g->raycastTarget);
}

// Shared by the widgets that can be pressed. It queues one link for the target graphic, named or
// not, ahead of those that the calling builder queues afterwards.
void ReadSelectable(Selectable* w, TemplateSettings& s) {
    w->SetInteractable(s.Bool("interactable", true));
    w->pressedTint = s.Colour("pressedTint", w->pressedTint);
    // Has tells an absent key from a wrong one. A misspelt path is logged by Link and leaves the
    // target graphic unset here, instead of quietly taking the widget's own.
    if (s.Has("targetGraphic")) {
        // Deferred because the Graphic may belong to a component that is added after this one.
        s.Link<Graphic>("targetGraphic", [w](Graphic* g) { w->SetTargetGraphic(g); });
    } else {
        // Without one named, the widget tints its own background.
        s.build().Later([w] { w->SetTargetGraphic(w->GetComponent<Graphic>()); });
    }
}

Component* BuildImage(GameObject& o, TemplateSettings& s) {
    auto* image = o.AddComponent<Image>();
    ReadGraphic(image, s);
    // The sprite is loaded only when a name is given; otherwise the field is left as AddComponent
    // made it and no error is logged.
    if (std::string sprite = s.String("sprite", ""); !sprite.empty()) {
        image->sprite = Resources::LoadSprite(sprite);
        if (!image->sprite) {
            s.Error("sprite", "names \"" + sprite + "\", which is not a sprite file");
        }
    }
    // The key is "imageType" because "type" is already taken in a component's settings. A value
    // such as "Round" logs "must be one of Simple, Sliced, Filled" and keeps the present type.
    image->type = s.Enum<Image::Type>(
        "imageType",
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}},
        image->type);
    image->fillMethod = s.Enum<Image::FillMethod>("fillMethod",
                                                  {{"Horizontal", Image::FillMethod::Horizontal},
                                                   {"Vertical", Image::FillMethod::Vertical},
                                                   {"Radial360", Image::FillMethod::Radial360}},
                                                  image->fillMethod);
    // Read as a plain whole number, with no check here against the chosen fill method.
    image->fillOrigin = s.Int("fillOrigin", image->fillOrigin);
    // Set through the method and not by a field; without the key the amount is 1, whatever the
    // component started with.
    image->SetFillAmount(s.Float("fillAmount", 1));
    image->fillClockwise = s.Bool("fillClockwise", image->fillClockwise);
    image->preserveAspect = s.Bool("preserveAspect", image->preserveAspect);
    image->border = s.Float4("border", image->border);
    return image;
}

Component* BuildText(GameObject& o, TemplateSettings& s) {
    auto* text = o.AddComponent<Text>();
    ReadGraphic(text, s);
    text->text = s.String("text", "");
    text->fontSize = s.Int("fontSize", text->fontSize);
    text->bold = s.Bool("bold", text->bold);
    text->alignment = s.Enum<Text::Anchor>("alignment",
                                           {{"UpperLeft", Text::Anchor::UpperLeft},
                                            {"UpperCenter", Text::Anchor::UpperCenter},
                                            {"UpperRight", Text::Anchor::UpperRight},
                                            {"MiddleLeft", Text::Anchor::MiddleLeft},
                                            {"MiddleCenter", Text::Anchor::MiddleCenter},
                                            {"MiddleRight", Text::Anchor::MiddleRight},
                                            {"LowerLeft", Text::Anchor::LowerLeft},
                                            {"LowerCenter", Text::Anchor::LowerCenter},
                                            {"LowerRight", Text::Anchor::LowerRight}},
                                           text->alignment);
    text->wrap = s.Bool("wrap", text->wrap);
    text->truncate = s.Bool("truncate", text->truncate);
    text->lineSpacing = s.Float("lineSpacing", text->lineSpacing);
    text->bestFit = s.Bool("bestFit", text->bestFit);
    text->minSize = s.Int("minSize", text->minSize);
    text->maxSize = s.Int("maxSize", text->maxSize);
    // Compared after both are read, so defaults take part: "minSize": 50 alone is reported, since
    // maxSize is 40 by default. The check runs even with bestFit off, and both values are kept as
    // read.
    if (text->minSize > text->maxSize) {
        s.Error("minSize", "is above maxSize");
    }
    return text;
}

// A button has no settings of its own beyond the shared ones.
Component* BuildButton(GameObject& o, TemplateSettings& s) {
    auto* button = o.AddComponent<Button>();
    ReadSelectable(button, s);
    return button;
}

// The order of the steps matters: graphic, then state, then group.
Component* BuildToggle(GameObject& o, TemplateSettings& s) {
    auto* toggle = o.AddComponent<Toggle>();
    ReadSelectable(toggle, s);
    // Setting the graphic hides it at once, as the toggle is still off. This is what hides the
    // check mark when isOn is false, because the next call then sees no change and returns early.
    toggle->SetGraphic(s.Object("graphic"));
    // The toggle has no group yet, so the state is taken as written and no other toggle is
    // touched.
    toggle->SetIsOnWithoutNotify(s.Bool("isOn", false));
    // If the toggle is not active when the link runs, SetGroup only stores the group, and OnEnable
    // registers later. When two toggles of an active group both have isOn true, the one that
    // registers last stays on and turns the other off.
    s.Link<ToggleGroup>("group", [toggle](ToggleGroup* g) { toggle->SetGroup(g); });
    return toggle;
}

Component* BuildToggleGroup(GameObject& o, TemplateSettings& s) {
    auto* group = o.AddComponent<ToggleGroup>();
    group->allowSwitchOff = s.Bool("allowSwitchOff", group->allowSwitchOff);
    return group;
}

// Direction and the two parts are set before the range and value, so they are in place when the
// slider's setters run.
Component* BuildSlider(GameObject& o, TemplateSettings& s) {
    auto* slider = o.AddComponent<Slider>();
    ReadSelectable(slider, s);
    slider->direction = s.Enum<Slider::Direction>("direction",
                                                  {{"LeftToRight", Slider::Direction::LeftToRight},
                                                   {"RightToLeft", Slider::Direction::RightToLeft},
                                                   {"BottomToTop", Slider::Direction::BottomToTop},
                                                   {"TopToBottom", Slider::Direction::TopToBottom}},
                                                  slider->direction);
    slider->fillRect = s.Object("fillRect");
    slider->handleRect = s.Object("handleRect");
    // The range must precede the value, whose fallback is the slider's own minimum: with
    // "minValue": 10 and no "value", the fallback is asked for after this call.
    slider->SetRange(s.Float("minValue", 0), s.Float("maxValue", 1));
    slider->SetWholeNumbers(s.Bool("wholeNumbers", false));
    // The initial value is set without notifying.
    slider->SetValueWithoutNotify(s.Float("value", slider->minValue()));
    return slider;
}

Component* BuildInputField(GameObject& o, TemplateSettings& s) {
    auto* field = o.AddComponent<InputField>();
    ReadSelectable(field, s);
    field->characterLimit = s.Int("characterLimit", 0);
    // A limit of -5 is reported and replaced by 0, the same value an absent key gives.
    if (field->characterLimit < 0) {
        s.Error("characterLimit", "must not be negative");
        field->characterLimit = 0;
    }
    field->placeholder = s.Object("placeholder");
    // Queued before the text below. Links run in the order they were queued, so textComponent is
    // set by the time the text is applied.
    s.Link<Text>("textComponent", [field](Text* t) { field->textComponent = t; });
    // Read now so that the key counts as read, and copied into the link, which must not refer to
    // `s`: the settings reader may be gone when the links run.
    std::string text = s.String("text", "");
    s.build().Later([field, text] { field->SetTextWithoutNotify(text); });
    return field;
}

// Content and viewport are objects, not components, so they can be resolved directly and need no
// link.
Component* BuildScrollRect(GameObject& o, TemplateSettings& s) {
    auto* scroll = o.AddComponent<ScrollRect>();
    scroll->content = s.Object("content");
    scroll->viewport = s.Object("viewport");
    scroll->horizontal = s.Bool("horizontal", scroll->horizontal);
    scroll->vertical = s.Bool("vertical", scroll->vertical);
    scroll->movementType =
        s.Enum<ScrollRect::MovementType>("movementType",
                                         {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                          {"Elastic", ScrollRect::MovementType::Elastic},
                                          {"Clamped", ScrollRect::MovementType::Clamped}},
                                         scroll->movementType);
    scroll->elasticity = s.Float("elasticity", scroll->elasticity);
    scroll->inertia = s.Bool("inertia", scroll->inertia);
    scroll->decelerationRate = s.Float("decelerationRate", scroll->decelerationRate);
    scroll->scrollSensitivity = s.Float("scrollSensitivity", scroll->scrollSensitivity);
    // Also true when the key is there but names no object; Object has then logged the bad path,
    // and this adds a second line. The component is returned without content.
    if (!scroll->content) {
        s.Error("content", "is required");
    }
    return scroll;
}

// Fills a grid layout from its settings; sizes are [x, y] pairs, and corner, axis, alignment and
// constraint are given by name.
Component* BuildGrid(GameObject& o, TemplateSettings& s) {
    using G = GridLayoutGroup;
    auto* grid = o.AddComponent<G>();
    grid->cellSize = s.Vec2("cellSize", grid->cellSize);
    grid->spacing = s.Vec2("spacing", grid->spacing);
    // Missing padding becomes four zeros and does not keep the component's own value. The numbers
    // are passed on in the order they are written.
    auto pad = s.Float4("padding", {0, 0, 0, 0});
    grid->padding = {pad[0], pad[1], pad[2], pad[3]};
    grid->startCorner = s.Enum<G::Corner>("startCorner",
                                          {{"UpperLeft", G::Corner::UpperLeft},
                                           {"UpperRight", G::Corner::UpperRight},
                                           {"LowerLeft", G::Corner::LowerLeft},
                                           {"LowerRight", G::Corner::LowerRight}},
                                          grid->startCorner);
    grid->startAxis = s.Enum<G::Axis>(
        "startAxis", {{"Horizontal", G::Axis::Horizontal}, {"Vertical", G::Axis::Vertical}}, grid->startAxis);
    grid->childAlignment = s.Enum<G::Alignment>("childAlignment",
                                                {{"UpperLeft", G::Alignment::UpperLeft},
                                                 {"UpperCenter", G::Alignment::UpperCenter},
                                                 {"UpperRight", G::Alignment::UpperRight},
                                                 {"MiddleLeft", G::Alignment::MiddleLeft},
                                                 {"MiddleCenter", G::Alignment::MiddleCenter},
                                                 {"MiddleRight", G::Alignment::MiddleRight},
                                                 {"LowerLeft", G::Alignment::LowerLeft},
                                                 {"LowerCenter", G::Alignment::LowerCenter},
                                                 {"LowerRight", G::Alignment::LowerRight}},
                                                grid->childAlignment);
    grid->constraint = s.Enum<G::Constraint>("constraint",
                                             {{"Flexible", G::Constraint::Flexible},
                                              {"FixedColumnCount", G::Constraint::FixedColumnCount},
                                              {"FixedRowCount", G::Constraint::FixedRowCount}},
                                             grid->constraint);
    grid->constraintCount = s.Int("constraintCount", grid->constraintCount);
    // A count of 0 or less is reported and raised to 1. This holds for the "Flexible" constraint
    // too, as the check does not look at the constraint.
    if (grid->constraintCount < 1) {
        s.Error("constraintCount", "must be at least 1");
        grid->constraintCount = 1;
    }
    return grid;
}

Component* BuildFitter(GameObject& o, TemplateSettings& s) {
    using F = ContentSizeFitter::FitMode;
    auto* fitter = o.AddComponent<ContentSizeFitter>();
    // One list serves both axes, so they accept the same names and give the same error message.
    Names<F> modes{{"Unconstrained", F::Unconstrained}, {"PreferredSize", F::PreferredSize}};
    fitter->horizontalFit = s.Enum<F>("horizontalFit", modes, fitter->horizontalFit);
    fitter->verticalFit = s.Enum<F>("verticalFit", modes, fitter->verticalFit);
    return fitter;
}

Component* BuildPageView(GameObject& o, TemplateSettings& s) {
    auto* view = o.AddComponent<PageView>();
    view->startingPage = s.Int("startingPage", view->startingPage);
    // Without the key this is null, and no error is logged: pagination is optional.
    view->pagination = s.Object("pagination");
    view->transitionSpeed = s.Float("transitionSpeed", view->transitionSpeed);
    view->fastSwipeTime = s.Float("fastSwipeTime", view->fastSwipeTime);
    view->fastSwipeDistance = s.Float("fastSwipeDistance", view->fastSwipeDistance);
    // Checked late because the ScrollRect may come after the PageView in the component list. The
    // link holds a reference to the object and a pointer to the build, so both must outlive
    // RunLinks; the element's name is copied.
    s.build().Later([&o, element = s.element(), build = &s.build()] {
        if (!o.GetComponent<ScrollRect>()) {
            build->Error(element, "PageView needs a ScrollRect on the same element");
        }
    });
    return view;
}

Component* BuildCanvasGroup(GameObject& o, TemplateSettings& s) {
    auto* group = o.AddComponent<CanvasGroup>();
    group->alpha = s.Float("alpha", group->alpha);
    group->interactable = s.Bool("interactable", group->interactable);
    group->blocksRaycasts = s.Bool("blocksRaycasts", group->blocksRaycasts);
    // The key in the template is "ignoreParentGroups", longer than the field's name;
    // "ignoreParents" would be left unread.
    group->ignoreParents = s.Bool("ignoreParentGroups", group->ignoreParents);
    return group;
}

// Takes no settings. The parameter stays, unnamed, because the registry is given builders of one
// common shape.
Component* BuildMask(GameObject& o, TemplateSettings&) {
    return o.AddComponent<Mask>();
}

// The animator of a template names its controller file under assets/Anim.
Component* BuildAnimator(GameObject& o, TemplateSettings& s) {
    auto* animator = o.AddComponent<Animator>();
    animator->SetController(s.String("controller", ""));
    // Falls back to a fixed 1, not to the animator's present speed.
    animator->SetSpeed(s.Float("speed", 1.0f));
    return animator;
}

}  // namespace

// The builders are local to this source file, so a new kind needs a line here to be reachable. The
// registered name, not the function's name, counts: BuildGrid is entered as "GridLayoutGroup" and
// BuildFitter as "ContentSizeFitter".
void RegisterUIComponentKinds(ComponentRegistry& registry) {
    registry.Register("Image", BuildImage);
    registry.Register("Text", BuildText);
    registry.Register("Button", BuildButton);
    registry.Register("Toggle", BuildToggle);
    registry.Register("ToggleGroup", BuildToggleGroup);
    registry.Register("Slider", BuildSlider);
    registry.Register("InputField", BuildInputField);
    registry.Register("ScrollRect", BuildScrollRect);
    registry.Register("GridLayoutGroup", BuildGrid);
    registry.Register("ContentSizeFitter", BuildFitter);
    registry.Register("PageView", BuildPageView);
    registry.Register("CanvasGroup", BuildCanvasGroup);
    registry.Register("Mask", BuildMask);
    registry.Register("Animator", BuildAnimator);
}
