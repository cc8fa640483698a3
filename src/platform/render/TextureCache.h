#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/PixelImage.h"

// What a texture maker hands over: an SDL texture for a renderer, or pixels for a canvas (or
// neither), and whether every pixel of it is opaque.
struct TextureUpload {
    SDL_Texture* texture = nullptr;
    std::unique_ptr<PixelImage> pixels;
    bool opaque = false;
};

// Textures of one drawing target by key, made on first use. When their memory passes the budget,
// the ones unused for longest go first; a texture used in the current frame is kept.
template <class Key>
class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::unique_ptr<PixelImage> pixels;
        int width = 0;
        int height = 0;
        uint64_t lastUse = 0;
        // Every pixel fully covers what lies below: drawn at full alpha it needs no blending.
        bool opaque = false;
        // Unique among all textures ever made, unlike the texture's address.
        uint64_t serial = 0;
    };

    TextureCache(size_t budgetBytes, int64_t* made, int64_t* hits)
        : m_budget(budgetBytes), m_made(made), m_hits(hits) {}
    ~TextureCache() {
        for (auto& [key, entry] : m_entries) {
            Destroy(entry);
        }
    }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of `key`, made by `make` when there is none; a null result is kept as well.
    const Entry& Get(const Key& key, uint64_t frame, const std::function<TextureUpload()>& make) {
        auto it = m_entries.find(key);
        if (it != m_entries.end()) {
            ++*m_hits;
        } else {
            ++*m_made;
            Entry entry;
            TextureUpload made = make();
            entry.texture = made.texture;
            entry.pixels = std::move(made.pixels);
            entry.opaque = made.opaque;
            entry.serial = ++s_serials;
            if (entry.texture) {
                SDL_QueryTexture(entry.texture, nullptr, nullptr, &entry.width, &entry.height);
            } else if (entry.pixels) {
                entry.width = entry.pixels->width();
                entry.height = entry.pixels->height();
            }
            m_bytes += Bytes(entry);
            it = m_entries.emplace(key, std::move(entry)).first;
        }
        it->second.lastUse = frame;
        return it->second;
    }

    void Trim(uint64_t frame) {
        if (m_bytes <= m_budget) {
            return;
        }
        std::vector<typename std::map<Key, Entry>::iterator> old;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.lastUse < frame) {
                old.push_back(it);
            }
        }
        std::sort(old.begin(), old.end(),
                  [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
        for (auto it : old) {
            if (m_bytes <= m_budget / 4 * 3) {
                break;
            }
            Destroy(it->second);
            m_entries.erase(it);
        }
    }

    size_t size() const { return m_entries.size(); }

private:
    static size_t Bytes(const Entry& e) { return static_cast<size_t>(e.width) * e.height * 4; }
    void Destroy(Entry& e) {
        m_bytes -= Bytes(e);
        e.width = e.height = 0;
        if (e.texture) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        e.pixels.reset();
    }

    static inline uint64_t s_serials = 0;
    std::map<Key, Entry> m_entries;
    size_t m_budget;
    size_t m_bytes = 0;
    int64_t* m_made;
    int64_t* m_hits;
};
