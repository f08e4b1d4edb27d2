// The DPD smart characterisation's phone exchanges on the bench: the band's DPD data built from
// the calibration-data INI and sent to (and read back from) the phone's DPD store, the smart-
// characterisation database query of the test tree's blanks with the phone's adjusted-power
// answers, and the PA-bias code words of the phone's PA blanks. Expected values come from the
// INI and CFG texts, the phone's truth (its database rule: LUT 0 from 20 dBm up, else LUT 1;
// its PA registers) and what the phone's stores hold, read with the phone's own commands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lab/dpd_smart/dpd_smart_v9_fixture.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "platform/sibling_calls.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/etdpd.h"
#include "quorsim/mmrf_power.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace dpd_smart_testing;
using dpd_smart::DpdBwKey;

template <typename T>
T At(const std::vector<uint8_t>& record, size_t offset) {
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// A test case of the setting with its own powers, all steps measured at 12 RBs.
std::string PowerCase(int n, const char* ulBw, const char* ul100Khz, const std::string& powers,
                      int steps) {
    std::string s =
        "[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_" + std::to_string(n) + "_SetA]\n";
    s += std::string("BAND Indicator = BAND1\nDownlink Bandwidth(MHz) = ") + ulBw + "\n";
    s += std::string("Uplink Bandwidth(MHz) = ") + ulBw + "\n";
    s += std::string("Uplink Frequency(100KHz) = ") + ul100Khz + "\n";
    s += "Uplink Power(dBm) = " + powers + "\n";
    s += "RB Length = " + List(steps, [](int) { return std::string("12"); }) + "\n";
    s += "RB offset = " + List(steps, [](int) { return std::string("0"); }) + "\n";
    s += "MCS Mode = 16\n";
    s += "Tx Power Test Bit Map = " + List(steps, [](int) { return std::string("1"); }) + "\n";
    return s;
}

// Candidate 2 names address 0x13, which no PA register of the phone has.
std::string UnplaceableCandidateCfg() {
    std::string candidates;
    for (int c = 1; c <= 3; ++c) {
        for (int l = 0; l < 2; ++l) {
            candidates += "PA_Bias_Search_Range_Lut" + std::to_string(l) + "_" + std::to_string(c) +
                          (c == 2 ? " = 0x10,0x35,0x13,0x22,0,0,0,0,0,0\n"
                                  : " = 0x10,0x35,0x11,0x22,0x12,0x44,0,0,0,0\n");
        }
    }
    return Cfg("PA section number = 2\nPa control prf = 5,20\n" + candidates,
               PowerCase(4, "10", "19500", "21,10", 2));
}

class DpdSmartCharV9DataTest : public DpdSmartCharV9Test {
  protected:
    void SetUp() override {
        DpdSmartCharV9Test::SetUp();
        UseIni(DpdSection(0, 1));
    }

    // The handle's calibration-data INI of this text.
    void UseIni(const std::string& text) { UseIniText(handle_, folder_, text); }

    DpdBwKey Key(uint32_t aggBwKhz, uint16_t blkNum, uint32_t segment) const {
        DpdBwKey key;
        key.band = 1;
        key.cid = 3;
        key.blkNum = blkNum;
        key.aggBwKhz = aggBwKhz;
        key.segment = segment;
        return key;
    }

    // The get request of the smart characterisation's get record for `keys` bandwidths.
    void PrepareGet(CMmrfDpdSmartCharV9& item, uint32_t keys) {
        MmrfDpdV8CmdReq& header = item.GetRequestHeader();
        header = MmrfDpdV8CmdReq{};
        header.last = 1;
        header.info = static_cast<uint8_t>(item.ScGetCmdInfo().info & 0xFF);
        header.rat = 16;
        header.partBitmap = item.ScGetCmdInfo().partBitmap;
        header.numOfBw = keys;
        item.ClearPendingBlocks();
    }
};

TEST_F(DpdSmartCharV9DataTest, TheSegmentsDataReachesThePhonesStoreConverted) {
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    const auto exchanges = etdpd::DpdV9Exchanges(Id());
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].kind, 'S');
    EXPECT_EQ(exchanges[0].last, 1u);
    EXPECT_EQ(exchanges[0].bitmap, 0x1Fu);
    ASSERT_EQ(exchanges[0].bandwidths.size(), 1u);
    EXPECT_EQ(exchanges[0].bandwidths[0].bwBoundaryKhz, 20000u);

    const auto store = etdpd::DpdV9Store(Id(), etdpd::EtRat::kLte, 1, 3, 20000);
    ASSERT_TRUE(store.has_value());
    for (unsigned type = 1; type <= 4; ++type) {
        ASSERT_EQ(store->at(type).size(), 1u) << type;
    }
    const std::vector<uint8_t>& section = store->at(1)[0];
    EXPECT_EQ(At<uint32_t>(section, 0), 9u);
    EXPECT_EQ(At<uint32_t>(section, 4), 3u);
    EXPECT_EQ(At<uint16_t>(section, 8), 1);
    EXPECT_EQ(At<uint16_t>(section, 10), 3);
    EXPECT_EQ(section[12], 1);
    EXPECT_EQ(section[13], 7);  // "PA section number" of the CFG
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(At<int16_t>(section, 14 + 2 * k), Algorithm(0, k));
        EXPECT_EQ(At<int16_t>(section, 100 + 2 * k),
                  static_cast<int16_t>(std::trunc(kTemperature[k] * 32)));
    }
    for (int l = 0; l < kLutsInIni; ++l) {
        EXPECT_EQ(At<uint16_t>(section, 30 + 2 * l), static_cast<uint16_t>(kPrf[l] * 32)) << l;
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(section[44 + 7 * j + l], Dc2dcLevel(l, j)) << l << " " << j;
        }
    }
    EXPECT_EQ(section[44], 10);  // "1.0V"
    const std::vector<uint8_t>& gain = store->at(2)[0];
    EXPECT_EQ(At<int16_t>(gain, 0), 39);  // 1.23 dB in 1/32 dB
    EXPECT_EQ(At<int16_t>(gain, 2), -16);
    for (int l = 0; l < kLutsInIni; ++l) {
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(static_cast<int8_t>(gain[14 + 7 * k + l]),
                      static_cast<int8_t>(std::trunc(TxComp(l, 0, k) * 16)));
        }
    }
    EXPECT_EQ(static_cast<int8_t>(gain[14]), 19);  // 1.23 dB in 1/16 dB
    const std::vector<uint8_t>& coef = store->at(3)[0];
    EXPECT_EQ(At<uint32_t>(coef, 4 * (56 * 5 + 7 * 6 + 4)), Coef(4, 6, 0, 5));
    EXPECT_EQ(At<int16_t>(coef, 1792 + 2 * (7 * 3 + 2)), Norm(2, 0, 3));
    const std::vector<uint8_t>& cheq = store->at(4)[0];
    EXPECT_EQ(cheq[0], 1);
    EXPECT_EQ(At<uint16_t>(cheq, 2), 5);
    EXPECT_EQ(At<uint32_t>(cheq, 4 + 128 * 11 + 4 * 30), 1130u);
    EXPECT_EQ(At<uint16_t>(cheq, 128 + 128 * 7), 1007);
    EXPECT_EQ(At<int16_t>(cheq, 130 + 128 * 7), -7);

    // The phone's get answers the stored blocks unchanged.
    PrepareGet(*item_, 1);
    item_->AddPendingBwKey(Key(20000, 1, 0));
    ASSERT_EQ(Code([&] { item_->ProcessGetDPDCommandV9(); }), 0) << failure_;
    const MmrfDpdV9Payload& answer = item_->GetConfirmBlocks();
    for (unsigned type = 1; type <= 4; ++type) {
        const MmrfDpdV8PartPair& pair = answer.parts[type];
        ASSERT_EQ(pair.count, 1u) << type;
        const std::vector<uint8_t>& held = store->at(type)[0];
        EXPECT_EQ(std::memcmp(answer.data + pair.offset, held.data(), held.size()), 0) << type;
    }
}

TEST_F(DpdSmartCharV9DataTest, WhatTheINIGivesWrongIsRefused) {
    struct Case {
        const char* name;
        std::string ini;
        int32_t code;
        const char* line;
    };
    const std::string good = DpdSection(0, 1);
    const auto replaced = [&](const std::string& key, const std::string& value) {
        const size_t at = good.find("\n" + key + " = ") + 1;
        const size_t end = good.find('\n', at);
        return good.substr(0, at) + key + " = " + value + good.substr(end);
    };
    const Case cases[] = {
        {"no section", "[LTE BAND1 CID3 BW1 DPD]\nVersion = 1\n", 2000,
         "DPD section: LTE BAND1 CID3 BW0 DPD doesn't exist"},
        {"a level without V",
         replaced("Pa control dc2dc level Num2", "0.9,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"), 2002,
         "[LTE BAND1 CID3 BW0 DPD] Pa control dc2dc level Num2 value format is error"},
        {"level 0.0V",
         replaced("Pa control dc2dc level Num0", "0.0V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"), 2002,
         "value format is error"},
        {"level 5.3V",
         replaced("Pa control dc2dc level Num0", "5.3V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"), 2002,
         "value format is error"},
        {"seven levels",
         replaced("Pa control dc2dc level Num1", "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"), 2002,
         "Number of Pa control dc2dc level Num1 is not equal to 8 @ [LTE BAND1 CID3 BW0 DPD]"},
        {"nine algorithm values", replaced("DPD Algorithm Parameter", "1,2,3,4,5,6,7,8,9"), 2002,
         "Number of DPD Algorithm Parameter is not equal to 8"},
        {"a gain that wraps",
         replaced("Tx compensation pa gain Num0",
                  List(16, [](int k) { return std::string(k == 4 ? "10" : "0"); })),
         2002, "Keyword:Tx compensation pa gain Num0"},
    };
    for (const Case& c : cases) {
        UseIni(c.ini);
        ASSERT_EQ(PrepareCode(), 0) << failure_;
        EXPECT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), c.code) << c.name;
        EXPECT_GE(mmrf_testing::LinesWith(c.line), 1u) << c.name;
        EXPECT_TRUE(etdpd::DpdV9Exchanges(Id()).empty()) << c.name;
        quorsim::journal::Clear();
    }
    // Nine values of "Pa control pa gain" keep the seven it reads; "5.2V" is a level.
    UseIni(replaced("Pa control pa gain", "1,2,3,4,5,6,7,8,9") + "");
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    EXPECT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    UseIni(replaced("Pa control dc2dc level Num0", "5.2V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"));
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    EXPECT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    const auto store = etdpd::DpdV9Store(Id(), etdpd::EtRat::kLte, 1, 3, 20000);
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(store->at(1)[0][44], 52);
}

TEST_F(DpdSmartCharV9DataTest, ThePhonesRefusalsOfTheDataFail) {
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    etdpd::DpdV9Knobs knobs;
    knobs.setStatus = "ok";
    etdpd::SetDpdV9Knobs(Id(), knobs);
    EXPECT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetDpd_V9_r with error. status_msg: ok"), 1u);
    // The line is logged; the status carries the code alone.
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");

    knobs.setStatus = "OK";
    knobs.getStatus = "NOT_READY";
    etdpd::SetDpdV9Knobs(Id(), knobs);
    ASSERT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    PrepareGet(*item_, 1);
    item_->AddPendingBwKey(Key(20000, 1, 0));
    EXPECT_EQ(Code([&] { item_->ProcessGetDPDCommandV9(); }), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetDpd_V9_r with error. status_msg: NOT_READY"),
              1u);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");
    // Without a pending key nothing is asked.
    quorsim::journal::Clear();
    PrepareGet(*item_, 0);
    EXPECT_EQ(Code([&] { item_->ProcessGetDPDCommandV9(); }), 0);
    EXPECT_EQ(etdpd::DpdV9Exchanges(Id()).size(), 3u);
}

// Five segments of four blocks each (3 to 20 MHz) on CID 3, a test case in each.
class DpdSmartCharV9FiveSegmentsTest : public DpdSmartCharV9DataTest {
  protected:
    void SetUp() override {
        DpdSmartCharV9DataTest::SetUp();
        etdpd::DpdV9Truth truth = etdpd::DpdV9TruthOf(Id());
        truth.routes[0].bandwidths = {
            {4, 3000, true}, {4, 5000, true}, {4, 10000, true}, {4, 15000, true}, {4, 20000, true}};
        quorsim::dynamic::DynamicProfile kept = quorsim::dynamic::Profile(Id());
        etdpd::UseDpdV9Phone(Id(), truth);
        quorsim::dynamic::DynamicProfile dpd = quorsim::dynamic::Profile(Id());
        kept.lists[0][11] = dpd.lists[0][11];
        quorsim::dynamic::SetProfile(Id(), kept);
        std::string ini;
        for (int segment = 0; segment < 5; ++segment) {
            ini += DpdSection(segment, 4);
        }
        UseIni(ini);
        UseCfg(Cfg("", TestCase(4, "SetA", "BAND1", "3", "19500") +
                           TestCase(5, "SetA", "BAND1", "5", "19500") +
                           TestCase(6, "SetA", "BAND1", "15", "19500")));
        quorsim::journal::Clear();
    }
};

TEST_F(DpdSmartCharV9FiveSegmentsTest, FourBandwidthsFillARequestAndTheFifthFollows) {
    ASSERT_EQ(PrepareCode(), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    const auto exchanges = etdpd::DpdV9Exchanges(Id());
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].bandwidths.size(), 4u);
    EXPECT_EQ(exchanges[0].last, 0u);
    EXPECT_EQ(exchanges[1].bandwidths.size(), 1u);
    EXPECT_EQ(exchanges[1].last, 1u);
    EXPECT_EQ(exchanges[1].bandwidths[0].bwBoundaryKhz, 20000u);
    // 12 + 4 x (116 + 126 + 1904 + 1540) bytes per bandwidth.
    EXPECT_EQ(mmrf_testing::LinesWith("num_of_bw = 4, currPduSize = 59024"), 1u);
    for (uint32_t khz : {3000u, 5000u, 10000u, 15000u, 20000u}) {
        const auto store = etdpd::DpdV9Store(Id(), etdpd::EtRat::kLte, 1, 3, khz);
        ASSERT_TRUE(store.has_value()) << khz;
        ASSERT_EQ(store->at(1).size(), 4u);
        // Block 3 carries the fourth eight of "DPD Algorithm Parameter".
        EXPECT_EQ(At<int16_t>(store->at(1)[3], 14), Algorithm(3, 0));
        EXPECT_EQ(static_cast<int8_t>(store->at(2)[2][14 + 7 * 5 + 1]),
                  static_cast<int8_t>(std::trunc(TxComp(1, 2, 5) * 16)));
    }

    // A phone that answers three bandwidths for four keys fails after its status.
    etdpd::DpdV9Knobs knobs;
    knobs.getCountOffset = -1;
    etdpd::SetDpdV9Knobs(Id(), knobs);
    PrepareGet(*item_, 4);
    uint32_t segment = 0;
    for (uint32_t khz : {3000u, 5000u, 10000u, 15000u}) {
        item_->AddPendingBwKey(Key(khz, 4, segment++));
    }
    EXPECT_EQ(Code([&] { item_->ProcessGetDPDCommandV9(); }), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetDpd_V9_r is OK (1)"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetDpd_V9_r confirm of num_of_bw(3) doesn't "
                                      "match request num_of_bw(4)"),
              1u);
}

// The database and code words: the ET room's LTE band 1 PA serves CID 3 with the PA registers
// 0x10, 0x11 and 0x12 on both of its LUTs; the phone answers MPR 1.0, WTPO 0.5, Pcmax offset
// 0.5 and a final offset of 0.5 dB for verify index 12.
class DpdSmartCharV9DbTest : public DpdSmartCharV9DataTest {
  protected:
    // The exchanges of one setting: its data, the database, the candidate's code words and the
    // calibration start.
    int32_t RunExchanges() {
        return Code([&] {
            Prepare();
            item_->SetInitDpdTuningData("SetA");
            item_->QuerySmartCharDb();
            item_->GetDpdCwInfo();
            if (!item_->SetDpdCwInfo(1, 0)) {
                throw CQuorErrorStatus(3000, "not merged");
            }
            item_->FillCandidateInfo();
            HoldFactoryData(item_->BwInfoPdu());
            item_->StartDpdCalibration();
        });
    }
    void SetUp() override {
        DpdSmartCharV9DataTest::SetUp();
        Phone().mmrf.items[87] = mmrf_testing::Capable(1);  // adjusted Tx power query
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.band == 1) {
                route.compRoute = 3;
                for (auto& lut : route.paRegisterAddr) {
                    lut[0] = 0x10;
                    lut[1] = 0x11;
                    lut[2] = 0x12;
                    lut[3] = lut[4] = 0;
                }
                route_ = route;
            }
        }
        etdpd::SetTruth(Id(), truth);
        quorsim::mmrf_power::PowerProfile power = quorsim::mmrf_power::Profile(Id());
        power.offsetsByVerifyIndex[12] = {128, 256, 16, 4};
        quorsim::mmrf_power::SetProfile(Id(), power);
        UseCfg(DbCfg());
        quorsim::journal::Clear();
    }

    // Two LUTs (the second the Pcmax LUT); case 4 steps of 21 and 10 dBm, the second the same
    // blank as case 1's second step.
    static std::string DbCfg(
        const char* sections = "PA section number = 2\nPa control prf = 5,20\n") {
        std::string candidates;
        for (int c = 1; c <= 3; ++c) {
            for (int l = 0; l < 7; ++l) {
                candidates += "PA_Bias_Search_Range_Lut" + std::to_string(l) + "_" +
                              std::to_string(c) + " = 0x10,0x" + std::to_string(33 + c) +
                              ",0x11,0x22,0x12,0x44,0,0,0,0\n";
            }
        }
        return Cfg(sections + candidates, PowerCase(4, "10", "19500", "21,10", 2));
    }

    uint16_t SubBandOf(uint32_t khz) const {
        uint16_t best = 0;
        for (uint16_t s = 0; s < etdpd::kSubBands; ++s) {
            if (std::llabs(static_cast<long long>(route_.subBandKhz[s]) - khz) <
                std::llabs(static_cast<long long>(route_.subBandKhz[best]) - khz)) {
                best = s;
            }
        }
        return best;
    }

    // The phone's words of its PA blank (route 3, bandwidth 0, sub-band) at a LUT.
    std::vector<PaCwPair> PhoneWords(uint16_t subBand, int lut) {
        PaCwGetReq request{0, 1};
        PaCwBlank blank{3, 0, static_cast<uint8_t>(subBand), 2, 0};
        std::vector<PaCwBlank> blanks(kPaCwGetBlanks, PaCwBlank{});
        blanks[0] = blank;
        std::vector<PaCwGetCnfEntry> entries(kPaCwGetBlanks);
        PaCwGetCnfHeader header{};
        EXPECT_EQ(platform::QUOR_MMRf_EnGetPaBiasCw_V9_r(Id(), 10000, &request, blanks.data(),
                                                         &header, entries.data()),
                  0);
        return std::vector<PaCwPair>(entries[0].pairs[lut], entries[0].pairs[lut] + 5);
    }

    void HoldFactoryData(const std::vector<MmrfDpdV8BwInfo>& bandwidths) {
        dpd_smart_testing::HoldFactoryData(Id(), bandwidths);
    }

    CMmrfDpdSmartCharV9& Queried() {
        Prepare();
        item_->QuerySmartCharDb();
        return *item_;
    }

    etdpd::RouteTruth route_;
};

TEST_F(DpdSmartCharV9DbTest, TheDatabaseGroupsEveryStepAndItsPowers) {
    ASSERT_EQ(Code([&] { Queried(); }), 0) << failure_;
    const CMmrfDpdSmartCharV9& item = *item_;
    const dpd_smart::DpdTestBw& bw = item.TestBands()[0].routes[0].bws[0];
    ASSERT_EQ(bw.slots.size(), 3u);  // cases 1, 2 and 4
    // Blanks in walk order: case 1 (max, 10 dBm), case 2 (max, 10 dBm), case 4's 21 dBm; its
    // 10 dBm step is case 1's.
    EXPECT_EQ(bw.slots[0].blankIdx, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(bw.slots[1].blankIdx, (std::vector<uint16_t>{2, 3}));
    EXPECT_EQ(bw.slots[2].blankIdx, (std::vector<uint16_t>{4, 1}));
    ASSERT_EQ(item.DpdScGroupInfo().size(), 5u);
    ASSERT_EQ(quorsim::mmrf_power::AdjustedPowerRequestCounts(Id()),
              (std::vector<unsigned int>{5}));
    struct Expect {
        uint16_t blank;
        uint8_t lut;
        uint32_t khz;
        double pusch;
        double check;
    };
    // The maximum step runs at the segment's 24 dBm: PUSCH at it, check at the adjusted 24.5.
    const Expect expects[] = {{0, 0, 1950000, 24.0, 24.5},
                              {1, 1, 1950000, 10.5, 10.0},
                              {3, 1, 1970000, 10.5, 10.0},
                              {4, 0, 1950000, 19.5, 20.0}};
    for (const Expect& e : expects) {
        const SmartCharDbV9Group& g = item.DpdScGroupInfo()[e.blank];
        EXPECT_EQ(g.vpaLutIdx, e.lut) << e.blank;
        EXPECT_EQ(g.vpaSubbandIdx, SubBandOf(e.khz)) << e.blank;
        EXPECT_EQ(g.paBiasIdx, 3) << e.blank;
        EXPECT_EQ(g.vpaGroupIdx, static_cast<uint32_t>(SubBandOf(e.khz)) << 16 | e.lut);
        const dpd_smart::DpdBlankPowers& p = item.BlankPowers()[e.blank];
        EXPECT_DOUBLE_EQ(p.mprDb, 1.0);
        EXPECT_DOUBLE_EQ(p.wtpoDb, 0.5);
        EXPECT_DOUBLE_EQ(p.pcmaxOffsetDb, 0.5);
        EXPECT_NEAR(p.puschTxPowerDbm, e.pusch, 1e-9) << e.blank;
        EXPECT_NEAR(p.checkPowerDbm, e.check, 1e-9) << e.blank;
    }
    // The steps carry their blank's powers.
    const SmartCharSubCase& shared = item.TestCases()[bw.slots[2].testCaseIdx].subCases[1];
    EXPECT_NEAR(shared.txPower, 10.5, 1e-9);
    EXPECT_NEAR(shared.checkPower, 10.0, 1e-9);
    EXPECT_EQ(mmrf_testing::LinesWith("==== BAND1 Blank Input blank_query_num = 5 ===="), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("==== BAND1 Group Information ===="), 1u);

    item_->FillCandidateInfo();
    ASSERT_EQ(item.BwInfoPdu().size(), 1u);
    EXPECT_EQ(item.BwInfoPdu()[0].compRoute, 3);
    EXPECT_EQ(item.BwInfoPdu()[0].bwBoundaryKhz, 20000u);
    EXPECT_EQ(item.BwInfoPdu()[0].blkNum, 1);
}

// The stage's groups are the database's: the bench groups a blank by its sub-band and LUT
// (LUT 0 from 20 dBm, else 1); each group's bounds are the CFG's Vpa_Search_Min/Max of its LUT.
TEST_F(DpdSmartCharV9DbTest, TheSearchMapGroupsTheStepsByTheDatabasesGroups) {
    ASSERT_EQ(Code([&] {
                  Prepare();
                  item_->DpdTuningGrouping(1);
              }),
              0)
        << failure_;
    struct Step {
        uint8_t slot, step, lut;
        uint32_t khz;
    };
    // Case 1 (max, 10 dBm) and case 2 (max, 10 dBm) at their frequencies, case 4 (21, 10 dBm).
    const Step steps[] = {{0, 0, 0, 1950000}, {0, 1, 1, 1950000}, {1, 0, 0, 1970000},
                          {1, 1, 1, 1970000}, {2, 0, 0, 1950000}, {2, 1, 1, 1950000}};
    std::map<uint32_t, std::vector<std::pair<uint8_t, uint8_t>>> expected;
    for (const Step& s : steps) {
        expected[static_cast<uint32_t>(SubBandOf(s.khz)) << 16 | s.lut].push_back({s.slot, s.step});
    }
    const auto& groups = item_->SearchMap().Groups();
    ASSERT_EQ(groups.size(), expected.size());
    const uint8_t vpaMin[2] = {6, 7}, vpaMax[2] = {10, 12};  // 0.6/1.0 V and 0.7/1.2 V
    for (const auto& [index, want] : expected) {
        SCOPED_TRACE(index);
        ASSERT_EQ(groups.count(index), 1u);
        const dpd_smart::DpdSearchGroup& g = groups.at(index);
        std::vector<std::pair<uint8_t, uint8_t>> got;
        for (const dpd_smart::DpdSearchItem& item : g.items) {
            got.push_back({item.slot, item.step});
            EXPECT_EQ(item.lut, index & 0xFF);
            EXPECT_EQ(item.subBand, index >> 16);
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(g.vpaMin, vpaMin[index & 0xFF]);
        EXPECT_EQ(g.vpaMax, vpaMax[index & 0xFF]);
        EXPECT_EQ(g.vpa, g.vpaMin);
        EXPECT_EQ(g.subGroupIdx, index & 0xFF);
    }
    EXPECT_EQ(mmrf_testing::LinesWith("m_vpaSearchMap size: " + std::to_string(expected.size())),
              1u);
    EXPECT_EQ(Code([&] { item_->DpdTuningGrouping(2); }), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage(2), should be 0 ~ 1"), 1u);
}

TEST_F(DpdSmartCharV9DbTest, TheDatabasesFaultsFailTheQuery) {
    struct Case {
        const char* name;
        etdpd::Knobs knobs;
        const char* sections;
        const char* line;
    };
    std::vector<Case> cases(4);
    cases[0] = {"error texts",
                {},
                "PA section number = 2\nPa control prf = 5,20\n",
                "pa_err_cnt != 0 or vpa_err_cnt != 0"};
    cases[0].knobs.smartCharPaErrors = 1;
    cases[1] = {"a LUT past the largest",
                {},
                "PA section number = 6\nPa control prf = 1,2,3,4,5,20\n",
                "@blank(0) => lut_idx(6) or vpa_subband_idx"};
    cases[1].knobs.smartCharBadIndex = 1;
    cases[2] = {"an invalid blank",
                {},
                "PA section number = 2\nPa control prf = 5,20\n",
                "@blank(2) => test case is invalid reported by target"};
    cases[2].knobs.smartCharInvalidBlank = 2;
    cases[3] = {"an APT blank",
                {},
                "PA section number = 2\nPa control prf = 5,20\n",
                "@blank(1) => the prf(10.0) will be in APT mode"};
    cases[3].knobs.smartCharInvalidBlank = 1;
    cases[3].knobs.smartCharAptBlank = 1;
    for (const Case& c : cases) {
        UseCfg(DbCfg(c.sections));
        etdpd::SetKnobs(Id(), c.knobs);
        EXPECT_EQ(Code([&] { Queried(); }), 4005) << c.name;
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u) << c.name;
        // The line is logged; the status carries the code alone.
        EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "") << c.name;
        quorsim::journal::Clear();
    }
}

TEST_F(DpdSmartCharV9DbTest, A601stDistinctBlankIsRefused) {
    std::string more;
    for (int n = 5; n < 5 + 76; ++n) {
        more +=
            PowerCase(n, "10", "19500",
                      List(8, [n](int k) { return Number(-30.0 + ((n - 5) * 8 + k) * 0.1); }), 8);
    }
    UseCfg(Cfg("PA section number = 2\nPa control prf = 5,20\n", more));
    EXPECT_EQ(Code([&] { Queried(); }), 1002);
    EXPECT_EQ(mmrf_testing::LinesWith("blank_input[] exceeds max size(600)"), 1u);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "");
    EXPECT_TRUE(quorsim::mmrf_power::AdjustedPowerRequestCounts(Id()).empty());
}

// A refused code-word read fails 4001, its line naming the command, the result and the phone's
// text with no blank before the result.
TEST_F(DpdSmartCharV9DbTest, ARefusedCodeWordReadNamesTheCommandAndItsResult) {
    ASSERT_EQ(Code([&] { Queried(); }), 0) << failure_;
    quorsim::failures::Inject({"QUOR_MMRf_EnGetPaBiasCw_V9_r", 1, 1, Id(), 9, "no words"});
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Code([&] { item_->GetDpdCwInfo(); }), 4001);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EnGetPaBiasCw_V9_r(9) no words"), 1u);
}

TEST_F(DpdSmartCharV9DbTest, ACandidatesCodeWordsReachThePhonesPaBlanks) {
    ASSERT_EQ(Code([&] { Queried(); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->GetDpdCwInfo(); }), 0) << failure_;
    const uint16_t s1950 = SubBandOf(1950000);
    const uint16_t s1970 = SubBandOf(1970000);
    const uint32_t blanks = s1950 == s1970 ? 1 : 2;
    ASSERT_EQ(item_->PaCwInfoNum(), blanks);
    EXPECT_EQ(item_->PaCwInfoAt(0).blank.subBandIdx, s1950);
    const std::vector<PaCwPair> before = PhoneWords(s1950, 0);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(item_->PaCwInfoAt(0).slots[0][k].address, before[k].address);
        EXPECT_EQ(item_->PaCwInfoAt(0).slots[0][k].data, before[k].data);
    }
    EXPECT_EQ(before[0].address, 0x10);
    EXPECT_EQ(before[3].address, 0);

    // Candidate 2: (0x10, 0x35), (0x11, 0x22), (0x12, 0x44) and two empty pairs.
    ASSERT_TRUE(item_->SetDpdCwInfo(2, 0));
    const uint16_t data[3] = {0x35, 0x22, 0x44};
    for (uint16_t subBand : {s1950, s1970}) {
        for (int lut = 0; lut < 2; ++lut) {
            const std::vector<PaCwPair> after = PhoneWords(subBand, lut);
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(after[k].address, 0x10 + k);
                EXPECT_EQ(after[k].data, data[k]) << subBand << " " << lut << " " << k;
            }
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(item_->PaCwInfoAt(0).slots[0][k].update, before[k].data != data[k] ? 1 : 0);
    }
    EXPECT_EQ(item_->PaCwInfoAt(0).slots[0][3].update, 0);
    EXPECT_EQ(mmrf_testing::LinesWith("pa_bias_input_number: " + std::to_string(blanks) +
                                      ", is_write_nvram: 0"),
              1u);
    EXPECT_FALSE(etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 3, s1950, 0).has_value());
    // Setting the same candidate again changes no word: no slot is flagged.
    ASSERT_TRUE(item_->SetDpdCwInfo(2, 0));
    EXPECT_EQ(item_->PaCwInfoAt(0).slots[0][0].update, 0);

    char text[1024];
    item_->GetCandidateCWString(0x00030001, 2, 1, text, sizeof text);
    EXPECT_STREQ(text, "0x10,0x11,0x12,0x0,0x0,0x35,0x22,0x44,0x0,0x0,");
    item_->GetCandidateCWString(0, 9, 1, text, sizeof text);
    EXPECT_STREQ(text, "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,");
}

// The final write gives each PA blank the optimum of its own group: the LUT-1 groups of 1950
// and 1970 MHz chose candidates 1 and 2, whose words hold 0x34 and 0x35 at 0x10.
TEST_F(DpdSmartCharV9DbTest, TheFinalWriteGivesEachBlankTheOptimumOfItsOwnGroup) {
    ASSERT_EQ(Code([&] { Queried(); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->GetDpdCwInfo(); }), 0) << failure_;
    const uint16_t s1950 = SubBandOf(1950000);
    const uint16_t s1970 = SubBandOf(1970000);
    ASSERT_NE(s1950, s1970);
    std::set<uint32_t> decided;
    for (const SmartCharDbV9Group& g : item_->DpdScGroupInfo()) {
        if (g.paBiasLutIdx != 1 || decided.count(g.paBiasGroupIdx) != 0) {
            continue;
        }
        decided.insert(g.paBiasGroupIdx);
        dpd_smart::DpdOptResult decision;
        decision.groupIdx = g.paBiasGroupIdx;
        decision.candidate = g.paBiasSubbandIdx == s1950 ? 1 : 2;
        item_->AddOptResult(g.paBiasSubGroupIdx, decision);
    }
    ASSERT_EQ(decided.size(), 2u);
    const std::vector<PaCwPair> lut0 = PhoneWords(s1950, 0);
    ASSERT_TRUE(item_->SetDpdCwInfo(65535, 1));
    for (const auto& [subBand, word] :
         {std::pair<uint16_t, uint16_t>{s1950, 0x34}, std::pair<uint16_t, uint16_t>{s1970, 0x35}}) {
        const auto nvram = etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 3, subBand, 1);
        ASSERT_TRUE(nvram.has_value()) << subBand;
        EXPECT_EQ((*nvram)[0], word) << subBand;
    }
    // LUT 0 has no decision: the blank keeps the phone's own words there.
    const auto nvram = etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 3, s1950, 0);
    ASSERT_TRUE(nvram.has_value());
    for (size_t k = 0; k < lut0.size() && k < nvram->size(); ++k) {
        if (lut0[k].address != 0) {
            EXPECT_EQ((*nvram)[k], lut0[k].data) << k;
        }
    }
}

// The KPI line of a record: the candidate's words from the CFG, the LUT of the blank as the
// bench grouped it (10 dBm: LUT 1), the case's keys from the CFG, and only the power and current
// the case asks for.
TEST_F(DpdSmartCharV9DbTest, AKpiResultLeavesItsLineInTheReport) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    ASSERT_EQ(Code([&] { Queried(); }), 0) << failure_;
    const SmartCharTestCase* testCase = nullptr;
    for (const SmartCharTestCase& tc : item_->TestCases()) {
        if (tc.testCaseIndex == 1)
            testCase = &tc;
    }
    ASSERT_NE(testCase, nullptr);
    dpd_smart::DpdRfKpiResult r;
    r.candidate = 2;
    r.vpa = 10;
    r.groupIdx = 0x00030001;
    r.subGroupIdx = 3;
    r.blankIdx = 1;
    r.lutIdx = 1;
    r.compRoute = 3;
    r.pwr = 10.25;
    r.current = 130.0;
    r.pwrPass = 1;
    const char* const section = "[LTE VPA RF KPI]";
    ASSERT_EQ(Code([&] { item_->OutputKpiTestResult(1, section, 1, *testCase, r); }), 0)
        << failure_;
    // A power step or blank the item does not have adds nothing.
    for (const auto& [step, blank] : {std::pair<int, int>{2, 1}, std::pair<int, int>{1, 5}}) {
        dpd_smart::DpdRfKpiResult bad = r;
        bad.blankIdx = static_cast<uint16_t>(blank);
        EXPECT_EQ(Code([&] {
                      item_->OutputKpiTestResult(1, section, static_cast<uint16_t>(step), *testCase,
                                                 bad);
                  }),
                  3000);
    }
    handle_->FlushReports(false);
    std::vector<std::string> rows;
    for (const std::string& line :
         testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
        if (line.rfind("2,1.0,", 0) == 0)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 1u);
    const std::string& row = rows[0];
    EXPECT_EQ(row.rfind("2,1.0,0x10,0x11,0x12,0x0,0x0,0x35,0x22,0x44,0x0,0x0,1,0x00030001,"
                        "0x00000003,1,1,3,0, 1,10.0,NA,",
                        0),
              0u)
        << row;
    EXPECT_NE(row.find(", 10.250000,NA,NA,NA,NA,NA,NA,NA,NA,NA, NA,NA,NA,NA,NA,NA,NA,NA,NA, "
                       "NA,NA,NA, NA,130.000000,"),
              std::string::npos)
        << row;
    EXPECT_EQ(row.substr(row.size() - 18), " ,NA,NA,NA,NA,X,NA");
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OutputKpiTestResult()"),
              3u);
}

TEST_F(DpdSmartCharV9DbTest, CodeWordsThePhoneCannotTakeAreNotSent) {
    // A candidate address the PA blank lacks.
    UseCfg(UnplaceableCandidateCfg());
    ASSERT_EQ(Code([&] { Queried(); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->GetDpdCwInfo(); }), 0) << failure_;
    quorsim::journal::Clear();
    EXPECT_FALSE(item_->SetDpdCwInfo(2, 0));
    EXPECT_EQ(mmrf_testing::LinesWith("CW adress = 19 invalid, please check Cfg's "
                                      "[PA_Bias_Search_Range_Lut0_2] value and retry"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EnSetPaBiasCw_V9_r"), 0u);
    // The final pass merges the optimum of the LUT-0 blank's group and names the candidate
    // index it was given.
    for (const SmartCharDbV9Group& g : item_->DpdScGroupInfo()) {
        if (g.paBiasLutIdx == 0) {
            dpd_smart::DpdOptResult decision;
            decision.groupIdx = g.paBiasGroupIdx;
            decision.candidate = 2;
            item_->AddOptResult(g.paBiasSubGroupIdx, decision);
            break;
        }
    }
    EXPECT_FALSE(item_->SetDpdCwInfo(65535, 1));
    EXPECT_EQ(mmrf_testing::LinesWith("CW adress = 19 invalid, please check Cfg's "
                                      "[PA_Bias_Search_Range_Lut0_65535] value and retry"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_EnSetPaBiasCw_V9_r"), 0u);
    // The phone's error report in the confirm fails the set.
    etdpd::Knobs knobs;
    knobs.paCwSetErrorType = 3;
    etdpd::SetKnobs(Id(), knobs);
    try {
        item_->SetDpdCwInfo(1, 0);
        ADD_FAILURE() << "the phone's error report passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_STREQ(e.GetDetail(), "") << "the line is logged, not carried";
    }
    EXPECT_EQ(mmrf_testing::LinesWith("Set DPD cw with error. set_bias_error_report[0]"), 1u);
}

// The calibration starts on the bandwidths whose DPD data the phone took, with the CFG's
// performance check (its low half); the phone's refusals fail 4005 with its position.
TEST_F(DpdSmartCharV9DbTest, TheCalibrationStartsOnTheBandwidthsThePhoneHolds) {
    std::string cfg = DbCfg();
    const std::string common = "[LTE DPD Lab Tool RF KPI Meas NSFT Common Settings_SetA]\n";
    ASSERT_NE(cfg.find(common), std::string::npos);
    cfg.insert(cfg.find(common) + common.size(), "Performance check switch = 65539\n");
    UseCfg(cfg);
    const auto start = [this](bool withData) {
        return Code([&] {
            Prepare();
            item_->QuerySmartCharDb();
            item_->FillCandidateInfo();
            if (withData) {
                item_->SetInitDpdTuningData("SetA");
                HoldFactoryData(item_->BwInfoPdu());
            }
            item_->StartDpdCalibration();
        });
    };
    ASSERT_EQ(start(true), 0) << failure_;
    std::set<std::pair<uint16_t, uint16_t>> set, started;
    size_t starts = 0;
    const uint8_t smartSet = static_cast<uint8_t>(item_->ScSetCmdInfo().info & 0xFF);
    for (const etdpd::DpdV9Exchange& e : etdpd::DpdV9Exchanges(Id())) {
        for (const MmrfDpdV8BwInfo& b : e.bandwidths) {
            if (e.kind == 'C')
                started.insert({b.band, b.compRoute});
            if (e.kind == 'S' && e.info == smartSet)
                set.insert({b.band, b.compRoute});
        }
        if (e.kind == 'C') {
            ++starts;
            EXPECT_EQ(e.performanceCheck, 3);
        }
    }
    EXPECT_EQ(starts, 1u);
    EXPECT_FALSE(started.empty());
    EXPECT_EQ(started, set);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r is OK (1)"), 1u);

    // A phone without the data names the first bandwidth it lacks.
    etdpd::ClearDpdV9Stores(Id());
    EXPECT_EQ(start(false), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("Start DPD with error. status_msg: BW_NOT_SET, "
                                      "curr_band_num: 1, curr_route: 3, curr_blk_num: 0, "
                                      "curr_bw_num: 0"),
              1u);
    // The comparison is exact: "Ok" is a refusal.
    etdpd::DpdV9Knobs knobs;
    knobs.startStatus = "Ok";
    etdpd::SetDpdV9Knobs(Id(), knobs);
    EXPECT_EQ(start(true), 4005);
    EXPECT_EQ(mmrf_testing::LinesWith("Start DPD with error. status_msg: Ok,"), 1u);
}

TEST_F(DpdSmartCharV9DbTest, EachFailedCallFailsTheExchanges) {
    const auto run = [this] { return RunExchanges(); };
    ASSERT_EQ(run(), 0) << failure_;
    auto calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                             "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    for (const char* wanted :
         {"QUOR_MMRf_SetDpd_V9_r", "QUOR_MMRf_EnQuerySmartCharDb_V9_r",
          "QUOR_MMRf_EnGetPaBiasCw_V9_r", "QUOR_MMRf_EnSetPaBiasCw_V9_r",
          "QUOR_MMRf_QueryAdjustedTxPowerInfo_r", "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, wanted)) << wanted;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// A refused command logs its own error line with the phone's code and text and fails 4001:
// the DPD data and calibration-start commands with a blank before the code, the others
// without.
TEST_F(DpdSmartCharV9DbTest, ARefusedCommandLogsItsCodeAndText) {
    const auto run = [this] { return RunExchanges(); };
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"QUOR_MMRf_SetDpd_V9_r", "QUOR_MMRf_SetDpd_V9_r (7) PHONE BUSY"},
        {"QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r",
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r (7) PHONE BUSY"},
        {"QUOR_MMRf_EnQuerySmartCharDb_V9_r", "QUOR_MMRf_EnQuerySmartCharDb_V9_r(7) PHONE BUSY"},
        {"QUOR_MMRf_EnSetPaBiasCw_V9_r", "QUOR_MMRf_EnSetPaBiasCw_V9_r(7) PHONE BUSY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        quorsim::FailureSpec spec;
        spec.function = c.command;
        spec.handle = Id();
        spec.result = 7;
        spec.errorText = "PHONE BUSY";
        quorsim::failures::Inject(spec);
        EXPECT_EQ(run(), 4001);
        quorsim::failures::Clear();
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        TearDown();
        SetUp();
    }
}

// The DPD section's dc2dc level of (sub-band, LUT) as the phone holds it (byte 44 on).
uint8_t HeldLevel(const std::vector<uint8_t>& section, int subBand, int lut) {
    return section.at(44 + 7 * subBand + lut);
}

// A VPA round: every searched step's VPA goes into the dc2dc level of its sub-band and LUT in
// the segment's DPD section, the data goes to the phone and its calibration starts. Round 1 of
// the VPA stage tries each LUT's lower bound of the CFG; the PA-bias stage the candidate's own
// VPA of each LUT and its code words. The bench groups the steps
// by LUT (10 dBm: 1, 21 dBm and the 24 dBm maximum: 0) and the sub-band nearest their
// frequency; every other level keeps the INI's.
TEST_F(DpdSmartCharV9DbTest, ARoundPutsItsVpasIntoTheDataAndStartsTheCalibration) {
    const uint16_t s1950 = SubBandOf(1950000);
    const uint16_t s1970 = SubBandOf(1970000);
    const auto searched = [&](int s, int l) {
        return (s == s1950 || s == s1970) && (l == 0 || l == 1);
    };
    for (int stage : {1, 0}) {
        ASSERT_EQ(Code([&] {
                      Queried();
                      item_->FillCandidateInfo();
                      item_->SetInitDpdTuningData("SetA");
                      HoldFactoryData(item_->BwInfoPdu());
                      item_->GetDpdCwInfo();
                      item_->DpdTuningGrouping(stage);
                  }),
                  0)
            << failure_;
        dpd_smart::DpdTestPosition at;
        at.round = 1;
        item_->SetTestPosition(at);
        const size_t before = etdpd::DpdV9Exchanges(Id()).size();
        bool started = false;
        ASSERT_EQ(Code([&] { started = item_->StartDpdTuning(stage, 2); }), 0) << failure_;
        EXPECT_TRUE(started);
        const auto exchanges = etdpd::DpdV9Exchanges(Id());
        ASSERT_EQ(exchanges.size(), before + 2) << stage;
        EXPECT_EQ(exchanges[before].kind, 'S');
        EXPECT_EQ(exchanges[before + 1].kind, 'C');
        const auto store = etdpd::DpdV9Store(Id(), etdpd::EtRat::kLte, 1, 3, 20000);
        ASSERT_TRUE(store.has_value());
        const std::vector<uint8_t>& section = store->at(1).at(0);
        for (int s = 0; s < 8; ++s) {
            for (int l = 0; l < 2; ++l) {
                // Stage 1: "Vpa_Search_Min = 0.6V,0.7V,...". Stage 0: "0.9V" (also the
                // key's default) on a candidate from 2 on keeps the previous candidate's VPA:
                // candidate 2 runs LUT 0 at candidate 1's 1.2V and LUT 1 (no key for either)
                // at 0.9V.
                const int want = !searched(s, l) ? Dc2dcLevel(l, s)
                                 : stage == 1    ? (l == 0 ? 6 : 7)
                                 : l == 0        ? 12
                                                 : 9;
                EXPECT_EQ(HeldLevel(section, s, l), want) << stage << " " << s << " " << l;
            }
        }
        EXPECT_GE(mmrf_testing::LinesWith("route[0]: 3, BW[0]: 20000, "), 2u);
        if (stage == 0) {
            EXPECT_EQ(PhoneWords(s1950, 0)[0].data, 0x35);  // candidate 2's first word
        }
        mmrf_testing::g_lines.clear();
    }
}

// A stage other than 0 or 1 is refused; a candidate whose code words the phone cannot take
// leaves its line under "[Set CW to Target Error]" and the calibration does not start.
TEST_F(DpdSmartCharV9DbTest, ARoundWithoutTheCandidatesWordsDoesNotStart) {
    UseCfg(UnplaceableCandidateCfg());
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    ASSERT_EQ(Code([&] {
                  Queried();
                  item_->FillCandidateInfo();
                  item_->SetInitDpdTuningData("SetA");
                  HoldFactoryData(item_->BwInfoPdu());
                  item_->GetDpdCwInfo();
                  item_->DpdTuningGrouping(0);
              }),
              0)
        << failure_;
    dpd_smart::DpdTestPosition at;
    at.round = 1;
    item_->SetTestPosition(at);
    EXPECT_EQ(Code([&] { item_->StartDpdTuning(2, 1); }), 3000);
    const size_t before = etdpd::DpdV9Exchanges(Id()).size();
    bool started = true;
    ASSERT_EQ(Code([&] { started = item_->StartDpdTuning(0, 2); }), 0) << failure_;
    EXPECT_FALSE(started);
    const auto exchanges = etdpd::DpdV9Exchanges(Id());
    for (size_t e = before; e < exchanges.size(); ++e) {
        EXPECT_NE(exchanges[e].kind, 'C');
    }
    handle_->FlushReports(false);
    const std::string report = testing_support::ReadFile(folder_.File("run.csv"));
    EXPECT_NE(report.find("[Set CW to Target Error]"), std::string::npos);
}

// A phone without purified tuning data: the write-back reads the set record's parts back
// under command byte 0 (its get record names other parts here) and writes the DPD section
// from the segment's first PA-section block; the version comes from the phone.
class DpdSmartCharV9ReadBackTest : public DpdSmartCharV9DataTest {
  protected:
    void SetUp() override {
        getBitmap_ = 0x03;
        DpdSmartCharV9DataTest::SetUp();
    }

    // The handle's INI after a stage's write-back (the in-memory values made stale first).
    void SpoilIniThenWriteBack(int stage, bool* saved) {
        TIniFile& ini = *handle_->GetIni();
        const char* s = "LTE BAND1 CID3 BW0 DPD";
        ini.WriteInteger(s, "Version", 4);
        ini.WriteInteger(s, "PA section number", 2);
        ini.WriteString(s, "Pa control prf", "0");
        for (const char* key : {"Pa control dc2dc level Num0", "Pa control dc2dc level Num1",
                                "Pa control dc2dc level Num2"}) {
            ini.WriteString(s, key, "0.5V");
        }
        mmrf_testing::g_lines.clear();
        *saved = item_->OutputTuningDataToIni(stage);
    }
};

TEST_F(DpdSmartCharV9ReadBackTest, ThePaBiasStageReadsTheSetPartsBackAndWritesNoSupplyLevel) {
    bool saved = false;
    size_t before = 0;
    ASSERT_EQ(Code([&] {
                  Prepare();
                  item_->SetInitDpdTuningData("SetA");
                  before = etdpd::DpdV9Exchanges(Id()).size();
                  SpoilIniThenWriteBack(0, &saved);
              }),
              0)
        << failure_;
    ASSERT_FALSE(item_->IsV9r());
    EXPECT_TRUE(saved);
    const auto exchanges = etdpd::DpdV9Exchanges(Id());
    ASSERT_EQ(exchanges.size(), before + 1);
    const etdpd::DpdV9Exchange& get = exchanges.back();
    EXPECT_EQ(get.kind, 'G');
    EXPECT_EQ(get.info, 0);
    EXPECT_EQ(get.bitmap, 0x1Fu);
    EXPECT_EQ(get.last, 1u);
    ASSERT_EQ(get.bandwidths.size(), 1u);  // the 40 MHz segment has no test case
    EXPECT_EQ(get.bandwidths[0].bwBoundaryKhz, 20000u);

    TIniFile file(folder_.File("initial.ini").c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    const char* s = "LTE BAND1 CID3 BW0 DPD";
    // The CFG's Prf in 1/32 dB, truncated: 5.03 -> 160, 12.7 -> 406, 15.99 -> 511, 23.4 -> 748.
    EXPECT_EQ(file.ReadString(s, "Pa control prf", ""),
              "1.50000,5.00000,10.00000,12.68750,15.96875,20.00000,23.37500");
    EXPECT_EQ(file.ReadInteger(s, "PA section number", 0), 7);
    EXPECT_EQ(file.ReadInteger(s, "Version", 0), 9);
    for (const char* key : {"Pa control dc2dc level Num0", "Pa control dc2dc level Num2"}) {
        EXPECT_EQ(file.ReadString(s, key, ""), "0.5V") << key;
    }
    const std::vector<std::string> wanted = {
        "CMmrfDpdSmartCharV9::UpdateTuningDataToIni()",
        "Write Pa control prf: [LTE BAND1 CID3 BW0 DPD]",
        "Pa control prf = 1.50000,5.00000,10.00000,12.68750,15.96875,20.00000,23.37500",
        "Write PA section number: [LTE BAND1 CID3 BW0 DPD]",
        "PA section number = 7",
        "Write calData: [LTE BAND1 CID3 BW0 DPD]",
        "Version = 9 (before value = 4)"};
    size_t at = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        EXPECT_EQ(line.find("Write VPA"), std::string::npos) << line;
        if (at < wanted.size() && line.find(wanted[at]) != std::string::npos) {
            ++at;
        }
    }
    EXPECT_EQ(at, wanted.size()) << "missing from the log, in order: " << wanted[at];
}

TEST_F(DpdSmartCharV9ReadBackTest, TheVpaStageWritesOnlyTheFlaggedLutsLevels) {
    bool saved = false;
    ASSERT_EQ(Code([&] {
                  Prepare();
                  item_->SetInitDpdTuningData("SetA");
                  item_->MarkVpaResultUpdated(0, 0);
                  item_->MarkVpaResultUpdated(0, 2);
                  SpoilIniThenWriteBack(1, &saved);
              }),
              0)
        << failure_;
    EXPECT_TRUE(saved);
    TIniFile file(folder_.File("initial.ini").c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    const char* s = "LTE BAND1 CID3 BW0 DPD";
    // The section's levels of LUT s at subband j: (10 + 3s + j) tenths of a volt.
    EXPECT_EQ(file.ReadString(s, "Pa control dc2dc level Num0", ""),
              "1.0V,1.1V,1.2V,1.3V,1.4V,1.5V,1.6V,1.7V");
    EXPECT_EQ(file.ReadString(s, "Pa control dc2dc level Num2", ""),
              "1.6V,1.7V,1.8V,1.9V,2.0V,2.1V,2.2V,2.3V");
    EXPECT_EQ(file.ReadString(s, "Pa control dc2dc level Num1", ""), "0.5V");
    EXPECT_EQ(file.ReadInteger(s, "Version", 0), 9);
    EXPECT_EQ(mmrf_testing::LinesWith("Write VPA: [LTE BAND1 CID3 BW0 DPD]"), 1u);
}

// The phone reads back under command byte 0 only the parts a set record sends.
TEST_F(DpdSmartCharV9ReadBackTest, ThePhoneRefusesCommandByteZeroWithABitmapNoSetSends) {
    ASSERT_EQ(Code([&] {
                  Prepare();
                  item_->SetInitDpdTuningData("SetA");
              }),
              0)
        << failure_;
    MmrfDpdV8BwInfo key{};
    key.band = 1;
    key.compRoute = 3;
    key.blkNum = 1;
    key.bwBoundaryKhz = 20000;
    const MmrfDpdV8BwList list{&key, 1};
    for (const auto& [bitmap, status] :
         std::vector<std::pair<uint32_t, std::string>>{{0x1F, "OK"}, {0x03, "INFO_ERROR"}}) {
        const MmrfDpdV8CmdReq request{1, 0, 16, bitmap, 1};
        MmrfDpdV8GetCnf confirm{};
        auto payload = std::make_unique<MmrfDpdV9Payload>();
        std::memset(payload.get(), 0, sizeof(MmrfDpdV9Payload));
        ASSERT_EQ(
            platform::QUOR_MMRf_GetDpd_V9_r(Id(), 10000, &request, &list, &confirm, payload.get()),
            0);
        EXPECT_EQ(std::string(confirm.statusMsg), status) << bitmap;
    }
}

// A purified (V9r) phone: the tuning data it returns goes into the bandwidth's tuning-data
// section, signed gains as signed values; the DPD section is not written.
class DpdSmartCharV9PurifyTest : public DpdSmartCharV9DataTest {
  protected:
    void SetUp() override {
        // The key, the purified block and the CHEQ control, both ways.
        setBitmap_ = 0xA1;
        getBitmap_ = 0xA1;
        DpdSmartCharV9DataTest::SetUp();
        Phone().mmrf.items[102] = 1;
        UseCfg(
            Cfg("Prf Number = 6\nPa control prf = 1,2,3,4,5,6\n"
                "Vpa_Search_Min = 0.6V,0.7V,1.2V,1.6V,1.9V,2.1V\n"
                "Vpa_Search_Max = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V\n"
                "Vpa_Result_Offset = 0.0V,0.0V,0.0V,0.0V,0.0V,0.0V\n"));
        std::string t = "[LTE BAND1 CID3 BW0 DPD Tuning Data]\nControl = 3\n";
        t += "DPD mode threshold = 7\nVersion = 11\n";
        t += "Initial Pa control pa gain = -2,1.5,0.25,0,0,0\n";
        for (int l = 0; l < 6; ++l) {
            t += "Initial Tx compensation pa gain Num" + std::to_string(l) + " = " +
                 List(16, [l](int i) { return std::to_string((l - 3 - i) / 16.0); }) + "\n";
            t += "Pa control dc2dc level Num" + std::to_string(l) + " = " +
                 List(8, [l](int j) { return "1." + std::to_string((l + j) % 10) + "V"; }) + "\n";
        }
        t += "DPD Algorithm Parameter = 4,-5,6,7,8,9,10,-11\n";
        t += "CHEQ Cal cbw info = 5\nCHEQ Cal control = 1\n";
        UseIni(t);
    }
};

TEST_F(DpdSmartCharV9PurifyTest, TheReturnedTuningDataGoesIntoTheTuningSection) {
    bool saved = false;
    ASSERT_EQ(Code([&] {
                  Prepare();
                  item_->SetInitDpdTuningData("SetA");
                  saved = item_->OutputTuningDataToIni(0);
              }),
              0)
        << failure_;
    ASSERT_TRUE(item_->IsV9r());
    EXPECT_TRUE(saved);
    TIniFile file(folder_.File("initial.ini").c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    const char* s = "LTE BAND1 CID3 BW0 DPD Tuning Data";
    EXPECT_EQ(file.ReadInteger(s, "Calibration Idx", 0), 3);
    EXPECT_EQ(file.ReadInteger(s, "Control", 0), 3);
    EXPECT_EQ(file.ReadString(s, "DPD Algorithm Parameter", ""), "4,-5,6,7,8,9,10,-11");
    EXPECT_EQ(file.ReadInteger(s, "DPD mode threshold", 0), 7);
    EXPECT_EQ(file.ReadInteger(s, "Prf Number", 0), 6);
    EXPECT_EQ(file.ReadString(s, "Pa control prf", ""),
              "1.00000,2.00000,3.00000,4.00000,5.00000,6.00000");
    // -2 dB stays -2 dB.
    EXPECT_EQ(file.ReadString(s, "Initial Pa control pa gain", ""),
              "-2.00000,1.50000,0.25000,0.00000,0.00000,0.00000");
    // LUT 0's first value is -3/16 dB.
    EXPECT_EQ(file.ReadString(s, "Initial Tx compensation pa gain Num0", "").substr(0, 18),
              "-0.18750,-0.25000,");
    EXPECT_EQ(file.ReadInteger(s, "Version", 0), 11);
    EXPECT_EQ(file.ReadInteger(s, "CHEQ Cal cbw info", 0), 5);
    EXPECT_EQ(file.ReadInteger(s, "CHEQ Cal control", 0), 1);
    // The PA-bias stage writes no supply level; the INI's own stay.
    EXPECT_EQ(file.ReadString(s, "Pa control dc2dc level Num2", ""),
              "1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V,1.9V");
    EXPECT_FALSE(file.SectionExists("LTE BAND1 CID3 BW0 DPD"));
}

// The VPA stage of a purified phone writes the supply levels of the LUTs its result changed,
// from the bandwidth's first purified block, into the tuning-data section; no other LUT's.
TEST_F(DpdSmartCharV9PurifyTest, TheVpaStageWritesTheChangedLutsLevels) {
    ASSERT_EQ(Code([&] {
                  Prepare();
                  item_->SetInitDpdTuningData("SetA");
                  item_->MarkVpaResultUpdated(0, 2);
                  item_->OutputTuningDataToIni(1);
              }),
              0)
        << failure_;
    std::vector<std::string> written;
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("Write VPA: [LTE BAND1 CID3 BW0 DPD Tuning Data]") == std::string::npos) {
            continue;
        }
        for (size_t k = i + 1;
             k < lines.size() && lines[k].find("dc2dc level Num") != lines[k].npos; ++k) {
            written.push_back(lines[k].substr(lines[k].find("Pa control")));
        }
    }
    ASSERT_EQ(written.size(), 1u);
    // Num2 of the INI text: 1.(2 + j) V.
    EXPECT_EQ(written[0], "Pa control dc2dc level Num2 = 1.2V,1.3V,1.4V,1.5V,1.6V,1.7V,1.8V,1.9V");
}

// NR beside the LTE routes: the phone's n78 DPD route on CID 1 (the ET room's n78 PA, comp
// route 1) with a 20 MHz segment of one block, verify index 30; a 20 MHz case at 30 kHz and
// one at 60 kHz.
class DpdSmartCharV9NrDbTest : public DpdSmartCharV9Test {
  protected:
    void SetUp() override {
        DpdSmartCharV9Test::SetUp();
        UseNrBand78();
        Phone().mmrf.items[87] = mmrf_testing::Capable(1);  // adjusted Tx power query
        etdpd::DpdV9Truth truth = etdpd::DpdV9TruthOf(Id());
        truth.routes.push_back(
            etdpd::DpdV8Route{etdpd::EtRat::kNr, 78, 1, {{1, 20000, true}}, {0.0}});
        quorsim::dynamic::DynamicProfile kept = quorsim::dynamic::Profile(Id());
        etdpd::UseDpdV9Phone(Id(), truth);
        quorsim::dynamic::DynamicProfile dpd = quorsim::dynamic::Profile(Id());
        for (int rat : {0, 1}) {
            for (uint32_t list : {11u, 13u}) {
                kept.lists[rat][list] = dpd.lists[rat][list];
            }
        }
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = 30;
        row.band = 78;
        row.cid = 1;
        row.startFrequency = 3300000;
        row.endFrequency = 3800000;
        row.defaultPath = 1;
        kept.lists[1][1].clear();
        quorsim::dynamic::Append(&kept.lists[1][1], row);
        quorsim::dynamic::SetProfile(Id(), kept);
        UseCfg(NrCfg());
        quorsim::journal::Clear();
    }

    static std::string NrCase(int n, const char* scs) {
        std::string s = "[NR DPD Lab Tool RF KPI Meas NSFT Test Case_" + std::to_string(n) +
                        "_SetA]\nBAND Indicator = n78\n";
        s += "Downlink Bandwidth(MHz) = 20\nUplink Bandwidth(MHz) = 20\n";
        s += std::string("Downlink SCS(KHz) = ") + scs + "\nUplink SCS(KHz) = " + scs + "\n";
        s += "Downlink Frequency(1KHz) = 3430000\nUplink Frequency(1KHz) = 3430000\n";
        s += "Uplink Power(dBm) = 10\nRB Length = 6\nRB offset = 2\nUplink MCS = 2\n";
        s += "Slot Format = 1\nTx Power Test Bit Map = 1\nCurrent Test Bit Map = 1\n";
        return s;
    }

    static std::string NrCfg() {
        std::string common = CommonSection("SetA");
        std::string tuning =
            TuningSection("SetA", "PA section number = 2\nPa control prf = 5,20\n");
        for (std::string* text : {&common, &tuning}) {
            text->replace(text->find("[LTE "), 5, "[NR ");
        }
        return "[NR DPD Lab Tool General Settings PA Bias Search]\nCID1_1 = SetA\n"
               "[NR DPD Lab Tool General Settings Vpa Search]\nCID1_1 = SetA\n" +
               common + NrCase(1, "30") + NrCase(2, "60") + tuning;
    }
};

// The request names an NR bandwidth by its RB count: the 30 kHz table's for a 30 kHz step,
// the 15 kHz table's for any other (a 20 MHz channel has 51 RBs at 30 kHz, 106 at 15 kHz).
TEST_F(DpdSmartCharV9NrDbTest, TheAdjustedPowerRequestNamesTheBandwidthByTheRbTableOfItsScs) {
    ASSERT_EQ(Code([&] {
                  item_ = std::make_unique<CMmrfDpdSmartCharV9>(Handle(), Id(), 32,
                                                                DpdSearchFlags{true, true});
                  item_->SetLabRunSettings(labRun_);
                  item_->ParseCalibrationConfig();
                  item_->ParseTestConfig("SetA", 1, 3, item_->RouteInfo());
                  item_->ParsePaBiasSearchConfig("SetA", item_->GetMaxCandidateNum("SetA"));
                  item_->QuerySmartCharDb();
              }),
              0)
        << failure_;
    const std::vector<quorsim::mmrf_power::AskedStep> asked =
        quorsim::mmrf_power::AdjustedPowerRequests(Id());
    ASSERT_EQ(asked.size(), 2u);
    struct Expect {
        uint32_t scsIndex;
        uint32_t rbs;
    };
    const Expect expects[] = {{1, 51}, {2, 106}};
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].rat, 1u) << i;
        EXPECT_EQ(asked[i].band, 78) << i;
        EXPECT_EQ(asked[i].verifyIndex, 30) << i;
        EXPECT_EQ(asked[i].frequencyKhz, 3430000u) << i;
        EXPECT_EQ(asked[i].scs, expects[i].scsIndex) << i;
        EXPECT_EQ(asked[i].bandwidth, expects[i].rbs) << i;
        EXPECT_EQ(asked[i].rbStart, 2) << i;
        EXPECT_EQ(asked[i].rbLength, 6) << i;
    }
    // Both tables are asked by an SCS they know.
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid SCS(KHz)"), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
