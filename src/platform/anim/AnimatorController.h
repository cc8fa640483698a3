#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

// The named states an Animator can be in, read from a JSON file under assets/Anim (the format
// is described in docs/animation.md). There is one layer, "Base Layer". Read-only once loaded
// and shared by every animator that uses the same file.
class AnimatorController {
public:
    struct State {
        std::string name;
        int32_t nameHash;      // hash of the name
        int32_t fullPathHash;  // hash of "Base Layer.<name>"
        float speed;           // multiplies the animator's speed
        int next;              // state entered when this one has played to its end, or -1
        AnimationClip clip;
    };

    static constexpr std::string_view kBaseLayer = "Base Layer";

    // The controller of assets/Anim/<name>.json, shared with earlier loads of the same file.
    // nullptr when the file is missing or malformed; `error` then says which file and what.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name, std::string& error);
    // The file Load reads for `name`.
    static std::filesystem::path FileOf(const std::string& name);
    // Reads a controller from JSON text; nullptr and `error` (naming the state at fault) when
    // the text is not a valid controller.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string& error);

    const std::vector<State>& states() const { return m_states; }
    // Index of the state called `name`, or -1.
    int FindState(std::string_view name) const;
    // The state entered when an animator is enabled.
    int defaultState() const { return m_defaultState; }

private:
    std::vector<State> m_states;
    int m_defaultState = 0;
};
