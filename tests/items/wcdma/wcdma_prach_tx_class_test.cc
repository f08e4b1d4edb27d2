// The WCDMA PRACH Tx temperature compensation on the simulated phone: its records read and
// exported, a file imported and written back over the records the phone holds (every byte
// outside the compensations keeping the phone's value), the bands that take part, the C2K
// server's write, and the failures of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_prach_tx_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"
#include "quorsim/wcdma_prach.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kModes[] = {"PA high mode", "PA middle mode", "PA low mode"};

std::string Lid(int band) {
    return "NVRAM_EF_UL1_TXPRACHTMCOMP_BAND" + std::to_string(band) + "_LID";
}
std::string Section(int band) {
    return "WCDMA BAND" + std::to_string(band) + " PRACH TX Temperature Compensation";
}
std::string Key(int mode) {
    return std::string("Temperature compensation dB, ") + kModes[mode];
}

// A record of the phone's own: every byte set, the compensations of a band-dependent ramp.
std::vector<uint8_t> PhoneRecord(int band) {
    std::vector<uint8_t> bytes(quorsim::kPrachRecordLength);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(0x40 + band + 3 * i);
    }
    for (int mode = 0; mode < 3; ++mode) {
        for (int k = 0; k < 8; ++k) {
            const auto value = static_cast<int16_t>(band * 100 - 37 * (8 * mode + k));
            std::memcpy(bytes.data() + quorsim::kPrachTableOffset + 4 * (8 * mode + k), &value, 2);
        }
    }
    return bytes;
}

int16_t CompensationIn(const std::vector<uint8_t>& record, int mode, int k) {
    int16_t value = 0;
    std::memcpy(&value, record.data() + quorsim::kPrachTableOffset + 4 * (8 * mode + k), 2);
    return value;
}

class WcdmaPrachTxClassTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        // The phone has bands 1, 2, 4, 5 and 8; its capability names 1 and 8.
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = 0x1 | 1u << 7;
        UsePhone(phone);
        for (int band : {1, 2, 8}) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), Lid(band), 1, PhoneRecord(band)));
        }
    }
    std::vector<uint8_t> Record(int band) {
        return quorsim::phone::NvramRecord(Id(), Lid(band)).value_or(std::vector<uint8_t>{});
    }
    TIniFile& File(const char* name, const std::string& text = "") {
        m_files.push_back(std::make_unique<TIniFile>(WriteFile(name, text).c_str()));
        return *m_files.back();
    }
    std::vector<std::unique_ptr<TIniFile>> m_files;
};

TEST_F(WcdmaPrachTxClassTest, ReadsThePhonesBandsAndExportsOnlyThoseItHolds) {
    CWcdmaPrachTxClass item(handle_, id_, true);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    TIniFile& file = File("export.ini");
    ASSERT_EQ(item.ExportToFile(&file, nullptr), 0);
    for (int band : {1, 8}) {
        SCOPED_TRACE(band);
        EXPECT_TRUE(item.IsHeld(band - 1));
        const std::vector<uint8_t> record = PhoneRecord(band);
        for (int mode = 0; mode < 3; ++mode) {
            std::string expected;
            for (int k = 0; k < 8; ++k) {
                char value[32];
                std::snprintf(value, sizeof value, "%.5f", CompensationIn(record, mode, k) / 32.0);
                expected += (k == 0 ? "" : ",") + std::string(value);
            }
            EXPECT_EQ(file.ReadString(Section(band).c_str(), Key(mode).c_str(), ""), expected);
        }
        EXPECT_FALSE(file.ReadString(Section(band).c_str(), "RF Chip ID", "").empty());
    }
    // Band 2 is the phone's but not in its capability; the others it lacks.
    for (int band : {2, 3, 4}) {
        EXPECT_FALSE(item.IsHeld(band - 1)) << band;
        EXPECT_FALSE(file.SectionExists(Section(band).c_str())) << band;
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", Id()), 2u);
}

TEST_F(WcdmaPrachTxClassTest, AnImportedBandIsWrittenOverTheRecordThePhoneHolds) {
    const std::string text = "[" + Section(1) + "]\r\n" + Key(0) +
                             " = 0.5,-0.04,1.0,2.03125,-3.5,0,0,7.25\r\n" + Key(2) +
                             " = -1023.96875, 1023.96875\r\n";
    TIniFile& file = File("import.ini", text);
    CWcdmaPrachTxClass item(handle_, id_, true);
    EXPECT_TRUE(item.IsSectionExist(&file, nullptr));
    ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
    EXPECT_TRUE(item.IsHeld(0));
    EXPECT_FALSE(item.IsHeld(7)) << "band 8 has no section";
    quorsim::journal::Clear();
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    // One record written: band 1's.
    const std::vector<std::string> writes = FieldsOf("QUOR_NVRAM_WriteRecord_r");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find(Lid(1)), std::string::npos) << writes[0];
    EXPECT_EQ(Record(8), PhoneRecord(8));
    // The file's values, times 32 toward zero; the modes and entries it lacks are 0.
    const std::vector<uint8_t> written = Record(1);
    const std::vector<uint8_t> phone = PhoneRecord(1);
    ASSERT_EQ(written.size(), phone.size());
    const int16_t high[8] = {16, -1, 32, 65, -112, 0, 0, 232};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(CompensationIn(written, 0, k), high[k]) << k;
        EXPECT_EQ(CompensationIn(written, 1, k), 0) << k;
        EXPECT_EQ(CompensationIn(written, 2, k), k == 0 ? -32767 : k == 1 ? 32767 : 0) << k;
    }
    // Every other byte is the phone's: the word before the table, each entry's second half
    // and the bytes after it.
    for (size_t i = 0; i < written.size(); ++i) {
        const bool compensation = i >= quorsim::kPrachTableOffset &&
                                  i < quorsim::kPrachTableOffset + 96 &&
                                  (i - quorsim::kPrachTableOffset) % 4 < 2;
        if (!compensation) {
            EXPECT_EQ(written[i], phone[i]) << "byte " << i;
        }
    }
    // Exported again, the file's values come back with five decimals.
    TIniFile& out = File("export.ini");
    ASSERT_EQ(item.ExportToFile(&out, nullptr), 0);
    EXPECT_EQ(out.ReadString(Section(1).c_str(), Key(0).c_str(), ""),
              "0.50000,-0.03125,1.00000,2.03125,-3.50000,0.00000,0.00000,7.25000");
    EXPECT_FALSE(out.SectionExists(Section(8).c_str()));
}

TEST_F(WcdmaPrachTxClassTest, TheC2kServersRecordsGoThroughTheC2kWrite) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.modemServer = 3;
    quorsim::phone::SetProfile(Id(), profile);
    TIniFile& file = File("import.ini", "[" + Section(8) + "]\r\n" + Key(1) + " = 1.5\r\n");
    CWcdmaPrachTxClass item(handle_, id_, true);
    ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    EXPECT_EQ(Sent("QUOR_C2K_WriteNvramEx_r"), 1u);
    EXPECT_EQ(Sent("QUOR_NVRAM_WriteRecord_r"), 0u);
    EXPECT_EQ(CompensationIn(Record(8), 1, 0), 48);
    EXPECT_EQ(CompensationIn(Record(8), 0, 0), 0);
}

TEST_F(WcdmaPrachTxClassTest, NothingHeldWritesNothingAndAFileWithoutSectionsHasNone) {
    CWcdmaPrachTxClass item(handle_, id_, true);
    TIniFile& file = File("other.ini", "[" + Section(2) + "]\r\n" + Key(0) + " = 1\r\n");
    EXPECT_FALSE(item.IsSectionExist(&file, nullptr)) << "band 2 is not the phone's";
    EXPECT_FALSE(item.IsSectionExist(nullptr, nullptr));
    ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    EXPECT_EQ(Sent("QUOR_NVRAM_WriteRecord_r"), 0u);
    EXPECT_EQ(item.ExportToFile(nullptr, nullptr), 1);
    const char* name = nullptr;
    const char* category = nullptr;
    ASSERT_EQ(item.GetCalDataItemInfo(&name, &category, nullptr, nullptr), 0);
    EXPECT_STREQ(name, "PRACH Tx Temperature Compensation");
    EXPECT_STREQ(category, "WCDMA");
}

TEST_F(WcdmaPrachTxClassTest, AValueTheTableCannotHoldFailsTheImport) {
    TIniFile& file = File("import.ini", "[" + Section(1) + "]\r\n" + Key(0) + " = 1024\r\n");
    CWcdmaPrachTxClass item(handle_, id_, true);
    EXPECT_EQ(item.ImportFromFile(&file, nullptr), 1);
    EXPECT_FALSE(item.IsHeld(0));
    EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
}

// Import never fails on a value's text: what holds no number reads as 0, a number is read up to
// where it ends, and the entries a list lacks are 0. Only a number the 1/32 dB table cannot
// hold in 16 bits is refused, as it would wrap into another compensation.
TEST_F(WcdmaPrachTxClassTest, BadlyFormedTextImportsAsTheNumbersItHolds) {
    const struct {
        const char* text;
        int16_t expected[8];
    } cases[] = {
        {"abc", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"1.5dB, x, 2", {48, 64, 0, 0, 0, 0, 0, 0}},
        {"0.25;-1.0;;3", {8, -32, 96, 0, 0, 0, 0, 0}},
        {"1,2,3,4,5,6,7,8,1024", {32, 64, 96, 128, 160, 192, 224, 256}},
        // The table's own ends are held.
        {"-1024, 1023.96875", {-32768, 32767, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TIniFile& file =
            File("import.ini", "[" + Section(1) + "]\r\n" + Key(1) + " = " + c.text + "\r\n");
        CWcdmaPrachTxClass item(handle_, id_, true);
        ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
        EXPECT_TRUE(item.IsHeld(0));
        ASSERT_EQ(item.WriteToTarget(nullptr), 0);
        const std::vector<uint8_t> written = Record(1);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(CompensationIn(written, 1, k), c.expected[k]) << k;
        }
    }
    // Past the table's 16 bits, also as the exponent form of a number, the import fails.
    for (const char* text : {"1,1024", "-1024.5", "1e999"}) {
        SCOPED_TRACE(text);
        TIniFile& file =
            File("import.ini", "[" + Section(1) + "]\r\n" + Key(2) + " = " + text + "\r\n");
        CWcdmaPrachTxClass item(handle_, id_, true);
        EXPECT_EQ(item.ImportFromFile(&file, nullptr), 1);
        EXPECT_FALSE(item.IsHeld(0));
        EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
        EXPECT_NE(std::string(item.ErrorStatus().GetDetail()).find("Keyword:" + Key(2)),
                  std::string::npos)
            << item.ErrorStatus().GetDetail();
    }
}

TEST_F(WcdmaPrachTxClassTest, AnyOneFailingCallFailsTheOperation) {
    struct Case {
        const char* call;
        bool read;
    };
    const Case cases[] = {
        {"QUOR_NVRAM_GetRecLen_r", true},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", true},
        {"QUOR_NVRAM_3G_DeCompose_PrachTxTempCompData_r", true},
        {"QUOR_NVRAM_GetRecLen_r", false},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", false},
        {"QUOR_NVRAM_3G_DeCompose_PrachTxTempCompData_r", false},
        {"QUOR_NVRAM_3G_Compose_PrachTxTempCompData_r", false},
        {"QUOR_NVRAM_WriteRecord_r", false},
    };
    TIniFile& file = File("import.ini", "[" + Section(1) + "]\r\n" + Key(0) + " = 2\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.read ? " in the read" : " in the write"));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), Lid(1), 1, PhoneRecord(1)));
        CWcdmaPrachTxClass item(handle_, id_, true);
        ASSERT_EQ(item.ImportFromFile(&file, nullptr), 0);
        quorsim::FailureSpec spec;
        spec.function = c.call;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(c.read ? item.ReadFromTarget(nullptr) : item.WriteToTarget(nullptr), 1);
        quorsim::failures::Clear();
        EXPECT_NE(item.ErrorStatus().GetCode(), 0);
        if (c.read) {
            EXPECT_FALSE(item.IsHeld(0)) << "a failed read holds nothing";
        } else {
            EXPECT_EQ(Record(1), PhoneRecord(1)) << "nothing written";
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
