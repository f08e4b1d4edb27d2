// The multi-RAT temperature-sensor item on the simulated bench: one phone whose GSM/EDGE,
// TD-SCDMA, WCDMA and LTE sensor items all read the bench's thermistor. The tables the phone
// receives pass through the thermistor's reading at the CFG temperature; the items run in the
// order GGE, TD-SCDMA, WCDMA, LTE; the RATs the phone or the files leave out are passed over;
// disagreeing sensor groups stop the run before anything is written, unless the check is
// bypassed; and the bench or any one failing phone call makes the run fail. No instrument
// takes part in the items.

#include "items/multirat/multirat_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "items/base/temperature_sensor_test_support.h"
#include "items/multirat/multirat_temperature_sensor_visitors.h"
#include "quorsim/capability_records.h"
#include "quorsim/lte_tx.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using tadc_testing::Item;
using tadc_testing::kReferenceA;
using tadc_testing::Table;
using tadc_testing::TableAt;

constexpr const char kGsmLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
constexpr const char kTdLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
constexpr const char kWcdmaLid[] = "NVRAM_EF_UL1_TEMP_DAC_LID";
constexpr const char kSanityDetail[] =
    "QUORCalibrationLibrary::CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit";

// The sensor-group masks.
constexpr uint32_t kGge = 1;
constexpr uint32_t kWcdma = 2;
constexpr uint32_t kTdscdma = 4;
constexpr uint32_t kLte = 8;

// The multi-mode RF world-mode word: valid, GSM bit 2, TD-SCDMA 3, WCDMA 5, LTE 6.
constexpr size_t kMmrfItemWorldMode = 8;
constexpr uint32_t kWorldGsm = 1u << 2;
constexpr uint32_t kWorldTdscdma = 1u << 3;
constexpr uint32_t kWorldWcdma = 1u << 5;
constexpr uint32_t kWorldLte = 1u << 6;

// The GSM/EDGE item of the sensor groups; TD-SCDMA temperature read through the GSM layer.
constexpr size_t kGgeItemGroups = 24;
constexpr uint16_t kGgeAuxTempAdc = 1u << 14;
constexpr uint16_t kTdscdmaQueryExApi = 1u << 4;
constexpr uint16_t kTdscdmaGsmLayer = 1u << 3;

enum Rat { kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat, kRatCount };
const char* const kRatNames[kRatCount] = {"GGE", "TDSCDMA", "WCDMA", "LTE"};
const char* const kCfgSections[kRatCount] = {
    "GGE temperature ADC table", "TDSCDMA temperature ADC table", "WCDMA temperature ADC table",
    "LTE Temperature ADC table"};
const char* const kCfgKeys[kRatCount] = {
    "GGE_TADC_CURRENT_TEMPERATURE", "TDSCDMA_TADC_CURRENT_TEMPERATURE",
    "WCDMA_TADC_CURRENT_TEMPERATURE", "LTE_TADC_CURRENT_TEMPERATURE"};
const char* const kIniSections[kRatCount] = {"GGE Temperature Sensor", "TDSCDMA Temperature Sensor",
                                             "WCDMA Temperature Sensor", "LTE Temperature Sensor"};

// What the phone says about its sensors: each RAT's group word (0: none) and the source of
// the TD-SCDMA temperature.
struct Sensors {
    uint32_t groups[kRatCount] = {0, 0, 0, 0};
    uint16_t tdscdmaFlags = kTdscdmaQueryExApi;
};

class MultiRatTemperatureSensorTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        SeedRecord(kGsmLid, 32, 0x5A);
        SeedRecord(kTdLid, 24, 0xA5);
        SeedRecord(kWcdmaLid, 32, 0x3C);
        UseSensors(Sensors{});
        SetChamber(30.0);
        UseFiles(30.0, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat});
    }

    void SeedRecord(const char* lid, uint32_t length, uint8_t fill) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[lid] = {length, 1};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(
            quorsim::phone::SetNvramRecord(Id(), lid, 1, std::vector<uint8_t>(length, fill)));
    }
    void UseSensors(const Sensors& sensors) {
        quorsim::capability::GsmPhone gsm;
        gsm.capability = 1u | kGgeAuxTempAdc;
        if (sensors.groups[kGgeRat] != 0) {
            gsm.calibrationItems[kGgeItemGroups] = static_cast<uint16_t>(sensors.groups[kGgeRat]);
        }
        quorsim::capability::Describe(Id(), gsm);
        quorsim::capability::TdscdmaPhone tdscdma;
        tdscdma.capability = sensors.tdscdmaFlags;
        tdscdma.calibrationItems[0] = Item(1);  // the auxiliary ADC
        tdscdma.calibrationItems[1] = sensors.groups[kTdscdmaRat];
        quorsim::capability::Describe(Id(), tdscdma);
        quorsim::capability::WcdmaPhone wcdma;
        wcdma.capability = 0;  // the auxiliary ADC on its default channel
        wcdma.calibrationItems[1] = sensors.groups[kWcdmaRat];
        quorsim::capability::Describe(Id(), wcdma);
        quorsim::capability::LtePhone lte;
        lte.calibrationItems[0] = Item(1);  // LTE TADC calibration
        lte.calibrationItems[1] = sensors.groups[kLteRat];
        quorsim::capability::Describe(Id(), lte);
        // The LTE support test of a phone without a world mode.
        quorsim::capability::SetSupportAnswer(Id(), "QUOR_ERf_TxPusch",
                                              quorsim::capability::kSupported);
        handle_->ResetTargetInfo();
    }
    // The RATs the phone's world mode names.
    void UseWorldMode(uint32_t rats) {
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemWorldMode, 1u | rats);
        handle_->ResetTargetInfo();
    }
    void SetChamber(double celsius, double adcOffset = 0.0) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.adcOffset = adcOffset;
        quorsim::truth::Set(Id(), truth);
    }
    // The thermistor's reading at each reference temperature; the chamber is left at `then`.
    Table TrueTable(double then) {
        Table table;
        for (const int t : kReferenceA) {
            SetChamber(t);
            table.push_back(quorsim::phone::ThermistorAdc(Id()));
        }
        SetChamber(then);
        return table;
    }
    // CFG and INI sections of the RATs named, at `current` degrees; each INI table is the true
    // curve 40 counts low. `extraCfg` follows the sections.
    void UseFiles(double current, const std::vector<Rat>& rats, const std::string& extraCfg = "",
                  int wcdmaMaxAdc = 4000) {
        const Table truth = TrueTable(current);
        std::string cfg;
        std::string ini;
        for (const Rat rat : rats) {
            char text[200];
            std::snprintf(text, sizeof text, "[%s]\n%s=%.2f\nMAX_TEMP_ADC=%d\nMIN_TEMP_ADC=100\n",
                          kCfgSections[rat], kCfgKeys[rat], current,
                          rat == kWcdmaRat ? wcdmaMaxAdc : 4000);
            cfg += text;
            ini += std::string("[") + kIniSections[rat] + "]\n";
            for (int i = 0; i < 8; ++i) {
                ini += "ADC" + std::to_string(i) + "=" + std::to_string(truth[i] - 40) + "\n";
            }
        }
        UseCfg(cfg + extraCfg);
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("initial.ini", ini).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }

    Table StoredTable(const char* lid) {
        return tadc_testing::RecordTable(
            quorsim::phone::NvramRecord(Id(), lid).value_or(std::vector<uint8_t>{}));
    }
    Table LteTable() {
        Table table;
        if (const auto stored = quorsim::lte_tx::StoredTadc(Id())) {
            table.assign(stored->adc, stored->adc + 8);
        }
        return table;
    }
    Table TableOf(Rat rat) {
        switch (rat) {
            case kGgeRat:
                return StoredTable(kGsmLid);
            case kTdscdmaRat:
                return StoredTable(kTdLid);
            case kWcdmaRat:
                return StoredTable(kWcdmaLid);
            default:
                return LteTable();
        }
    }
    Table FileTable(Rat rat) {
        Table file;
        for (int i = 0; i < 8; ++i) {
            file.push_back(handle_->GetCalibrationResult()->ReadInteger(
                kIniSections[rat], ("ADC" + std::to_string(i)).c_str(), -1));
        }
        return file;
    }
    // The RAT's table in the calibration-data file has the true curve's shape and meets the
    // thermistor's reading at `current`; the phone holds it too, unless `ownRecord` is false.
    void ExpectCalibrated(Rat rat, const Table& truth, double current, bool ownRecord = true) {
        SCOPED_TRACE(kRatNames[rat]);
        const Table file = FileTable(rat);
        ASSERT_EQ(file.size(), 8u);
        EXPECT_NEAR(TableAt(file, kReferenceA, current), quorsim::phone::ThermistorAdc(Id()), 1.5);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(file[i] - truth[i], file[0] - truth[0], 1) << "point " << i;
        }
        if (ownRecord) {
            EXPECT_EQ(TableOf(rat), file);
        }
    }
    // The records the phone took, in order: the NVRAM LIDs and "LTE" for the LTE command.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_ERf_SetTadcSetting_r") {
                writes.push_back("LTE");
            } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r") {
                const size_t at = entry.fields.find("lid=");
                const size_t end = entry.fields.find(' ', at);
                writes.push_back(entry.fields.substr(at + 4, end - at - 4));
            }
        }
        return writes;
    }
    uint32_t Run(CMultiRatTemperatureSensorClass& sensor) { return sensor.RunCalibration(false); }
    std::unique_ptr<CMultiRatTemperatureSensorClass> Make() {
        handle_->ResetTargetInfo();
        return std::make_unique<CMultiRatTemperatureSensorClass>(handle_, id_);
    }
    bool Delivered(uint32_t code, const std::string& detail = "") const {
        return std::any_of(g_statuses.begin(), g_statuses.end(), [&](const auto& status) {
            return status.code == code && status.detail.rfind(detail, 0) == 0;
        });
    }
};

TEST_F(MultiRatTemperatureSensorTest, GgeAndLteSharingASensorPassAndEveryRatRunsInOrder) {
    Sensors sensors;
    sensors.groups[kGgeRat] = Item(kGge | kLte);
    sensors.groups[kLteRat] = Item(kGge | kLte);
    sensors.tdscdmaFlags = kTdscdmaGsmLayer;
    UseSensors(sensors);
    const Table truth = TrueTable(30.0);
    auto sensor = Make();
    ASSERT_EQ(Run(*sensor), 0u) << (g_statuses.empty() ? "" : g_statuses.back().detail);
    EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kGgeSlot)->GetGroupMask(), 9u);
    EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kLteSlot)->GetGroupMask(), 9u);
    EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kTdscdmaSlot)->GetGroupMask(), 4u);
    EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kWcdmaSlot)->GetGroupMask(), 2u);
    // GGE's table is in its file section; the GSM record took TD-SCDMA's after it.
    ExpectCalibrated(kGgeRat, truth, 30.0, false);
    for (const Rat rat : {kTdscdmaRat, kWcdmaRat, kLteRat}) {
        ExpectCalibrated(rat, truth, 30.0);
    }
    // GGE, then TD-SCDMA with its copy into the GSM record (its temperature comes through the
    // GSM layer), WCDMA, LTE.
    EXPECT_EQ(Writes(), (std::vector<std::string>{kGsmLid, kTdLid, kGsmLid, kWcdmaLid, "LTE"}));
    EXPECT_EQ(StoredTable(kGsmLid), StoredTable(kTdLid));
    EXPECT_EQ(Sent("QUOR_Rf_GetTXPCTemperature_r"), 1u) << "TD-SCDMA through the GSM layer";
}

TEST_F(MultiRatTemperatureSensorTest, DisagreeingGroupsFailBeforeAnyWriteUnlessBypassed) {
    struct Case {
        const char* name;
        uint32_t gge;
        uint32_t tdscdma;
        uint32_t lte;
        const char* extraCfg;
        bool passes;
    };
    const Case cases[] = {
        {"LTE also names TD-SCDMA, which names no group", Item(kGge | kLte), 0,
         Item(kGge | kTdscdma | kLte), "", false},
        {"TD-SCDMA names LTE, LTE names only itself", 0, Item(kTdscdma | kLte), Item(kLte), "",
         false},
        {"a group word without its valid bit is not compared", (kGge | kLte) << 2, 0, Item(kLte),
         "", true},
        {"the check bypassed", Item(kGge | kLte), 0, Item(kGge | kTdscdma | kLte),
         "[MultiRAT TADC]\nbypass capability consistency check=1\n", true},
        {"the check asked for", Item(kGge | kLte), Item(kGge | kTdscdma | kLte),
         Item(kGge | kTdscdma | kLte), "[MultiRAT TADC]\nbypass capability consistency check=0\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sensors sensors;
        sensors.groups[kGgeRat] = c.gge;
        sensors.groups[kTdscdmaRat] = c.tdscdma;
        sensors.groups[kLteRat] = c.lte;
        UseSensors(sensors);
        UseFiles(30.0, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}, c.extraCfg);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = Make();
        if (c.passes) {
            EXPECT_EQ(Run(*sensor), 0u);
            EXPECT_EQ(Writes().size(), 4u);
        } else {
            EXPECT_EQ(Run(*sensor), 1u);
            EXPECT_TRUE(Delivered(3000, kSanityDetail));
            EXPECT_TRUE(Writes().empty()) << "nothing written";
        }
    }
}

TEST_F(MultiRatTemperatureSensorTest, RatsThePhoneOrTheFilesLeaveOutArePassedOver) {
    struct Case {
        const char* name;
        uint32_t worldMode;  // 0: none, every RAT the phone answers for
        std::vector<Rat> sections;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"a phone of LTE alone", kWorldLte, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}, {"LTE"}},
        {"a phone without WCDMA",
         kWorldGsm | kWorldTdscdma | kWorldLte,
         {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat},
         {kGsmLid, kTdLid, "LTE"}},
        {"files with LTE sections only", 0, {kLteRat}, {"LTE"}},
        {"files with TD-SCDMA and WCDMA sections",
         0,
         {kTdscdmaRat, kWcdmaRat},
         {kTdLid, kWcdmaLid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemWorldMode,
                                         c.worldMode ? 1u | c.worldMode : 0);
        UseSensors(Sensors{});
        UseFiles(30.0, c.sections);
        const Table truth = TrueTable(30.0);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = Make();
        ASSERT_EQ(Run(*sensor), 0u) << (g_statuses.empty() ? "" : g_statuses.back().detail);
        EXPECT_EQ(Writes(), c.writes);
        if (c.writes.back() == "LTE") {
            ExpectCalibrated(kLteRat, truth, 30.0);
        }
        for (int i = 0; i < kRatCount; ++i) {
            EXPECT_TRUE(sensor->Item(static_cast<size_t>(i))->IsCalibrated()) << kRatNames[i];
        }
    }
    // No RAT to calibrate has its sections: the run fails.
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemWorldMode, 1u | kWorldLte);
    UseSensors(Sensors{});
    UseFiles(30.0, {kGgeRat, kWcdmaRat});
    g_statuses.clear();
    quorsim::journal::Clear();
    auto sensor = Make();
    EXPECT_EQ(Run(*sensor), 1u);
    EXPECT_TRUE(Delivered(1000));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(MultiRatTemperatureSensorTest, AFailingItemEndsTheRunAndLeavesTheLaterOnesUntouched) {
    struct Case {
        const char* name;
        double adcOffset;
        int wcdmaMaxAdc;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        // The thermistor reads far beyond every table's limit: GGE, the first, fails.
        {"a thermistor far off", 2500.0, 4000, {}},
        // WCDMA's own limit is below its table: GGE and TD-SCDMA keep their tables, LTE never
        // runs.
        {"WCDMA's table beyond its limit", 0.0, 1000, {kGsmLid, kTdLid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFiles(30.0, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}, "", c.wcdmaMaxAdc);
        SetChamber(30.0, c.adcOffset);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = Make();
        EXPECT_EQ(Run(*sensor), 1u);
        EXPECT_TRUE(Delivered(4000, "Temperature compensation"));
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_FALSE(quorsim::lte_tx::StoredTadc(Id()).has_value());
    }
}

TEST_F(MultiRatTemperatureSensorTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    auto probe = Make();
    quorsim::journal::Clear();
    ASSERT_EQ(Run(*probe), 0u);
    std::vector<std::string> calls;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        const std::string& f = entry.function;
        // Support questions answer either way; the texts carry no failure, and the driver's
        // instrument marks are no part of the items' work.
        if (f == "QUOR_QueryIfFunctionSupportedByTarget_r" || f == "QUOR_GetErrorString" ||
            f == "QUOR_Rf_GetRfChipIdText" || f == "QUOR_Util_QueryTargetOptionInfo_r" ||
            f.rfind("VANTIX_", 0) == 0 || std::find(calls.begin(), calls.end(), f) != calls.end()) {
            continue;
        }
        calls.push_back(f);
    }
    ASSERT_GE(calls.size(), 8u);
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        auto sensor = Make();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(*sensor), 1u);
        quorsim::failures::Clear();
    }
}

TEST_F(MultiRatTemperatureSensorTest, TheCopyVisitorCalibratesTheFirstItemAndCopiesItsTable) {
    const Table truth = TrueTable(30.0);
    auto sensor = Make();
    {
        CMultiRatTemperatureSensorGroupingVisitor grouping(handle_, id_);
        sensor->Accept(grouping);
        CMultiRatTemperatureSensorCopyVisitor copy(handle_, id_);
        quorsim::journal::Clear();
        sensor->Accept(copy);
    }
    ExpectCalibrated(kGgeRat, truth, 30.0);
    const Table gge = TableOf(kGgeRat);
    EXPECT_EQ(TableOf(kTdscdmaRat), gge);
    EXPECT_EQ(TableOf(kWcdmaRat), gge);
    EXPECT_EQ(TableOf(kLteRat), gge);
    // One sample, the GSM one; the other RATs never measured.
    EXPECT_EQ(Sent("QUOR_BB_ADCGetMeaSumData_Ex_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_GetRfTemperature_r"), 0u);
    for (int i = 0; i < kRatCount; ++i) {
        EXPECT_TRUE(sensor->Item(static_cast<size_t>(i))->IsCalibrated()) << kRatNames[i];
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
