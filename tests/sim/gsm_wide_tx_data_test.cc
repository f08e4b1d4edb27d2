// The wide-temperature TX data commands that carry no handle id: each reaches the phone of the
// calling thread's last command that named one, so DUTs on their own threads reach their own
// phones, and a write changes only the EPSK blocks it marks.

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using GsmWideTxDataTest = BenchTest;

// Record counts present marks from this block, so the two block numbers also decide which bit a
// write sets.
constexpr size_t kEpskGsm850Block = 4;
constexpr size_t kEpskGsm900Block = 5;
// Record fills 16 bytes from here, bytes 36 to 51 of a block's common part.
constexpr size_t kProfileByte = 36;

// Builds a write that touches one block: all else stays zero, so any byte read back as the mark
// came from this request. The record lives on the heap, owned by the caller.
std::unique_ptr<GsmTxDataWideSetRequest> Record(size_t block, uint8_t mark) {
    auto record = std::make_unique<GsmTxDataWideSetRequest>();
    *record = GsmTxDataWideSetRequest{};
    record->selector = 1;
    std::memset(record->data.blocks[block].common + kProfileByte, mark, 16);
    std::memset(record->data.blocks[block].extension, mark, 4);
    // One mark byte per EPSK block: block 4 gives 1 << 0 = 0x1, block 5 gives 1 << 8 = 0x100. The
    // subtraction is unsigned, so a block below 4 would wrap, and block 8 would shift by 32, past
    // the width of the mask.
    record->data.epskRampPresent = 1u << (8 * (block - kEpskGsm850Block));
    return record;
}

TEST_F(GsmWideTxDataTest, EachThreadReachesThePhoneItLastNamed) {
    // Phone 0 holds a GSM850 EPSK block that a GSM900 write must leave alone.
    auto seed = Record(kEpskGsm850Block, 0x11);
    ASSERT_EQ(platform::QUOR_Rf_SetTxDataWideTemp_r(0, 5000, seed.get()), 0);

    // The band command is the only one here that takes the handle; it ties the thread to its phone
    // for the calls below. Outcomes go out through pointers and are asserted after the joins.
    auto dut = [](int handle, uint8_t mark, uint8_t* readBack, int* result) {
        *result = platform::QUOR_Rf_SelectFrequencyBand1900_Ex_r(handle, 1000, 0);
        // Twenty rounds give the two threads room to interleave; the first failure ends them and
        // its code stays in result.
        for (int i = 0; i < 20 && *result == 0; ++i) {
            auto record = Record(kEpskGsm900Block, mark);
            *result = platform::QUOR_Rf_SetTxDataWideTemp(10000, record.get());
            GsmTxDataGetRequest request{};
            // A new, zeroed answer each round, so a failed step reads back 0 and not the mark of
            // the round before.
            auto confirm = std::make_unique<GsmTxDataRecordWide>();
            if (*result == 0) {
                *result = platform::QUOR_Rf_GetTxDataWideTemp(10000, &request, confirm.get());
            }
            *readBack = confirm->blocks[kEpskGsm900Block].common[kProfileByte];
        }
    };
    uint8_t read[2] = {};
    int results[2] = {-1, -1};
    std::thread first(dut, 0, 0x22, &read[0], &results[0]);
    std::thread second(dut, 1, 0x33, &read[1], &results[1]);
    first.join();
    second.join();
    ASSERT_EQ(results[0], 0);
    ASSERT_EQ(results[1], 0);
    EXPECT_EQ(read[0], 0x22);
    EXPECT_EQ(read[1], 0x33);

    // Read by handle, apart from the threads' own reads. Byte 36 + 15 and extension byte 3 are the
    // last ones Record marks, so the whole run must have arrived.
    const GsmTxDataRecordWide zero = quorsim::phone::GsmTxDataWide(0);
    const GsmTxDataRecordWide one = quorsim::phone::GsmTxDataWide(1);
    EXPECT_EQ(zero.blocks[kEpskGsm900Block].common[kProfileByte + 15], 0x22);
    EXPECT_EQ(zero.blocks[kEpskGsm900Block].extension[3], 0x22);
    EXPECT_EQ(one.blocks[kEpskGsm900Block].common[kProfileByte], 0x33);
    EXPECT_EQ(zero.blocks[kEpskGsm850Block].common[kProfileByte], 0x11)
        << "an unmarked block keeps what the phone holds";
}

TEST_F(GsmWideTxDataTest, AThreadThatNeverNamedAPhoneReachesNone) {
    const uint8_t before =
        quorsim::phone::GsmTxDataWide(0).blocks[kEpskGsm900Block].common[kProfileByte];
    int result = 0;
    // A new thread has no earlier command to inherit a phone from, unlike the test's own thread,
    // which may have named one.
    std::thread lone([&result] {
        auto record = Record(kEpskGsm900Block, 0x44);
        result = platform::QUOR_Rf_SetTxDataWideTemp(10000, record.get());
    });
    lone.join();
    EXPECT_NE(result, 0);
    EXPECT_EQ(quorsim::phone::GsmTxDataWide(0).blocks[kEpskGsm900Block].common[kProfileByte],
              before);
}

}  // namespace
}  // namespace quorsim_test
