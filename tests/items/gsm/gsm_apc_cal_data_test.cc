// The GMSK Tx power item's calibration data: the ramp sections and the open-loop TXPC section,
// their value conversions, and the transfers between the phone's records and a file that the
// calibration-data operator drives (mask 1 the ramp tables, mask 2 the TXPC record).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

constexpr const char kTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
constexpr size_t kTxpcLength = 300;

void* TargetMask(uintptr_t mask) {
    return reinterpret_cast<void*>(mask);
}
const char* FileMask(uintptr_t mask) {
    return reinterpret_cast<const char*>(mask);
}

class Item : public CGSMApcClass {
  public:
    Item(IItemHandle* owner, uint32_t id) : CGSMApcClass(owner, id, true) {}
    using CGSMApcClass::m_txBlocks;
    using CGSMApcClass::m_txpc;
};

std::vector<uint8_t> Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

class GsmApcCalDataTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        PrepareGsmTxBench(Id());
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kTxpcLid] = {kTxpcLength, 1};
        profile.twoApcDcOffsets = true;
        quorsim::phone::SetProfile(Id(), profile);
        g_gge.bandSupport = 0x1E;
        handle_->ResetTargetInfo();
        for (uint32_t band = 1; band <= 4; ++band) {
            const GsmRampTable table = PhoneTable(band);
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kRampLid[band], 1,
                                                       Bytes(&table, sizeof table)));
        }
        std::vector<uint8_t> txpc(kTxpcLength);
        for (size_t k = 0; k < txpc.size(); ++k) {
            txpc[k] = static_cast<uint8_t>(k * 13 + 5);
        }
        txpc[0] = 2;                    // calibrated
        txpc[162] = 30, txpc[163] = 0;  // reference temperature 30
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kTxpcLid, 1, txpc));
    }

    // A ramp record as a calibrated phone holds it: the packed word with both DC offsets,
    // mid levels as nominal powers, and a twelfth sub-band entry no file carries.
    static GsmRampTable PhoneTable(uint32_t band) {
        GsmRampTable table{};
        table.packed = ((100u + band) << 10 | (200u + band)) << 8 | 12u;
        for (uint32_t k = 0; k < 16; ++k) {
            table.levelDac[k] = static_cast<uint16_t>(200 + 20 * k + band);
        }
        if (band <= 2) {
            table.levelDac[15] = table.levelDac[14];
        }
        for (size_t k = 0; k < sizeof table.ramp; ++k) {
            table.ramp[k] = static_cast<uint8_t>(k * 7 + band);
        }
        const int first = band == 1 ? 130 : band == 2 ? 10 : 520;
        for (size_t j = 0; j < kGsmSubbandCount; ++j) {
            GsmSubbandEntry& entry = table.subbands[j];
            entry.maxArfcn = j < 8 ? static_cast<int16_t>(first + 10 * j) : kGsmSubbandUnused;
            entry.midLevel = static_cast<uint16_t>(band <= 2 ? 43 - 2 * (5 + j) : 30 - 2 * j);
            entry.weightA = static_cast<uint16_t>(16000 + 37 * j);
            entry.weightB = static_cast<uint16_t>(15000 + 41 * j);
        }
        const GsmSubbandEntry twelfth{kGsmSubbandUnused, 3, 0x1234, 0x2345};
        std::memcpy(table.subbandTail, &twelfth, sizeof twelfth);
        for (uint32_t k = 0; k < 9; ++k) {
            const uint16_t battery = static_cast<uint16_t>(16384 - 100 * k);
            std::memcpy(table.tail + 2 * k, &battery, 2);
        }
        const int16_t afc = -7;
        std::memcpy(table.tail + 18, &afc, 2);
        return table;
    }

    std::unique_ptr<Item> Make() { return std::make_unique<Item>(handle_, id_); }
    std::unique_ptr<TIniFile> File(const char* name, const std::string& text) {
        auto file = std::make_unique<TIniFile>(WriteFile(name, text).c_str());
        EXPECT_EQ(file->EnsureLoaded(), E_INI_FILE_OK);
        return file;
    }
    std::vector<uint8_t> Store(const char* lid) {
        return quorsim::phone::NvramRecord(Id(), lid, 1).value_or(std::vector<uint8_t>{});
    }
};

TEST_F(GsmApcCalDataTest, ARoundTripThroughAFileLeavesTheStoreIdentical) {
    for (const uintptr_t mask : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "mask " << mask);
        std::vector<std::vector<uint8_t>> before;
        for (uint32_t band = 1; band <= 4; ++band) {
            before.push_back(Store(kRampLid[band]));
        }
        before.push_back(Store(kTxpcLid));
        auto file = File(mask == 1 ? "ramp.ini" : "txpc.ini", "");
        {
            auto reader = Make();
            ASSERT_EQ(reader->ReadFromTarget(TargetMask(mask)), 0);
            ASSERT_EQ(reader->ExportToFile(file.get(), FileMask(mask)), 0);
        }
        auto writer = Make();
        ASSERT_TRUE(writer->IsSectionExist(file.get(), FileMask(mask)));
        ASSERT_EQ(writer->ImportFromFile(file.get(), FileMask(mask)), 0);
        quorsim::journal::Clear();
        ASSERT_EQ(writer->WriteToTarget(TargetMask(mask)), 0)
            << writer->ErrorStatus().GetStatusText();
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), mask == 1 ? 4u : 1u);
        for (uint32_t band = 1; band <= 4; ++band) {
            EXPECT_EQ(Store(kRampLid[band]), before[band - 1]) << "band " << band;
        }
        EXPECT_EQ(Store(kTxpcLid), before[4]);
    }
}

TEST_F(GsmApcCalDataTest, AnImportWritesWhatTheFileHoldsAndKeepsThePhonesOtherValues) {
    const GsmRampTable gsm900 = PhoneTable(2);
    const std::vector<uint8_t> gsm850 = Store(kRampLid[1]);
    const std::vector<uint8_t> txpc = Store(kTxpcLid);
    auto file = File("partial.ini",
                     "[GSM900 level, ramp]\n"
                     "TX power level=300,301,302,303,304,305,306,307,308,309,310,311,312,313,314\n"
                     "Subband high weight=0.99997,1.5\n"
                     "[GMSK Open-Loop TXPC]\nReference Temperature=70\ncalibrated=1\n");
    auto item = Make();
    ASSERT_EQ(item->ImportFromFile(file.get(), FileMask(1)), 0);
    EXPECT_TRUE(item->IsBandImported(2));
    EXPECT_FALSE(item->IsBandImported(1));
    ASSERT_EQ(item->WriteToTarget(TargetMask(1)), 0) << item->ErrorStatus().GetStatusText();
    ASSERT_EQ(item->ImportFromFile(file.get(), FileMask(2)), 0);
    ASSERT_EQ(item->WriteToTarget(TargetMask(2)), 0) << item->ErrorStatus().GetStatusText();

    // Only GSM900 was in the file.
    EXPECT_EQ(Store(kRampLid[1]), gsm850);
    GsmRampTable written{};
    const std::vector<uint8_t> record = Store(kRampLid[2]);
    ASSERT_EQ(record.size(), sizeof written);
    std::memcpy(&written, record.data(), sizeof written);
    for (uint32_t k = 0; k < 15; ++k) {
        EXPECT_EQ(int{written.levelDac[k]}, int(300 + k));
    }
    EXPECT_EQ(int{written.levelDac[15]}, 314);  // the fifteenth level doubles as the sixteenth
    EXPECT_EQ(int{written.subbands[0].weightA}, 16384);  // 0.99997 * 16384 + 0.5
    EXPECT_EQ(int{written.subbands[1].weightA}, 24576);
    // Keys the file did not hold keep the phone's values, not the defaults.
    EXPECT_EQ(uint32_t{written.packed}, uint32_t{gsm900.packed});
    EXPECT_EQ(int{written.subbands[2].weightA}, int{gsm900.subbands[2].weightA});
    for (size_t j = 0; j < kGsmSubbandCount; ++j) {
        EXPECT_EQ(int{written.subbands[j].maxArfcn}, int{gsm900.subbands[j].maxArfcn}) << j;
        EXPECT_EQ(int{written.subbands[j].midLevel}, int{gsm900.subbands[j].midLevel}) << j;
        EXPECT_EQ(int{written.subbands[j].weightB}, int{gsm900.subbands[j].weightB}) << j;
    }
    EXPECT_EQ(std::memcmp(written.ramp, gsm900.ramp, sizeof written.ramp), 0);
    EXPECT_EQ(std::memcmp(written.tail, gsm900.tail, sizeof written.tail), 0);
    EXPECT_EQ(std::memcmp(written.subbandTail, gsm900.subbandTail, 8), 0);

    // The TXPC record: a temperature out of range becomes 25; the detector tables stay.
    const std::vector<uint8_t> after = Store(kTxpcLid);
    ASSERT_EQ(after.size(), txpc.size());
    EXPECT_EQ(after[0], 1);
    EXPECT_EQ(after[162], 25);
    EXPECT_EQ(after[163], 0);
    for (size_t k = 1; k < after.size(); ++k) {
        if (k != 162 && k != 163) {
            ASSERT_EQ(after[k], txpc[k]) << k;
        }
    }
}

// A ramp profile the file gives only in part would send the bytes it leaves out to the phone:
// the import is refused with the INI's 2002 naming the key, and the write that follows sends
// nothing, not even the band read before the refused one.
TEST_F(GsmApcCalDataTest, AnImportOfAPartialRampProfileIsRefusedAndWritesNothing) {
    const std::vector<uint8_t> gsm850 = Store(kRampLid[1]);
    const std::vector<uint8_t> gsm900 = Store(kRampLid[2]);
    auto file = File("partial_profile.ini",
                     "[GSM850 level, ramp]\nAPC dc offset=300\n"
                     "[GSM900 level, ramp]\nprofile 2 ramp up=0,0,12\n");
    auto item = Make();
    EXPECT_EQ(item->ImportFromFile(file.get(), FileMask(1)), 1);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "Section:[GSM900 level, ramp], Keyword:profile 2 ramp up, value:0,0,12");
    EXPECT_FALSE(
        driver_testing::LinesWith("QUORCalibrationLibrary::CGSMApcClass::ImportFromFile() ")
            .empty());
    EXPECT_FALSE(item->IsBandImported(1));
    EXPECT_FALSE(item->IsBandImported(2));
    quorsim::journal::Clear();
    EXPECT_EQ(item->WriteToTarget(TargetMask(1)), 0);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Store(kRampLid[1]), gsm850);
    EXPECT_EQ(Store(kRampLid[2]), gsm900);
}

// Initial values end the sub-band list at its first -1; an import carries every entry of the
// file into the record, the -1 as the record's 0xFFFF. The keys the file lacks keep the
// phone's values.
TEST_F(GsmApcCalDataTest, AnImportKeepsTheSubbandsAfterAnUnusedEntry) {
    const GsmRampTable dcs = PhoneTable(3);
    auto file =
        File("subbands.ini", "[DCS1800 level, ramp]\nSubband max arfcn=540,580,-1,860,885,-1\n");
    auto item = Make();
    ASSERT_EQ(item->ImportFromFile(file.get(), FileMask(1)), 0);
    ASSERT_EQ(item->WriteToTarget(TargetMask(1)), 0) << item->ErrorStatus().GetStatusText();
    GsmRampTable written{};
    const std::vector<uint8_t> record = Store(kRampLid[3]);
    ASSERT_EQ(record.size(), sizeof written);
    std::memcpy(&written, record.data(), sizeof written);
    const int expected[] = {540, 580, 0xFFFF, 860, 885, 0xFFFF};
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_EQ(static_cast<uint16_t>(written.subbands[j].maxArfcn), expected[j]) << j;
    }
    EXPECT_EQ(int{written.subbands[6].maxArfcn}, int{dcs.subbands[6].maxArfcn});
    EXPECT_EQ(int{written.levelDac[0]}, int{dcs.levelDac[0]});
    EXPECT_EQ(int{written.subbands[0].weightA}, int{dcs.subbands[0].weightA});
    EXPECT_EQ(uint32_t{written.packed}, uint32_t{dcs.packed});  // both DC offsets, lowest power
}

TEST_F(GsmApcCalDataTest, FileValuesConvertAsTheirFormsSay) {
    struct Case {
        const char* ini;
        int16_t temperature;
    } const temperatures[] = {
        {"Reference Temperature=-11\n", 25},
        {"Reference Temperature=65\n", 65},
        {"Reference Temperature=-10\n", -10},
        {"", 25},
    };
    for (const Case& c : temperatures) {
        auto file = File("open.ini", std::string("[GMSK Open-Loop TXPC]\n") + c.ini);
        auto item = Make();
        item->ReadOpenLoopTxpcSection(file.get());
        EXPECT_EQ(int{item->TxpcRecord().referenceTemperature}, c.temperature) << c.ini;
    }
    // Initial values truncate where an import rounds; the DCS1800 default list ends at its
    // first -1, after seven sub-bands.
    auto initial = File("initial.ini", "[GSM900 level, ramp]\nSubband high weight=0.99997\n");
    auto item = Make();
    item->ReadRampSections(initial.get(), false);
    EXPECT_EQ(int{item->RampTable(2).subbands[0].weightA}, 16383);
    EXPECT_EQ(int{item->RampTable(2).subbands[1].weightA}, 0x4000);  // not given
    for (size_t j = 0; j < kGsmSubbandCount; ++j) {
        EXPECT_EQ(item->RampTable(3).subbands[j].maxArfcn == kGsmSubbandUnused, j >= 7) << j;
    }
    // An exported GSM850 section repeats the fifteenth level as the sixteenth.
    item->m_txBlocks[1].levelDac[15] = 999;
    auto exported = File("export.ini", "");
    ASSERT_EQ(item->ExportToFile(exported.get(), FileMask(1)), 0);
    std::vector<int32_t> levels(16);
    ASSERT_EQ(exported->StringToIntArray(
                  exported->ReadString("GSM850 level, ramp", "TX power level", "").c_str(),
                  levels.data(), 16),
              16);
    EXPECT_EQ(levels[15], levels[14]);
    EXPECT_TRUE(exported->KeyExists("GSM850 level, ramp", "Subband high weight"));
}

TEST_F(GsmApcCalDataTest, RefusedTransfersAndEmptyArgumentsReturnFailure) {
    auto file = File("any.ini", "[GMSK Open-Loop TXPC]\ncalibrated=1\n");
    struct Case {
        const char* function;
        uintptr_t mask;
        bool read;
    } const cases[] = {
        {"QUOR_NVRAM_Decompose_rampTable_r", 1, true},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", 1, true},
        {"QUOR_NVRAM_Decompose_ClosedLoopTXPC_r", 2, true},
        {"QUOR_NVRAM_Compose_ClosedLoopTXPC_r", 2, false},
        {"QUOR_NVRAM_Decompose_ClosedLoopTXPC_r", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const std::vector<uint8_t> txpc = Store(kTxpcLid);
        auto item = Make();
        if (!c.read) {
            ASSERT_EQ(item->ImportFromFile(file.get(), FileMask(c.mask)), 0);
        }
        InjectAlone(Id(), {c.function, 0, 1});
        EXPECT_EQ(c.read ? item->ReadFromTarget(TargetMask(c.mask))
                         : item->WriteToTarget(TargetMask(c.mask)),
                  1);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        EXPECT_EQ(Store(kTxpcLid), txpc);
        quorsim::failures::Clear();
    }
    auto item = Make();
    driver_testing::g_lines.clear();
    EXPECT_EQ(item->ImportFromFile(nullptr, FileMask(1)), 1);
    EXPECT_EQ(item->ExportToFile(nullptr, FileMask(1)), 1);
    EXPECT_FALSE(item->IsSectionExist(nullptr, FileMask(1)));
    for (const char* line :
         {"QUORCalibrationLibrary::CGSMApcClass::ImportFromFile () failed, empty iniFile "
          "parameter!",
          "QUORCalibrationLibrary::CGSMApcClass::ExportToFile () failed, empty iniFile parameter!",
          "QUORCalibrationLibrary::CGSMApcClass::IsSectionExist () failed, empty input file"}) {
        EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u) << line;
    }
    EXPECT_FALSE(item->IsSectionExist(file.get(), FileMask(1)));  // no ramp section
    EXPECT_EQ(item->ImportFromFile(file.get(), FileMask(1)), 1);
    // Nothing imported: nothing is written.
    quorsim::journal::Clear();
    EXPECT_EQ(item->WriteToTarget(TargetMask(1)), 0);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);

    const char* name = nullptr;
    const char* rat = nullptr;
    const char* description = nullptr;
    for (uint32_t mask : {1u, 2u}) {
        EXPECT_EQ(item->GetCalDataItemInfo(&name, &rat, &description, &mask), 0);
        EXPECT_STREQ(name, mask == 1 ? "GMSK Level, Ramp" : "GMSK, Open loop TXPC");
        EXPECT_STREQ(description, name);
        EXPECT_STREQ(rat, "GSM");
    }
}

// The TXPC record is read before either slot moves it, and a phone that cannot give it
// ends either slot with its 4001 thrown, naming the refused command, the record untouched.
TEST_F(GsmApcCalDataTest, AnUnreadableTxpcRecordThrowsOutOfBothSlots) {
    auto file = File("any.ini", "[GMSK Open-Loop TXPC]\ncalibrated=1\n");
    struct Case {
        const char* function;
        bool read;
    } const cases[] = {
        {"QUOR_NVRAM_GetRecLen_r", true},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", true},
        {"QUOR_NVRAM_GetRecLen_r", false},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + (c.read ? " read" : " write"));
        const std::vector<uint8_t> txpc = Store(kTxpcLid);
        auto item = Make();
        if (!c.read) {
            ASSERT_EQ(item->ImportFromFile(file.get(), FileMask(2)), 0);
        }
        quorsim::journal::Clear();
        InjectAlone(Id(), {c.function, 0, 1});
        try {
            static_cast<void>(c.read ? item->ReadFromTarget(TargetMask(2))
                                     : item->WriteToTarget(TargetMask(2)));
            ADD_FAILURE() << "the slot answered without the record";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_NE(std::string(status.GetDetail()).find(c.function), std::string::npos)
                << status.GetDetail();
        }
        EXPECT_EQ(Sent("QUOR_NVRAM_Compose_ClosedLoopTXPC_r"), 0u);
        EXPECT_EQ(Store(kTxpcLid), txpc);
        quorsim::failures::Clear();
    }
}

// A ramp write the phone refuses answers the slot's 1, whatever code the phone gave (7 here),
// records 4001 naming the refused command with the phone's code, and leaves every ramp record
// as it was.
TEST_F(GsmApcCalDataTest, ARefusedRampWriteAnswersOneAndChangesNoRecord) {
    auto file = File("ramp.ini", "[GSM900 level, ramp]\nAPC dc offset=300\n");
    for (const char* function :
         {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", "QUOR_NVRAM_GetLIDVersion_r",
          "QUOR_NVRAM_Compose_rampTable_r", "QUOR_NVRAM_4Bytes_LID_Write_Ex_r"}) {
        SCOPED_TRACE(function);
        const std::vector<uint8_t> gsm900 = Store(kRampLid[2]);
        auto item = Make();
        ASSERT_EQ(item->ImportFromFile(file.get(), FileMask(1)), 0);
        InjectAlone(Id(), {function, 0, 1});
        EXPECT_EQ(item->WriteToTarget(TargetMask(1)), 1);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        const std::string detail = item->ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind(std::string("Command:") + function + ", ReturnCode:7", 0), 0u)
            << detail;
        EXPECT_EQ(Store(kRampLid[2]), gsm900);
        quorsim::failures::Clear();
    }
}

// A read from the phone asks the length of every band's ramp record first, then reads all
// four records, then decomposes them.
TEST_F(GsmApcCalDataTest, AReadFromThePhonePreparesReadsAndThenDecomposesEveryBand) {
    auto item = Make();
    quorsim::journal::Clear();
    ASSERT_EQ(item->ReadFromTarget(TargetMask(1)), 0) << item->ErrorStatus().GetStatusText();
    std::vector<std::string> order;
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_NVRAM_GetRecLen_r" ||
            entry.function == "QUOR_NVRAM_4Bytes_LID_Read_Ex_r" ||
            entry.function == "QUOR_NVRAM_Decompose_rampTable_r") {
            order.push_back(entry.function);
        }
    }
    const std::vector<std::string> expected = {
        "QUOR_NVRAM_GetRecLen_r",           "QUOR_NVRAM_GetRecLen_r",
        "QUOR_NVRAM_GetRecLen_r",           "QUOR_NVRAM_GetRecLen_r",
        "QUOR_NVRAM_4Bytes_LID_Read_Ex_r",  "QUOR_NVRAM_4Bytes_LID_Read_Ex_r",
        "QUOR_NVRAM_4Bytes_LID_Read_Ex_r",  "QUOR_NVRAM_4Bytes_LID_Read_Ex_r",
        "QUOR_NVRAM_Decompose_rampTable_r", "QUOR_NVRAM_Decompose_rampTable_r",
        "QUOR_NVRAM_Decompose_rampTable_r", "QUOR_NVRAM_Decompose_rampTable_r"};
    EXPECT_EQ(order, expected);
    for (uint32_t band = 1; band <= 4; ++band) {
        EXPECT_TRUE(item->IsBandImported(band)) << band;
    }

    // A battery table the phone never filled reads as unity (0x4000 in the Q14 form); one it
    // filled keeps its values. A length the phone does not give ends the read with 1.
    GsmRampTable blank = PhoneTable(2);
    std::memset(blank.tail, 0, 18);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kRampLid[2], 1, Bytes(&blank, sizeof blank)));
    auto reader = Make();
    ASSERT_EQ(reader->ReadFromTarget(TargetMask(1)), 0);
    for (size_t k = 0; k < 9; ++k) {
        uint16_t value = 0;
        std::memcpy(&value, reader->RampTable(2).tail + 2 * k, 2);
        EXPECT_EQ(value, 0x4000) << k;
        std::memcpy(&value, reader->RampTable(3).tail + 2 * k, 2);
        EXPECT_EQ(value, 16384 - 100 * k) << k;
    }
    InjectAlone(Id(), {"QUOR_NVRAM_GetRecLen_r", 0, 2});
    auto refused = Make();
    EXPECT_EQ(refused->ReadFromTarget(TargetMask(1)), 1);
    EXPECT_EQ(refused->ErrorStatus().GetCode(), 4001);
    EXPECT_FALSE(refused->IsBandImported(1));
    quorsim::failures::Clear();
}

TEST_F(GsmApcCalDataTest, AWideTemperaturePhoneRoundTripsItsTxDataRecord) {
    g_gge.calibrationItems[kGgeItemTelematicsVoltTempEnhance] = 1;
    handle_->ResetTargetInfo();
    auto seed = std::make_unique<GsmTxDataWideSetRequest>();
    std::memset(seed.get(), 0, sizeof *seed);
    seed->data.gmskRampPresent = 0x01010101;
    for (uint32_t band = 1; band <= 4; ++band) {
        const GsmRampTable table = PhoneTable(band);
        GsmTxBandBlockWide& block = seed->data.blocks[band - 1];
        std::memcpy(block.common, &table, sizeof block.common);
        // Battery factors on the file's three-decimal grid (multiples of 2048 / 16384).
        for (size_t k = 0; k < 25; ++k) {
            const uint16_t value = static_cast<uint16_t>(2048 * (4 + (k + band) % 6));
            std::memcpy(block.extension + 2 * k, &value, 2);
        }
    }
    ASSERT_EQ(platform::QUOR_Rf_SetTxDataWideTemp_r(Id(), 5000, seed.get()), 0);
    const GsmTxDataRecordWide before = quorsim::phone::GsmTxDataWide(Id());
    quorsim::journal::Clear();

    auto file = File("wide.ini", "");
    {
        auto reader = Make();
        ASSERT_EQ(reader->ReadFromTarget(TargetMask(1)), 0);
        ASSERT_EQ(reader->ExportToFile(file.get(), FileMask(1)), 0);
    }
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Read_Ex_r"), 0u);
    EXPECT_DOUBLE_EQ(
        file->ReadFloat("GSM850 level, ramp",
                        "Battery compensate, ultra low voltage, ultra low temperature", 0.0),
        2048.0 * 5 / 16384);
    // What the reader left in the handle and the phone must not stand in for what the file
    // holds: both are scrambled before the import and the write.
    GsmWideTemperatureTables& tables = GsmWideTemperatureTables::Of(*handle_);
    std::memset(tables.gmsk, 0, sizeof tables.gmsk);
    auto scrambled = std::make_unique<GsmTxDataWideSetRequest>();
    std::memset(scrambled.get(), 0x5A, sizeof *scrambled);
    scrambled->selector = seed->selector;
    ASSERT_EQ(platform::QUOR_Rf_SetTxDataWideTemp_r(Id(), 5000, scrambled.get()), 0);
    auto writer = Make();
    ASSERT_EQ(writer->ImportFromFile(file.get(), FileMask(1)), 0);
    ASSERT_EQ(writer->WriteToTarget(TargetMask(1)), 0) << writer->ErrorStatus().GetStatusText();
    const GsmTxDataRecordWide after = quorsim::phone::GsmTxDataWide(Id());
    // Everything the file holds is back; the twelfth sub-band entry, which no file carries,
    // keeps what the phone holds.
    constexpr size_t kTwelfth = offsetof(GsmTxBandBlock, subbandTail);
    const std::vector<uint8_t> phoneTwelfth(8, 0x5A);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(std::memcmp(after.blocks[k].common, before.blocks[k].common, kTwelfth), 0)
            << "band " << k + 1;
        EXPECT_EQ(std::memcmp(after.blocks[k].common + kTwelfth, phoneTwelfth.data(), 8), 0)
            << "band " << k + 1;
        EXPECT_EQ(std::memcmp(after.blocks[k].extension, before.blocks[k].extension,
                              sizeof before.blocks[k].extension),
                  0)
            << "band " << k + 1;
    }
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);

    // A record the phone refuses is a failed transfer.
    InjectAlone(Id(), {"QUOR_Rf_SetTxDataWideTemp_r", 0, 1});
    EXPECT_EQ(writer->WriteToTarget(TargetMask(1)), 1);
    EXPECT_EQ(writer->ErrorStatus().GetCode(), 4001);
    quorsim::failures::Clear();
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
