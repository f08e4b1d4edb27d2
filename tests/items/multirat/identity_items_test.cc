#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "items/multirat/barcode_class.h"
#include "items/multirat/imei_class.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBarcodeRecordBytes = 80;  // 64 barcode fields, then bytes of the phone's
constexpr uint32_t kImeiRecordBytes = 12;     // 8 IMEI digit bytes, 2 SVN bytes, 2 more

// An IMEI record as the phone stores it: the digits two to a byte, first digit in the low
// nibble and 0xF after the last, then the SVN bytes and the phone's own trailing bytes.
Bytes ImeiRecord(const std::string& digits, uint8_t svn0, uint8_t svn1) {
    Bytes record(kImeiRecordBytes, 0xFF);
    for (size_t i = 0; i < digits.size(); ++i) {
        const uint8_t digit = static_cast<uint8_t>(digits[i] - '0');
        uint8_t& byte = record[i / 2];
        byte = i % 2 == 0 ? static_cast<uint8_t>((byte & 0xF0) | digit)
                          : static_cast<uint8_t>((byte & 0x0F) | (digit << 4));
    }
    record[8] = svn0;
    record[9] = svn1;
    record[10] = 0x5A;
    record[11] = 0xC3;
    return record;
}

Bytes BarcodeRecord(const std::string& barcode) {
    Bytes record(kBarcodeRecordBytes, 0);
    std::memcpy(record.data(), barcode.data(), barcode.size());
    for (uint32_t i = 64; i < kBarcodeRecordBytes; ++i) {
        record[i] = static_cast<uint8_t>(0xA0 + i);
    }
    return record;
}

class IdentityItemsTest : public testing_support::OccupiedHandleTest {
  protected:
    IdentityItemsTest() : OccupiedHandleTest(11) {}
    void SetUp() override {
        quorsim::ResetBench();
        OccupiedHandleTest::SetUp();
        DescribePhone(2, true);
        filePath_ = folder_.File("caldata.ini");
    }
    int Id() const { return static_cast<int>(id_); }
    void DescribePhone(uint16_t imeiRecords, bool countCommand) {
        quorsim::PhoneProfile profile;
        profile.nvramRecords[kBarcodeLid] = {kBarcodeRecordBytes, 1};
        profile.nvramRecords[kImeiLid] = {kImeiRecordBytes, imeiRecords};
        if (countCommand) {
            profile.supportedFunctions.insert("QUOR_MISC_GetIMEIRecNum_r");
        }
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kBarcodeLid, 1, kBarcode));
        for (uint16_t r = 1; r <= imeiRecords && r <= 2; ++r) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kImeiLid, r, kImei[r - 1]));
        }
    }
    Bytes Stored(const char* lid, uint16_t record) {
        return quorsim::phone::NvramRecord(Id(), lid, record).value_or(Bytes{});
    }

    const Bytes kBarcode = BarcodeRecord("QX7-2026-000123");
    const Bytes kImei[2] = {ImeiRecord("490154203237518", 0x01, 0x02),
                            ImeiRecord("356938035643809", 0x07, 0x11)};
    testing_support::TemporaryFolder folder_;
    std::string filePath_;
};

// Read, export, import into fresh objects and write leave both records byte for byte as the
// phone held them, also after the phone's records were wiped in between.
TEST_F(IdentityItemsTest, RoundTripsKeepTheRecordsByteForByte) {
    TIniFile file(filePath_.c_str());
    {
        CBarcodeClass barcode(handle_, id_);
        CImeiClass imei(handle_, id_);
        ASSERT_EQ(barcode.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(imei.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(barcode.ExportToFile(&file, nullptr), 0);
        ASSERT_EQ(imei.ExportToFile(&file, nullptr), 0);
    }
    EXPECT_EQ(file.ReadString("Barcode", "Barcode", ""), "QX7-2026-000123");
    EXPECT_EQ(file.ReadString("IMEI", "IMEI", ""), "490154203237518");
    EXPECT_EQ(file.ReadString("IMEI", "IMEI2", ""), "356938035643809");
    file.WriteString("IMEI", "IMEI3", "111111111111111");  // the phone has two records

    // The phone's IMEI texts are lost; its SVN and other bytes stay.
    Bytes blank1 = kImei[0];
    Bytes blank2 = kImei[1];
    std::memset(blank1.data(), 0xFF, 8);
    std::memset(blank2.data(), 0xFF, 8);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kImeiLid, 1, blank1));
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kImeiLid, 2, blank2));
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kBarcodeLid, 1, BarcodeRecord("")));

    CBarcodeClass barcode(handle_, id_);
    CImeiClass imei(handle_, id_);
    ASSERT_TRUE(barcode.IsSectionExist(&file, nullptr));
    ASSERT_TRUE(imei.IsSectionExist(&file, nullptr));
    ASSERT_EQ(barcode.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(imei.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(barcode.WriteToTarget(nullptr), 0);
    ASSERT_EQ(imei.WriteToTarget(nullptr), 0);
    EXPECT_EQ(Stored(kBarcodeLid, 1), kBarcode);
    EXPECT_EQ(Stored(kImeiLid, 1), kImei[0]);
    EXPECT_EQ(Stored(kImeiLid, 2), kImei[1]);
}

// A 70-character barcode imports as its first 63; an empty one writes every field 0; the
// bytes past the barcode keep the phone's values.
TEST_F(IdentityItemsTest, BarcodeTextIsCutAndTheRestOfTheRecordKept) {
    const std::string seventy(70, 'B');
    TIniFile file(filePath_.c_str());
    file.WriteString("Barcode", "Barcode", seventy.c_str());
    CBarcodeClass barcode(handle_, id_);
    ASSERT_EQ(barcode.ImportFromFile(&file, nullptr), 0);
    EXPECT_EQ(std::string(barcode.Barcode()), seventy.substr(0, 63));
    ASSERT_EQ(barcode.WriteToTarget(nullptr), 0);
    EXPECT_EQ(Stored(kBarcodeLid, 1), BarcodeRecord(seventy.substr(0, 63)));

    TIniFile none(folder_.File("none.ini").c_str());
    ASSERT_EQ(barcode.ImportFromFile(&none, nullptr), 0);
    ASSERT_EQ(barcode.WriteToTarget(nullptr), 0);
    EXPECT_EQ(Stored(kBarcodeLid, 1), BarcodeRecord(""));
    EXPECT_FALSE(barcode.IsSectionExist(nullptr, nullptr));
}

// An import of only "IMEI" writes record 1 and leaves record 2; an empty text is taken (the
// compose leaves it out); a text that is not 15 digits fails the import and marks nothing.
TEST_F(IdentityItemsTest, ImeiImportMarksOnlyWhatTheFileHolds) {
    TIniFile file(filePath_.c_str());
    file.WriteString("IMEI", "IMEI", "123456789012347");
    CImeiClass imei(handle_, id_);
    ASSERT_EQ(imei.ImportFromFile(&file, nullptr), 0);
    EXPECT_TRUE(imei.Downloaded(0));
    EXPECT_FALSE(imei.Downloaded(1));
    ASSERT_EQ(imei.WriteToTarget(nullptr), 0);
    EXPECT_EQ(Stored(kImeiLid, 1), ImeiRecord("123456789012347", 0x01, 0x02));
    EXPECT_EQ(Stored(kImeiLid, 2), kImei[1]);

    {
        TIniFile empty(folder_.File("empty.ini").c_str());
        empty.WriteString("IMEI", "IMEI2", "");
        CImeiClass fresh(handle_, id_);
        EXPECT_EQ(fresh.ImportFromFile(&empty, nullptr), 0);
    }
    for (const char* text :
         {"1234567890123456", "12345678901234567890", "12345", "12345678901234A"}) {
        SCOPED_TRACE(text);
        TIniFile bad(folder_.File("bad.ini").c_str());
        bad.WriteString("IMEI", "IMEI", "123456789012347");
        bad.WriteString("IMEI", "IMEI2", text);
        CImeiClass fresh(handle_, id_);
        EXPECT_EQ(fresh.ImportFromFile(&bad, nullptr), 1);
        EXPECT_FALSE(fresh.Downloaded(0)) << "nothing is marked";
        EXPECT_FALSE(fresh.Downloaded(1));
    }
}

// The record count: the phone's own command, else the LID's record count, else one record;
// more than ten records fail with 4000 before anything is read.
TEST_F(IdentityItemsTest, RecordCountSources) {
    struct Case {
        uint16_t records;
        bool command;
        bool failCount;
        uint32_t expected;
    };
    for (const Case c :
         {Case{2, true, false, 2}, Case{3, false, false, 3}, Case{2, false, true, 1}}) {
        SCOPED_TRACE(c.records);
        DescribePhone(c.records, c.command);
        if (c.failCount) {
            quorsim::failures::Inject({"QUOR_NVRAM_GetRecNum_r", 1, 1, Id(), 3, "no"});
        }
        CImeiClass imei(handle_, id_);
        EXPECT_EQ(imei.RecordCount(), c.expected);
        quorsim::failures::Clear();
    }
    DescribePhone(11, true);
    CImeiClass imei(handle_, id_);
    quorsim::journal::Clear();
    try {
        imei.ReadFromTarget(nullptr);
        ADD_FAILURE() << "read 11 records";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_STREQ(status.GetDetail(),
                     "Current IMEI number = 11, IMEI number max support in the tool = 10");
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", Id()), 0u);
}

// A failed compose of record 2 still writes record 1, then fails; every failing command of a
// transfer throws 4001 with its step.
TEST_F(IdentityItemsTest, FailuresThrowWithTheirStep) {
    TIniFile file(filePath_.c_str());
    file.WriteString("IMEI", "IMEI", "111111111111116");
    file.WriteString("IMEI", "IMEI2", "222222222222228");
    CImeiClass imei(handle_, id_);
    ASSERT_EQ(imei.ImportFromFile(&file, nullptr), 0);
    quorsim::failures::Inject({"QUOR_NVRAM_Compose_IMEISV_ex_r", 2, 1, Id(), 6, "bad"});
    try {
        imei.WriteToTarget(nullptr);
        ADD_FAILURE() << "compose failure passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(std::string(status.GetDetail()).rfind("Compose fail (6)", 0), 0u);
    }
    EXPECT_EQ(Stored(kImeiLid, 1), ImeiRecord("111111111111116", 0x01, 0x02));
    EXPECT_EQ(Stored(kImeiLid, 2), kImei[1]);

    struct Case {
        const char* function;
        bool barcode;
        bool write;
        const char* step;
    };
    const Case cases[] = {
        {"QUOR_NVRAM_GetRecLen_r", true, false, "GetBufferForNvramOperation fail"},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", true, false, "ReadFromNvramByNum fail"},
        {"QUOR_NVRAM_GetRecFieldValue_r", true, false, "Decompose barcode fail"},
        {"QUOR_NVRAM_SetRecFieldValue_r", true, true, "Compose barcode fail"},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", true, true, "WriteToNvramByNum fail"},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", false, false, "ReadFromNvramByNum fail"},
        {"QUOR_NVRAM_Decompose_IMEISV_r", false, false, "Decompose fail"},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", false, true, "WriteToNvramByNum fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        CBarcodeClass barcode(handle_, id_);
        CImeiClass reader(handle_, id_);
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
        quorsim::failures::Inject({c.function, 1, 1, Id(), 5, "busy"});
        try {
            if (c.barcode) {
                c.write ? barcode.WriteToTarget(nullptr) : barcode.ReadFromTarget(nullptr);
            } else {
                c.write ? reader.WriteToTarget(nullptr) : reader.ReadFromTarget(nullptr);
            }
            ADD_FAILURE() << "passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            // The step, the phone's code and its text.
            EXPECT_EQ(std::string(status.GetDetail()).rfind(std::string(c.step) + " (5) (", 0), 0u)
                << status.GetDetail();
        }
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
