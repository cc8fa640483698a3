#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct evp_cipher_ctx_st;

// The cipher of the table files: Base64 text of AES-128-ECB ciphertext with PKCS#7 padding.
class TableCrypto {
public:
    // The key text shipped with the game; the cipher key is its first 16 bytes.
    static inline const std::string m_strDefaultTableKey = "k4wq7mzt2vcnb8xrp5ulqo3eyt9w6gkanc1vmzq";

    // The key text in use: the "table_key" setting (SPARKDUEL_TABLE_KEY overrides it), by default
    // the shipped one.
    static std::string m_strTableKey();

    // The deciphered text of a table file. Throws TableError naming the file when it is missing,
    // is not Base64 or does not decipher with the key.
    static std::string LoadFile(const std::filesystem::path& path);

    // The inverse of LoadFile's decoding: the text enciphered and written as Base64 in lines of
    // 64 characters, the layout `openssl enc -base64` writes.
    static std::string Encrypt(const std::string& text);

private:
    struct CipherFree {
        void operator()(evp_cipher_ctx_st* ctx) const;
    };
    using Cipher = std::unique_ptr<evp_cipher_ctx_st, CipherFree>;

    // Throws TableError (without a file name) when the text is not Base64 or does not decipher.
    static std::string Decrypt(const std::string& base64);
    // A new cipher object keyed by the key text, for enciphering or deciphering.
    static Cipher CreateCipher(bool encrypt);
};
