// An animator controller file's JSON text (assets/Anim); every track of a controller that parses
// is sampled and written, at the edges and inside of its state's clip, to an object that has every
// path the tracks name, each with a graphic and a group to write to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/anim/AnimationTrack.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace {

GameObject* Target(const std::string& name, GameObject* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<Image>();
    object->AddComponent<CanvasGroup>();
    return object;
}

// Makes the objects of `path` ("A/B") below `root` that do not exist yet.
void MakePath(GameObject* root, const std::string& path) {
    GameObject* at = root;
    size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        GameObject* next = at->Find(name);
        at = next != nullptr ? next : Target(name, at);
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::Quiet();
        MainThread::Bind();
        return true;
    }();
    (void)ready;
    std::string error;
    std::shared_ptr<const AnimatorController> controller =
        AnimatorController::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!controller) {
        return 0;
    }
    GameObject* root = Target("Animated", nullptr);
    for (const AnimatorController::State& state : controller->states()) {
        for (const AnimationTrack& track : state.clip.tracks()) {
            MakePath(root, track.path());
        }
    }
    for (const AnimatorController::State& state : controller->states()) {
        const float length = state.clip.length();
        for (double t : {-1.0, 0.0, 0.5 * length, static_cast<double>(length), 2.5 * length + 1}) {
            const float clipTime = state.clip.ClipTime(t);
            for (const AnimationTrack& track : state.clip.tracks()) {
                track.Sample(clipTime);
                GameObject* target = track.path().empty() ? root : root->Find(track.path());
                if (target != nullptr && track.CanApplyTo(*target)) {
                    track.Apply(*target, clipTime);
                }
            }
        }
    }
    GameObject::DestroyAllImmediate();
    return 0;
}
