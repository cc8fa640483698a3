/*
 * Keeps text XORed with a key stream and checks it on each read. Store masks the bytes and records
 * a digest of the plain text; Get unmasks them, recomputes the digest and reports a mismatch, but
 * still returns the text. Both depend on m_key, which is drawn once per object.
 */
#include "platform/anticheat/ObscuredString.h"

#include "platform/anticheat/ObscuredCheatingDetector.h"
#include "platform/anticheat/ObscuredKey.h"

namespace {

// Byte i of the key stream of `key`.
char StreamByte(uint64_t key, size_t i) {
    // One Check call yields eight stream bytes, lowest first: i = 10 takes word 1 shifted right by
    // 16 bits.
    uint64_t word = ObscuredKey::Check(i / 8, key);
    return static_cast<char>((word >> ((i % 8) * 8)) & 0xFF);
}

}  // namespace

ObscuredString::ObscuredString(const std::string& value) : m_key(ObscuredKey::NewKey()) {
    Store(value);
}

// The copy is masked again under its own key; the hidden bytes of the source would be unreadable
// with it.
ObscuredString::ObscuredString(const ObscuredString& other) : m_key(ObscuredKey::NewKey()) {
    Store(other.Get());
}

ObscuredString& ObscuredString::operator=(const ObscuredString& other) {
    Store(other.Get());
    return *this;
}

ObscuredString& ObscuredString::operator=(const std::string& value) {
    Store(value);
    return *this;
}

std::string ObscuredString::Unmask() const {
    std::string plain = m_hidden;
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] ^= StreamByte(m_key, i);
    }
    return plain;
}

uint64_t ObscuredString::Digest(const std::string& plain) const {
    // The length goes into the starting value, so it counts as well as the bytes. The closing
    // Check ties the hash to this object's key.
    uint64_t h = 0xCBF29CE484222325ull ^ plain.size();
    for (unsigned char c : plain) {
        h = (h ^ c) * 0x100000001B3ull;
    }
    return ObscuredKey::Check(h, m_key);
}

void ObscuredString::Store(const std::string& value) {
    m_hidden = value;
    for (size_t i = 0; i < m_hidden.size(); ++i) {
        m_hidden[i] ^= StreamByte(m_key, i);
    }
    m_check = Digest(value);
}

std::string ObscuredString::Get() const {
    std::string plain = Unmask();
    if (Digest(plain) != m_check) {
        ObscuredCheatingDetector::ReportTamper("string");
    }
    return plain;
}
