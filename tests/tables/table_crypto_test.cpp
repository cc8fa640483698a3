/*
 * Checks that table files survive enciphering and loading, that the format matches what the
 * openssl command reads and writes, and that bad files or keys give a precise error. A typical
 * test packs text with Encrypt, stores it with WriteRaw in the fixture's folder and reads it back
 * with LoadFile. The key is looked up at each call, so a KeyOverride affects just the calls made
 * while it lives. Tests that need the openssl command skip themselves where it is missing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TableFixture.h"
#include "tables/TableError.h"

namespace {

using TableCryptoTest = TableFixture;

// Binary mode keeps line ends as they are, since the results are compared byte for byte.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned: where char is signed, a value from 0x80 up would shift to a
    // negative index into digits. 0xEF gives "ef".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool HaveOpenssl() {
    return std::system("openssl version > /dev/null 2>&1") == 0;
}

// Restores the table key setting when a test overrides it.
class KeyOverride {
public:
    // The last argument, 1, replaces a value that is already set. The destructor also runs when a
    // failed ASSERT or an exception leaves the test early, so the override cannot leak into later
    // tests.
    explicit KeyOverride(const char* key) { setenv("SPARKDUEL_TABLE_KEY", key, 1); }
    ~KeyOverride() { unsetenv("SPARKDUEL_TABLE_KEY"); }
};

TEST_F(TableCryptoTest, EncryptThenLoadGivesBackAnyText) {
    const std::string texts[] = {
        "",
        "[]",
        "0123456789abcde",   // one byte short of a block
        "0123456789abcdef",  // exactly a block: a whole block of padding follows
        R"([{"id": 1, "korea": "안녕하세요", "english": "Hello"}])",
        std::string(1000, 'x'),
    };
    for (const std::string& text : texts) {
        // WriteRaw takes the bare table name, and the file is then found as T.txt in the fixture's
        // folder.
        WriteRaw("T", TableCrypto::Encrypt(text));
        EXPECT_EQ(TableCrypto::LoadFile(m_folder / "T.txt"), text) << text;
    }
    // The empty text enciphers to one block of padding: 16 bytes, 24 Base64 characters.
    EXPECT_EQ(TableCrypto::Encrypt("").size(), 24u + 1u);
}

TEST_F(TableCryptoTest, WhiteSpaceBetweenBase64CharactersIsIgnored) {
    std::string packed = TableCrypto::Encrypt(R"([{"a": "b"}])");
    std::string spaced;
    for (char c : packed) {
        // The line feeds of the packed text are dropped and four white characters follow each
        // remaining one, so no group of four Base64 characters stands unbroken.
        if (c != '\n') {
            spaced += c;
            spaced += " \r\n\t";
        }
    }
    WriteRaw("T", spaced);
    EXPECT_EQ(TableCrypto::LoadFile(m_folder / "T.txt"), R"([{"a": "b"}])");
}

TEST_F(TableCryptoTest, OpensslMadeFilesUnpackAndOursDecipherWithOpenssl) {
    if (!HaveOpenssl()) {
        GTEST_SKIP() << "no openssl command";
    }
    const std::string json = R"([{"id": 7, "korea": "카드 🂡", "english": "card"}])";
    // AES-128 uses 16 key bytes, and the -K option wants them as 32 hex digits.
    const std::string key = Hex(TableCrypto::m_strDefaultTableKey.substr(0, 16));
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(m_folder / "in.json", std::ios::binary) << json;
    std::string enc = "openssl enc -aes-128-ecb -nosalt -K " + key + " -base64 -in " +
                      (m_folder / "in.json").string() + " -out " + (m_folder / "Theirs.txt").string();
    ASSERT_EQ(std::system(enc.c_str()), 0);
    EXPECT_EQ(TableCrypto::LoadFile(m_folder / "Theirs.txt"), json);
    // The same bytes and layout as the openssl command writes.
    EXPECT_EQ(TableCrypto::Encrypt(json), ReadAll(m_folder / "Theirs.txt"));

    WriteRaw("Ours", TableCrypto::Encrypt(json));
    std::string dec = "openssl enc -d -aes-128-ecb -nosalt -K " + key + " -base64 -in " +
                      (m_folder / "Ours.txt").string() + " -out " + (m_folder / "out.json").string();
    ASSERT_EQ(std::system(dec.c_str()), 0);
    EXPECT_EQ(ReadAll(m_folder / "out.json"), json);
}

TEST_F(TableCryptoTest, TheKeySettingChangesTheCipherAndDefaultsToTheShippedKey) {
    const std::string json = R"([{"a": "secret"}])";
    std::string shipped = TableCrypto::Encrypt(json);
    {
        // The override lasts until the closing brace. The load after it runs with the default key
        // again and must read the file that was refused inside.
        KeyOverride key("another-key-of-sixteen-or-more");
        std::string other = TableCrypto::Encrypt(json);
        EXPECT_NE(other, shipped);
        WriteRaw("Other", other);
        EXPECT_EQ(TableCrypto::LoadFile(m_folder / "Other.txt"), json);
        WriteRaw("Shipped", shipped);
        // A wrong key has to end in a TableError, not in garbled text handed to the parser.
        EXPECT_THROW(TableCrypto::LoadFile(m_folder / "Shipped.txt"), TableError);
    }
    EXPECT_EQ(TableCrypto::LoadFile(m_folder / "Shipped.txt"), json);
}

TEST_F(TableCryptoTest, BadFilesAreReportedWithTheirPath) {
    struct Case {
        const char* what;
        std::string contents;
        const char* reason;
    };
    std::string valid = TableCrypto::Encrypt(R"([{"a": "b"}])");
    // Characters are counted from 1, and one that cannot be printed is shown as a hex byte. "QUJD"
    // is sound Base64 but decodes to 3 bytes, less than a 16-byte block. The empty file fails
    // likewise, since even an empty text enciphers to one block.
    const Case cases[] = {
        {"not Base64 characters", "@@@@", "is not Base64 (character 1, '@', is not in its alphabet)"},
        {"a length that is no multiple of 4", valid.substr(0, 10),
         "is not Base64 (its length is not a multiple of 4)"},
        {"a stray byte", valid.substr(0, 10) + "\x01" + valid.substr(10),
         "is not Base64 (character 11, byte 0x01, is not in its alphabet)"},
        {"a mark in the middle", valid.substr(0, 4) + "\xEF\xBB\xBF" + valid.substr(4),
         "is not Base64 (character 5, byte 0xEF, is not in its alphabet)"},
        {"padding in the middle", "QQ==QUFB",
         "is not Base64 (padding '=' at character 3 comes before its end)"},
        {"no whole cipher block", "QUJD", "does not decipher with the table key (setting \"table_key\")"},
        {"an empty file", "", "does not decipher with the table key (setting \"table_key\")"},
    };
    for (const Case& c : cases) {
        WriteRaw("Bad", c.contents);
        EXPECT_EQ(ErrorOf([&] { TableCrypto::LoadFile(m_folder / "Bad.txt"); }),
                  (m_folder / "Bad.txt").string() + " " + c.reason)
            << c.what;
    }
    EXPECT_EQ(ErrorOf([&] { TableCrypto::LoadFile(m_folder / "Missing.txt"); }),
              (m_folder / "Missing.txt").string() + " is missing or cannot be read");
    // A folder with a table's name gets its own message, distinct from that of a missing file.
    std::filesystem::create_directory(m_folder / "Folder.txt");
    EXPECT_EQ(ErrorOf([&] { TableCrypto::LoadFile(m_folder / "Folder.txt"); }),
              (m_folder / "Folder.txt").string() + " is a folder, not a table file");
}

// Editors may save the Base64 text with a UTF-8 byte-order mark.
TEST_F(TableCryptoTest, AByteOrderMarkBeforeTheTextIsDropped) {
    const std::string json = R"([{"a": "b"}])";
    // The mark is accepted at the very start alone; the same three bytes further in are an error
    // in the test of bad files.
    WriteRaw("Marked", "\xEF\xBB\xBF" + TableCrypto::Encrypt(json));
    EXPECT_EQ(TableCrypto::LoadFile(m_folder / "Marked.txt"), json);
}

TEST_F(TableCryptoTest, AKeyShorterThanSixteenBytesIsRefusedAndNotShown) {
    // This key has 9 bytes. The message names the setting and the needed length but leaves out the
    // key itself.
    KeyOverride key("short-key");
    EXPECT_EQ(ErrorOf([] { TableCrypto::Encrypt("[]"); }),
              "the table key (setting \"table_key\") is shorter than 16 bytes");
}

// The build packs content/tables/<Name>.json into <assets>/Table/<Name>.txt.
TEST(ShippedTablesTest, EveryShippedFileDeciphersWithOpensslToItsContentJson) {
    const char* assets = std::getenv("SPARKDUEL_ASSETS");
    // Three steps up from this source file, past tests/tables and tests, lies the folder that
    // holds content.
    std::filesystem::path content =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "tables";
    if (!assets || !std::filesystem::is_directory(content) || !HaveOpenssl()) {
        GTEST_SKIP() << "needs SPARKDUEL_ASSETS, the content folder and the openssl command";
    }
    const std::string key = Hex(TableCrypto::m_strDefaultTableKey.substr(0, 16));
    std::filesystem::path out = std::filesystem::temp_directory_path() / "sparkduel-shipped-table.json";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::filesystem::path shipped =
            std::filesystem::path(assets) / "Table" / (entry.path().stem().string() + ".txt");
        std::string dec = "openssl enc -d -aes-128-ecb -nosalt -K " + key + " -base64 -in " +
                          shipped.string() + " -out " + out.string();
        // Stopping at the first failure matters, because the output file is reused and could still
        // hold the table before.
        ASSERT_EQ(std::system(dec.c_str()), 0) << shipped;
        EXPECT_EQ(ReadAll(out), ReadAll(entry.path())) << shipped;
        ++checked;
    }
    std::filesystem::remove(out);
    // Without this count the test would pass when the folder holds no JSON file at all.
    EXPECT_GT(checked, 0);
}

}  // namespace
