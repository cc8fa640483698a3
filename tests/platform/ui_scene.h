#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/IScrollHandler.h"
#include "platform/ui/Image.h"

// A scene of UI objects for one test: boxes placed on the canvas by their centre, a pointer
// driven straight into the event system, frames run by the engine. Everything is torn down after.
class UiScene : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        EventSystem::Instance().Reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        EventSystem::Instance().Reset();
        Input::Reset();
    }

    // An object centred at `centre` (in its parent's space) of `size`, with an image unless `bare`.
    static GameObject* Box(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size,
                           bool bare = false) {
        GameObject* o = GameObject::Create(name, parent);
        o->rectTransform().anchoredPosition = centre;
        o->rectTransform().sizeDelta = size;
        if (!bare) {
            o->AddComponent<Image>();
        }
        return o;
    }

    static void Frame(double seconds = 1.0 / 60) { Engine::Instance().RunFrame(seconds); }

    static void Press(Vector2 at) { EventSystem::Instance().ProcessPointer(kPointer, at, true, false); }
    static void Move(Vector2 to) { EventSystem::Instance().ProcessPointer(kPointer, to, false, false); }
    static void Release(Vector2 at) { EventSystem::Instance().ProcessPointer(kPointer, at, false, true); }
    static void Tap(Vector2 at) {
        Press(at);
        Release(at);
    }
    // Press, move to `to` in `steps` frames of 1/60 s, release there.
    static void DragTo(Vector2 from, Vector2 to, int steps) {
        Press(from);
        for (int i = 1; i <= steps; ++i) {
            Move(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Release(to);
    }

    static constexpr int kPointer = 0;
};

// Writes down the presses, releases and clicks that reach its object.
class ClickRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    std::vector<std::string> events;

    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

// Writes down every pointer event that reaches its object, drags and the wheel included.
class EventRecorder : public ClickRecorder,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IScrollHandler {
public:
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnScroll(PointerEventData&) override { events.push_back("scroll"); }
};
