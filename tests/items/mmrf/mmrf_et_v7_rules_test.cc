// The ET V7 item's rules without a phone: special functions, the start generations and their
// entry layouts, the capability and the bandwidth list, section names, request pairs and
// result batches, and the INI conversions.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "handle_view/target_information.h"
#include "items/mmrf/mmrf_et_v7_rules.h"

namespace QUORCalibrationLibrary {
namespace {

EtV7CapabilityEntry Entry(uint16_t band, uint16_t route, std::vector<uint16_t> blk,
                          std::vector<uint32_t> calibrate) {
    EtV7CapabilityEntry entry;
    entry.band = band;
    entry.compRoute = route;
    entry.bwCount = static_cast<uint16_t>(blk.size());
    for (size_t i = 0; i < blk.size() && i < kEtV7MostBwPerRoute; ++i) {
        entry.blkNum[i] = blk[i];
        entry.bwBoundaryKhz[i] = 20000u * static_cast<uint32_t>(i + 1);
        entry.calibrate[i] = calibrate[i];
    }
    return entry;
}

TEST(MmrfEtV7Rules, SpecialFunctionsCountOnlyWithTheValidBit) {
    struct Case {
        uint32_t bitmap;
        bool log, byRoute, tr, detrough, v2cap, v73;
    };
    const Case cases[] = {
        {0x3D, true, true, true, true, false, false},      // the V7 ET phone: bits 0, 2, 3, 4, 5
        {0xFC, false, false, false, false, false, false},  // every flag but the valid bit
        {0x41, false, false, false, false, true, false},
        {0x81, false, false, false, false, false, true},
        {0x01, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        const EtV7Functions f = EtV7Functions::FromBitmap(c.bitmap);
        EXPECT_EQ(f.getCalibrationLog, c.log);
        EXPECT_EQ(f.enableByRoute, c.byRoute);
        EXPECT_EQ(f.trValue, c.tr);
        EXPECT_EQ(f.v2Detrough, c.detrough);
        EXPECT_EQ(f.v2Capability, c.v2cap);
        EXPECT_EQ(f.v7_3, c.v73);
        EXPECT_EQ(f.UsesCapabilityV7_2(), c.detrough || c.v2cap);
    }
}

TEST(MmrfEtV7Rules, SpecialFunctionsAreReadFromTheRatsCapabilityWord) {
    // The V7 ET phone: bits 0, 2, 3, 4, 5 of the LTE word at byte 260.
    S_LTE_UE_CAPABILITY lte;
    std::memset(&lte, 0, sizeof lte);
    const uint32_t word = 0x3D;
    std::memcpy(reinterpret_cast<uint8_t*>(&lte) + 260, &word, sizeof word);
    const EtV7Functions fromLte = EtV7Functions::Of(lte);
    EXPECT_TRUE(fromLte.getCalibrationLog && fromLte.enableByRoute && fromLte.trValue &&
                fromLte.v2Detrough);
    EXPECT_FALSE(fromLte.v2Capability || fromLte.v7_3);
    EXPECT_STREQ(ChooseEtV7Generation(fromLte).startCommand, "QUOR_MMRf_StartEtCalibration_V7_2_r");

    S_NR_UE_CAPABILITY nr;
    std::memset(&nr, 0, sizeof nr);
    const uint32_t nrWord = 0x81;
    std::memcpy(reinterpret_cast<uint8_t*>(&nr) + 44, &nrWord, sizeof nrWord);
    EXPECT_TRUE(EtV7Functions::Of(nr).v7_3);
    EXPECT_FALSE(EtV7Functions::Of(lte).v7_3);
}

TEST(MmrfEtV7Rules, GenerationIsTheFirstMatchWithItsRecordSizes) {
    struct Case {
        uint32_t bitmap;
        const char* command;
        size_t entry, record;
    };
    const Case cases[] = {
        {0x01, "QUOR_MMRf_StartEtCalibration_V7_r", 1248, 54912},
        {0x11, "QUOR_MMRf_StartEtCalibration_V7_Ext_r", 1276, 56144},
        {0x3D, "QUOR_MMRf_StartEtCalibration_V7_2_r", 1292, 56848},  // TR too: V7_2 first
        {0xB1, "QUOR_MMRf_StartEtCalibration_V7_3_r", 1324, 58256},  // V7_3 over detrough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const EtV7Generation& g = ChooseEtV7Generation(EtV7Functions::FromBitmap(c.bitmap));
        EXPECT_STREQ(g.startCommand, c.command);
        EXPECT_EQ(g.peerEntrySize, c.entry);
        EXPECT_EQ(g.PeerRecordSize(), c.record);
    }
}

// Fills every start field with a value that tells field and position apart.
EtV7StartData MarkedStartData() {
    EtV7StartData d;
    std::memset(&d, 0, sizeof d);
    d.paControl[0][0] = -28;  // -0.875 dB x 32
    d.paControl[1][1] = 0x0102;
    for (int i = 0; i < 16; ++i) {
        d.txCompensation[i] = static_cast<int16_t>(0x1100 + i);
        d.lutTxCompensation[i][0] = static_cast<int16_t>(0x2200 + i);
        d.lutTxCompensation[i][1] = static_cast<int16_t>(0x2300 + i);
    }
    for (int k = 0; k < 8; ++k) {
        d.temperatureCompensation[k] = static_cast<int16_t>(0x3300 + k);
        d.rgLaZeroBw[k] = static_cast<uint8_t>(0x40 + k);
        d.algorithmParameter0[k] = 0x50000000u + static_cast<uint32_t>(k);
        d.algorithmParameter1[k] = 0x60000000u + static_cast<uint32_t>(k);
        d.trValue[k] = static_cast<int16_t>(0x7000 + k);
        for (int l = 0; l < 2; ++l) {
            d.gainCompensation[k][l] = static_cast<uint8_t>(0x80 + 2 * k + l);
            d.txRfGainIndex[k][l] = static_cast<uint8_t>(0x90 + 2 * k + l);
            d.detrough[k][l] = static_cast<uint16_t>(0xA000 + 2 * k + l);
            for (int c = 0; c < 34; ++c) {
                d.groupDelay[k][l][c] = static_cast<int16_t>(k * 1000 + l * 100 + c);
            }
        }
    }
    for (int e = 0; e < 3; ++e) {
        d.trValueEdge[e][0] = static_cast<int16_t>(0x0B00 + e);
        d.trValueEdge[e][1] = static_cast<int16_t>(0x0C00 + e);
    }
    return d;
}

uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return U16At(bytes, at) | (static_cast<uint32_t>(U16At(bytes, at + 2)) << 16);
}

TEST(MmrfEtV7Rules, PeerEntriesCarryEachGenerationsFieldsAtItsOffsets) {
    const EtV7StartData data = MarkedStartData();
    // Offsets of the wire table; 0 where the generation does not send the field.
    struct Case {
        uint32_t bitmap;
        size_t txComp, lutTxComp, temp, rg, gain, gd, txrf, detrough, ap0, ap1, tr, edge;
    };
    const Case cases[] = {
        {0x01, 8, 0, 40, 56, 64, 80, 1168, 0, 1184, 1216, 0, 0},
        {0x11, 8, 0, 40, 56, 64, 80, 1168, 0, 1184, 1216, 1248, 1264},
        {0x21, 8, 0, 40, 56, 64, 80, 0, 1168, 1200, 1232, 1264, 1280},
        {0x81, 0, 8, 72, 88, 96, 112, 0, 1200, 1232, 1264, 1296, 1312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        const EtV7Generation& g = ChooseEtV7Generation(EtV7Functions::FromBitmap(c.bitmap));
        // One byte of slack past the entry shows that nothing is written beyond it.
        std::vector<uint8_t> out(g.peerEntrySize + 1, 0);
        EncodeEtV7PeerEntry(g, data, out.data());
        EXPECT_EQ(out.back(), 0);
        EXPECT_EQ(U16At(out, 0), 0xFFE4);  // the negative prf stays two's complement
        EXPECT_EQ(U16At(out, 6), 0x0102);
        if (c.txComp != 0) {
            EXPECT_EQ(U16At(out, c.txComp + 2 * 15), 0x110F);
        }
        if (c.lutTxComp != 0) {
            EXPECT_EQ(U16At(out, c.lutTxComp + 4 * 15 + 2), 0x230F);  // [15][1]
        }
        EXPECT_EQ(U16At(out, c.temp + 2 * 7), 0x3307);
        EXPECT_EQ(out[c.rg + 7], 0x47);
        EXPECT_EQ(out[c.gain + 2 * 7 + 1], 0x8F);  // [7][1]
        // Group delay [7][1][33]: k outermost, then LUT, then case.
        EXPECT_EQ(U16At(out, c.gd + 2 * ((7 * 2 + 1) * 34 + 33)), 7 * 1000 + 100 + 33);
        if (c.txrf != 0) {
            EXPECT_EQ(out[c.txrf + 2 * 3], 0x96);  // [3][0]
        }
        if (c.detrough != 0) {
            EXPECT_EQ(U16At(out, c.detrough + 2 * (2 * 3 + 1)), 0xA007);  // [3][1]
        }
        EXPECT_EQ(U32At(out, c.ap0 + 4 * 7), 0x50000007u);
        EXPECT_EQ(U32At(out, c.ap1 + 4 * 7), 0x60000007u);
        if (c.tr != 0) {
            EXPECT_EQ(U16At(out, c.tr + 2 * 7), 0x7007);
            EXPECT_EQ(U16At(out, c.edge + 2 * (2 * 2 + 1)), 0x0C02);  // [2][1], the last
        }
    }
}

TEST(MmrfEtV7Rules, CapabilityRecordReadsBackAndIsHeldToItsRoom) {
    const std::vector<EtV7CapabilityEntry> entries = {Entry(3, 12, {1, 2}, {1, 1}),
                                                      Entry(79, 40, {1}, {1})};
    std::vector<uint8_t> record(kEtV7CapabilitySize, 0xEE);
    EncodeEtV7Capability(entries, record.data(), record.size());
    // The second entry as the phone lays it out.
    const uint8_t* second = record.data() + 4 + 52;
    EXPECT_EQ(second[0], 79);
    EXPECT_EQ(second[2], 40);
    EXPECT_EQ(second[8], 1);   // bandwidth count
    EXPECT_EQ(second[10], 1);  // blk_num[0]
    EXPECT_EQ(second[20] | (second[21] << 8), 20000);
    EXPECT_EQ(second[36], 1);

    const auto read = DecodeEtV7Capability(record.data(), record.size());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].blkNum[1], 2);
    EXPECT_EQ(read[0].bwBoundaryKhz[1], 40000u);

    // A head count past the 100 entries of the V7 record reads only those there are.
    record[0] = 0xFF;
    record[1] = 0xFF;
    EXPECT_EQ(DecodeEtV7Capability(record.data(), record.size()).size(), 100u);
    std::vector<uint8_t> wide(kEtV7_2CapabilitySize, 0);
    wide[0] = 0xFF;
    wide[1] = 0xFF;
    EXPECT_EQ(DecodeEtV7Capability(wide.data(), wide.size()).size(), 557u);
}

TEST(MmrfEtV7Rules, BandwidthListNumbersRoutesAndCalibratedBandwidths) {
    // Band 3 twice: the second route is the band's CA route 0. Flags 0, 1, 1 give bandwidths
    // 0 and 1 from slots 1 and 2.
    const EtV7BwList list = BuildEtV7BwList(
        {Entry(3, 12, {1, 2, 1}, {0, 1, 1}), Entry(1, 5, {1}, {1}), Entry(3, 14, {2}, {1})});
    ASSERT_EQ(list.infos.size(), 4u);
    EXPECT_TRUE(list.refused.empty());
    EXPECT_EQ(list.infos[0].blkNum, 2);
    EXPECT_EQ(list.infos[0].bwBoundaryKhz, 40000u);
    EXPECT_EQ(list.infos[0].bwIdxInRoute, 0u);
    EXPECT_EQ(list.infos[1].bwBoundaryKhz, 60000u);
    EXPECT_EQ(list.infos[1].bwIdxInRoute, 1u);
    EXPECT_EQ(list.infos[2].routeIdxInBand, 0u);  // band 1's first route
    EXPECT_EQ(list.infos[3].routeIdxInBand, 1u);

    EXPECT_EQ(EtV7SectionName(true, list.infos[0]), "LTE BAND3 BW0 ET");
    EXPECT_EQ(EtV7SectionName(true, list.infos[1]), "LTE BAND3 BW1 ET");
    EXPECT_EQ(EtV7SectionName(true, list.infos[3]), "LTE BAND3 CA0 BW0 ET");
    EXPECT_EQ(EtV7SectionName(false, list.infos[3]), "NR n3 CA0 BW0 ET");
    EXPECT_EQ(EtV7SectionName(false, list.infos[2]), "NR n1 BW0 ET");
}

TEST(MmrfEtV7Rules, BandwidthListRefusesWhatARecordCannotHold) {
    EtV7CapabilityEntry wide = Entry(7, 3, {1, 1, 1, 1}, {1, 1, 1, 1});
    wide.bwCount = 9;  // more slots than the entry has: only its four are read
    const EtV7BwList list = BuildEtV7BwList({wide, Entry(8, 2, {5, 4}, {1, 1})});
    ASSERT_EQ(list.infos.size(), 5u);
    EXPECT_EQ(list.infos[4].band, 8);
    EXPECT_EQ(list.infos[4].blkNum, 4);
    EXPECT_EQ(list.infos[4].bwIdxInRoute, 0u);  // the refused one takes no number
    ASSERT_EQ(list.refused.size(), 1u);
    EXPECT_EQ(list.refused[0].band, 8);
    EXPECT_EQ(list.refused[0].blkNum, 5);
}

TEST(MmrfEtV7Rules, StartPairsSplitAt44BlocksOrEntries) {
    // 45 single-block bandwidths: 44 in the first pair, one in the second.
    const auto pairs =
        SplitEtV7Groups(std::vector<uint16_t>(45, 1), kEtV7StartBlocks, kEtV7StartEntries);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].placements.size(), 44u);
    EXPECT_EQ(pairs[0].placements[43].dataIndex, 43u);
    ASSERT_EQ(pairs[1].placements.size(), 1u);
    EXPECT_EQ(pairs[1].placements[0].bwIndex, 44u);
    EXPECT_EQ(pairs[1].placements[0].dataIndex, 0u);
    EXPECT_EQ(pairs[1].placements[0].blockIndex, 0u);

    // Four-block bandwidths: the eleventh fills entries 40 to 43, the twelfth opens a pair.
    const auto four = SplitEtV7Groups(std::vector<uint16_t>(12, 4), 44, 44);
    ASSERT_EQ(four.size(), 2u);
    EXPECT_EQ(four[0].placements[10].dataIndex, 40u);
    EXPECT_EQ(four[0].blockSum, 44u);
    EXPECT_EQ(four[1].placements[0].bwIndex, 11u);

    // No bandwidth: one empty pair is still sent.
    const auto none = SplitEtV7Groups({}, 44, 44);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].placements.empty());

    // A bandwidth no group can hold is not placed (and is not looped on).
    EXPECT_TRUE(SplitEtV7Groups({1, 45}, 44, 44).empty());
    // One that fills a group exactly is held, alone in its own group.
    const auto full = SplitEtV7Groups({1, 44}, 44, 44);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[1].blockSum, 44u);
}

TEST(MmrfEtV7Rules, StartPairsCloseTheirHeadersAndPlaceTheEntries) {
    EtV7StartData marked;
    std::memset(&marked, 0, sizeof marked);
    std::vector<EtV7StartBandwidth> bws;
    for (size_t i = 0; i < 12; ++i) {  // four blocks each: 11 fill 44 entries
        EtV7StartBandwidth bw;
        bw.bwIndex = 2 * i;  // the item's indices, with rejected bandwidths between
        bw.block.band = static_cast<uint16_t>(i + 1);
        bw.block.blkNum = 4;
        for (int b = 0; b < 4; ++b) {
            marked.trValue[0] = static_cast<int16_t>(100 * i + b);
            bw.entries.push_back(marked);
        }
        bws.push_back(bw);
    }
    const auto pairs = BuildEtV7StartPairs({32, 1, 1}, bws);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].local.rat, 32);
    EXPECT_EQ(pairs[0].local.blockCount, 11);
    EXPECT_EQ(pairs[0].local.last, 0);
    EXPECT_EQ(pairs[0].local.performanceCheck, 1);
    EXPECT_EQ(pairs[0].local.calibrationType, 1);
    EXPECT_EQ(pairs[0].local.blocks[10].band, 11);
    EXPECT_EQ(pairs[0].entries[43].trValue[0], 1003);  // the eleventh's last block
    EXPECT_EQ(pairs[1].local.blockCount, 1);
    EXPECT_EQ(pairs[1].local.last, 1);
    EXPECT_EQ(pairs[1].placements[0].bwIndex, 22u);
    EXPECT_EQ(pairs[1].entries[0].trValue[0], 1100);
    EXPECT_EQ(pairs[1].entries[4].trValue[0], 0);  // past the used entries: zero

    const auto none = BuildEtV7StartPairs({}, {});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].local.blockCount, 0);
    EXPECT_EQ(none[0].local.last, 1);

    // Entries that do not match the block count, or more blocks than a pair holds.
    bws[3].entries.pop_back();
    EXPECT_TRUE(BuildEtV7StartPairs({}, bws).empty());
    EtV7StartBandwidth wide;
    wide.block.blkNum = 45;
    wide.entries.assign(45, marked);
    EXPECT_TRUE(BuildEtV7StartPairs({}, {wide}).empty());
}

TEST(MmrfEtV7Rules, ResultBatchesOf40AndNoFetchForABlocklessTail) {
    const auto batches = PlanEtV7ResultBatches(std::vector<uint16_t>(45, 1));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].placements.size(), 40u);
    EXPECT_EQ(batches[1].placements.size(), 5u);
    EXPECT_EQ(batches[1].placements[0].bwIndex, 40u);

    EXPECT_EQ(PlanEtV7ResultBatches(std::vector<uint16_t>(41, 1)).size(), 2u);
    // The tail of block-less bandwidths after a full batch is neither fetched nor written.
    std::vector<uint16_t> tail(40, 1);
    tail.push_back(0);
    tail.push_back(0);
    EXPECT_EQ(PlanEtV7ResultBatches(tail).size(), 1u);
    // The all-data fetch takes 22 at a time.
    const auto all = PlanEtV7ResultBatches(std::vector<uint16_t>(23, 1), kEtV7AllDataBatch);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].placements.size(), 22u);
}

TEST(MmrfEtV7Rules, VoltageTextsBecomeTenthsAndBack) {
    struct Case {
        const char* text;
        uint8_t tenths;
    };
    const Case cases[] = {{"3.3V", 33}, {"3.3", 33}, {"V3.3", 0}, {"3.4V", 34},
                          {"1.2V", 12}, {"0", 0},    {"0.99", 9}, {"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VoltageTenths(ParseVoltageText(c.text)), c.tenths);
    }
    EXPECT_EQ(VoltageTenths(1e300), 0);  // no wrap through an undefined conversion
    EXPECT_EQ(FormatVoltageTenths(12), "1.2V");
    EXPECT_EQ(FormatVoltageTenths(33) + "," + FormatVoltageTenths(34), "3.3V,3.4V");
}

TEST(MmrfEtV7Rules, StartBlockFromTheSectionText) {
    const std::map<std::string, std::string> section = {
        {"PA section number", "3"},
        {"ET mode threshold", "300"},
        {"EtCalDoneFlag", "1"},
        {"Delay K cbw bitmap", "5"},
        {"vpa_max", "3.3V,3.4V"},
        {"vpa_min", "1.2"},
        {"etm_ldo_pavcc1", "V3.3,3.3V"},
        {"vset_max", "3.3V"},
        {"vset_min", "V3.3"},
        {"vab_min", "1.2V"},
    };
    std::vector<std::string> asked;
    EtV7SectionReader read;
    read.text = [&](const char* key, const char* def) {
        asked.push_back(key);
        const auto at = section.find(key);
        return at == section.end() ? std::string(def) : at->second;
    };
    read.integer = [&](const char* key, int32_t def) {
        const auto at = section.find(key);
        return at == section.end() ? def : std::stoi(at->second);
    };
    EtV7BwInfo info;
    info.band = 7;
    info.compRoute = 21;
    info.blkNum = 2;
    info.bwBoundaryKhz = 60000;
    const MmrfEtV7StartBlock b = FillEtV7StartBlock(info, read);
    EXPECT_EQ(b.paSectionNumber, 3);
    EXPECT_EQ(b.etModeThreshold, 300);
    EXPECT_EQ(b.band, 7);
    EXPECT_EQ(b.compRoute, 21);
    EXPECT_EQ(b.blkNum, 2);
    EXPECT_EQ(b.etCalDoneFlag, 1);
    EXPECT_EQ(b.bwBoundaryKhz, 60000u);
    EXPECT_EQ(b.delayKCbwBitmap, 5);
    EXPECT_EQ(b.delayKTrial, 0);
    EXPECT_EQ(b.vpaMax[0], 33);
    EXPECT_EQ(b.vpaMax[1], 34);
    EXPECT_EQ(b.vpaMin[0], 12);  // one voltage for two LUTs: the second stays 0
    EXPECT_EQ(b.vpaMin[1], 0);
    EXPECT_EQ(b.etmLdoPavcc1[0], 0);  // "V3.3" reads as 0
    EXPECT_EQ(b.etmLdoPavcc1[1], 33);
    EXPECT_EQ(b.vsetMax, 33);
    EXPECT_EQ(b.vsetMin, 0);
    EXPECT_EQ(b.vabMax, 0);  // default "0,0"
    EXPECT_EQ(b.vabMin, 12);
    EXPECT_EQ(FormatVoltageTenths(b.vabMin), "1.2V");
    EXPECT_EQ(asked.size(), 7u);  // the three two-voltage and four one-voltage keys
}

TEST(MmrfEtV7Rules, DetroughFillsMissingValuesWith9Db) {
    // Five values for a two-block bandwidth: whole dB x 32, then 288 for the other 11.
    const auto values = EtV7DetroughValues({1.9, 2, 3.5, 0, 7}, 2);
    ASSERT_EQ(values.size(), 16u);
    const std::vector<uint16_t> head = {32, 64, 96, 0, 224};
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(values[i], i < head.size() ? head[i] : 288) << i;
    }
    // No value at all: every position 288; more values than positions: the extra ignored.
    EXPECT_EQ(EtV7DetroughValues({}, 1), std::vector<uint16_t>(8, 288));
    EXPECT_EQ(EtV7DetroughValues(std::vector<double>(20, 1), 1), std::vector<uint16_t>(8, 32));
}

TEST(MmrfEtV7Rules, ConfirmErrorsAndAllDataKeys) {
    EXPECT_EQ(EtV7ErrorEntryCount(70), 60u);
    EXPECT_EQ(EtV7ErrorEntryCount(3), 3u);
    EXPECT_EQ(EtV7AllDataBwKey(79, 0), 1u);
    EXPECT_EQ(EtV7AllDataBwKey(78, 0), 0u);
    EXPECT_EQ(EtV7AllDataBwKey(3, 2), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
