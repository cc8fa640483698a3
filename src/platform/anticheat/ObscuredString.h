#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A text that never sits in memory as itself: its bytes are masked with a key stream of its own
// and guarded by a check value. Reading a text whose check fails reports tampering.
class ObscuredString {
public:
    ObscuredString() : ObscuredString(std::string()) {}
    ObscuredString(const char* value) : ObscuredString(std::string(value ? value : "")) {}
    ObscuredString(const std::string& value);
    ObscuredString(const ObscuredString& other);
    ObscuredString& operator=(const ObscuredString& other);
    ObscuredString& operator=(const std::string& value);

    std::string Get() const;
    operator std::string() const { return Get(); }
    bool operator==(std::string_view other) const { return Get() == other; }
    bool operator==(const ObscuredString& other) const { return Get() == other.Get(); }

private:
    void Store(const std::string& value);
    std::string Unmask() const;
    uint64_t Digest(const std::string& plain) const;

    uint64_t m_key;
    std::string m_hidden;
    uint64_t m_check = 0;
};
