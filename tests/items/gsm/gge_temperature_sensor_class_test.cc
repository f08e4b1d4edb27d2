#include "items/gsm/gge_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using driver_testing::LinesWith;
using gsm_testing::g_gge;
using Table = std::vector<int>;

constexpr const char kTadcLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
constexpr const char kTdLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
constexpr const char kGmskTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr const char kEpskTxpcLid[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
constexpr const char kSection[] = "GGE Temperature Sensor";
constexpr const char kExternalSection[] = "GGE External Temperature Sensor";

constexpr uint32_t kEpskTx = 1u << 3;
constexpr uint32_t kOpenLoop = 1u << 10;

const int kReferenceA[8] = {-10, 5, 20, 35, 45, 55, 60, 65};
const int kReferenceB[8] = {-10, 5, 20, 35, 55, 70, 85, 90};

uint16_t SensorType(uint16_t type) {
    return static_cast<uint16_t>(type << 2 | 1u);
}

// The value of an 8-point table at t between the reference points that hold it.
double TableAt(const Table& table, const int* reference, double t) {
    for (int i = 1; i < 8; ++i) {
        if (t <= reference[i]) {
            return table[i - 1] + (table[i] - table[i - 1]) * (t - reference[i - 1]) /
                                      (reference[i] - reference[i - 1]);
        }
    }
    return table[7];
}

// A phone on the bench whose GSM temperature, TD-SCDMA temperature and TXPC records exist
// and whose thermistor sits in the chamber; a sensor item is built after each test has set
// the phone's GSM/EDGE capability.
class GgeTemperatureSensor : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_gge.capability = kGgeCapabilityAuxTempAdc;
        g_gge.rfChipId = 7;
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kTadcLid] = {32, 1};
        profile.nvramRecords[kTdLid] = {24, 1};
        profile.nvramRecords[kGmskTxpcLid] = {256, 1};
        profile.nvramRecords[kEpskTxpcLid] = {256, 1};
        quorsim::phone::SetProfile(Id(), profile);
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }

    void SetChamber(double celsius, double adcOffset = 0.0) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.adcOffset = adcOffset;
        quorsim::truth::Set(Id(), truth);
    }
    // The phone's thermistor reading at each reference temperature.
    Table TrueTable(const int* reference) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            SetChamber(reference[i]);
            table.push_back(quorsim::phone::ThermistorAdc(Id()));
        }
        return table;
    }
    // The CFG at `current` degrees with its ADC limits, the INI table in `section`.
    void UseFiles(double current, const Table& initial, const char* section = kSection,
                  int maxAdc = 4000) {
        char cfg[200];
        std::snprintf(cfg, sizeof cfg,
                      "[GGE temperature ADC table]\nGGE_TADC_CURRENT_TEMPERATURE=%.2f\n"
                      "MAX_TEMP_ADC=%d\nMIN_TEMP_ADC=100\n",
                      current, maxAdc);
        UseCfg(cfg);
        std::string ini = std::string("[") + section + "]\n";
        for (int i = 0; i < 8; ++i) {
            ini += "ADC" + std::to_string(i) + "=" + std::to_string(initial[i]) + "\n";
        }
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("run.ini", ini).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    std::unique_ptr<CGgeTemperatureSensorClass> MakeSensor() {
        handle_->ResetTargetInfo();
        return std::make_unique<CGgeTemperatureSensorClass>(handle_, id_, true);
    }
    std::vector<uint8_t> Record(const char* lid) {
        return quorsim::phone::NvramRecord(Id(), lid).value_or(std::vector<uint8_t>{});
    }
    Table StoredTable(const char* lid) {
        const std::vector<uint8_t> bytes = Record(lid);
        Table table;
        for (size_t i = 0; i + 1 < bytes.size() && table.size() < 8; i += 2) {
            table.push_back(bytes[i] | bytes[i + 1] << 8);
        }
        return table;
    }
    Table FileTable(const char* section) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            table.push_back(handle_->GetCalibrationResult()->ReadInteger(
                section, ("ADC" + std::to_string(i)).c_str(), -1));
        }
        return table;
    }
    bool Delivered(int32_t code) const {
        for (const auto& status : g_statuses) {
            if (static_cast<int32_t>(status.code) == code) {
                return true;
            }
        }
        return false;
    }
    // Calibrates at `current` degrees from the phone's true curve less 40 counts, a sensor
    // that reads 40 counts off the nominal table.
    Table RunFromNominalTable(double current, const int* reference = kReferenceA) {
        const Table initial = Shift(TrueTable(reference), -40);
        SetChamber(current);
        UseFiles(current, initial);
        auto sensor = MakeSensor();
        EXPECT_EQ(sensor->RunCalibration(), 0u);
        EXPECT_TRUE(sensor->IsCalibrated());
        return StoredTable(kTadcLid);
    }
    static Table Shift(const Table& table, int by) {
        Table shifted;
        for (int value : table) {
            shifted.push_back(value + by);
        }
        return shifted;
    }
};

// The calibrated table passes through the phone's own reading at the chamber temperature,
// and every point moved by the same amount.
TEST_F(GgeTemperatureSensor, CalibratedTablePassesThroughThePhonesThermistorReading) {
    const Table truth = TrueTable(kReferenceA);
    const Table stored = RunFromNominalTable(30.0);
    ASSERT_EQ(stored.size(), 8u);
    SetChamber(30.0);
    EXPECT_NEAR(TableAt(stored, kReferenceA, 30.0), quorsim::phone::ThermistorAdc(Id()), 1.5);
    const int offset = stored[0] - truth[0];
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(stored[i] - truth[i], offset, 1) << "point " << i;
    }
    EXPECT_EQ(FileTable(kSection), stored);
    EXPECT_EQ(handle_->GetCalibrationResult()->ReadString(kSection, "RF Chip ID", ""),
              std::string("RF07"));
    EXPECT_EQ(Sent("QUOR_BB_ADCGetMeaSumData_Ex_r"), 1u);
    EXPECT_EQ(Sent("QUOR_NVRAM_Compose_TD_A_TempADC_r"), 0u) << "no shared TD-SCDMA table";
}

// The second reference table reaches 90 degrees; the first ends at 65, so a phone that
// names the first cannot be calibrated at 80.
TEST_F(GgeTemperatureSensor, TheReferenceTableComesFromTheTemperatureInformation) {
    g_gge.calibrationItems[kGgeItemTemperatureInfo] = 1u << 2;
    const Table stored = RunFromNominalTable(80.0, kReferenceB);
    SetChamber(80.0);
    EXPECT_NEAR(TableAt(stored, kReferenceB, 80.0), quorsim::phone::ThermistorAdc(Id()), 1.5);

    g_gge.calibrationItems[kGgeItemTemperatureInfo] = 0;
    g_statuses.clear();
    auto sensor = MakeSensor();
    EXPECT_EQ(sensor->RunCalibration(), 1u);
    EXPECT_TRUE(Delivered(3000));
    EXPECT_FALSE(sensor->IsCalibrated());
}

// The phone knows its temperature through the table the item wrote: it reports the reference
// temperature whose written ADC lies nearest its thermistor reading. A table calibrated with
// the chamber 30 degrees colder than the configuration says (limits wide enough to pass it)
// sends a phone at 25 degrees to the 55-degree point and one at 5 degrees to the 35-degree one.
TEST_F(GgeTemperatureSensor, ThePhonesNextReadingShowsATableWrittenOff) {
    const auto reportedAt = [this](double celsius) {
        SetChamber(celsius);
        RfTemperatureInfoCnf info{};
        EXPECT_EQ(platform::QUOR_Rf_GetTemperatureInfo_r(Id(), 10000, &info), 0);
        return info.temperature;
    };
    const Table initial = Shift(TrueTable(kReferenceA), -40);
    struct Case {
        const char* name;
        double configuredC;
        double chamberC;  // during the calibration
        int reportedAt25C;
        int reportedAt5C;
    };
    for (const Case& c : {Case{"configured as the chamber", 25.0, 25.0, 20, 5},
                          Case{"chamber 30 degrees colder than configured", 55.0, 25.0, 55, 35}}) {
        SCOPED_TRACE(c.name);
        SetChamber(c.chamberC);
        UseFiles(c.configuredC, initial, kSection, 8000);
        auto sensor = MakeSensor();
        ASSERT_EQ(sensor->RunCalibration(), 0u) << sensor->ErrorStatus().GetCode();
        EXPECT_EQ(reportedAt(25.0), c.reportedAt25C);
        EXPECT_EQ(reportedAt(5.0), c.reportedAt5C);
    }
}

TEST_F(GgeTemperatureSensor, AFarOffSensorFailsTheCheckAndWritesNothing) {
    const Table initial = Shift(TrueTable(kReferenceA), -40);
    SetChamber(30.0, 2500.0);
    UseFiles(30.0, initial);
    auto sensor = MakeSensor();
    EXPECT_EQ(sensor->RunCalibration(), 1u);
    EXPECT_TRUE(Delivered(4000));
    EXPECT_EQ(sensor->ErrorStatus().GetCode(), 4000);
    EXPECT_FALSE(sensor->IsCalibrated());
    EXPECT_EQ(Record(kTadcLid), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
}

// Whichever command of the run fails, the run fails with the command's 4001, the sensor is
// not marked calibrated, and a failure before the write leaves the record as it was.
TEST_F(GgeTemperatureSensor, AnInjectedFailureNeverPasses) {
    g_gge.capability = kGgeCapabilityAuxTempAdc | kOpenLoop | kEpskTx;
    g_gge.calibrationItems[kGgeItemCoTempAdc] = 0x3;
    const Table initial = Shift(TrueTable(kReferenceA), -40);
    SetChamber(30.0);
    UseFiles(30.0, initial);
    struct Case {
        const char* command;
        unsigned int nth;
        bool beforeWrite;
    };
    const Case cases[] = {
        {"QUOR_BB_ADCGetMeaSumData_Ex_r", 1, true},
        {"QUOR_NVRAM_GetRecLen_r", 1, true},
        {"QUOR_NVRAM_Compose_temperatureADC_r", 1, true},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 1, true},
        {"QUOR_NVRAM_Compose_TD_A_TempADC_r", 1, false},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, false},  // the TD-SCDMA record
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", 1, false},   // a TXPC record
        {"QUOR_NVRAM_SetRecFieldValue_r", 2, false},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 4, false},  // the EPSK TXPC record
    };
    for (const Case& c : cases) {
        quorsim::phone::SetProfile(Id(), quorsim::phone::Profile(Id()));  // blank records
        g_statuses.clear();
        auto sensor = MakeSensor();
        quorsim::failures::Inject({c.command, c.nth, 1, Id(), 9, "refused"});
        EXPECT_EQ(sensor->RunCalibration(), 1u) << c.command << " #" << c.nth;
        EXPECT_TRUE(Delivered(4001)) << c.command << " #" << c.nth;
        EXPECT_NE(std::string(sensor->ErrorStatus().GetDetail()).find(c.command), std::string::npos)
            << c.command << " #" << c.nth;
        EXPECT_FALSE(sensor->IsCalibrated()) << c.command << " #" << c.nth;
        if (c.beforeWrite) {
            EXPECT_EQ(Record(kTadcLid), std::vector<uint8_t>(32, 0)) << c.command;
        }
        quorsim::failures::Clear();
    }
}

// The sensor's source by the capability: the auxiliary ADC (on the channel the phone names,
// 5 when it cannot name one), else the RF chip's TXPC temperature, else nothing to read.
TEST_F(GgeTemperatureSensor, TheSensorIsReadWhereTheCapabilitySaysAndTruncated) {
    struct Case {
        const char* what;
        uint32_t capability;
        bool channelQuery;
        int wiredChannel;
        const char* command;
    };
    const Case cases[] = {
        {"auxiliary ADC, legacy channel", kGgeCapabilityAuxTempAdc, false, 5,
         "QUOR_BB_ADCGetMeaSumData_Ex_r"},
        {"auxiliary ADC, named channel", kGgeCapabilityAuxTempAdc, true, 3,
         "QUOR_BB_ADCGetMeaSumData_Ex_r"},
        {"both sources: the auxiliary ADC wins",
         kGgeCapabilityAuxTempAdc | kGgeCapabilityBsiTempAdc, false, 5,
         "QUOR_BB_ADCGetMeaSumData_Ex_r"},
        {"RF chip", kGgeCapabilityBsiTempAdc, false, 5, "QUOR_Rf_GetTXPCTemperature_r"},
    };
    for (const Case& c : cases) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.supportedFunctions.clear();
        if (c.channelQuery) {
            profile.supportedFunctions.insert("QUOR_MISC_GetTADCChannelIndex_r");
        }
        quorsim::phone::SetProfile(Id(), profile);
        SetChamber(41.0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.adcChannel = c.wiredChannel;
        quorsim::truth::Set(Id(), truth);
        g_gge.capability = c.capability;
        quorsim::journal::Clear();
        auto sensor = MakeSensor();
        sensor->DerivedSampleTemperature();
        // The divider's reading from the truth: the auxiliary ADC's sum of 1000 conversions
        // divided (so truncated), the RF chip's one reading rounded.
        const double exact = truth.thermal.adcOffset + truth.thermal.adcGain *
                                                           truth.thermal.adcFullScale *
                                                           quorsim::thermal::DividerRatio(41.0);
        const uint16_t expected = std::string(c.command) == "QUOR_Rf_GetTXPCTemperature_r"
                                      ? static_cast<uint16_t>(std::lround(exact))
                                      : static_cast<uint16_t>(std::llround(1000.0 * exact) / 1000);
        EXPECT_EQ(sensor->GetTemperatureAdcValue(), expected) << c.what;
        EXPECT_EQ(Sent(c.command), 1u) << c.what;
        EXPECT_TRUE(sensor->IsTadcSupported()) << c.what;
    }

    // A mean of 999.999 counts reads 999: the sum of 1000 conversions is divided, not rounded.
    g_gge.capability = kGgeCapabilityAuxTempAdc;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.adcChannel = 5;
    truth.thermal.adcGain = 0.0;
    truth.thermal.adcOffset = 999.999;
    quorsim::truth::Set(Id(), truth);
    auto sensor = MakeSensor();
    sensor->DerivedSampleTemperature();
    EXPECT_EQ(sensor->GetTemperatureAdcValue(), 999);

    // A phone that asks for the calibration but names no source cannot be sampled.
    g_gge.capability = 0;
    g_gge.calibrationItems[kGgeItemTempAdc] = 1;
    sensor = MakeSensor();
    EXPECT_TRUE(sensor->IsTadcSupported());
    try {
        sensor->DerivedSampleTemperature();
        ADD_FAILURE() << "sampled without a source";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(
            status.GetDetail(),
            "QUORCalibrationLibrary::CGgeTemperatureSensorClass::DerivedSampleTemperature");
    }
    EXPECT_EQ(LinesWith("Unknown Temperature ADC").size(), 1u);
}

TEST_F(GgeTemperatureSensor, APhoneWithoutASensorIsDoneWithoutACommand) {
    g_gge.capability = 0;
    auto sensor = MakeSensor();
    EXPECT_FALSE(sensor->IsTadcSupported());
    EXPECT_EQ(sensor->RunCalibration(), 0u);
    EXPECT_TRUE(sensor->IsCalibrated());
    EXPECT_TRUE(sensor->IsBypassed());
    EXPECT_EQ(quorsim::journal::EntriesOf(Id()).size(), 0u);
}

// A sensor the phone marks unusable fails with its own 4004; nothing is sampled.
TEST_F(GgeTemperatureSensor, AnUnusableSensorTypeFailsWithItsOwnCode) {
    g_gge.calibrationItems[kGgeItemThermalSensorType] = SensorType(0xBAD);
    UseFiles(30.0, Table(8, 2000));
    auto sensor = MakeSensor();
    EXPECT_EQ(sensor->RunCalibration(), 1u);
    EXPECT_TRUE(Delivered(4004));
    EXPECT_FALSE(Delivered(3000));
    EXPECT_EQ(Sent("QUOR_BB_ADCGetMeaSumData_Ex_r"), 0u);
    EXPECT_FALSE(sensor->IsCalibrated());
}

TEST_F(GgeTemperatureSensor, AnExternalSensorUsesItsOwnSection) {
    g_gge.calibrationItems[kGgeItemThermalSensorType] = SensorType(1);
    const Table initial = Shift(TrueTable(kReferenceA), -40);
    SetChamber(30.0);
    UseFiles(30.0, initial, kExternalSection);
    auto sensor = MakeSensor();
    ASSERT_EQ(sensor->RunCalibration(), 0u);
    EXPECT_EQ(FileTable(kExternalSection), StoredTable(kTadcLid));
    EXPECT_EQ(FileTable(kSection), Table(8, -1));

    // The same files on a phone with the built-in sensor: its section is missing.
    g_gge.calibrationItems[kGgeItemThermalSensorType] = SensorType(0);
    g_statuses.clear();
    sensor = MakeSensor();
    EXPECT_EQ(sensor->RunCalibration(), 1u);
    EXPECT_TRUE(Delivered(2000));
}

// Only a phone whose GSM and TD-SCDMA share the table (both bits) gets the TD-SCDMA record.
TEST_F(GgeTemperatureSensor, TheSharedTdscdmaRecordTakesTheSameTable) {
    const Table initial = Shift(TrueTable(kReferenceA), -40);
    SetChamber(30.0);
    UseFiles(30.0, initial);
    for (const uint16_t shared : {0x1, 0x2}) {
        g_gge.calibrationItems[kGgeItemCoTempAdc] = shared;
        ASSERT_EQ(MakeSensor()->RunCalibration(), 0u);
        EXPECT_EQ(Record(kTdLid), std::vector<uint8_t>(24, 0)) << shared;
    }
    g_gge.calibrationItems[kGgeItemCoTempAdc] = 0x3;
    ASSERT_EQ(MakeSensor()->RunCalibration(), 0u);
    const Table gsm = StoredTable(kTadcLid);
    EXPECT_EQ(StoredTable(kTdLid), gsm);
    EXPECT_EQ(LinesWith("Target < write NVRAM(NVRAM_EF_ZEB_TL1_TEMP_DAC_LID): (").size(), 1u);
}

// The TXPC records keep every byte the phone had and gain the calibrated mark and the
// current temperature in whole degrees.
TEST_F(GgeTemperatureSensor, OpenLoopTxpcRecordsAreMarkedAtTheTruncatedTemperature) {
    std::vector<uint8_t> gmsk(256);
    std::vector<uint8_t> epsk(256);
    for (size_t i = 0; i < 256; ++i) {
        gmsk[i] = static_cast<uint8_t>(i);
        epsk[i] = static_cast<uint8_t>(255 - i);
    }
    const Table initial = Shift(TrueTable(kReferenceA), -40);
    SetChamber(25.7);
    UseFiles(25.7, initial);
    struct Case {
        uint32_t capability;
        bool gmskMarked;
        bool epskMarked;
    };
    const Case cases[] = {
        {kGgeCapabilityAuxTempAdc, false, false},
        {kGgeCapabilityAuxTempAdc | kEpskTx, false, false},
        {kGgeCapabilityAuxTempAdc | kOpenLoop, true, false},
        {kGgeCapabilityAuxTempAdc | kOpenLoop | kEpskTx, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kGmskTxpcLid, 1, gmsk));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kEpskTxpcLid, 1, epsk));
        g_gge.capability = c.capability;
        ASSERT_EQ(MakeSensor()->RunCalibration(), 0u) << c.capability;
        std::vector<uint8_t> expectGmsk = gmsk;
        std::vector<uint8_t> expectEpsk = epsk;
        for (std::vector<uint8_t>* record : {&expectGmsk, &expectEpsk}) {
            (*record)[244] = 1;
            (*record)[246] = 25;
            (*record)[247] = 0;
        }
        EXPECT_EQ(Record(kGmskTxpcLid), c.gmskMarked ? expectGmsk : gmsk) << c.capability;
        EXPECT_EQ(Record(kEpskTxpcLid), c.epskMarked ? expectEpsk : epsk) << c.capability;
    }
}

TEST_F(GgeTemperatureSensor, SensorGroupsNeedAValidBitmap) {
    struct Case {
        uint16_t bitmap;
        uint16_t group;
        bool serves;
    };
    const Case cases[] = {
        {0x0C, 0x1, false}, {0x0C, 0x3, false},  // group bits without the valid bit
        {0x09, 0x2, true},  {0x09, 0x1, false}, {0x09, 0x6, true},
    };
    for (const Case& c : cases) {
        g_gge.calibrationItems[kGgeItemMultiRatTadcBitmap] = c.bitmap;
        EXPECT_EQ(MakeSensor()->IsSharedWithGroup(c.group), c.serves)
            << std::hex << c.bitmap << " " << c.group;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
