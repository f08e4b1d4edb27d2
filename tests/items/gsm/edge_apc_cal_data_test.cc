// The EDGE Tx power item as the calibration-data operator drives it: the EPSK level and ramp
// tables read from the phone's records (or its wide-temperature TX data), exported to and
// imported from calibration-data files, and written back. What the phone holds afterwards is
// read from the bench's record store.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

constexpr uint32_t kLevelRamp = 1;
constexpr uint32_t kInterSlot = 2;
constexpr uint32_t kPaVbiasChip = 0x10000002;
constexpr size_t kRecordLength = 700;
constexpr size_t kInterSlotRecordLength = 80;
constexpr uint8_t kPattern = 0xA5;
// DCS1800 and PCS1900 hold offsets past 8 bits: the 10-bit field is read and written whole.
constexpr uint16_t kPhoneDcOffset[5] = {0, 200, 210, 620, 1023};
constexpr uint8_t kPhoneInterslot[5] = {0, 20, 21, 22, 23};

std::string RampLid(uint32_t band) {
    return std::string("NVRAM_EF_L1_EPSK_RAMPTABLE_") + kEpskBandNames[band] + "_LID";
}

// The table the phone holds for a band, in the item's form (PCL mid levels, -1 for unused
// sub-bands), distinct per band so that a value landing in the wrong band shows.
EpskRampTable PhoneTable(uint32_t band) {
    EpskRampTable table{};
    table.header = static_cast<uint32_t>(GetGsmMinPcl(band));
    for (uint16_t i = 0; i < 16; ++i) {
        table.powerLevel[i] = static_cast<uint16_t>(100 * band + 10 * i);
    }
    for (uint8_t p = 0; p < 16; ++p) {
        for (uint8_t k = 0; k < 16; ++k) {
            table.profile[p].rampUp[k] = static_cast<uint8_t>(band + p + k);
            table.profile[p].rampDown[k] = static_cast<uint8_t>(200 - band - p - k);
        }
    }
    const int32_t pcl = band <= 2 ? 10 : 6;
    for (size_t s = 0; s < kEpskSubbandEntries; ++s) {
        EpskSubband& sub = table.subband[s];
        sub.maxArfcn =
            s < 3 ? static_cast<int16_t>(band <= 2 ? 40 * (s + 1) : 600 + 100 * s) : int16_t{-1};
        sub.midLevel = static_cast<int16_t>(pcl);
        sub.highWeight = static_cast<int16_t>(16000 + band * 10 + s);
        sub.lowWeight = static_cast<int16_t>(17000 + band * 10 + s);
    }
    for (size_t k = 0; k < kEpskBatteryCompensationCount; ++k) {
        table.batteryCompensation[k] = static_cast<uint16_t>(band == 2 ? 0 : 16000 + k);
    }
    table.txAfcDacOffset = static_cast<int16_t>(band + 4);
    return table;
}

// The same table as the phone's record carries it.
EpskRampTable RecordForm(uint32_t band, EpskRampTable table) {
    table.header = ComposeEpskHeaderWord(table.header, kPhoneDcOffset[band], kPhoneInterslot[band]);
    for (EpskSubband& sub : table.subband) {
        sub.midLevel = static_cast<int16_t>(GetGsmNominalPowerByPcl(band, sub.midLevel));
        if (sub.maxArfcn == -1) {
            sub.maxArfcn = 32767;
        }
    }
    table.subband[kEpskSubbandEntries - 1].midLevel = table.txAfcDacOffset;
    return table;
}

PaVbiasTable PhonePaVbias() {
    PaVbiasTable table{};
    for (int b = 0; b < 4; ++b) {
        for (int e = 0; e < 8; ++e) {
            table.eight[b][e] = {static_cast<int16_t>(b * 10 + e), static_cast<uint8_t>(50 + b), 0};
        }
        for (int e = 0; e < 16; ++e) {
            table.sixteen[b][e] = {static_cast<int16_t>(b * 20 + e), static_cast<uint8_t>(60 + b),
                                   0, static_cast<int16_t>(-16 + b)};
        }
    }
    return table;
}

class EdgeCalDataTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        g_gge.rfChipId = kPaVbiasChip;
        g_gge.capability |= 1u << 3;
    }
    void UseWideTemperature() { g_gge.calibrationItems[kGgeItemTelematicsVoltTempEnhance] = 1; }
    void UseEightLevelPa() { g_gge.calibrationItems[kGgeItemTxPcl] = 0x203; }

    std::vector<uint8_t> PhoneRecord(const std::string& lid) {
        const auto bytes = quorsim::phone::NvramRecord(Id(), lid, 1);
        return bytes ? *bytes : std::vector<uint8_t>{};
    }
    template <typename Table>
    Table FrontOf(const std::string& lid) {
        const std::vector<uint8_t> bytes = PhoneRecord(lid);
        Table table{};
        EXPECT_GE(bytes.size(), sizeof table) << lid;
        if (bytes.size() >= sizeof table) {
            std::memcpy(&table, bytes.data(), sizeof table);
        }
        return table;
    }
    // Record images longer than the tables, the bytes behind them a pattern.
    template <typename Table>
    void Seed(const std::string& lid, const Table& table, size_t length = kRecordLength) {
        std::vector<uint8_t> bytes(length, kPattern);
        std::memcpy(bytes.data(), &table, sizeof table);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), lid, 1, bytes));
    }
    void SeedPhone() {
        for (uint32_t band = 1; band <= 4; ++band) {
            Seed(RampLid(band), RecordForm(band, PhoneTable(band)));
        }
        Seed("NVRAM_EF_L1_RFSPECIALCOEF_LID", PhonePaVbias());
    }
    std::vector<std::string> CallsOf(const std::string& function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    size_t WritesOf(const std::string& lid) {
        size_t count = 0;
        for (const std::string& fields : CallsOf("QUOR_NVRAM_4Bytes_LID_Write_Ex_r")) {
            count += fields.find("lid=" + lid) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // A calibration-data file with the given text.
    std::unique_ptr<TIniFile> File(const std::string& name, const std::string& text) {
        return std::make_unique<TIniFile>(WriteFile(name.c_str(), text).c_str());
    }
    // What a reader item exports of the phone's tables.
    std::unique_ptr<TIniFile> ExportedFromPhone(const std::string& name) {
        auto reader = MakeEdgeItem();
        EXPECT_EQ(reader->ReadFromTarget(kLevelRamp), 0) << reader->ErrorStatus().GetStatusText();
        auto file = File(name, "");
        EXPECT_EQ(reader->ExportToFile(file.get(), kLevelRamp), 0);
        return file;
    }
    // The band's table as the phone's record now carries it, in the item's form.
    void ExpectPhoneRamp(uint32_t band, const EpskRampTable& expected, uint16_t dcOffset,
                         uint8_t interslot) {
        const EpskRampTable stored = FrontOf<EpskRampTable>(RampLid(band));
        EXPECT_EQ(stored.header, ComposeEpskHeaderWord(expected.header, dcOffset, interslot))
            << band;
        EXPECT_EQ(0, std::memcmp(stored.powerLevel, expected.powerLevel, sizeof stored.powerLevel))
            << band;
        EXPECT_EQ(0, std::memcmp(stored.profile, expected.profile, sizeof stored.profile)) << band;
        for (size_t s = 0; s + 1 < kEpskSubbandEntries; ++s) {
            EXPECT_EQ(stored.subband[s].maxArfcn, expected.subband[s].maxArfcn) << band << "/" << s;
            EXPECT_EQ(stored.subband[s].midLevel,
                      GetGsmNominalPowerByPcl(band, expected.subband[s].midLevel))
                << band << "/" << s;
            EXPECT_EQ(stored.subband[s].highWeight, expected.subband[s].highWeight)
                << band << "/" << s;
            EXPECT_EQ(stored.subband[s].lowWeight, expected.subband[s].lowWeight)
                << band << "/" << s;
        }
        EXPECT_EQ(stored.subband[kEpskSubbandEntries - 1].midLevel, expected.txAfcDacOffset)
            << "the twelfth mid level carries the TX AFC DAC offset";
        EXPECT_EQ(0, std::memcmp(stored.batteryCompensation, expected.batteryCompensation,
                                 sizeof stored.batteryCompensation))
            << band;
        const std::vector<uint8_t> bytes = PhoneRecord(RampLid(band));
        ASSERT_EQ(bytes.size(), kRecordLength);
        for (size_t i = sizeof(EpskRampTable); i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], kPattern) << "byte " << i << " behind the table of band " << band;
        }
    }
};

TEST_F(EdgeCalDataTest, ReadTakesTheTablesOutOfThePhonesRecordForm) {
    SeedPhone();
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->ReadFromTarget(kLevelRamp), 0) << item->ErrorStatus().GetStatusText();
    EXPECT_TRUE(item->AnyBandDataRead());
    for (uint32_t band = 1; band <= 4; ++band) {
        const EpskRampTable phone = PhoneTable(band);
        const EpskRampTable& read = item->RampTable(band);
        EXPECT_EQ(read.header, phone.header) << "only the first PCL stays in the header";
        EXPECT_EQ(item->TargetApcDcOffset(band), kPhoneDcOffset[band]);
        EXPECT_EQ(item->InterslotLowestDac(band), kPhoneInterslot[band]);
        EXPECT_EQ(read.txAfcDacOffset, phone.txAfcDacOffset);
        for (size_t s = 0; s + 1 < kEpskSubbandEntries; ++s) {
            EXPECT_EQ(read.subband[s].midLevel, phone.subband[s].midLevel) << band << "/" << s;
            EXPECT_EQ(read.subband[s].maxArfcn, phone.subband[s].maxArfcn)
                << "32767 in the record is an unused sub-band";
        }
        // A band without battery compensation (all zeros) reads as the unit factor.
        const uint16_t battery = band == 2 ? 16384 : phone.batteryCompensation[4];
        EXPECT_EQ(read.batteryCompensation[4], battery) << band;
        if (band <= 2) {
            EXPECT_EQ(read.powerLevel[15], read.powerLevel[14]);
        }
    }
    EXPECT_EQ(
        0, std::memcmp(item->PaVbias().eight, PhonePaVbias().eight, sizeof PhonePaVbias().eight));
}

TEST_F(EdgeCalDataTest, NeutralBatteryCompensationFollowsTheCapability) {
    // bat_temp_comp with dBm values (bit 0, second generation) makes zeros read as 0 dB.
    g_gge.calibrationItems[kGgeItemBatTempComp] = 0x201;
    SeedPhone();
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->ReadFromTarget(kLevelRamp), 0);
    for (size_t k = 0; k < kEpskBatteryCompensationCount; ++k) {
        EXPECT_EQ(item->RampTable(2).batteryCompensation[k], 4096) << k;
    }
}

TEST_F(EdgeCalDataTest, RoundTripWritesTheImportedValuesAndKeepsThePhonesHeader) {
    SeedPhone();
    auto exported = ExportedFromPhone("exported.ini");
    // The file is edited: new GSM900 levels and one DCS1800 weight list.
    exported->WriteString("EPSK GSM900 level, ramp", "TX power level",
                          "300,301,302,303,304,305,306,307,308,309,310,311,312,313,314,315");
    exported->WriteString("EPSK DCS1800 level, ramp", "Subband high weight",
                          "1.5,1.25,0.75,1,1,1,1,1,1,1,1");
    // A fresh object, as the operator makes one per operation: it never saw the phone's header.
    auto writer = MakeEdgeItem();
    ASSERT_EQ(writer->ImportFromFile(exported.get(), kLevelRamp), 0);
    ASSERT_EQ(writer->WriteToTarget(kLevelRamp), 0) << writer->ErrorStatus().GetStatusText();

    for (uint32_t band = 1; band <= 4; ++band) {
        EpskRampTable expected = PhoneTable(band);
        if (band == 2) {
            for (uint16_t i = 0; i < 16; ++i) {
                expected.powerLevel[i] = static_cast<uint16_t>(300 + i);
            }
            expected.powerLevel[15] = expected.powerLevel[14];
            for (uint16_t& value : expected.batteryCompensation) {
                value = 16384;  // read as neutral, exported and imported as 1.0
            }
        } else if (band == 1) {
            expected.powerLevel[15] = expected.powerLevel[14];
        } else if (band == 3) {
            expected.subband[0].highWeight = 24576;
            expected.subband[1].highWeight = 20480;
            expected.subband[2].highWeight = 12288;
            for (size_t s = 3; s < 11; ++s) {
                expected.subband[s].highWeight = 16384;
            }
        }
        // The phone's factors pass through three decimals of the file.
        for (size_t k = 0; band != 2 && k < kEpskBatteryCompensationCount; ++k) {
            const double factor =
                std::trunc(PhoneTable(band).batteryCompensation[k] / 16384.0 * 1000 + 0.5) / 1000;
            expected.batteryCompensation[k] = EncodeBatteryCompensationFactor(factor);
        }
        if (band != 3) {
            // Weights pass through five decimals: the phone's values come back exactly or
            // one step lower.
            const EpskRampTable stored = FrontOf<EpskRampTable>(RampLid(band));
            for (size_t s = 0; s < 11; ++s) {
                EXPECT_LE(std::abs(stored.subband[s].highWeight - expected.subband[s].highWeight),
                          1);
                expected.subband[s].highWeight = stored.subband[s].highWeight;
                expected.subband[s].lowWeight = stored.subband[s].lowWeight;
            }
        } else {
            const EpskRampTable stored = FrontOf<EpskRampTable>(RampLid(band));
            for (size_t s = 0; s < 11; ++s) {
                EXPECT_LE(std::abs(stored.subband[s].lowWeight - expected.subband[s].lowWeight), 1);
                expected.subband[s].lowWeight = stored.subband[s].lowWeight;
            }
        }
        ExpectPhoneRamp(band, expected, kPhoneDcOffset[band], kPhoneInterslot[band]);
    }
}

TEST_F(EdgeCalDataTest, KeysMissingFromTheFileKeepThePhonesValues) {
    SeedPhone();
    // Only the GSM900 Vbias values and one GSM850 key are imported.
    auto file = File("partial.ini",
                     "[PA Vbias]\nGSM900 band Vbias=90,91,92,93,94,95,96,97\n"
                     "[EPSK GSM850 level, ramp]\nTX AFC DAC offset=-9\n");
    auto writer = MakeEdgeItem();
    ASSERT_EQ(writer->ImportFromFile(file.get(), kLevelRamp), 0);
    ASSERT_EQ(writer->WriteToTarget(kLevelRamp), 0) << writer->ErrorStatus().GetStatusText();

    const PaVbiasTable phone = PhonePaVbias();
    const PaVbiasTable stored = FrontOf<PaVbiasTable>("NVRAM_EF_L1_RFSPECIALCOEF_LID");
    for (int b = 0; b < 4; ++b) {
        for (int e = 0; e < 8; ++e) {
            EXPECT_EQ(stored.eight[b][e].pcl, phone.eight[b][e].pcl) << b << "/" << e;
            EXPECT_EQ(stored.eight[b][e].vbias, b == 1 ? 90 + e : phone.eight[b][e].vbias)
                << b << "/" << e;
        }
    }
    EXPECT_EQ(WritesOf("NVRAM_EF_L1_RFSPECIALCOEF_LID"), 1u);
    for (uint32_t band = 1; band <= 4; ++band) {
        EpskRampTable expected = PhoneTable(band);
        if (band == 1) {
            expected.txAfcDacOffset = -9;
        }
        if (band <= 2) {
            expected.powerLevel[15] = expected.powerLevel[14];
        }
        if (band == 2) {
            for (uint16_t& value : expected.batteryCompensation) {
                value = 16384;
            }
        }
        ExpectPhoneRamp(band, expected, kPhoneDcOffset[band], kPhoneInterslot[band]);
    }
}

TEST_F(EdgeCalDataTest, WithoutAPaVbiasSectionThePaRecordIsNotWritten) {
    SeedPhone();
    auto file = File("ramp.ini", "[EPSK DCS1800 level, ramp]\nInterslot lowest DAC=40\n");
    auto writer = MakeEdgeItem();
    ASSERT_EQ(writer->ImportFromFile(file.get(), kLevelRamp), 0);
    quorsim::journal::Clear();
    ASSERT_EQ(writer->WriteToTarget(kLevelRamp), 0);
    EXPECT_EQ(WritesOf("NVRAM_EF_L1_RFSPECIALCOEF_LID"), 0u);
    EXPECT_EQ(WritesOf(RampLid(3)), 1u);
    EXPECT_EQ(FrontOf<EpskRampTable>(RampLid(3)).header, ComposeEpskHeaderWord(0, kPhoneDcOffset[3], 40));
}

TEST_F(EdgeCalDataTest, WriteBeforeAnyReadOrImportSendsNothing) {
    SeedPhone();
    auto item = MakeEdgeItem();
    quorsim::journal::Clear();
    EXPECT_EQ(item->WriteToTarget(kLevelRamp), 1);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
    EXPECT_EQ(item->ReadFromTarget(reinterpret_cast<void*>(uintptr_t{4})), 1)
        << "a mask without a known kind is nothing to do";
    EXPECT_EQ(item->ReadFromTarget(nullptr), 1);
}

TEST_F(EdgeCalDataTest, AFailingPhoneCommandFailsTheOperationWithItsStatus) {
    struct Case {
        const char* command;
        bool write;
        unsigned int nth;
        bool itemStatus;  // the list helpers report by result only
    } const cases[] = {
        {"QUOR_NVRAM_GetRecLen_r", false, 1, true},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", false, 2, false},
        {"QUOR_NVRAM_Decompose_rampTable_r", false, 3, true},
        {"QUOR_NVRAM_Decompose_Zarvotx_PaVbias_r", false, 1, true},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", true, 5, false},
        {"QUOR_NVRAM_Decompose_rampTable_r", true, 1, true},
        {"QUOR_NVRAM_GetLIDVersion_r", true, 2, true},
        {"QUOR_NVRAM_Compose_rampTable_r", true, 4, true},
        {"QUOR_NVRAM_Compose_Zarvotx_PaVbias_r", true, 1, true},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.write ? " on write" : " on read"));
        quorsim::failures::Clear();
        quorsim::journal::Clear();
        SeedPhone();
        auto item = MakeEdgeItem();
        if (c.write) {
            auto file = File("all.ini", "[PA Vbias]\nGSM850 band Vbias=1\n");
            ASSERT_EQ(item->ImportFromFile(file.get(), kLevelRamp), 0);
        }
        Fail(c.command, c.nth);
        const int32_t result =
            c.write ? item->WriteToTarget(kLevelRamp) : item->ReadFromTarget(kLevelRamp);
        EXPECT_EQ(result, 1);
        if (c.itemStatus) {
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
            EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find(c.command),
                      std::string::npos)
                << item->ErrorStatus().GetStatusText();
        }
        if (c.write && std::string(c.command) != "QUOR_NVRAM_4Bytes_LID_Write_Ex_r") {
            EXPECT_EQ(WritesOf(RampLid(1)) + WritesOf("NVRAM_EF_L1_RFSPECIALCOEF_LID"), 0u)
                << "nothing written before the failure";
        }
    }
    quorsim::failures::Clear();
}

TEST_F(EdgeCalDataTest, WideTemperatureTargetsExchangeTheTxData) {
    UseWideTemperature();
    g_gge.calibrationItems[kGgeItemBatTempComp] = 0x5;  // the 5 x 5 values in dB
    // The phone's TX data: a GMSK block that must survive, EPSK blocks in record form.
    auto seed = std::make_unique<GsmTxDataWideSetRequest>();
    *seed = GsmTxDataWideSetRequest{};
    seed->selector = 1;
    std::memset(seed->data.blocks[1].common, 0x3C, sizeof seed->data.blocks[1].common);
    for (uint32_t band = 1; band <= 4; ++band) {
        const EpskRampTable record = RecordForm(band, PhoneTable(band));
        GsmTxBandBlockWide& block = seed->data.blocks[3 + band];
        std::memcpy(block.common, &record, sizeof block.common);
        uint16_t battery[25] = {};
        for (uint16_t k = 0; k < 25; ++k) {
            battery[k] = band == 4 ? 0 : static_cast<uint16_t>(4000 + 8 * k);
        }
        std::memcpy(block.extension, battery, sizeof battery);
    }
    ASSERT_EQ(platform::QUOR_Rf_SetTxDataWideTemp_r(Id(), 5000, seed.get()), 0);

    auto reader = MakeEdgeItem();
    ASSERT_EQ(reader->ReadFromTarget(kLevelRamp), 0) << reader->ErrorStatus().GetStatusText();
    EXPECT_EQ(reader->TargetApcDcOffset(3), kPhoneDcOffset[3]);
    EXPECT_EQ(reader->RampTable(3).subband[1].midLevel, PhoneTable(3).subband[1].midLevel);
    uint16_t battery[25] = {};
    std::memcpy(battery, GsmWideTemperatureTables::Of(*handle_).epsk[4], sizeof battery);
    EXPECT_EQ(battery[12], 4096) << "an all-zero 5 x 5 table in dB reads as 0 dB";
    auto file = File("wide.ini", "");
    ASSERT_EQ(reader->ExportToFile(file.get(), kLevelRamp), 0);
    file->WriteString("EPSK DCS1800 level, ramp", "TX power level",
                      "500,501,502,503,504,505,506,507,508,509,510,511,512,513,514,515");

    auto writer = MakeEdgeItem();
    ASSERT_EQ(writer->ImportFromFile(file.get(), kLevelRamp), 0);
    quorsim::journal::Clear();
    ASSERT_EQ(writer->WriteToTarget(kLevelRamp), 0) << writer->ErrorStatus().GetStatusText();
    EXPECT_EQ(CallsOf("QUOR_NVRAM_4Bytes_LID_Write_Ex_r").size(), 1u)
        << "the PA record only, no ramp-table record";
    EXPECT_EQ(WritesOf("NVRAM_EF_L1_RFSPECIALCOEF_LID"), 1u);
    const GsmTxDataRecordWide phone = quorsim::phone::GsmTxDataWide(Id());
    EpskRampTable dcs{};
    std::memcpy(&dcs, phone.blocks[6].common, sizeof phone.blocks[6].common);
    EXPECT_EQ(dcs.header, ComposeEpskHeaderWord(0, kPhoneDcOffset[3], kPhoneInterslot[3]));
    EXPECT_EQ(dcs.powerLevel[3], 503);
    EXPECT_EQ(dcs.subband[kEpskSubbandEntries - 1].midLevel, PhoneTable(3).txAfcDacOffset);
    uint16_t written[25] = {};
    std::memcpy(written, phone.blocks[5].extension, sizeof written);
    EXPECT_EQ(written[7], 4000 + 8 * 7) << "the GSM900 5 x 5 table passes through";
    EXPECT_EQ(phone.blocks[1].common[100], 0x3C) << "the GMSK blocks are not touched";

    Fail("QUOR_Rf_SetTxDataWideTemp");
    EXPECT_EQ(writer->WriteToTarget(kLevelRamp), 1);
    EXPECT_EQ(writer->ErrorStatus().GetCode(), 4001);
}

TEST_F(EdgeCalDataTest, EightLevelPaRecordKeepsTheLevelsTheFileDoesNotName) {
    UseEightLevelPa();
    g_gge.rfChipId = 0x30000;  // outside the PA Vbias chip list: the 8-level PA alone counts
    SeedPhone();
    // The phone keeps the 8-level PA's levels, the 16-entry form, in the record.
    const PaVbiasTable phone = PhonePaVbias();
    Seed("NVRAM_EF_L1_RFSPECIALCOEF_LID", phone.sixteen);
    auto reader = MakeEdgeItem();
    ASSERT_EQ(reader->ReadFromTarget(kLevelRamp), 0) << reader->ErrorStatus().GetStatusText();
    auto exported = File("pa8.ini", "");
    ASSERT_EQ(reader->ExportToFile(exported.get(), kLevelRamp), 0);
    EXPECT_EQ(exported->ReadString("PA Vbias", "GSM850 band Gain(dB)", "").substr(0, 9),
              "-0.50000,")
        << "gains below 0 dB are written signed";

    auto file =
        File("pa8-partial.ini", "[PA Vbias]\nGSM900 band Vbias=9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9\n");
    auto writer = MakeEdgeItem();
    ASSERT_EQ(writer->ImportFromFile(file.get(), kLevelRamp), 0);
    ASSERT_EQ(writer->WriteToTarget(kLevelRamp), 0) << writer->ErrorStatus().GetStatusText();
    const std::vector<uint8_t> bytes = PhoneRecord("NVRAM_EF_L1_RFSPECIALCOEF_LID");
    ASSERT_EQ(bytes.size(), kRecordLength);
    PaVbiasEntry16 stored[4][16] = {};
    std::memcpy(stored, bytes.data(), sizeof stored);
    for (int b = 0; b < 4; ++b) {
        for (int e = 0; e < 16; ++e) {
            EXPECT_EQ(stored[b][e].pcl, phone.sixteen[b][e].pcl) << b << "/" << e;
            EXPECT_EQ(stored[b][e].gain, phone.sixteen[b][e].gain) << b << "/" << e;
            EXPECT_EQ(stored[b][e].vbias, b == 1 ? 9 : phone.sixteen[b][e].vbias);
        }
    }
    EXPECT_EQ(bytes[sizeof stored], kPattern) << "the rest of the record stays";
}

TEST_F(EdgeCalDataTest, InterSlotRampsMakeTheSameRoundTrip) {
    SeedPhone();
    auto lid = [](uint32_t band) {
        return std::string("NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_") + kEpskBandNames[band] + "_LID";
    };
    for (uint32_t band = 1; band <= 4; ++band) {
        EpskInterSlotRamp ramp{};
        for (uint8_t k = 0; k < 4; ++k) {
            for (uint8_t i = 0; i < 16; ++i) {
                ramp.ramp[k][i] = static_cast<uint8_t>(band * 50 + k * 10 + i);
            }
        }
        Seed(lid(band), ramp, kInterSlotRecordLength);
    }
    auto reader = MakeEdgeItem();
    // Both kinds in one call: the inter-slot part first, then the level and ramp tables.
    ASSERT_EQ(reader->ReadFromTarget(kLevelRamp | kInterSlot), 0);
    EXPECT_TRUE(reader->AnyBandDataRead());
    auto file = File("interslot-export.ini", "");
    ASSERT_EQ(reader->ExportToFile(file.get(), kInterSlot), 0);
    EXPECT_FALSE(file->SectionExists("EPSK GSM900 level, ramp")) << "kind 2 alone";
    file->WriteString("DCS1800 EPSK inter slot ramp", "EPSK EPSK inter slot ramp",
                      "9,8,7,6,5,4,3,2,1,0,1,2,3,4,5,6");

    auto writer = MakeEdgeItem();
    ASSERT_EQ(writer->ImportFromFile(file.get(), kInterSlot), 0);
    ASSERT_EQ(writer->WriteToTarget(kInterSlot), 0);
    for (uint32_t band = 1; band <= 4; ++band) {
        const EpskInterSlotRamp stored = FrontOf<EpskInterSlotRamp>(lid(band));
        for (uint8_t k = 0; k < 4; ++k) {
            for (uint8_t i = 0; i < 16; ++i) {
                const int expected =
                    band == 3 && k == 3 ? (i < 10 ? 9 - i : i - 9) : band * 50 + k * 10 + i;
                ASSERT_EQ(stored.ramp[k][i], expected) << band << "/" << int(k) << "/" << int(i);
            }
        }
    }
    EXPECT_EQ(WritesOf(RampLid(2)), 0u) << "kind 2 writes no ramp table";
}

TEST_F(EdgeCalDataTest, ItemInfoSectionsAndTheInterSlotBandMask) {
    auto item = MakeEdgeItem();
    struct Info {
        uint32_t kind;
        int32_t result;
        const char* name;
        const char* description;
    } const infos[] = {{1, 0, "EPSK Level, Ramp", "EPSK Level, Ramp"},
                       {2, 0, "Interslot", "GSM Interslot"},
                       {3, 1, "unchanged", "unchanged"},
                       {0, 1, "unchanged", "unchanged"}};
    for (const Info& info : infos) {
        uint32_t kind = info.kind;
        const char* name = "unchanged";
        const char* category = "unchanged";
        const char* description = "unchanged";
        EXPECT_EQ(item->GetCalDataItemInfo(&name, &category, &description, &kind), info.result);
        EXPECT_STREQ(name, info.name);
        EXPECT_STREQ(description, info.description);
        EXPECT_STREQ(category, info.result == 0 ? "GSM" : "unchanged");
    }

    auto file = File("interslot.ini",
                     "[GSM900 EPSK inter slot ramp]\nGMSK GMSK inter slot ramp=1,2\n"
                     "[DCS1800 EPSK inter slot ramp]\nGMSK GMSK inter slot ramp=3\n");
    EXPECT_TRUE(item->IsSectionExist(file.get(), kInterSlot));
    EXPECT_FALSE(item->IsSectionExist(file.get(), kLevelRamp));
    EXPECT_FALSE(item->IsSectionExist(file.get(), 0u));
    ASSERT_EQ(item->ImportFromFile(file.get(), kInterSlot), 0);
    for (uint32_t band = 1; band <= 4; ++band) {
        EXPECT_EQ(item->IsBandEnabled(band), band == 2 || band == 3) << "mask 0x0C";
    }
    EXPECT_EQ(item->InterSlotRamp(2).ramp[0][1], 2);
    EXPECT_EQ(item->InterSlotRamp(2).ramp[0][2], 0) << "a short list leaves zeros";
    EXPECT_TRUE(item->IsSectionExist(static_cast<void*>(file.get()),
                                     reinterpret_cast<const char*>(uintptr_t{kInterSlot})))
        << "the interface's slot carries the mask as its argument's value";
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
