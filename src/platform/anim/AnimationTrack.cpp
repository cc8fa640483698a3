/*
 * Evaluates one keyed property at a given time and writes the result to a game object. A single
 * table ties each property to its name in the files and to the count of numbers it uses, and
 * parsing, name lookup and dimension checks go through it. Apply samples the keys first and then
 * writes to the transform, the Graphic, the CanvasGroup or the active flag, while CanApplyTo tells
 * beforehand whether the needed component is there.
 */
#include "platform/anim/AnimationTrack.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/ui/CanvasGroup.h"

namespace {

struct PropertyInfo {
    AnimationTrack::Property property;
    const char* name;
    int dimension;
};

// A new property needs a row here and a case in Apply; without the row ParseProperty does not find
// it and Info answers with the position row.
constexpr PropertyInfo kProperties[] = {
    {AnimationTrack::Property::Position, "position", 2},
    {AnimationTrack::Property::Scale, "scale", 3},
    {AnimationTrack::Property::Rotation, "rotation", 1},
    {AnimationTrack::Property::Color, "color", 4},
    {AnimationTrack::Property::Alpha, "alpha", 1},
    {AnimationTrack::Property::GroupAlpha, "groupAlpha", 1},
    {AnimationTrack::Property::Active, "active", 1},
};

const PropertyInfo& Info(AnimationTrack::Property property) {
    for (const auto& info : kProperties) {
        if (info.property == property) {
            return info;
        }
    }
    return kProperties[0];
}

}  // namespace

AnimationTrack::AnimationTrack(std::string path, Property property, std::vector<Key> keys)
    : m_path(std::move(path)), m_property(property), m_keys(std::move(keys)) {}

int AnimationTrack::Dimension(Property property) {
    return Info(property).dimension;
}

const char* AnimationTrack::PropertyName(Property property) {
    return Info(property).name;
}

std::optional<AnimationTrack::Property> AnimationTrack::ParseProperty(std::string_view name) {
    for (const auto& info : kProperties) {
        if (name == info.name) {
            return info.property;
        }
    }
    return std::nullopt;
}

AnimationTrack::Value AnimationTrack::Sample(float time) const {
    // First key later than `time`; the one before it holds or starts the segment.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Key& key) { return t < key.time; });
    // The time lies before the first key, so there is no earlier key for std::prev to step back
    // to. Reading the front relies on the keys not being empty.
    if (next == m_keys.begin()) {
        return m_keys.front().value;
    }
    // With active keys 0 at 0 s and 1 at 1 s, the flag stays 0 until time 1 is reached.
    if (next == m_keys.end() || m_property == Property::Active) {
        return std::prev(next)->value;
    }
    const Key& a = *std::prev(next);
    const Key& b = *next;
    // The divisor is above zero because the search gives a.time <= time < b.time, even when two
    // keys share a time. Between keys at 1 and 3 seconds, time 1.5 gives f = 0.25.
    float f = (time - a.time) / (b.time - a.time);
    Value v{};
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    }
    return v;
}

bool AnimationTrack::CanApplyTo(const GameObject& target) const {
    switch (m_property) {
        case Property::Color:
        case Property::Alpha:
            return target.GetComponent<Graphic>() != nullptr;
        case Property::GroupAlpha:
            return target.GetComponent<CanvasGroup>() != nullptr;
        default:
            return true;
    }
}

void AnimationTrack::Apply(GameObject& target, float time) const {
    Value v = Sample(time);
    RectTransform& rect = target.rectTransform();
    switch (m_property) {
        case Property::Position:
            rect.anchoredPosition = {v[0], v[1]};
            break;
        case Property::Scale:
            rect.localScale = {v[0], v[1], v[2]};
            break;
        case Property::Rotation:
            rect.localRotation = v[0];
            break;
        case Property::Color:
            if (auto* graphic = target.GetComponent<Graphic>()) {
                graphic->color = {v[0], v[1], v[2], v[3]};
            }
            break;
        case Property::Alpha:
            if (auto* graphic = target.GetComponent<Graphic>()) {
                // Red, green and blue keep what the object or another track gave them.
                graphic->color.a = v[0];
            }
            break;
        case Property::GroupAlpha:
            if (auto* group = target.GetComponent<CanvasGroup>()) {
                group->alpha = v[0];
            }
            break;
        case Property::Active:
            target.SetActive(v[0] >= 0.5f);
            break;
    }
}
