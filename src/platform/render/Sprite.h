#pragma once

#include <string>

// A named picture of an atlas, drawn by images.
class Sprite {
public:
    Sprite(std::string atlas, std::string name) : m_atlas(std::move(atlas)), m_name(std::move(name)) {}

    const std::string& atlas() const { return m_atlas; }
    const std::string& name() const { return m_name; }

private:
    std::string m_atlas;
    std::string m_name;
};
