#pragma once
// The multi-RAT temperature-sensor tests: a real handle on the simulated bench whose one phone
// has GSM/EDGE, TD-SCDMA, WCDMA and LTE sensor items that all read the bench's thermistor,
// NVRAM records for the tables, CFG and INI sections per RAT written by the test, and a
// calibration-data file. Expected tables come from the thermistor's truth, never from the
// items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "items/base/temperature_sensor_test_support.h"
#include "items/multirat/multirat_temperature_sensor_class.h"
#include "quorsim/capability_records.h"
#include "quorsim/lte_tx.h"

namespace QUORCalibrationLibrary {
namespace multirat_tadc_testing {

using driver_testing::g_statuses;
using tadc_testing::Item;
using tadc_testing::kReferenceA;
using tadc_testing::Table;
using tadc_testing::TableAt;

inline constexpr const char kGsmLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
inline constexpr const char kTdLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
inline constexpr const char kWcdmaLid[] = "NVRAM_EF_UL1_TEMP_DAC_LID";
inline constexpr const char kSanityDetail[] =
    "QUORCalibrationLibrary::CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit";

// The sensor-group masks.
inline constexpr uint32_t kGge = 1;
inline constexpr uint32_t kWcdma = 2;
inline constexpr uint32_t kTdscdma = 4;
inline constexpr uint32_t kLte = 8;

// The multi-mode RF world-mode word: valid, GSM bit 2, TD-SCDMA 3, WCDMA 5, LTE 6.
inline constexpr size_t kMmrfItemWorldMode = 8;
inline constexpr uint32_t kWorldGsm = 1u << 2;
inline constexpr uint32_t kWorldTdscdma = 1u << 3;
inline constexpr uint32_t kWorldWcdma = 1u << 5;
inline constexpr uint32_t kWorldLte = 1u << 6;

// The GSM/EDGE item of the sensor groups; TD-SCDMA temperature read through the GSM layer.
inline constexpr size_t kGgeItemGroups = 24;
inline constexpr uint16_t kGgeAuxTempAdc = 1u << 14;
inline constexpr uint16_t kTdscdmaQueryExApi = 1u << 4;
inline constexpr uint16_t kTdscdmaGsmLayer = 1u << 3;

enum Rat { kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat, kRatCount };
inline const char* const kRatNames[kRatCount] = {"GGE", "TDSCDMA", "WCDMA", "LTE"};
inline const char* const kCfgSections[kRatCount] = {
    "GGE temperature ADC table", "TDSCDMA temperature ADC table", "WCDMA temperature ADC table",
    "LTE Temperature ADC table"};
inline const char* const kCfgKeys[kRatCount] = {
    "GGE_TADC_CURRENT_TEMPERATURE", "TDSCDMA_TADC_CURRENT_TEMPERATURE",
    "WCDMA_TADC_CURRENT_TEMPERATURE", "LTE_TADC_CURRENT_TEMPERATURE"};
inline const char* const kIniSections[kRatCount] = {
    "GGE Temperature Sensor", "TDSCDMA Temperature Sensor", "WCDMA Temperature Sensor",
    "LTE Temperature Sensor"};

// What the phone says about its sensors: each RAT's group word (0: none) and the source of
// the TD-SCDMA temperature.
struct Sensors {
    uint32_t groups[kRatCount] = {0, 0, 0, 0};
    uint16_t tdscdmaFlags = kTdscdmaQueryExApi;
};

class MultiRatTadcTest : public driver_testing::DriverTest {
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

}  // namespace multirat_tadc_testing
}  // namespace QUORCalibrationLibrary
