#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "items/base/temperature_sensor_calibration.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::g_statuses;
using driver_testing::LinesWith;

constexpr const char kLid[] = "NVRAM_EF_PROBE_TEMPERATUREDAC_LID";
constexpr const char kCfgSection[] = "Probe Temperature ADC table";
constexpr const char kSection[] = "Probe Temperature Sensor";

using Table = std::vector<int>;

// A sensor item that samples the phone's thermistor ADC at the CFG's (the chamber's)
// temperature and stores its table as eight little-endian 16-bit values.
class CTadcProbe : public ITemperatureSensorCalibrationInterface {
  public:
    CTadcProbe(IItemHandle* owner, uint32_t id, const char* lid = kLid)
        : ITemperatureSensorCalibrationInterface(owner, id), m_lid(lid) {
        m_displayName = "[TADC PROBE]";
    }
    const char* GetClassName() const override { return "CTadcProbe"; }
    void Accept(IMultiRatTemperatureSensorVisitor&) override {}
    void SetCfgKeys() override {
        m_cfgSection = kCfgSection;
        m_currentTemperatureKey = "PROBE_TADC_CURRENT_TEMPERATURE";
        m_maxAdcKey = "MAX_TEMP_ADC";
        m_minAdcKey = "MIN_TEMP_ADC";
        m_defaultCurrentTemperature = 25.0;
        m_maxAdcDefault = 4096;
        m_minAdcDefault = 0;
    }
    void SetIniKeys() override {
        m_section = kSection;
        m_keyPrefix = "ADC";
    }
    void SetCalFileKeys() override { SetIniKeys(); }
    void SetNvramLid() override {
        m_nvramLid = m_lid;
        m_nvramBuffer.clear();
        for (const uint16_t value : m_tadc) {
            m_nvramBuffer.push_back(static_cast<uint8_t>(value & 0xFF));
            m_nvramBuffer.push_back(static_cast<uint8_t>(value >> 8));
        }
    }
    void DerivedSampleTemperature() override {
        unsigned short adc = 0;
        const QUOR_RESULT result =
            platform::QUOR_Rf_GetTXPCTemperature_r(static_cast<int>(m_handleId), 2000, &adc);
        if (result != 0) {
            ThrowTargetCommandFailure(m_handleId, "QUOR_Rf_GetTXPCTemperature_r", result,
                                      RAT_INDEX_GENERAL);
        }
        m_currentAdc = adc;
    }
    bool IsSharedWithGroup(uint16_t groupBit) override {
        ++groupQuestions;
        return (sharedGroups & groupBit) != 0;
    }
    void SelectReferenceTable() override { m_referenceTable = useTableB ? 1 : 0; }

    // Puts the state the evaluation starts from in place, as the CFG, INI and sample would.
    void Load(const Table& table, double temperature, uint16_t adc, int32_t paOffset = 0) {
        for (int i = 0; i < kTadcPointCount; ++i) {
            m_tadc[i] = static_cast<uint16_t>(table[static_cast<size_t>(i)]);
        }
        m_currentTemperature = temperature;
        m_currentAdc = adc;
        m_paEffectOffset = paOffset;
        SelectReferenceTable();
    }
    Table Values() const {
        Table values;
        for (const uint16_t value : m_tadc) {
            values.push_back(static_cast<int16_t>(value));
        }
        return values;
    }

    bool useTableB = false;
    uint16_t sharedGroups = 0;
    int groupQuestions = 0;

  private:
    const char* m_lid;
};

Table Shifted(const Table& table, int shift) {
    Table values;
    for (const int value : table) {
        values.push_back(value + shift);
    }
    return values;
}

class TadcSensor : public DriverTest {
  protected:
    void UseIni(const std::string& text) {
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("run.ini", text).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    void UseCalibrationFile() {
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }
    // The phone stores the probe's record of `length` bytes.
    void DefineRecord(uint32_t length) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kLid] = {length, 1};
        quorsim::phone::SetProfile(Id(), profile);
    }
    Table StoredRecord() {
        Table values;
        const auto bytes = quorsim::phone::NvramRecord(Id(), kLid);
        if (bytes && bytes->size() >= 16) {
            for (size_t i = 0; i < 16; i += 2) {
                values.push_back((*bytes)[i] | ((*bytes)[i + 1] << 8));
            }
        }
        return values;
    }
    // The phone's thermistor ADC at each reference temperature of table A.
    Table AdcAtReferencePoints(const quorsim::PhoneTruth& truth) {
        Table values;
        for (const int degrees : kTadcReferenceA) {
            quorsim::PhoneTruth at = truth;
            at.thermal.chamberC = degrees;
            quorsim::truth::Set(Id(), at);
            values.push_back(quorsim::phone::ThermistorAdc(Id()));
        }
        quorsim::truth::Set(Id(), truth);
        return values;
    }
    static std::string IniTable(const Table& table) {
        std::string text = std::string("[") + kSection + "]\r\n";
        for (size_t i = 0; i < table.size(); ++i) {
            text += "ADC" + std::to_string(i) + " = " + std::to_string(table[i]) + "\r\n";
        }
        return text;
    }
    static std::string Cfg(double temperature, int maxAdc) {
        return std::string("[") + kCfgSection +
               "]\r\nPROBE_TADC_CURRENT_TEMPERATURE = " + std::to_string(temperature) +
               "\r\nMAX_TEMP_ADC = " + std::to_string(maxAdc) + "\r\nMIN_TEMP_ADC = 0\r\n";
    }
};

TEST_F(TadcSensor, ShiftsTheInitialTableThroughTheSample) {
    const Table initial = {3600, 3200, 2600, 2000, 1800, 1500, 1300, 1200};
    struct Case {
        const char* name;
        bool tableB;
        Table table;
        double temperature;
        uint16_t adc;
        int32_t paOffset;
        Table expected;
    };
    const Case cases[] = {
        // Between 35 and 45: the table's value at 40 is 1900, the sample reads 1850.
        {"between points", false, initial, 40.0, 1850, 0, Shifted(initial, -50)},
        {"PA effect offset", false, initial, 40.0, 1850, 5, Shifted(initial, -45)},
        // At a reference point the table's own value there is the reference.
        {"at a point", false, initial, 35.0, 2010, 0, Shifted(initial, 10)},
        // Table B: 62.5 lies between 55 (1800) and 70 (1500), where the table reads 1650.
        {"table B", true, initial, 62.5, 1750, 0, Shifted(initial, 100)},
        // The reference is 0.5: +0.5 rounds up to 1, -0.5 down to -1.
        {"halves round away from zero",
         false,
         {9, 8, 7, 1, 0, 0, 0, 0},
         40.0,
         0,
         0,
         {9, 8, 7, 1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CTadcProbe probe(handle_, id_);
        probe.useTableB = c.tableB;
        probe.Load(c.table, c.temperature, c.adc, c.paOffset);
        probe.EvaluateTadcTable();
        EXPECT_EQ(probe.Values(), c.expected);
    }
}

TEST_F(TadcSensor, TemperatureOutsideTheTableIsRejected) {
    struct Case {
        double temperature;
        const char* detail;
    };
    const Case cases[] = {
        {-10.0,
         "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::"
         "TemperatureSensorEvaluation"},
        {-20.0,
         "QUORCalibrationLibrary::ITemperatureSensorCalibrationInterface::"
         "TemperatureSensorEvaluation"},
        {66.0, "Index out of range:cal_interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        CTadcProbe probe(handle_, id_);
        probe.Load({3600, 3200, 2600, 2000, 1800, 1500, 1300, 1200}, c.temperature, 2000);
        try {
            probe.EvaluateTadcTable();
            ADD_FAILURE() << "no error";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), c.detail);
        }
        EXPECT_EQ(probe.Values()[0], 3600) << "the table stays as it was";
    }
}

// The phone's thermistor reads 37 counts high; the item, given the nominal table and the
// chamber's temperature, writes the table of this phone's thermistor. The chamber sits at a
// reference point, where the shift is exact (between points the thermistor's bend, about 9
// counts at 40 degrees, stays in the table).
TEST_F(TadcSensor, CalibratedRecordFollowsThePhonesThermistor) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.adcOffset = 0.0;
    const Table nominal = AdcAtReferencePoints(truth);
    truth.thermal.adcOffset = 37.0;
    truth.thermal.chamberC = 35.0;
    const Table actual = AdcAtReferencePoints(truth);
    DefineRecord(16);
    UseCfg(Cfg(35.0, 4096));
    UseIni(IniTable(nominal));
    UseCalibrationFile();

    CTadcProbe probe(handle_, id_);
    EXPECT_EQ(probe.RunCalibration(), 0u);
    EXPECT_TRUE(probe.IsCalibrated());
    const Table stored = StoredRecord();
    ASSERT_EQ(stored.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(kTadcReferenceA[i]);
        EXPECT_EQ(stored[i], actual[i]);
        EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger(
                      kSection, ("ADC" + std::to_string(i)).c_str(), -1),
                  stored[i]);
    }
    EXPECT_EQ(LinesWith("Sample, Value: (35.00, " + std::to_string(actual[3]) + ")").size(), 1u);
}

// A phone whose sensor reads far off fails the check; a write the phone refuses or that does
// not reach it fails the item. None of them marks the sensor calibrated.
TEST_F(TadcSensor, BenchFaultsFailTheItem) {
    struct Case {
        const char* name;
        double adcOffset;
        uint32_t recordLength;
        bool failWrite;
        int32_t code;
    };
    const Case cases[] = {
        {"sensor far off", 400.0, 16, false, 4000},
        {"write fails", 0.0, 16, true, 4001},
        {"phone refuses the record", 0.0, 18, false, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.adcOffset = 0.0;
        const Table nominal = AdcAtReferencePoints(truth);
        truth.thermal.adcOffset = c.adcOffset;
        truth.thermal.chamberC = 35.0;
        quorsim::truth::Set(Id(), truth);
        DefineRecord(c.recordLength);
        UseCfg(Cfg(35.0, nominal[0] + 200));
        UseIni(IniTable(nominal));
        UseCalibrationFile();
        if (c.failWrite) {
            quorsim::failures::Inject(
                {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 1, 0, Id(), 7, "write failed", 5011});
        }
        CTadcProbe probe(handle_, id_);
        EXPECT_EQ(probe.RunCalibration(), 1u);
        EXPECT_FALSE(probe.IsCalibrated());
        ASSERT_FALSE(g_statuses.empty());
        EXPECT_EQ(g_statuses.back().code, static_cast<uint32_t>(c.code));
        EXPECT_EQ(StoredRecord(), Table(8, 0)) << "nothing stored";
        quorsim::failures::Clear();
    }
}

TEST_F(TadcSensor, MissingConfigurationFailsBeforeSampling) {
    struct Case {
        const char* name;
        std::string cfg, ini;
        int32_t code;
        std::string line;  // the error line naming the missing section
    };
    const Table table = {3600, 3200, 2600, 2000, 1800, 1500, 1300, 1200};
    std::string withoutLastKey = IniTable(table);
    withoutLastKey.erase(withoutLastKey.find("ADC7"));
    const Case cases[] = {
        {"no CFG section", "[Other]\r\nA = 1\r\n", IniTable(table), 1000,
         std::string("Cannot find [") + kCfgSection + "] section in CFG file"},
        {"no INI section", Cfg(40.0, 4096), "[Other]\r\nA = 1\r\n", 2000,
         std::string("Cannot find [") + kSection + "] section in INI file"},
        {"no INI key", Cfg(40.0, 4096), withoutLastKey, 2001, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        UseIni(c.ini);
        CTadcProbe probe(handle_, id_);
        EXPECT_EQ(probe.RunCalibration(), 1u);
        ASSERT_FALSE(g_statuses.empty());
        EXPECT_EQ(g_statuses.back().code, static_cast<uint32_t>(c.code));
        EXPECT_EQ(Sent("QUOR_Rf_GetTXPCTemperature_r"), 0u);
        if (c.code != 2001) {
            EXPECT_EQ(LinesWith(c.line).size(), 1u);
            EXPECT_THROW(probe.CheckSectionsExist(), CQuorErrorStatus);
            EXPECT_EQ(LinesWith(c.line).size(), 2u) << "the check logs its own line";
        }
    }
}

TEST_F(TadcSensor, CopyWritesOnlyAnUncalibratedSensor) {
    DefineRecord(16);
    UseCalibrationFile();
    CTadcProbe source(handle_, id_, "NVRAM_EF_SOURCE_LID");
    const Table table = {3600, 3200, 2600, 2000, 1800, 1500, 1300, 1200};
    source.Load(table, 25.0, 0);
    source.SetNvramLid();

    CTadcProbe calibrated(handle_, id_);
    calibrated.SetCalibrated();
    calibrated.CopyCalibrationData(source);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(calibrated.Values(), Table(8, 0));

    CTadcProbe target(handle_, id_);
    target.CopyCalibrationData(source);
    EXPECT_TRUE(target.IsCalibrated());
    EXPECT_EQ(StoredRecord(), table);
    EXPECT_EQ(LinesWith("Copy calibration data from NVRAM_EF_SOURCE_LID to "
                        "NVRAM_EF_PROBE_TEMPERATUREDAC_LID")
                  .size(),
              1u);
}

TEST_F(TadcSensor, JoiningAGroupAsksTheCapabilityOncePerBit) {
    CTadcProbe probe(handle_, id_);
    probe.sharedGroups = 0x8;
    for (const uint16_t bit : {0x8, 0x2, 0x8, 0x2}) {
        probe.JoinGroup(bit);
    }
    EXPECT_EQ(probe.groupQuestions, 2);
    EXPECT_EQ(probe.GetGroupMask(), 0x8);
    EXPECT_EQ(probe.GetFailedGroupMask(), 0x2);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
