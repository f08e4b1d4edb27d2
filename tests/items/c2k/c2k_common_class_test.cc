// The C2K common item on the bench: the default records it writes from the INI file, the
// phone's power-on calibration (data from the file, or the phone's own read back), the dumps
// in the calibration-data file, and the session it opens and closes around the C2K items.

#include <gtest/gtest.h>

#include "items/c2k/c2k_common_class.h"
#include "items/c2k/c2k_crystal_test_support.h"
#include "items/c2k/c2k_hex_byte_list.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_testing::C2kCrystalTest;

class C2kCommon : public C2kCrystalTest {
  protected:
    void SetUp() override {
        C2kCrystalTest::SetUp();
        UsePocDataSize(3);
    }
    void UsePocDataSize(uint32_t size) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.c2kPocDataSize = size;
        quorsim::phone::SetProfile(Id(), profile);
    }
    void UseChip(uint32_t chip, uint32_t rxdBands) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.c2k[1] = rxdBands;
        profile.c2k[2] = rxdBands != 0 ? 1 : 0;
        profile.c2k[4] = chip;
        quorsim::capability::SetProfile(Id(), profile);
    }
    uint32_t Run() { return CC2kCommonClass(handle_, id_, true).RunCalibration(false); }
    std::vector<uint8_t> Record(unsigned int band, unsigned int type, unsigned int length) {
        std::vector<uint8_t> bytes(length, 0);
        EXPECT_EQ(platform::QUOR_C2K_ReadNvram_r(Id(), 5000, band, type, bytes.data(), length), 0);
        return bytes;
    }
    // The record types written, in order, as "band/type".
    std::vector<std::string> Written() const {
        std::vector<std::string> records;
        for (const std::string& fields : FieldsOf("QUOR_C2K_WriteNvram_r")) {
            unsigned int timeout = 0, band = 0, type = 0, length = 0;
            if (std::sscanf(fields.c_str(), "timeout=%u band=%u type=%u length=%u", &timeout, &band,
                            &type, &length) == 4) {
                records.push_back(std::to_string(band) + "/" + std::to_string(type));
            }
        }
        return records;
    }
    std::string Cal(const char* section, const char* key) {
        return CalibrationData().ReadString(section, key, "(none)");
    }
};

constexpr char kFileFedPoc[] = "[C2K Common]\r\nC2K_BAND = 0x03\r\nPOWER_ON_CALIBRATION = 0\r\n";

constexpr char kDefaults[] =
    "[C2K Temperature Sensor]\r\nTempCelsius = -20,0,20,40,60,80,100,120\r\n"
    "TempAdcValue = 3500,3000,2500,2000,1500,1000,600,300\r\n"
    "[C2K BC1 TX MAX POWER BACKOFF]\r\nTempCelsius = 60,80\r\nPowerBackoff = 0.5,1.25\r\n"
    "[C2K BC0 AGPS]\r\nGroup delay = 321\r\n"
    "[C2K BC2 AGPS]\r\nGroup delay = 99\r\n"
    "[C2K BC0 POC DATA]\r\nPOC DATA = 0A 1b 2C\r\n[C2K BC1 POC DATA]\r\nPOC DATA = ff 00 7e\r\n";

TEST_F(C2kCommon, DefaultsAndPocDataFromTheIniFileGoToThePhoneAndTheFile) {
    UseCfg(kFileFedPoc);
    UseInitValues(kDefaults);
    ASSERT_EQ(Run(), 0u);
    // Band classes 0 and 1 are configured; band class 2's AGPS section is not written.
    EXPECT_EQ(Written(), (std::vector<std::string>{"0/17", "1/31", "0/32", "0/15", "1/15"}));
    const std::vector<uint8_t> table = Record(0, 17, 32);
    EXPECT_EQ(static_cast<int8_t>(table[0]), -20);
    EXPECT_EQ(table[2] | table[3] << 8, 3500);
    EXPECT_EQ(static_cast<int8_t>(table[28]), 120);
    const std::vector<uint8_t> backoff = Record(1, 31, 32);
    double second = 0.0;
    std::memcpy(&second, &backoff[24], sizeof second);
    EXPECT_EQ(backoff[16] | backoff[17] << 8, 80);
    EXPECT_DOUBLE_EQ(second, 1.25);
    EXPECT_EQ(Record(0, 15, 3), (std::vector<uint8_t>{0x0A, 0x1B, 0x2C}));
    EXPECT_EQ(Record(1, 15, 3), (std::vector<uint8_t>{0xFF, 0x00, 0x7E}));
    EXPECT_EQ(
        FieldsOf("QUOR_C2K_CalInitNvramEx_r"),
        (std::vector<std::string>{"timeout=8000 zero=0 mode=1", "timeout=8000 zero=0 mode=3"}));
    EXPECT_EQ(Cal("C2K BC0 POC DATA", "POC DATA"), "0A 1B 2C");
    EXPECT_EQ(Cal("C2K Temperature Sensor", "TempAdcValue"),
              "3500,3000,2500,2000,1500,1000,600,300");
    EXPECT_EQ(Cal("C2K BC1 TX MAX POWER BACKOFF", "PowerBackoff"), "0.50000,1.25000");
    EXPECT_EQ(Cal("C2K BC0 AGPS", "Group delay"), "321");
    EXPECT_EQ(Cal("C2K BC2 AGPS", "Group delay"), "(none)");
}

TEST_F(C2kCommon, ThePhonesOwnPocDataIsReadBackAndRecorded) {
    UsePocDataSize(6);
    UseInitValues(kDefaults);
    handle_->StartConfig().SetFlag(START_FLAG_C2K_TADC, 1);
    ASSERT_EQ(Run(), 0u);
    // What the phone's own calibration left in its record 15.
    const std::vector<uint8_t> phone = Record(1, 15, 6);
    EXPECT_EQ(Cal("C2K BC1 POC DATA", "POC DATA"), FormatHexByteList(phone.data(), 6));
    EXPECT_EQ(FieldsOf("QUOR_C2K_PocCalibration_r"),
              (std::vector<std::string>{"timeout=10000 mode=1"}));
    EXPECT_EQ(Written(), (std::vector<std::string>{"1/31", "0/32"}))
        << "no temperature table while the sensor item runs, no POC written back";
    EXPECT_EQ(Cal("C2K Temperature Sensor", "TempCelsius"), "-20,0,20,40,60,80,100,120");
}

// A POC mode other than 0 and 1 runs no power-on calibration: no POC command, record or
// section; the defaults still reach the phone and the file.
TEST_F(C2kCommon, APocModeOtherThanZeroOrOneRunsNoPoc) {
    UseCfg("[C2K Common]\r\nC2K_BAND = 0x03\r\nPOWER_ON_CALIBRATION = 2\r\n");
    UseInitValues(kDefaults);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(Sent("QUOR_C2K_PocCalibration_r"), 0u);
    EXPECT_EQ(Written(), (std::vector<std::string>{"0/17", "1/31", "0/32"}));
    EXPECT_EQ(Cal("C2K BC0 POC DATA", "POC DATA"), "(none)");
    EXPECT_EQ(Cal("C2K BC0 AGPS", "Group delay"), "321");
    EXPECT_EQ(FieldsOf("QUOR_C2K_CalInitNvramEx_r"),
              (std::vector<std::string>{"timeout=8000 zero=0 mode=1"}));
}

TEST_F(C2kCommon, PocDataThatIsNotThePhonesSizeFails) {
    UseCfg(kFileFedPoc);
    struct Case {
        const char* text;
        uint32_t phoneSize;
        int32_t code;
    };
    const Case cases[] = {
        {"0A1B", 2, 2002}, {"0 A", 1, 2002}, {"0A 1B 2C", 4, 2002}, {"0A", 70000, 4005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UsePocDataSize(c.phoneSize);
        UseInitValues(std::string("[C2K BC0 POC DATA]\r\nPOC DATA = ") + c.text +
                      "\r\n[C2K BC1 POC DATA]\r\nPOC DATA = " + c.text + "\r\n");
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, static_cast<uint32_t>(c.code));
        EXPECT_EQ(Sent("QUOR_C2K_CalInitNvramEx_r"), 1u) << "only the opening initialisation";
    }
}

TEST_F(C2kCommon, RfChip3WritesItsCompensationRecordsAndRunsNoPoc) {
    UseChip(3, 0x1);
    UseInitValues(std::string(kDefaults) +
                  "[C2K BC0 RX]\r\nTemperature compensation slope = 1,2,3\r\n"
                  "Temperature compensation offset dB = 0.5\r\n"
                  "[C2K BC0 Div RX]\r\nTemperature compensation offset dB = 0.25\r\n"
                  "[C2K BC0 TX]\r\nTemperature compensation offset dB, PA low mode = 1,2\r\n");
    for (const bool rxdCheck : {false, true}) {
        SCOPED_TRACE(rxdCheck);
        handle_->StartConfig().SetFlag(START_FLAG_C2K_RXD_CHECK, rxdCheck ? 1 : 0);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u);
        std::vector<std::string> expected = {"0/1", "1/31", "0/32", "0/8"};
        if (rxdCheck) {
            expected.push_back("0/10");
        }
        expected.insert(expected.end(), {"0/4", "1/8", "1/4"});
        EXPECT_EQ(Written(), expected);
        EXPECT_EQ(Sent("QUOR_C2K_CalInitNvram_r"), 1u);
        EXPECT_EQ(Sent("QUOR_C2K_PocCalibration_r"), 0u);
    }
    const std::vector<uint8_t> tx = Record(0, 4, 256);
    double low = 0.0;
    std::memcpy(&low, &tx[32 + 24], sizeof low);
    EXPECT_DOUBLE_EQ(low, 2.0) << "the second point's PA low mode offset";
    EXPECT_EQ(Cal("C2K BC0 RX", "Temperature compensation slope"), "1,2,3,0,0,0,0,0");
    EXPECT_EQ(Cal("C2K BC0 Div RX", "Temperature compensation offset dB"),
              "0.25000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
}

TEST_F(C2kCommon, TheSessionOpensAndClosesInOrder) {
    auto sequence = [this] {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.rfind("QUOR_C2K_", 0) == 0 &&
                entry.function.find("Capability") == std::string::npos) {
                calls.push_back(entry.function + " " + entry.fields);
            }
        }
        quorsim::journal::Clear();
        return calls;
    };
    CC2kCommonClass common(handle_, id_, true);
    EXPECT_EQ(common.CalPreProcess(), 0);
    EXPECT_EQ(sequence(),
              (std::vector<std::string>{"QUOR_C2K_PsPower_r timeout=5000 on=0",
                                        "QUOR_C2K_SetCalibrationFlag_r timeout=5000 flag=0"}));
    EXPECT_EQ(common.CalPostProcess(), 0);
    EXPECT_EQ(sequence(),
              (std::vector<std::string>{
                  "QUOR_C2K_MPATestRelease_r timeout=5000",
                  "QUOR_C2K_CalInitNvramEx_r timeout=8000 zero=0 mode=1",
                  "QUOR_C2K_SetCalibrationFlag_r timeout=5000 flag=1",
                  "QUOR_C2K_FlushNvram_r timeout=10000",
                  "QUOR_C2K_AfcConfigEx_r timeout=5000 capIdValid=0 capId=0 dacValid=0 dac=0"}));

    quorsim::FailureSpec spec;
    spec.function = "QUOR_C2K_FlushNvram_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    EXPECT_THROW(common.CalPostProcess(), CQuorErrorStatus);
    EXPECT_EQ(common.ErrorStatus().GetCode(), 4001);
}

TEST(C2kHexByteList, BytesOfTwoDigitsSeparatedByBlanks) {
    struct Case {
        const char* text;
        uint32_t max;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"0A 1b 2C", 8, {0x0A, 0x1B, 0x2C}},
        {"0A1B", 8, {0x0A}},
        {"0 A", 8, {}},
        {"  ff  01", 8, {0xFF, 0x01}},
        {"0A 1B 2C", 2, {0x0A, 0x1B}},
        {"0A,1B", 8, {0x0A}},
        {"0A 1B", 0, {}},
        {"", 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t out[8] = {};
        const uint32_t count = ParseHexByteList(c.text, out, c.max);
        EXPECT_EQ(std::vector<uint8_t>(out, out + count), c.bytes);
    }
    const uint8_t bytes[] = {0x0A, 0x1B, 0x2C};
    EXPECT_EQ(FormatHexByteList(bytes, 3), "0A 1B 2C");
    EXPECT_EQ(FormatHexByteList(bytes, 0), "");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
