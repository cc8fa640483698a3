#include "server/auth/AccountStore.h"

#include <sodium.h>

std::string AccountStore::NewAccountId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The literal's terminating zero is not a letter, which leaves 62.
    constexpr unsigned kLetters = sizeof kAlphabet - 1;
    // Random bytes are fetched a buffer at a time (each fetch is a system call); bytes at or above
    // the last whole multiple of the alphabet are skipped, so every letter is equally likely.
    constexpr unsigned kUsable = 256 / kLetters * kLetters;
    std::string id;
    do {
        id.clear();
        while (id.size() < 28) {
            uint8_t bytes[64];
            randombytes_buf(bytes, sizeof bytes);
            for (uint8_t b : bytes) {
                // With 62 letters the usable bytes are 0 to 247, four full rounds: 62 maps to 'A'
                // again and 247 to '9'. Bytes 248 to 255 would favour the first eight letters. The
                // size test stops the id at 28 while bytes of the buffer remain.
                if (b < kUsable && id.size() < 28) {
                    id += kAlphabet[b % kLetters];
                }
            }
        }
    } while (!IsIssuable(id));
    return id;
}

bool AccountStore::IsIssuable(const std::string& accountId) {
    return !accountId.empty() && !accountId.ends_with("DeviceID");
}
