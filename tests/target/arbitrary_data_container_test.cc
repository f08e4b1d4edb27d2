/*
 * Checks the container that holds values of differing types under number or text keys: who owns
 * each value, which reads convert and what a bad read throws. A type that counts its own live
 * copies shows when the container copies and frees, and a small helper turns thrown ints into
 * return values to compare.
 */
#include "target/arbitrary_data_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace {

// Counts the live copies of itself, so a test sees which holders freed their value.
struct Tracked {
    // Shared by all tests of this program, so each test must end with its own copies gone, or the
    // counts of the next one would be off.
    static inline int live = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    ~Tracked() { --live; }
};

// Answers -1000 when nothing was thrown, to stand apart from the codes the tests expect. An
// exception that is not an int passes through and fails the test.
int ThrownBy(const std::function<void()>& read) {
    try {
        read();
    } catch (int thrown) {
        return thrown;
    }
    return -1000;
}

TEST(ArbitraryDataContainer, AddingAKeyAgainReplacesAndFreesTheFirstValue) {
    {
        // The inner block ends the life of the container and the locals before the last count is
        // taken.
        ArbitraryDataContainer container;
        const Tracked first(1), second(2);
        container.AddData(5u, &first);
        container.AddData(5u, &second);
        EXPECT_EQ(Tracked::live, 3);  // the two locals and one held copy
        EXPECT_EQ(container.GetValue<Tracked>(5u).value, 2);
        const uint16_t retyped = 7;
        container.AddData(5u, &retyped);  // a replacement may change the type
        EXPECT_EQ(container.GetValue<uint16_t>(5u), 7);
        // Just the two locals are left: the held copy of `second` was freed although its
        // replacement has another type.
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ArbitraryDataContainer, MissingKeyThrowsIntOneThatAStatusHandlerDoesNotCatch) {
    ArbitraryDataContainer container;
    EXPECT_EQ(ThrownBy([&] { container.GetValue<uint32_t>(3u); }), kArbitraryDataMissing);
    EXPECT_EQ(ThrownBy([&] { container.GetValue<uint32_t>("absent"); }), kArbitraryDataMissing);
    bool statusCaught = false;
    // The inner handler would set the flag if the exception were a status. The int passes it by
    // and reaches the outer check.
    EXPECT_THROW(
        {
            try {
                container.GetValue<bool>(3u);
            } catch (CQuorErrorStatus&) {
                statusCaught = true;
            }
        },
        int);
    EXPECT_FALSE(statusCaught);
}

// Integral reads widen or narrow; anything else read as the wrong type throws 1.
TEST(ArbitraryDataContainer, ReadsConvertOnlyBetweenIntegralTypes) {
    ArbitraryDataContainer container;
    const uint16_t word = 0x1201;
    const uint8_t byte = 0xFE;
    const std::vector<uint16_t> list{1, 2};
    container.AddData(0u, &word);
    container.AddData(1u, &byte);
    container.AddData(2u, &list);

    EXPECT_EQ(container.GetValue<uint8_t>(0u), 0x01);  // the low byte
    EXPECT_TRUE(container.GetValue<bool>(0u));
    EXPECT_EQ(container.GetValue<uint32_t>(1u), 0xFEu);
    EXPECT_EQ(container.GetValue<std::vector<uint16_t>>(2u), list);
    // The value 256 is nonzero but its low byte is 0, so it reads as false, while 0x1201 above has
    // the low byte 1 and reads as true.
    const uint16_t highOnly = 0x0100;
    container.AddData(3u, &highOnly);
    EXPECT_FALSE(container.GetValue<bool>(3u));  // as one byte, as the bool-like readers do

    // Conversion does not reach inside lists: a list of 16-bit values cannot be read as one of
    // 32-bit values.
    EXPECT_EQ(ThrownBy([&] { container.GetValue<std::vector<uint32_t>>(2u); }), 1);
    EXPECT_EQ(ThrownBy([&] { container.GetValue<uint16_t>(2u); }), 1);
    EXPECT_EQ(ThrownBy([&] { container.GetValue<std::vector<uint16_t>>(0u); }), 1);
}

TEST(ArbitraryDataContainer, BorrowedValuesStayAndOwnedOnesGoWithTheContainer) {
    Tracked borrowed(9);
    {
        ArbitraryDataContainer container;
        const Tracked owned(4);
        container.AddDataPointer("step", &borrowed);
        container.AddData("report", &owned);
        container.AddData(1u, &owned);
        EXPECT_EQ(container.GetPointer<Tracked>("step"), &borrowed);
        // A missing key gives a null pointer here, where GetValue would throw.
        EXPECT_EQ(container.GetPointer<Tracked>("missing"), nullptr);
        EXPECT_EQ(container.GetValue<Tracked>("report").value, 4);
        // The four are `borrowed`, `owned` and the two copies made by AddData; AddDataPointer made
        // none.
        EXPECT_EQ(Tracked::live, 4);
    }
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(borrowed.value, 9);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
