#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver_test_support.h"
#include "items/base/temperature_sensor_calibration.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;

constexpr const char kRunName[] = "QUORCalibrationLibrary::CRowProbe::RunCalibration";
constexpr const char kSection[] = "Probe Temperature Sensor";
constexpr const char kExternalSection[] = "Probe External Temperature Sensor";
constexpr const char kCfgSection[] = "Probe temperature ADC table";
constexpr size_t kGroupItem = 2;
constexpr size_t kReferenceItem = 3;
constexpr size_t kTypeItem = 5;

// A capability word: value in bits 2 and up, bit 0 the valid bit.
constexpr uint32_t Word(uint32_t value, bool valid) {
    return value << 2 | (valid ? 1u : 0u);
}

constexpr TadcSensorRow kProbeRow{
    "CRowProbe",
    kRunName,
    RAT_INDEX_GENERAL,
    100,
    109,
    "-- probe start --",
    "-- probe end --",
    "[ROW PROBE]",
    4,
    108,
    106,
    kCfgSection,
    "PROBE_TADC_CURRENT_TEMPERATURE",
    "CURRENT_TEMP",
    110,
    111,
    105,
    kSection,
    kExternalSection,
    kGroupItem,
    kReferenceItem,
    kTypeItem,
    "NVRAM_EF_PROBE_TEMPERATURE_LID",
    TadcRecordLayout::kNone,
    4004,
    "probe_sensor_type",
    nullptr,
    nullptr,
    TadcRecordLayout::kNone,
    nullptr,
};

// The same RAT without a detail of its own for an unusable sensor, and without an external
// sensor.
constexpr TadcSensorRow PlainRow() {
    TadcSensorRow row = kProbeRow;
    row.unusableCode = 3000;
    row.unusableDetail = nullptr;
    row.externalSensorSection = nullptr;
    return row;
}
constexpr TadcSensorRow kPlainRow = PlainRow();

// A RAT's sensor item whose capability words the test sets.
class CRowProbe : public ITemperatureSensorCalibrationInterface {
  public:
    CRowProbe(IItemHandle* owner, uint32_t id, const TadcSensorRow& row = kProbeRow)
        : ITemperatureSensorCalibrationInterface(owner, id, row) {
        ApplyRow();
    }
    void Accept(IMultiRatTemperatureSensorVisitor&) override {}
    void DerivedSampleTemperature() override { m_currentAdc = 0; }
    uint32_t CapabilityItemWord(size_t item) const override { return words[item]; }

    using ITemperatureSensorCalibrationInterface::RefuseUnusableSensor;
    using ITemperatureSensorCalibrationInterface::SensorSection;
    uint32_t ReferenceTable() const { return m_referenceTable; }
    double CurrentTemperature() const { return m_currentTemperature; }
    const char* TemperatureKey() const { return m_currentTemperatureKey; }
    uint32_t StepCode() const { return m_stepStatusCode; }

    uint32_t words[8] = {};
};

using TadcRow = DriverTest;

TEST_F(TadcRow, CapabilityWordsDecideGroupTableAndSection) {
    struct Case {
        const char* name;
        uint32_t group;
        uint32_t reference;
        uint32_t type;
        uint16_t askedBit;
        bool hasWord;
        bool shared;
        uint32_t table;
        const char* section;
    };
    const Case cases[] = {
        {"valid group naming the bit", Word(0x6, true), 0, 0, 4, true, true, 0, kSection},
        {"valid group naming another bit", Word(0x2, true), 0, 0, 4, true, false, 0, kSection},
        {"group word not valid", Word(0x6, false), 0, 0, 4, false, false, 0, kSection},
        {"selector counts without its valid bit", 0, Word(1, false), 0, 4, false, false, 1,
         kSection},
        {"selector's other bits choose nothing", 0, Word(2, true), 0, 4, false, false, 0, kSection},
        {"external sensor", 0, 0, Word(1, true), 4, false, false, 0, kExternalSection},
        {"external but not valid", 0, 0, Word(1, false), 4, false, false, 0, kSection},
        {"another sensor type", 0, 0, Word(2, true), 4, false, false, 0, kSection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRowProbe probe(handle_, id_);
        probe.words[kGroupItem] = c.group;
        probe.words[kReferenceItem] = c.reference;
        probe.words[kTypeItem] = c.type;
        EXPECT_EQ(probe.HasSensorGroupWord(), c.hasWord);
        EXPECT_EQ(probe.IsSharedWithGroup(c.askedBit), c.shared);
        probe.SelectReferenceTable();
        EXPECT_EQ(probe.ReferenceTable(), c.table);
        EXPECT_STREQ(probe.SensorSection(), c.section);
        probe.SetIniKeys();
        EXPECT_EQ(probe.StepCode(), 111u);
    }
    // A RAT without an external sensor keeps its section whatever the type word says.
    CRowProbe plain(handle_, id_, kPlainRow);
    plain.words[kTypeItem] = Word(1, true);
    EXPECT_STREQ(plain.SensorSection(), kSection);
}

TEST_F(TadcRow, AnUnusableSensorFailsWithTheRowsCodeOnlyWhenTheWordIsValid) {
    struct Case {
        const char* name;
        const TadcSensorRow* row;
        uint32_t type;
        int32_t code;  // 0: not refused
        std::string detail;
    };
    const Case cases[] = {
        {"valid 0xBAD", &kProbeRow, Word(0xBAD, true), 4004, "probe_sensor_type"},
        {"no detail of its own names the run", &kPlainRow, Word(0xBAD, true), 3000, kRunName},
        {"0xBAD without its valid bit", &kProbeRow, Word(0xBAD, false), 0, ""},
        {"an external sensor", &kProbeRow, Word(1, true), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRowProbe probe(handle_, id_, *c.row);
        probe.words[kTypeItem] = c.type;
        int32_t code = 0;
        std::string detail;
        try {
            probe.RefuseUnusableSensor();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            detail = status.GetDetail();
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST_F(TadcRow, TheCurrentTemperatureComesFromThePreferredKeyWhenTheCfgHasIt) {
    struct Case {
        const char* name;
        std::string keys;
        const char* key;
        double temperature;
    };
    const Case cases[] = {
        {"both keys", "CURRENT_TEMP=31.5\nPROBE_TADC_CURRENT_TEMPERATURE=40\n", "CURRENT_TEMP",
         31.5},
        {"only the RAT's key", "PROBE_TADC_CURRENT_TEMPERATURE=40\n",
         "PROBE_TADC_CURRENT_TEMPERATURE", 40.0},
        {"neither: the default", "MAX_TEMP_ADC=4000\n", "PROBE_TADC_CURRENT_TEMPERATURE", 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(std::string("[") + kCfgSection + "]\n" + c.keys);
        CRowProbe probe(handle_, id_);
        probe.ParseCalibrationConfig();
        EXPECT_STREQ(probe.TemperatureKey(), c.key);
        EXPECT_DOUBLE_EQ(probe.CurrentTemperature(), c.temperature);
        EXPECT_EQ(probe.StepCode(), 110u);
    }
    CRowProbe probe(handle_, id_);
    EXPECT_STREQ(probe.GetClassName(), "CRowProbe");
    EXPECT_STREQ(probe.GetDisplayName(), "[ROW PROBE]");
    EXPECT_EQ(probe.GetGroupMask(), 4u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
