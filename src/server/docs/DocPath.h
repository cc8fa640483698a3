#pragma once

#include <optional>
#include <string>

// Where a document lives: a collection and a document id, written "Collection/Document"
// ("User/{uid}", "1.Login/Data").
struct DocPath {
    std::string collection;
    std::string document;

    // Either part: 1 to kMaxPartBytes bytes, no "/", no control characters, not "." or "..".
    static constexpr size_t kMaxPartBytes = 256;

    // The path of "Collection/Document", or nullopt with `error` saying what is wrong with it.
    static std::optional<DocPath> Parse(const std::string& text, std::string* error);
    // The same checks on parts given separately (an account id placed into "User/{uid}").
    static std::optional<DocPath> Of(std::string collection, std::string document, std::string* error);

    std::string ToString() const { return collection + "/" + document; }
    bool operator==(const DocPath&) const = default;
};
