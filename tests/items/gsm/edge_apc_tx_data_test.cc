// The EDGE Tx power item's tables on their way to the phone: the combined TX data record on
// phones with TX data commands, the ramp-table, PA Vbias and inter-slot ramp records on the
// others, and the inter-slot ramps of the INI file. What the phone holds afterwards is read
// back from the bench.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_capability_interface.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

// Bits of `g_gge.capability`. The item takes up the inter-slot ramps only while bit 3 is set: with
// it cleared, their tables stay zero and their records are not written, though the ramp-table
// record still is.
constexpr uint32_t kEpskTxBit = 1u << 3;
constexpr uint32_t kGprsBit = 1u << 1;

class EdgeTxDataTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        // OR-ed in, so whatever capability bits the base fixture set stay. This happens before a
        // test makes its item, and a test that wants a bit off clears it itself.
        g_gge.capability |= kEpskTxBit | kGprsBit;
    }
    void UseTxDataCommands() { g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1; }
    // A record the phone lacks comes back as an empty vector, so callers assert the size before
    // they compare or copy bytes.
    std::vector<uint8_t> PhoneRecord(const std::string& lid) {
        const auto bytes = quorsim::phone::NvramRecord(Id(), lid, 1);
        return bytes ? *bytes : std::vector<uint8_t>{};
    }
    // The records the item wrote to the phone, in order.
    std::vector<std::string> WrittenRecords() {
        std::vector<std::string> lids;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("lid=");
            if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" && at != std::string::npos) {
                // The name runs from just after "lid=" to the next space. In "timeout=3000
                // lid=NVRAM_EF_L1_EPSK_TXPC_LID record=1" the match is at 13 and the space at 42,
                // so 42 - 13 - 4 = 25 characters are taken. If no space follows, substr stops at
                // the end of the text.
                lids.push_back(entry.fields.substr(at + 4, entry.fields.find(' ', at) - at - 4));
            }
        }
        return lids;
    }
    // Fills the phone's record with a pattern, so that bytes the compose must keep show.
    void SeedRecord(const std::string& lid, size_t length) {
        ASSERT_TRUE(
            quorsim::phone::SetNvramRecord(Id(), lid, 1, std::vector<uint8_t>(length, 0xA5)));
    }
};

TEST(EdgeHeaderWordTest, FieldsLandInTheirBits) {
    // The expected word is 5 + (200 << 8) + (20 << 18) = 5294085: bits 0-7, 8-17 and 18-25.
    const uint32_t word = ComposeEpskHeaderWord(5, 200, 20);
    EXPECT_EQ(word & 0xFFu, 5u);
    EXPECT_EQ(word >> 8 & 0x3FFu, 200u);
    EXPECT_EQ(word >> 18 & 0xFFu, 20u);
    // Only the low 10 bits of the DC offset are carried.
    EXPECT_EQ(ComposeEpskHeaderWord(0, 0x7FF, 0) >> 8, 0x3FFu);
}

TEST_F(EdgeTxDataTest, OneBandRecordCarriesOnlyThatBandsBlocksAndLeavesTheTablesAlone) {
    UseTxDataCommands();
    UseEdgeCfg("0x04");
    UseEdgeIni(
        "[EPSK GSM900 level, ramp]\nInterslot lowest DAC=20\nTX AFC DAC offset=7\n"
        "Subband max arfcn=30,60,124,-1\nSubband mid level=12,12,12\n"
        "[GSM900 EPSK inter slot ramp]\nGMSK GMSK inter slot ramp=1,2,3\n");
    auto item = PreparedEdgeItem();
    // A copy, not a reference: it is compared with the item's table after the three composes to
    // show that they did not alter it.
    const EpskRampTable before = item->RampTable(2);

    auto record = std::make_unique<GsmTxDataSetRequest>();
    item->ComposeEpskRampDataParam(record.get());
    item->ComposeEpskTxpcDataParam(record.get());
    item->ComposeEpskInterSlotDataParam(record.get());
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
    // Mask 0x04 is bit 2, band number 2 (GSM900). The record's per-band arrays count from 0, so
    // that band is entry 1. The ramp blocks start at 2668 and are 664 bytes each, so four of them
    // end at 5324, where the inter-slot flags begin.
    for (size_t b = 0; b < 4; ++b) {
        EXPECT_EQ(bytes[8 + b], b == 1 ? 1 : 0) << b;
        EXPECT_EQ(bytes[5324 + b], b == 1 ? 1 : 0) << b;
    }
    // The four inter-slot blocks of 64 bytes take 5328 to 5583, so the TXPC flag lies just behind
    // them. There is one flag for the record, not one per band.
    EXPECT_EQ(bytes[5585], 1);
    EpskRampTable block{};
    std::memcpy(&block, bytes + 2668 + 664, sizeof block);
    // The item keeps only the 5 in its header. The DC offset and the INI's lowest DAC of 20 are
    // added in the composed block.
    EXPECT_EQ(block.header, ComposeEpskHeaderWord(5, item->GetApcDcOffset(2), 20));
    // The INI gives mid levels as PCLs, while the phone's block takes the nominal power of that
    // PCL.
    EXPECT_EQ(block.subband[0].midLevel, GetGsmNominalPowerByPcl(2, 12));
    // The mid level of the last sub-band entry carries the TX AFC DAC offset, and is not converted
    // from a PCL.
    EXPECT_EQ(block.subband[11].midLevel, 7);
    EXPECT_EQ(std::memcmp(block.powerLevel, before.powerLevel, sizeof block.powerLevel), 0);
    // Other bands' blocks stay zero.
    EXPECT_EQ(bytes[2668 + 10], 0);
    // Band 3's block. With the check before it on band 1, both neighbours of the composed block
    // are sampled, so a wrong stride or band index would show.
    EXPECT_EQ(bytes[2668 + 2 * 664 + 10], 0);
    const uint8_t expectedRamp[16] = {1, 2, 3};
    // A band's 64 bytes are four ramps of 16, with GMSK to GMSK first. The three given values are
    // followed by zeros up to 16.
    EXPECT_EQ(std::memcmp(bytes + 5328 + 64, expectedRamp, 16), 0);
    // The item's table never takes the compose form.
    EXPECT_EQ(std::memcmp(&item->RampTable(2), &before, sizeof before), 0);
    EXPECT_EQ(item->RampTable(2).header, 5u);
}

TEST_F(EdgeTxDataTest, SendTxDataReachesThePhoneWhoseBurstsThenUseIt) {
    UseTxDataCommands();
    UseEdgeCfg("0x04");
    UseEdgeIni();
    auto item = PreparedEdgeItem();  // sends the initial tables
    // Changed after the initial tables went out, so 333 can reach the phone only through
    // SendTxData.
    item->MutableRampTable(2).powerLevel[3] = 333;
    item->SendTxData();
    // The phone's EPSK block index is the band number plus 3: GSM900 is block 5, and DCS1800 in
    // the next test is block 6.
    EXPECT_EQ(quorsim::phone::GsmTxData(Id()).blocks[5].levelDac[3], 333);
    EXPECT_EQ(quorsim::phone::GsmTxData(Id()).gmskRampPresent & 0xFFu, 0u)
        << "no GMSK block composed";
    // With the FHC switch on, the uplink FHC item sends the record instead.
    handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    quorsim::journal::Clear();
    item->MutableRampTable(2).powerLevel[3] = 444;
    item->StoreTxData();
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
    // The item's own table already holds 444; the phone keeping 333 confirms that nothing was sent
    // by another route.
    EXPECT_EQ(quorsim::phone::GsmTxData(Id()).blocks[5].levelDac[3], 333);
}

TEST_F(EdgeTxDataTest, WithoutTxDataCommandsTheNvramRecordsAreWrittenInOrder) {
    g_gge.rfChipId = 0x10000002;  // a chip whose PA Vbias record the sequence writes
    UseEdgeCfg("0x0C");
    UseEdgeIni(
        "[EPSK DCS1800 level, ramp]\nInterslot lowest DAC=9\nTX AFC DAC offset=-3\n"
        "Subband max arfcn=600,700,885,-1\nSubband mid level=4,5,6\n"
        "[DCS1800 EPSK inter slot ramp]\nEPSK EPSK inter slot ramp=9,8,7,6\n");
    // Seeded longer than PaVbiasTable, so that the bytes behind the merged fields can be checked.
    SeedRecord("NVRAM_EF_L1_RFSPECIALCOEF_LID", 700);
    auto item = PreparedEdgeItem();
    item->MutableRampTable(3).powerLevel[0] = 123;
    // Preparing the item sends the initial tables to the phone. Without this clear, those writes
    // would be counted with the ones of StoreTxData.
    quorsim::journal::Clear();
    item->StoreTxData();

    // Mask 0x0C enables GSM900 and DCS1800. Records are grouped by kind and then by band: both
    // ramp tables come before either inter-slot record. GSM900 is written although the INI has no
    // section for it.
    EXPECT_EQ(
        WrittenRecords(),
        (std::vector<std::string>{
            "NVRAM_EF_L1_RFSPECIALCOEF_LID", "NVRAM_EF_L1_EPSK_RAMPTABLE_GSM900_LID",
            "NVRAM_EF_L1_EPSK_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_GSM900_LID",
            "NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_DCS1800_LID"}))
        << "no TXPC record without the second phase, no disabled band";

    // The PA Vbias fields merge into the record the phone holds, which keeps its other bytes.
    const std::vector<uint8_t> special = PhoneRecord("NVRAM_EF_L1_RFSPECIALCOEF_LID");
    ASSERT_EQ(special.size(), 700u);
    EXPECT_EQ(std::memcmp(special.data(), &item->PaVbias(), sizeof(PaVbiasTable)), 0);
    EXPECT_EQ(special[sizeof(PaVbiasTable)], 0xA5);
    EXPECT_EQ(special[699], 0xA5);

    const std::vector<uint8_t> ramp = PhoneRecord("NVRAM_EF_L1_EPSK_RAMPTABLE_DCS1800_LID");
    ASSERT_GE(ramp.size(), sizeof(EpskRampTable));
    EpskRampTable stored{};
    std::memcpy(&stored, ramp.data(), sizeof stored);
    // The low byte is 0 here and 5 for GSM900, the same first PCLs that LoadInitialTablesIntoPhone
    // uses for these bands.
    EXPECT_EQ(stored.header, ComposeEpskHeaderWord(0, item->GetApcDcOffset(3), 9));
    EXPECT_EQ(stored.powerLevel[0], 123);
    EXPECT_EQ(stored.subband[1].midLevel, GetGsmNominalPowerByPcl(3, 5));
    // A negative offset must survive the trip through the record with its sign.
    EXPECT_EQ(stored.subband[11].midLevel, -3);
    // The phone transmits the written levels.
    EXPECT_EQ(quorsim::phone::GsmTxData(Id()).blocks[6].levelDac[0], 123);

    const std::vector<uint8_t> interSlot =
        PhoneRecord("NVRAM_EF_L1_EPSK_INTERSLOT_RAMP_DCS1800_LID");
    ASSERT_GE(interSlot.size(), 64u);
    const uint8_t expected[16] = {9, 8, 7, 6};
    // EPSK to EPSK is the fourth ramp, so it starts at 3 * 16 = 48.
    EXPECT_EQ(std::memcmp(interSlot.data() + 48, expected, 16), 0);

    // With the second phase the closed-loop TXPC record follows the others.
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    UseEdgeCfg("0x0C");
    // The TXPC record needs both this capability and the second-phase flag set above; the first
    // half of the test had neither set by itself and saw no such record.
    g_gge.capability |= kGgeCapabilityEpskClosedLoop;
    auto closedLoop = PreparedEdgeItem();
    quorsim::journal::Clear();
    closedLoop->StoreTxData();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // written.
    ASSERT_FALSE(WrittenRecords().empty());
    EXPECT_EQ(WrittenRecords().back(), "NVRAM_EF_L1_EPSK_TXPC_LID");
}

TEST_F(EdgeTxDataTest, InterSlotRampsRoundTripThroughThePhonesRecords) {
    UseEdgeCfg("0x10");
    UseEdgeIni("[PCS1900 EPSK inter slot ramp]\nGMSK EPSK inter slot ramp=5,6\n");
    auto item = PreparedEdgeItem();
    const EpskInterSlotRamp written = item->InterSlotRamp(4);
    EXPECT_EQ(written.ramp[1][0], 5);
    EXPECT_EQ(written.ramp[1][2], 0) << "a short list leaves zeros";
    EXPECT_EQ(written.ramp[3][0], 255) << "the default of an absent key";
    item->WriteInterSlotRampToNvram();

    // This item never reads the INI's initial values, so its ramps can come only from the phone's
    // record.
    auto reader = MakeEdgeItem();
    reader->ParseCalibrationConfig();
    reader->ReadInterSlotRampFromNvram();
    // The whole structure is compared, including the zeros behind the short list and the 255
    // defaults of absent keys.
    EXPECT_EQ(std::memcmp(&reader->InterSlotRamp(4), &written, sizeof written), 0);
}

TEST_F(EdgeTxDataTest, WithoutEpskTxNoInterSlotRecordIsTouched) {
    g_gge.capability &= ~kEpskTxBit;
    UseEdgeCfg("0x10");
    UseEdgeIni("[PCS1900 EPSK inter slot ramp]\nGMSK EPSK inter slot ramp=5,6\n");
    auto item = PreparedEdgeItem();
    EXPECT_EQ(item->InterSlotRamp(4).ramp[1][0], 0);
    quorsim::journal::Clear();
    item->StoreTxData();
    // The ramp table does not depend on the EPSK Tx bit, so its record is still written.
    EXPECT_EQ(WrittenRecords(),
              (std::vector<std::string>{"NVRAM_EF_L1_EPSK_RAMPTABLE_PCS1900_LID"}));
}

TEST_F(EdgeTxDataTest, AFailingRecordCommandIsA4001FailureAndLeavesTheTableUnchanged) {
    UseEdgeCfg("0x08");
    UseEdgeIni("[EPSK DCS1800 level, ramp]\nSubband mid level=4,5,6\n");
    auto item = PreparedEdgeItem();
    // The mid levels 4,5,6 are held as PCLs here and as powers in the composed form, so a composed
    // table left behind by a failed write would differ from this copy.
    const EpskRampTable before = item->RampTable(3);
    for (const char* command :
         {"QUOR_NVRAM_Compose_rampTable_r", "QUOR_NVRAM_4Bytes_LID_Write_Ex_r",
          "QUOR_NVRAM_Compose_EPSK_interRampData_r", "QUOR_NVRAM_GetLIDVersion_r"}) {
        // Drops the previous round's injected failure, so that only the command under test can
        // fail. The item was prepared before the loop, so its initial sending is unaffected.
        quorsim::failures::Clear();
        Fail(command);
        try {
            item->StoreTxData();
            ADD_FAILURE() << command << " failed but the write passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001) << command;
            // The status text must name the failing command, since code 4001 is the same for all
            // four.
            EXPECT_NE(std::string(status.GetStatusText()).find(command), std::string::npos)
                << status.GetStatusText();
        }
        EXPECT_EQ(std::memcmp(&item->RampTable(3), &before, sizeof before), 0) << command;
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

// The result file holds the tables in the encodings the initial values are read with.
TEST_F(EdgeTxDataTest, ResultSectionsUseTheInitialValueEncodings) {
    g_gge.rfChipId = 0x10000002;
    UseEdgeCfg("0x08");
    // The values are chosen to show rounding. High weights count in steps of 1/4096: 1.2 is 4915.2
    // steps, stored as 4915 and written as 1.19995. On that scale 0.99994 is 4095.75 steps, which
    // rounds to 4096 and reads 1.00000; truncation would give 0.99976.
    UseEdgeIni(
        "[EPSK DCS1800 level, ramp]\nSubband max arfcn=600,700,885,-1\n"
        "Subband high weight=1.2,1,1\nBattery compensate, low voltage, mid temperature=0.99994\n"
        "TX AFC DAC offset=-3\nInterslot lowest DAC=9\n");
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    auto item = PreparedEdgeItem();
    item->WriteCalibrationData();
    TIniFile* result = handle_->GetCalibrationResult();
    const char* section = "EPSK DCS1800 level, ramp";
    struct Case {
        const char* section;
        const char* key;
        const char* text;
    } const cases[] = {
        {section, "Subband max arfcn", "600,700,885,-1,-1,-1,-1,-1,-1,-1,-1"},
        {section, "Subband high weight",
         "1.19995,1.00000,1.00000,1.00000,1.00000,1.00000,1.00000,1.00000,1.00000,1.00000,"
         "1.00000"},
        {section, "Battery compensate, low voltage, mid temperature", "1.00000"},
        {section, "TX AFC DAC offset", "-3"},
        {section, "Interslot lowest DAC", "9"},
        {section, "TX power level",
         "150,176,200,228,255,280,204,235,263,291,319,345,371,397,416,441"},
        {"PA Vbias", "DCS1800 band Vbias PCL", "5,7,9,0,0,0,0,0"},
    };
    // Sub-band lists are written with eleven values, the missing ones as -1 for channels and
    // 1.00000 for weights, and the Vbias PCLs are padded with zeros to eight. The power levels are
    // the defaults, as this INI gives none. A key that was not written reads as "(absent)" and
    // fails the comparison.
    for (const Case& c : cases) {
        EXPECT_EQ(result->ReadString(c.section, c.key, "(absent)"), c.text) << c.key;
    }
    EXPECT_EQ(result->ReadString("EPSK GSM900 level, ramp", "TX power level", "(absent)"),
              "(absent)")
        << "a disabled band is not written";
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
