/*
 * Turns table files into plain text and plain text into the same enciphered form. Reading goes
 * from LoadFile to Decrypt, which decodes Base64 and then runs the cipher; Encrypt takes the
 * opposite path. Both directions share CreateCipher for the key set-up and RunCipher for the data,
 * and each call uses a fresh cipher object. Failures surface as TableError, to which LoadFile adds
 * the path.
 */
#include "tables/TableCrypto.h"

#include <openssl/evp.h>

#include <climits>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Settings.h"
#include "tables/TableError.h"

namespace {

constexpr size_t kKeyBytes = 16;
constexpr size_t kLineLength = 64;

// The padding sign '=' is left out on purpose, since DecodeBase64 has to track where it stands.
bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The character at `position` (from 1) of the text, for errors: printable ones as they are.
std::string Describe(char c, size_t position) {
    unsigned char byte = static_cast<unsigned char>(c);
    std::string shown;
    if (byte >= 0x21 && byte < 0x7f) {
        shown = std::string("'") + c + "'";
    } else {
        static const char* kHex = "0123456789ABCDEF";
        shown = std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
    }
    return "character " + std::to_string(position) + ", " + shown + ",";
}

// Strips whitespace, checks alphabet, padding and length, then decodes in one call. Checking first
// lets the errors name the character at fault, which EVP_DecodeBlock cannot do.
std::vector<unsigned char> DecodeBase64(std::string_view text) {
    // Text editors may write a UTF-8 byte-order mark; UTF-8 readers drop it.
    const size_t skipped =
        text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    text.remove_prefix(skipped);
    std::string compact;
    compact.reserve(text.size());
    size_t paddingAt = 0;  // position of the first '=', 0 while none
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsSpace(c)) {
            continue;
        }
        if (c == '=') {
            // Keeps the first '=' only. Positions count bytes of the original text from 1,
            // byte-order mark included: after a mark of 3 bytes, index 4 is reported as 3 + 4 + 1
            // = 8.
            paddingAt = paddingAt ? paddingAt : skipped + i + 1;
        } else if (!IsBase64Char(c)) {
            throw TableError("is not Base64 (" + Describe(c, skipped + i + 1) + " is not in its alphabet)");
        } else if (paddingAt) {
            throw TableError("is not Base64 (padding '=' at character " + std::to_string(paddingAt) +
                             " comes before its end)");
        }
        compact += c;
    }
    // Only more '=' can follow the first one here, so the distance to the end is their number:
    // "QUI=" gives 4 - 3 = 1.
    size_t padding = paddingAt ? compact.size() - compact.find('=') : 0;
    if (padding > 2) {
        throw TableError("is not Base64 (it ends in more than two '=')");
    }
    if (compact.size() % 4 != 0) {
        throw TableError("is not Base64 (its length is not a multiple of 4)");
    }
    // EVP_DecodeBlock takes its length as an int.
    if (compact.size() > static_cast<size_t>(INT_MAX)) {
        throw TableError("is too large");
    }
    std::vector<unsigned char> bytes(compact.size() / 4 * 3);
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                            static_cast<int>(compact.size()));
    if (n < 0) {
        throw TableError("is not Base64");
    }
    // EVP_DecodeBlock counts padding as decoded zero bytes. "QUI=" returns 3, and taking off 1
    // leaves the two real bytes.
    bytes.resize(static_cast<size_t>(n) - padding);
    return bytes;
}

std::string EncodeBase64(const std::vector<unsigned char>& bytes) {
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // appends. For 16 bytes that is 4 * 6 + 1 = 25, and the resize below cuts it to 24.
    std::string block(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(block.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    block.resize(static_cast<size_t>(n));
    std::string lines;
    for (size_t i = 0; i < block.size(); i += kLineLength) {
        lines += block.substr(i, kLineLength);
        lines += '\n';
    }
    return lines;
}

// Runs the whole input through the cipher; false when the final block does not unpad.
bool RunCipher(evp_cipher_ctx_st* ctx, const unsigned char* in, size_t size,
               std::vector<unsigned char>* out) {
    // Leaves room for one more block, so that neither the int length nor the sum of `written` and
    // `last` overflows.
    if (size > static_cast<size_t>(INT_MAX) - EVP_MAX_BLOCK_LENGTH) {
        return false;
    }
    // Padding can make the output longer than the input: 16 bytes encipher to 32.
    out->assign(size + EVP_MAX_BLOCK_LENGTH, 0);
    int written = 0;
    int last = 0;
    // The final call must write behind the bytes already produced, hence the offset by `written`.
    if (EVP_CipherUpdate(ctx, out->data(), &written, in, static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(ctx, out->data() + written, &last) != 1) {
        return false;
    }
    out->resize(static_cast<size_t>(written + last));
    return true;
}

}  // namespace

void TableCrypto::CipherFree::operator()(evp_cipher_ctx_st* ctx) const {
    EVP_CIPHER_CTX_free(ctx);
}

std::string TableCrypto::m_strTableKey() {
    return Settings::Get("table_key", m_strDefaultTableKey);
}

std::string TableCrypto::LoadFile(const std::filesystem::path& path) {
    // With an error code the folder test does not throw; a missing path gives false and is
    // reported by the read below.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw TableError(path.string() + " is a folder, not a table file");
    }
    auto text = AtomicFile::Read(path);
    if (!text) {
        throw TableError(path.string() + " is missing or cannot be read");
    }
    try {
        return Decrypt(*text);
    } catch (const TableError& e) {
        // Decrypt does not know the file, so its message is put behind the path here.
        throw TableError(path.string() + " " + e.what());
    }
}

std::string TableCrypto::Encrypt(const std::string& text) {
    Cipher cipher = CreateCipher(true);
    std::vector<unsigned char> out;
    if (!RunCipher(cipher.get(), reinterpret_cast<const unsigned char*>(text.data()), text.size(), &out)) {
        throw TableError("the text could not be enciphered");
    }
    return EncodeBase64(out);
}

std::string TableCrypto::Decrypt(const std::string& base64) {
    std::vector<unsigned char> bytes = DecodeBase64(base64);
    Cipher cipher = CreateCipher(false);
    std::vector<unsigned char> out;
    // Fails when the length is not a whole number of blocks or the last block has bad padding.
    // Empty input fails too, as padded ciphertext has at least one block.
    if (!RunCipher(cipher.get(), bytes.data(), bytes.size(), &out)) {
        throw TableError("does not decipher with the table key (setting \"table_key\")");
    }
    return std::string(out.begin(), out.end());
}

TableCrypto::Cipher TableCrypto::CreateCipher(bool encrypt) {
    std::string key = m_strTableKey();
    // EVP_CipherInit_ex gets a bare pointer and reads 16 bytes from it, so a shorter key would be
    // read past its end.
    if (key.size() < kKeyBytes) {
        throw TableError("the table key (setting \"table_key\") is shorter than 16 bytes");
    }
    Cipher cipher(EVP_CIPHER_CTX_new());
    // ECB uses no initialization vector, hence the null; PKCS#7 padding is the OpenSSL default.
    if (!cipher || EVP_CipherInit_ex(cipher.get(), EVP_aes_128_ecb(), nullptr,
                                     reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                                     encrypt ? 1 : 0) != 1) {
        throw TableError("the table cipher could not be set up");
    }
    return cipher;
}
