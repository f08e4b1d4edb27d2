#include "items/base/nvram_record_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "items/base/nvram_record_image.h"

#include "driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::LinesWith;
using Bytes = std::vector<uint8_t>;

constexpr const char kBarcode[] = "NVRAM_EF_BARCODE_NUM_LID";
constexpr const char kImei[] = "NVRAM_EF_IMEI_IMEISV_LID";

// A phone with a 6-byte barcode record and two 4-byte IMEI records, each already holding
// bytes of its own.
class NvramRecordAccess : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kBarcode] = {6, 1};
        profile.nvramRecords[kImei] = {4, 2};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kBarcode, 1, {1, 2, 3, 4, 5, 6}));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kImei, 1, {11, 12, 13, 14}));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kImei, 2, {21, 22, 23, 24}));
        quorsim::journal::Clear();
    }
    uint32_t H() const { return id_; }
    Bytes Stored(const char* lid, uint16_t record) {
        return quorsim::phone::NvramRecord(Id(), lid, record).value_or(Bytes{});
    }
};

TEST_F(NvramRecordAccess, BufferTakesThePhonesLengthZeroedAndReplacesTheOldOne) {
    uint8_t* buffer = new uint8_t[2]{9, 9};
    uint32_t length = 2;
    ASSERT_EQ(GetBufferForNvramOperation(H(), kBarcode, &buffer, &length), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(Bytes(buffer, buffer + length), Bytes(6, 0));

    // An unknown record frees the old buffer and leaves none behind (ASan sees a leak or a
    // double free otherwise).
    EXPECT_NE(GetBufferForNvramOperation(H(), "NVRAM_EF_NO_SUCH_LID", &buffer, &length), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    delete[] buffer;
}

TEST_F(NvramRecordAccess, ReadsAndWritesEveryRecordOfTheListInOrder) {
    uint8_t barcode[6] = {};
    uint8_t imei1[4] = {};
    uint8_t imei2[4] = {};
    const char* lids[] = {kBarcode, kImei, kImei};
    const uint16_t numbers[] = {1, 1, 2};
    uint8_t* buffers[] = {barcode, imei1, imei2};
    const uint32_t lengths[] = {6, 4, 4};
    ASSERT_EQ(ReadFromNvramByNum(H(), 3, lids, numbers, buffers, lengths), 0);
    EXPECT_EQ(Bytes(barcode, barcode + 6), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Bytes(imei1, imei1 + 4), (Bytes{11, 12, 13, 14}));
    EXPECT_EQ(Bytes(imei2, imei2 + 4), (Bytes{21, 22, 23, 24}));

    imei1[0] = 71;
    imei2[3] = 72;
    ASSERT_EQ(WriteToNvramByNum(H(), 3, lids, numbers, buffers, lengths), 0);
    EXPECT_EQ(Stored(kImei, 1), (Bytes{71, 12, 13, 14}));
    EXPECT_EQ(Stored(kImei, 2), (Bytes{21, 22, 23, 72}));
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 3u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 3u);

    EXPECT_EQ(ReadFromNvramByNum(H(), 0, lids, numbers, buffers, lengths), 0);
    EXPECT_EQ(WriteToNvramByNum(H(), 0, lids, numbers, buffers, lengths), 0);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 3u);
}

// The second entry is incomplete in one way per case: the first is transferred, the third
// never is.
TEST_F(NvramRecordAccess, AnIncompleteEntryEndsTheListWithOne) {
    uint8_t first[4] = {31, 32, 33, 34};
    uint8_t second[4] = {41, 42, 43, 44};
    struct Case {
        const char* what;
        const char* lid;
        uint16_t number;
        uint8_t* buffer;
        uint32_t length;
    };
    const Case cases[] = {
        {"no LID", nullptr, 2, second, 4},
        {"record number 0", kImei, 0, second, 4},
        {"no buffer", kImei, 2, nullptr, 4},
        {"length 0", kImei, 2, second, 0},
    };
    for (const Case& c : cases) {
        quorsim::journal::Clear();
        const char* lids[] = {kImei, c.lid, kBarcode};
        const uint16_t numbers[] = {1, c.number, 1};
        uint8_t* buffers[] = {first, c.buffer, second};
        const uint32_t lengths[] = {4, c.length, 6};
        EXPECT_EQ(WriteToNvramByNum(H(), 3, lids, numbers, buffers, lengths), 1) << c.what;
        EXPECT_EQ(ReadFromNvramByNum(H(), 3, lids, numbers, buffers, lengths), 1) << c.what;
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 1u) << c.what;
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 1u) << c.what;
        EXPECT_EQ(Stored(kImei, 2), (Bytes{21, 22, 23, 24})) << c.what;
    }
    EXPECT_EQ(Stored(kImei, 1), (Bytes{31, 32, 33, 34}));
}

TEST_F(NvramRecordAccess, TheFirstRefusalIsReturnedAndNothingAfterItIsTransferred) {
    uint8_t barcode[6] = {7, 7, 7, 7, 7, 7};
    uint8_t imei[4] = {8, 8, 8, 8};
    const char* lids[] = {kBarcode, kImei};
    const uint16_t numbers[] = {1, 1};
    uint8_t* buffers[] = {barcode, imei};
    const uint32_t lengths[] = {6, 4};

    quorsim::failures::Inject({"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", 1, 1, Id(), 17, "busy"});
    EXPECT_EQ(ReadFromNvramByNum(H(), 2, lids, numbers, buffers, lengths), 17);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 1u);

    quorsim::failures::Inject({"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 1, 1, Id(), 23, "busy"});
    EXPECT_EQ(WriteToNvramByNum(H(), 2, lids, numbers, buffers, lengths), 23);
    EXPECT_EQ(Stored(kBarcode, 1), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Stored(kImei, 1), (Bytes{11, 12, 13, 14}));

    // The command goes through but the phone does not store a record of the wrong length: a
    // failure all the same, and the next record stays as it was.
    const uint32_t short_[] = {5, 4};
    EXPECT_NE(WriteToNvramByNum(H(), 2, lids, numbers, buffers, short_), 0);
    EXPECT_EQ(Stored(kBarcode, 1), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Stored(kImei, 1), (Bytes{11, 12, 13, 14}));
}

// The image's own lines and details, and those an item gives it: a failed length query names
// the record and the phone's error text in the item's order, and a write the phone answered
// without storing is detailed as the item asks.
TEST_F(NvramRecordAccess, AnImageTellsItsFailuresInTheFormItsItemGives) {
    struct Case {
        const char* what;
        NvramFailureLines lines;
        const char* lengthLine;  // the log line of an unknown record
        const char* refusedDetail;
    } const cases[] = {
        {"own lines",
         {},
         "(NVRAM record does not exist, NVRAM_EF_NO_SUCH_LID)",
         "QUOR_NVRAM_4Bytes_LID_Write_Ex_r with error. status: "},
        {"item's lines",
         {"Length of (%s): %s", nullptr, nullptr, NvramRefusedWriteDetail::kCommandResult},
         "Length of (NVRAM_EF_NO_SUCH_LID): NVRAM record does not exist",
         "Command:QUOR_NVRAM_4Bytes_LID_Write_Ex_r, ReturnCode:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuorErrorStatus status;
        NvramRecordImage unknown(H(), "NVRAM_EF_NO_SUCH_LID", status, c.lines);
        const size_t linesBefore = LinesWith(c.lengthLine).size();
        const size_t ownBefore = LinesWith("QUOR_NVRAM_GetRecLen_r(quorHandle, )").size();
        EXPECT_THROW(unknown.Allocate(), CQuorErrorStatus);
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(LinesWith(c.lengthLine).size(), linesBefore + 1);
        EXPECT_EQ(LinesWith("QUOR_NVRAM_GetRecLen_r(quorHandle, )").size() - ownBefore,
                  c.lines.length == nullptr ? 1u : 0u);

        // The phone's record grows after the image took its length: the phone refuses it.
        NvramRecordImage barcode(H(), kBarcode, status, c.lines);
        barcode.Allocate();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kBarcode] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        EXPECT_THROW(barcode.Write(), CQuorErrorStatus);
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(std::string(status.GetDetail()).rfind(c.refusedDetail, 0), 0u)
            << status.GetDetail();
        profile.nvramRecords[kBarcode] = {6, 1};
        quorsim::phone::SetProfile(Id(), profile);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
