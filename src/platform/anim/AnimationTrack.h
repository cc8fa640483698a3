#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

// One animated property of one object of a clip: keys in time order, interpolated linearly
// between keys (stepped for the active flag) and held before the first and after the last.
class AnimationTrack {
public:
    enum class Property {
        Position,    // anchored position: x, y
        Scale,       // local scale: x, y, z
        Rotation,    // degrees
        Color,       // the Graphic's colour: r, g, b, a
        Alpha,       // the Graphic's colour alpha alone
        GroupAlpha,  // the CanvasGroup's alpha
        Active,      // the object's active flag: 0 or 1
    };
    using Value = std::array<float, 4>;
    struct Key {
        float time;
        Value value;
    };

    // `keys` must not be empty and must be in time order.
    AnimationTrack(std::string path, Property property, std::vector<Key> keys);

    // Path of the animated object relative to the animator's object; empty for the object itself.
    const std::string& path() const { return m_path; }
    Property property() const { return m_property; }
    const std::vector<Key>& keys() const { return m_keys; }

    Value Sample(float time) const;
    // Whether `target` carries what this property writes to (a Graphic, a CanvasGroup).
    bool CanApplyTo(const GameObject& target) const;
    // Writes the value at `time` to `target`; does nothing when CanApplyTo is false.
    void Apply(GameObject& target, float time) const;

    // Numbers a key's value holds for the property.
    static int Dimension(Property property);
    static std::optional<Property> ParseProperty(std::string_view name);
    static const char* PropertyName(Property property);

private:
    std::string m_path;
    Property m_property;
    std::vector<Key> m_keys;
};
