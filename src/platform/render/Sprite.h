#pragma once

#include <filesystem>
#include <string>

// A named picture of an atlas: an SVG file, rasterised by the renderer at the size it is drawn.
class Sprite {
public:
    Sprite(std::string atlas, std::string name, std::filesystem::path file)
        : m_atlas(std::move(atlas)), m_name(std::move(name)), m_file(std::move(file)) {}

    const std::string& atlas() const { return m_atlas; }
    const std::string& name() const { return m_name; }
    const std::filesystem::path& file() const { return m_file; }

private:
    std::string m_atlas;
    std::string m_name;
    std::filesystem::path m_file;
};
