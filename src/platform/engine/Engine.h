#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The frame loop. Each frame, in this order: work handed to the main thread, platform events and
// input, Update of active components, routines, tweens, animators, drawing, then removal of the
// objects destroyed during the frame. Frame time is measured; the loop paces itself to the
// application's target frame rate.
class Engine {
public:
    enum class Stage { Events, Tweens, Animators, Draw };

    static Engine& Instance();

    // Adds work to a stage of every frame; returns an id for RemoveStage.
    int AddStage(Stage stage, std::function<void()> work);
    void RemoveStage(int id);

    // One frame with `realDelta` seconds of measured time.
    void RunFrame(double realDelta);
    // Runs frames until the application quits, or `maxFrames` frames when it is above 0.
    // Ends with the application-quit call of every component.
    void Run(int64_t maxFrames);

private:
    struct StageWork {
        int id;
        Stage stage;
        std::function<void()> work;
    };
    void RunStage(Stage stage);

    std::vector<StageWork> m_stages;
    int m_nextId = 1;
};
