/*
 * Checks that the protected value types act like plain values in normal use and report a change
 * made to their bytes from outside. The fixture subscribes a callback to the process-wide
 * ObscuredCheatingDetector, and that callback counts into `fired`, so a test can tell silence from
 * a report. Tampering happens in place through Poke, and the Get() that follows is what raises the
 * report.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/anticheat/ObscuredCheatingDetector.h"
#include "platform/anticheat/ObscuredString.h"
#include "platform/anticheat/ObscuredValue.h"
#include "platform/engine/LogCapture.h"

namespace {

class AntiCheatTest : public ::testing::Test {
protected:
    int fired = 0;
    void SetUp() override {
        ObscuredCheatingDetector::Reset();
        // The callback captures this fixture, so TearDown has to stop detection before the fixture
        // is destroyed.
        ObscuredCheatingDetector::StartDetection([this] { ++fired; });
    }
    void TearDown() override {
        ObscuredCheatingDetector::StopDetection();
        ObscuredCheatingDetector::Reset();
    }
};

// What a memory editor does: change bytes of the value where it sits.
template <class T>
void Poke(T& value, size_t offset) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Flips the lowest bit, so the byte always differs afterwards: 0x05 becomes 0x04. `offset`
    // must be below sizeof(T).
    bytes[offset] ^= 0x01;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof(T));
}

TEST_F(AntiCheatTest, ProtectedValuesBehaveLikePlainOnes) {
    ObscuredInt gold = 100;
    gold += 50;
    gold -= 30;
    ++gold;
    EXPECT_EQ(gold, 121);
    ObscuredLong time = 63839664000LL;
    time += 1;
    EXPECT_EQ(time.Get(), 63839664001LL);
    ObscuredFloat hp = 10.5f;
    hp *= 2.0f;
    EXPECT_FLOAT_EQ(hp, 21.0f);
    ObscuredBool flag = true;
    flag = !flag;
    EXPECT_FALSE(flag);
    ObscuredString name = "스파크";
    ObscuredString copy = name;
    EXPECT_EQ(copy.Get(), "스파크");
    EXPECT_EQ(fired, 0);
}

TEST_F(AntiCheatTest, NoValueSitsInMemoryAsItself) {
    ObscuredInt gold = 123456789;
    int32_t plain = 123456789;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&gold);
    // Slides a four-byte window over every offset, aligned or not; the bound keeps memcmp inside
    // the object.
    for (size_t i = 0; i + sizeof plain <= sizeof gold; ++i) {
        EXPECT_NE(std::memcmp(bytes + i, &plain, sizeof plain), 0) << "at byte " << i;
    }
}

TEST_F(AntiCheatTest, AChangedValueIsReportedOnRead) {
    LogCapture log;
    struct Case {
        const char* kind;
        std::function<void()> tamperAndRead;
    };
    const Case cases[] = {
        {"int",
         [] {
             ObscuredInt v = 5;
             // The flipped byte must be one that Get() checks, so the offsets in this table depend
             // on each type's layout.
             Poke(v, 8);
             (void)v.Get();
         }},
        {"long",
         [] {
             ObscuredLong v = 5;
             Poke(v, 9);
             (void)v.Get();
         }},
        {"float",
         [] {
             ObscuredFloat v = 5.0f;
             Poke(v, 10);
             (void)v.Get();
         }},
        {"bool",
         [] {
             ObscuredBool v = true;
             Poke(v, 8);
             (void)v.Get();
         }},
        {"string",
         [] {
             ObscuredString v = "gold";
             Poke(v, sizeof(ObscuredString) - 1);
             (void)v.Get();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Reset leaves the callback subscribed: StartDetection is not called again, yet each case
        // expects one report.
        ObscuredCheatingDetector::Reset();
        fired = 0;
        c.tamperAndRead();
        EXPECT_EQ(fired, 1);
        EXPECT_TRUE(ObscuredCheatingDetector::detected());
        // The log is not cleared between cases; the kind in the message keeps them apart.
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Anti-cheat: a protected ") + c.kind +
                                                      " value was changed from outside the game"));
    }
}

}  // namespace
