#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Time.h"

// A clean scene and clock for each test; frames are stepped by hand with a fixed length.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject::DestroyAllImmediate();
        MainThread::Bind();
        MainThread::Drain();
        Time::SetTimeScale(1.0f);
        Time::Reset();
        Application::ClearQuit();
    }
    void TearDown() override {
        GameObject::DestroyAllImmediate();
        Time::SetTimeScale(1.0f);
        Application::ClearQuit();
    }

    static void Frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            Engine::Instance().RunFrame(seconds);
        }
    }
};
