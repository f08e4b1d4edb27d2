// The calibration-data operations of the V7 WCDMA Tx power item on the bench: what the phone
// holds for every band it supports comes back through a read, an export, an import into a
// new item and a write; only bands with data are written or exported; a failed read leaves
// nothing to write; and the file operations say when a file holds nothing for the phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v7_class.h"
#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

constexpr uint32_t kPhoneBands = 0x93;  // bands 1, 2, 5 and 8
const int kBands[] = {1, 2, 5, 8};

// A record the phone holds for a band, different for every band, in values its file form
// carries (the fields the file does not carry at the values a file without them gives).
WcdmaTxCalibrationRecord SeedRecord(int band) {
    WcdmaTxDacRecord dac{};
    const uint16_t hysteresis[4] = {static_cast<uint16_t>(3 + band % 3), 8, 16, 20};
    std::memcpy(dac.hysteresis, hysteresis, sizeof hysteresis);
    for (int mode = 0; mode < 3; ++mode) {
        WcdmaTxPaModeBlock& block = dac.modes[mode];
        block.vga[0] = static_cast<uint16_t>(100 * band + mode);
        block.vga[1] = static_cast<uint16_t>(80 + 3 * mode + band);
        for (int i = 0; i < 5; ++i) {
            block.subbands[i].maxUarfcn = static_cast<uint16_t>(1000 * band + 40 * i);
            block.subbands[i].compensation = static_cast<int16_t>(3 * (i - 2) + mode);
        }
        for (int i = 0; i < 8; ++i) {
            block.temperature[i].compensation = static_cast<int16_t>(i - 4 + band);
        }
    }
    dac.detectorThreshold = 16;
    for (int i = 0; i < 5; ++i) {
        dac.detectorSubbands[i].maxUarfcn = static_cast<uint16_t>(1000 * band + 40 * i);
        dac.detectorSubbands[i].compensation = static_cast<int16_t>(2 * i - 3 - band);
    }
    WcdmaPaOctLevelData levels{};
    levels.levelCount = 8;
    const uint8_t supplies[3] = {26, 4, 1};  // 3.4 V, 1.2 V, 0.9 V on the phone's list
    for (int level = 0; level < 8; ++level) {
        WcdmaPaOctLevelEntry& entry = levels.levels[level];
        entry.paMode = static_cast<uint8_t>(level < 3 ? 2 : level < 5 ? 1 : 0);
        entry.prf = static_cast<int8_t>(2 + 3 * level);
        entry.dcdcLevel = supplies[entry.paMode == 0 ? 0 : entry.paMode == 1 ? 1 : 2];
        entry.vm1 = static_cast<uint8_t>(level);
        entry.vm2 = static_cast<uint8_t>(2 * level);
        entry.vbias = static_cast<uint16_t>(100 + level);
        entry.paGain = static_cast<uint16_t>(500 + 37 * level + band);
    }
    WcdmaTxCalibrationRecord record =
        PackTxCalibrationRecord(static_cast<uint8_t>(band), dac, levels);
    record.pga12aGain = static_cast<uint16_t>(300 + band);
    record.pga12bGain = static_cast<uint16_t>(280 + band);
    return record;
}

WcdmaTxCalibrationRecord BlankRecord(int band) {
    WcdmaTxCalibrationRecord record{};
    record.band = static_cast<uint8_t>(band);
    return record;
}

class WcdmaApcV7Test : public WcdmaApcTest {
  protected:
    void SetUp() override {
        WcdmaApcTest::SetUp();
        DescribeBands(kPhoneBands);
    }
    void DescribeBands(uint32_t bands) {
        auto phone = FiveBandPhone();
        phone.bandSupport = bands;
        phone.calibrationItems[8] = 0x11;  // Tx access level 1: the PGA gains travel too
        DescribePhone(phone);
    }
    std::unique_ptr<CWcdmaApcV7Class> MakeV7() {
        return std::make_unique<CWcdmaApcV7Class>(handle_, id_, true);
    }
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text = "") {
        auto file = std::make_unique<TIniFile>(WriteFile(name.c_str(), text).c_str());
        EXPECT_EQ(file->EnsureLoaded(), E_INI_FILE_OK);
        return file;
    }
    void ExpectHeld(int band, const WcdmaTxCalibrationRecord& expected) {
        const auto held = quorsim::wcdma_tx::HeldTxRecord(Id(), band);
        ASSERT_TRUE(held.has_value()) << band;
        EXPECT_EQ(std::memcmp(&*held, &expected, sizeof expected), 0) << "band " << band;
    }
    std::string FieldsOf(const std::string& function) {
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields += entry.fields + ";";
            }
        }
        return fields;
    }
};

TEST_F(WcdmaApcV7Test, ReadExportImportAndWriteGiveThePhoneBackWhatItHeld) {
    for (int band : kBands) {
        quorsim::wcdma_tx::HoldTxRecord(Id(), band, SeedRecord(band));
    }
    auto reader = MakeV7();
    ASSERT_EQ(reader->ReadFromTarget(nullptr), 0) << reader->ErrorStatus().GetStatusText();
    EXPECT_NE(FieldsOf("QUOR_3Grf_GetRxTxCalibrationDataV7_r")
                  .find("rxm=0 rxd=0 tx=4 txBand=1 txBand=2 txBand=5 txBand=8;"),
              std::string::npos)
        << "every band the phone supports, whatever the configured mask";
    for (int band : kBands) {
        const WcdmaTxCalibrationRecord seed = SeedRecord(band);
        EXPECT_EQ(std::memcmp(&reader->Levels(band - 1), &seed.levels, sizeof seed.levels), 0);
        EXPECT_EQ(reader->TxDac(band - 1).modes[1].vga[1], 80 + 3 + band) << "coupler loss";
        EXPECT_EQ(reader->PgaGain(band - 1, kWcdmaFixGainPga12B), 280 + band);
    }

    auto file = File("caldata.ini");
    ASSERT_EQ(reader->ExportToFile(file.get(), nullptr), 0);
    EXPECT_EQ(file->ReadString("WCDMA BAND5 TPC", "RF Chip ID", ""), "WRF17");
    EXPECT_DOUBLE_EQ(file->ReadFloat("WCDMA BAND5 TPC", "Pa control pga-g12b pa gain", -1),
                     (280 + 5) / 32.0);
    const std::vector<double> gains = testing_support::NumberList(
        file->ReadString("WCDMA BAND8 TPC", "PA OCTLEVEL PMU Level PA Gain", ""));
    ASSERT_EQ(gains.size(), 8u);
    EXPECT_DOUBLE_EQ(gains[0], (500 + 37 * 7 + 8) / 32.0) << "level 7 first";

    // The phone loses its data; a new item brings it back from the file.
    for (int band : kBands) {
        quorsim::wcdma_tx::HoldTxRecord(Id(), band, BlankRecord(band));
    }
    quorsim::journal::Clear();
    auto writer = MakeV7();
    ASSERT_EQ(writer->ImportFromFile(file.get(), nullptr), 0)
        << writer->ErrorStatus().GetStatusText();
    testing_support::CapturedLog log;
    ASSERT_EQ(writer->WriteToTarget(nullptr), 0);
    // The write names itself and its entry writer, and nothing of the Rx item's write.
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CWcdmaApcV7Class::WriteToTarget"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CWcdmaAgcV7Class::WriteCalDataEntry"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CWcdmaAgcV7Class::WriteCalibrationData()"),
              0);
    for (int band : kBands) {
        ExpectHeld(band, SeedRecord(band));
    }
    EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV7_r"),
              "timeout=5000 flag=1 rxm=0 rxd=0 tx=4 txBand=1 txBand=2 txBand=5 txBand=8;");
}

TEST_F(WcdmaApcV7Test, OnlyBandsWithDataAreExportedOrWritten) {
    // The phone holds band 1 alone: the read brings band 1, and the export writes its section
    // alone.
    quorsim::wcdma_tx::HoldTxRecord(Id(), 1, SeedRecord(1));
    auto reader = MakeV7();
    ASSERT_EQ(reader->ReadFromTarget(nullptr), 0);
    EXPECT_TRUE(reader->HoldsBand(0));
    EXPECT_FALSE(reader->HoldsBand(1));
    auto file = File("band1.ini");
    ASSERT_EQ(reader->ExportToFile(file.get(), nullptr), 0);
    EXPECT_TRUE(file->SectionExists("WCDMA BAND1 TPC"));
    for (const char* section : {"WCDMA BAND2 TPC", "WCDMA BAND5 TPC", "WCDMA BAND8 TPC"}) {
        EXPECT_FALSE(file->SectionExists(section)) << section;
    }

    // Importing that file restores band 1 and leaves the others as the phone has them.
    quorsim::wcdma_tx::HoldTxRecord(Id(), 1, BlankRecord(1));
    for (int band : {2, 5, 8}) {
        quorsim::wcdma_tx::HoldTxRecord(Id(), band, SeedRecord(band));
    }
    auto writer = MakeV7();
    ASSERT_EQ(writer->ImportFromFile(file.get(), nullptr), 0);
    ASSERT_EQ(writer->WriteToTarget(nullptr), 0);
    for (int band : kBands) {
        ExpectHeld(band, SeedRecord(band));
    }
}

TEST_F(WcdmaApcV7Test, AFailedReadOrWriteFailsAndLeavesNothingToWrite) {
    for (int band : kBands) {
        quorsim::wcdma_tx::HoldTxRecord(Id(), band, SeedRecord(band));
    }
    quorsim::FailureSpec spec;
    spec.function = "QUOR_3Grf_GetRxTxCalibrationDataV7_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    auto item = MakeV7();
    EXPECT_EQ(item->ReadFromTarget(nullptr), 1);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(std::string(item->ErrorStatus().GetDetail())
                  .rfind("QUOR_3Grf_GetRxTxCalibrationDataV7_r (1) ", 0),
              0u)
        << item->ErrorStatus().GetDetail();
    EXPECT_FALSE(item->IsDataAvailable());
    // Neither a write nor an export goes ahead: they fail with their own code.
    auto file = File("never.ini");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            attempt == 0 ? item->WriteToTarget(nullptr) : item->ExportToFile(file.get(), nullptr);
            FAIL() << "went ahead without data";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "no calibration data available");
        }
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV7_r", Id()), 0u);
    EXPECT_FALSE(file->SectionExists("WCDMA BAND1 TPC"));
    ExpectHeld(1, SeedRecord(1));

    // A refused write throws its own failure.
    ASSERT_EQ(item->ReadFromTarget(nullptr), 0);
    spec.function = "QUOR_3Grf_SetRxTxCalibrationDataV7_r";
    quorsim::failures::Inject(spec);
    try {
        item->WriteToTarget(nullptr);
        FAIL() << "the refused write passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(
            std::string(status.GetDetail()).rfind("QUOR_3Grf_SetRxTxCalibrationDataV7_r(1) ", 0),
            0u)
            << status.GetDetail();
    }

    // A phone with more bands than the read holds fails before anything is asked.
    DescribeBands(0x1FF);
    quorsim::journal::Clear();
    auto wide = MakeV7();
    EXPECT_EQ(wide->ReadFromTarget(nullptr), 1);
    EXPECT_EQ(wide->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(wide->ErrorStatus().GetDetail(), "Index out of range:tx_idx");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_GetRxTxCalibrationDataV7_r", Id()), 0u);
}

TEST_F(WcdmaApcV7Test, AReadTakesOnlyTheRecordsItAskedFor) {
    // A faulty phone answers a band-4 record besides those of bands 1 and 2, and a Tx count
    // far beyond the confirm's places.
    quorsim::wcdma_tx::HoldTxRecord(Id(), 1, SeedRecord(1));
    quorsim::wcdma_tx::HoldTxRecord(Id(), 2, SeedRecord(2));
    quorsim::wcdma_caldata::AnswerStrayTxRecord(Id(), SeedRecord(4));
    quorsim::wcdma_caldata::ReportTxCount(Id(), 200);
    auto item = MakeV7();
    ASSERT_EQ(item->ReadFromTarget(nullptr), 0) << item->ErrorStatus().GetStatusText();
    for (uint32_t index = 0; index < 19; ++index) {
        EXPECT_EQ(item->HoldsBand(index), index == 0 || index == 1) << index;
    }
    const WcdmaTxDacRecord untouched{};
    EXPECT_EQ(std::memcmp(&item->TxDac(3), &untouched, sizeof untouched), 0)
        << "a band the read did not ask for keeps its tables";
    quorsim::journal::Clear();
    ASSERT_EQ(item->WriteToTarget(nullptr), 0);
    EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRxTxCalibrationDataV7_r"),
              "timeout=5000 flag=1 rxm=0 rxd=0 tx=2 txBand=1 txBand=2;");
}

TEST_F(WcdmaApcV7Test, TheFileOperationsSayWhenAFileHoldsNothingForThePhone) {
    auto item = MakeV7();
    EXPECT_FALSE(item->IsSectionExist(nullptr, nullptr));
    EXPECT_EQ(item->ImportFromFile(nullptr, nullptr), 1);
    // An export without a file is refused, not written into the run's result file.
    quorsim::wcdma_tx::HoldTxRecord(Id(), 1, SeedRecord(1));
    ASSERT_EQ(item->ReadFromTarget(nullptr), 0);
    EXPECT_THROW(item->ExportToFile(nullptr, nullptr), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_FALSE(handle_->GetCalibrationResult() != nullptr &&
                 handle_->GetCalibrationResult()->SectionExists("WCDMA BAND1 TPC"));
    // Another item's section, and the section of a band the phone does not support.
    auto other = File("other.ini",
                      "[WCDMA BAND1 RX loss]\nTemperature Offset=0\n"
                      "[WCDMA BAND4 TPC]\nStart1=4\n");
    EXPECT_FALSE(item->IsSectionExist(other.get(), nullptr));
    EXPECT_EQ(item->ImportFromFile(other.get(), nullptr), 1);
    EXPECT_FALSE(item->IsDataAvailable());
    // A section name in other letters is the same section.
    auto lower = File("lower.ini", "[wcdma band2 tpc]\nStart1=4\n");
    EXPECT_TRUE(item->IsSectionExist(lower.get(), nullptr));
    // A PGA gain whose value x 32 does not fit its field is refused, not narrowed.
    auto wild = File("wild.ini", "[WCDMA BAND2 TPC]\nPa control pga-g12a pa gain=5000\n");
    EXPECT_EQ(item->ImportFromFile(wild.get(), nullptr), 1);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
    EXPECT_FALSE(item->IsDataAvailable());

    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(item->GetCalDataItemInfo(&name, &category, &description, nullptr), 0);
    EXPECT_STREQ(name, "TPC");
    EXPECT_STREQ(category, "WCDMA");
    EXPECT_STREQ(description, "TPC");
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
