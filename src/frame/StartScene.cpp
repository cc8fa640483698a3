/*
 * Prepares the engine, loads the deployment settings and starts the managers, in that order, then
 * passes each frame to GameManager and the quit to DBManager.
 */
#include "frame/StartScene.h"

#include "account/DBManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "platform/anticheat/ObscuredCheatingDetector.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {
// Exit status of a run ended by the tamper detector.
constexpr int kTamperExitCode = 3;
}  // namespace

void StartScene::Start() {
    Time::SetTimeScale(1.0f);
    Application::SetTargetFrameRate(60);
    Application::SetRunInBackground(true);
    Application::SetNeverSleep(true);
    GameDefine::LoadDeploymentSettings();
    GameManager::Instance().Init();
    // The callback runs only on a detection: it logs first, then quits with status 3, so the exit
    // can be told from a normal one.
    ObscuredCheatingDetector::StartDetection([] {
        Log::Error("Anti-cheat: tampering detected; the game ends");
        Application::Quit(kTamperExitCode);
    });
}

void StartScene::Update() {
    GameManager::Instance().OnUpdate();
}

void StartScene::OnApplicationQuit() {
    DBManager::Instance().ApplicationQuit();
}
