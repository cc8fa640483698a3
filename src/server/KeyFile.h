#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// A 32-byte secret of the data folder, kept as hex in a file only its owner reads.
namespace KeyFile {

using Key = std::array<uint8_t, 32>;

// 32 random bytes.
Key Random();

// The key in `path`, or a new one from `make`, written, when there is no file; none (with `error` set)
// when the file cannot be read or written or holds no key.
std::optional<Key> ReadOrMake(const std::filesystem::path& path, const std::function<Key()>& make,
                              std::string* error);

}  // namespace KeyFile
