/*
 * Checks the two rules a document request depends on: which texts form a path, and which paths an
 * account may read or write. Parse yields a path or an error message, and DocAccess decides from
 * the account id and the path alone, so both are tested here from tables without a host or a
 * store.
 */
#include <gtest/gtest.h>

#include "server/docs/DocAccess.h"
#include "server/docs/DocPath.h"

namespace {

TEST(DocPathTest, ParsesCollectionAndDocumentAndRefusesTheRest) {
    struct Case {
        std::string text;
        const char* error;  // "" when the path is good
    };
    // The byte sequences cover UTF-8 itself: a valid three-byte character, an overlong form of
    // "/", and an encoded surrogate. The last id is 257 bytes, one over the limit.
    const Case cases[] = {
        {"User/abc", ""},
        {"1.Login/Data", ""},
        {"User/\xed\x95\x9c", ""},
        {"User", "not a document path of the form"},
        {"/abc", "the collection is empty"},
        {"User/", "the document id is empty"},
        {"User/a/b", "may not contain \"/\""},
        {"User/..", "may not be"},
        {"User/a\nb", "control characters"},
        {"User/\xc0\xaf", "not UTF-8"},
        {"User/\xed\xa0\x80", "not UTF-8"},
        {"User/" + std::string(257, 'a'), "longer than 256 bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto path = DocPath::Parse(c.text, &error);
        if (*c.error == '\0') {
            ASSERT_TRUE(path.has_value()) << c.text << ": " << error;
            // A good path must turn back into the same text, so parsing may not normalize
            // anything.
            EXPECT_EQ(path->ToString(), c.text);
        } else {
            EXPECT_FALSE(path.has_value()) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        }
    }
}

TEST(DocAccessTest, AnAccountReachesOnlyItsOwnDocumentsAndReadsTheGate) {
    struct Case {
        const char* name;
        std::string uid;
        DocPath path;
        bool read;
        bool write;
    };
    // u12 begins with u1, so matching by prefix would wrongly admit it. With an empty account id,
    // the own device document would be named just DeviceID, which must be refused as well.
    const Case cases[] = {
        {"own user document", "u1", {"User", "u1"}, true, true},
        {"own device document", "u1", {"User", "u1DeviceID"}, true, true},
        {"the version gate", "u1", {"1.Login", "Data"}, true, false},
        {"another account", "u1", {"User", "u2"}, false, false},
        {"another account's device", "u1", {"User", "u2DeviceID"}, false, false},
        {"a longer id that starts like ours", "u1", {"User", "u12"}, false, false},
        {"another document of the gate's collection", "u1", {"1.Login", "Other"}, false, false},
        {"own id in another collection", "u1", {"Users", "u1"}, false, false},
        // The title screen checks the version before anyone signs in.
        {"not signed in: the gate", "", {"1.Login", "Data"}, true, false},
        {"not signed in: the DeviceID document", "", {"User", "DeviceID"}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocAccess::CanRead(c.uid, c.path), c.read) << c.name;
        EXPECT_EQ(DocAccess::CanWrite(c.uid, c.path), c.write) << c.name;
    }
}

}  // namespace
