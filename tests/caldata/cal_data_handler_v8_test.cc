// The V8 calibration-data handler on a generation-6 phone: Tx, Rx type-1 and Rx type-2 base
// blocks written per command in the batches the request's arrays and the phone's peer buffer
// bound, the marker, the Rx anchor records, and the Tx multi-coupler blocks; each read back
// into fresh units and compared with the tables the test gave. A calibrated Tx route written
// through the handler makes the phone transmit what it is asked; a refused store and a
// failure of each command on its own end the write or the read with a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cal_data_handler_test_support.h"
#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_handler_generation.h"
#include "caldata/cal_data_handler_v8.h"
#include "fhc/record_bytes.h"
#include "fhc/tx_route_round.h"
#include "foundation/ports/captured_log.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_caldata_v8.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_v9_round.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;
using quorsim_test::PaStep;
namespace v8 = quorsim::mmrf_caldata_v8;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr const char* kSetTrx = "QUOR_MMRf_EN_SetTRxSetting_V8_r";
constexpr const char* kGetTrx = "QUOR_MMRf_EN_GetTRxSetting_V8_r";
constexpr const char* kSetAnchor = "QUOR_MMRf_EN_SetAnchorRxSetting_V8_r";
constexpr const char* kSetCpl = "QUOR_MMRf_EnSetMultiCPL_r";
constexpr const char* kGetCpl = "QUOR_MMRf_EnGetMultiCPL_r";

// The combinations the attribute calibrates, the same in both power modes: SC (eLNA, iLNA)
// and GBG (eLNA, iLNA0, iLNA1).
const std::vector<std::pair<uint8_t, uint8_t>> kSc = {{0, 0}, {1, 2}, {2, 1}};
const std::vector<std::array<uint8_t, 3>> kGbg = {{4, 0, 0}, {4, 1, 2}, {6, 1, 2}};

class V8Sources final : public fhc_testing::Generation7RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t mode, uint16_t) override {
        return static_cast<uint32_t>(kSc.size()) + extraSteps + (mode == 1 ? extraLpmSteps : 0);
    }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override { return 0; }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t step, uint16_t, bool) override {
        return ScGainStep{kSc.at(step).first, kSc.at(step).second, 0, 0};
    }
    bool IsLpmDerivationOff() override { return true; }
    bool IsScGainCalibrated(bool, uint16_t, uint8_t eLna, uint8_t iLna, uint16_t) override {
        return std::find(kSc.begin(), kSc.end(), std::make_pair(eLna, iLna)) != kSc.end();
    }
    // Naming bytes that tell the combination and the power mode apart.
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t mode, uint8_t eLna,
                                                uint8_t iLna) override {
        return {static_cast<uint8_t>(10 + eLna + 100 * mode),
                static_cast<uint8_t>(20 + iLna + 100 * mode)};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override { return 0; }
    ScGainStep GetScLpmCalcGainByStep(uint8_t, uint16_t) override { return {}; }
    uint32_t GetGbgGainStepCount(bool, uint16_t mode) override {
        return static_cast<uint32_t>(kGbg.size()) + extraGbgSteps[mode == 1 ? 1 : 0];
    }
    bool IsGbgGainCalibrated(bool, uint16_t mode, uint8_t eLna, uint8_t i0, uint8_t i1) override {
        const std::array<uint8_t, 3> gain{eLna, i0, i1};
        if (std::find(extraGbg.begin(), extraGbg.end(), std::make_pair(mode, gain)) !=
            extraGbg.end()) {
            return true;
        }
        return std::find(kGbg.begin(), kGbg.end(), std::array<uint8_t, 3>{eLna, i0, i1}) !=
               kGbg.end();
    }
    // GBG naming bytes that differ from the gain indexes and tell the power mode apart.
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t mode, uint8_t eLna, uint8_t i0,
                                            uint8_t i1) override {
        return {static_cast<uint8_t>(40 + eLna + 100 * mode),
                static_cast<uint8_t>(60 + i0 + 100 * mode),
                static_cast<uint8_t>(80 + i1 + 100 * mode)};
    }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>&) override {
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}

    uint32_t extraSteps = 0;     // a step count the attribute claims beyond its combinations
    uint32_t extraLpmSteps = 0;  // more SC steps in LPM only
    uint32_t extraGbgSteps[2] = {0, 0};  // more GBG steps per power mode
    // GBG combinations calibrated beside kGbg: {power mode, {eLNA, iLNA 0, iLNA 1}}.
    std::vector<std::pair<uint16_t, std::array<uint8_t, 3>>> extraGbg;
};

// What the fills give a seed, antenna path, power mode, row and step.
int16_t Seeded(int seed, int path, int mode, int row, int step) {
    return static_cast<int16_t>(seed + 1000 * path + 400 * mode + 7 * row + step);
}

std::vector<uint32_t> Frequencies(uint32_t first, size_t count) {
    std::vector<uint32_t> list;
    for (size_t f = 0; f < count; ++f) {
        list.push_back(first + 100 * static_cast<uint32_t>(f));
    }
    return list;
}

class V8HandlerTest : public CalDataHandlerTest {
  protected:
    void SetUp() override {
        CalDataHandlerTest::SetUp();
        ReportVersions(0, {});
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(6);
    }

    std::unique_ptr<CCalDataHandlerV8> MakeV8() {
        auto handler = std::make_unique<CCalDataHandlerV8>(Handle(), 0, 0);
        handler->SetErrorStatus(&status);
        handler->SetDataUnitSources(&txSources, &v8Sources);
        EXPECT_TRUE(handler->InitialRouteList(Routes()));
        return handler;
    }
    // A partial update's handler whose first unit the phone's read has loaded.
    std::unique_ptr<CCalDataHandlerV8> MakePartialV8() {
        auto handler = std::make_unique<CCalDataHandlerV8>(Handle(), 0, 0);
        handler->SetErrorStatus(&status);
        handler->SetDataUnitSources(&txSources, &v8Sources);
        handler->SetPartialUpdate(true);
        EXPECT_TRUE(handler->InitialRouteList(Routes()));
        handler->Units()[0]->m_isLoaded = true;
        return handler;
    }
    CRxCalibrationUnit* Rx(uint32_t type, uint16_t unit, uint16_t calIndex, size_t frequencies) {
        CRxCalibrationUnit* route = RxRoute(unit, calIndex, frequencies);
        route->MutableRouteKey().type = type;
        route->MutableRouteKey().sxOrRfRouteList = {200u + calIndex, 300u + calIndex};
        return route;
    }
    void MultiCpl(uint16_t unit, uint16_t calIndex, uint8_t mrx) {
        auto route = std::make_unique<CTxMultiCplCalibrationUnit>();
        CalUnitRouteKey& key = route->MutableRouteKey();
        key.type = CAL_DATA_TX_MULTI_COUPLER;
        key.unitNumber = unit;
        key.band = quorsim_test::kMmrfBand;
        key.calIndex = calIndex;
        route->m_bw = kBandwidthKhz;
        route->m_mrxIdx = mrx;
        m_routes.push_back(std::move(route));
    }
    template <typename Unit>
    static Unit& As(CCalBaseDataHandler& handler, size_t index) {
        return static_cast<Unit&>(*handler.Units()[index]);
    }

    // Path losses of every calibrated combination on every row, distinct per seed.
    static void FillT1(CRxT1CalibrationDataUnit* unit, int seed) {
        unit->m_rfRouteList = {static_cast<uint16_t>(seed)};
        unit->m_temperatureOffsets.assign(8, static_cast<int16_t>(-seed));
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
                    for (size_t s = 0; s < kSc.size(); ++s) {
                        unit->SetScPathLoss(&unit->m_pathLoss[path], mode, f, kSc[s].first,
                                            kSc[s].second, Seeded(seed, path, mode, f, s));
                    }
                }
            }
        }
    }
    static void FillT2(CRxT2CalibrationDataUnit* unit, int seed) {
        unit->m_rfRouteList = {static_cast<uint16_t>(seed), static_cast<uint16_t>(seed + 1)};
        unit->m_temperatureOffsets.assign(8, static_cast<int16_t>(-seed));
        for (uint8_t ant = 0; ant < 2; ++ant) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
                    for (uint8_t p = 0; p < 2; ++p) {
                        for (size_t s = 0; s < kSc.size(); ++s) {
                            unit->SetScPathLoss(&unit->m_pathLoss[ant], mode, f, p, kSc[s].first,
                                                kSc[s].second,
                                                Seeded(seed + 50 * p, ant, mode, f, s));
                        }
                        for (size_t g = 0; g < kGbg.size(); ++g) {
                            unit->SetGbgPathLoss(&unit->m_pathLoss[ant], mode, f, p, kGbg[g][0],
                                                 kGbg[g][1], kGbg[g][2],
                                                 Seeded(seed + 90 * p, ant, mode, f, 20 + g));
                        }
                    }
                }
            }
        }
    }
    // The written unit's frequencies, keys, offsets and every table entry are the read one's.
    template <typename Unit>
    static void ExpectSameRx(const Unit& read, const Unit& sent) {
        EXPECT_TRUE(read.m_isLoaded);
        const size_t n = sent.m_freqKhzList.size();
        ASSERT_GE(read.m_freqKhzList.size(), n);
        EXPECT_EQ(std::vector<uint32_t>(read.m_freqKhzList.begin(), read.m_freqKhzList.begin() + n),
                  sent.m_freqKhzList);
        EXPECT_EQ(read.m_rfRouteList, sent.m_rfRouteList);
        EXPECT_EQ(read.m_temperatureOffsets, sent.m_temperatureOffsets);
        for (uint8_t path = 0; path < 2; ++path) {
            EXPECT_FALSE(sent.m_pathLoss[path].sc.empty());
            for (const auto& [key, value] : sent.m_pathLoss[path].sc) {
                const auto found = read.m_pathLoss[path].sc.find(key);
                ASSERT_NE(found, read.m_pathLoss[path].sc.end()) << "path " << int{path};
                EXPECT_EQ(found->second, value);
            }
        }
    }
    static std::vector<std::vector<uint16_t>> TxBatches() {
        std::vector<std::vector<uint16_t>> out;
        for (const v8::TrxSettingRequest& request : v8::TrxSettingRequests(0)) {
            if (!request.txBlockCounts.empty()) {
                out.push_back(request.txBlockCounts);
            }
        }
        return out;
    }

    V8Sources v8Sources;
};

// Tx units of 100 and 40 blocks go out one a request (the peer buffer takes 128); 43 Rx
// type-1 units as 42 and 1; a type-2 unit's two blocks in one request; then the marker. The
// phone's blocks read back into fresh units equal what was written.
TEST_F(V8HandlerTest, BaseBlocksSplitAtThePeerBuffersAndReadBackEqual) {
    Phone().mmrf.items[kMmrfItemCalDataTpwoSetGet] = Capable(1);
    TxRoute(0, 20, 100);
    TxRoute(1, 21, 40);
    for (uint16_t u = 0; u < 43; ++u) {
        Rx(CAL_DATA_RX_TYPE1, static_cast<uint16_t>(2 + u), static_cast<uint16_t>(100 + u), 5);
    }
    Rx(CAL_DATA_RX_TYPE2, 45, 60, 20);
    auto handler = MakeV8();
    ASSERT_EQ(handler->ModemGeneration(), 6);
    for (size_t i = 0; i < 2; ++i) {
        FillTx(&As<CTxCalibrationDataUnit>(*handler, i),
               Frequencies(1920000, (i == 0 ? 100u : 40u) * 16), static_cast<int16_t>(7 + i));
    }
    for (size_t u = 0; u < 43; ++u) {
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 2 + u), static_cast<int>(10 * u));
    }
    FillT2(&As<CRxT2CalibrationDataUnit>(*handler, 45), 3000);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));

    const std::vector<v8::TrxSettingRequest> requests = v8::TrxSettingRequests(0);
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(TxBatches(), (std::vector<std::vector<uint16_t>>{{100}, {40}}));
    EXPECT_EQ(requests[2].rxType1BlockCounts.size(), 42u);
    EXPECT_EQ(requests[3].rxType1BlockCounts, std::vector<uint16_t>{1});
    ASSERT_EQ(requests[4].rxType2.size(), 1u);
    EXPECT_EQ(requests[4].rxType2[0].blockCount, 2u);
    EXPECT_EQ(requests[4].rxType2[0].blockIndexes, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(requests[5].opMode, 1u) << "the marker closes the base data";
    EXPECT_TRUE(requests[5].txBlockCounts.empty() && requests[5].rxType1BlockCounts.empty());

    auto fresh = MakeV8();
    quorsim::journal::Clear();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
    EXPECT_EQ(FieldsOf(kGetTrx).size(), 4u) << "Tx 100 and 40, Rx type-1 43, type-2 2 blocks";
    for (size_t i = 0; i < 2; ++i) {
        const auto& read = As<CTxCalibrationDataUnit>(*fresh, i);
        const auto& sent = As<CTxCalibrationDataUnit>(*handler, i);
        EXPECT_TRUE(read.m_isLoaded);
        EXPECT_EQ(read.m_freqKhzList, sent.m_freqKhzList);
        ExpectEqualSets(read.m_txCalTable[kTxSetInitial], sent.m_txCalTable[kTxSetResult],
                        sent.m_freqKhzList.size());
    }
    for (size_t u = 0; u < 43; ++u) {
        SCOPED_TRACE(u);
        ExpectSameRx(As<CRxT1CalibrationDataUnit>(*fresh, 2 + u),
                     As<CRxT1CalibrationDataUnit>(*handler, 2 + u));
    }
    const auto& t2 = As<CRxT2CalibrationDataUnit>(*handler, 45);
    const auto& t2Read = As<CRxT2CalibrationDataUnit>(*fresh, 45);
    ExpectSameRx(t2Read, t2);
    for (uint8_t ant = 0; ant < 2; ++ant) {
        EXPECT_EQ(t2.m_pathLoss[ant].gbg.size(), 2u * 20u * 2u * kGbg.size());
        for (const auto& [key, value] : t2.m_pathLoss[ant].gbg) {
            const auto found = t2Read.m_pathLoss[ant].gbg.find(key);
            ASSERT_NE(found, t2Read.m_pathLoss[ant].gbg.end());
            EXPECT_EQ(found->second, value);
        }
    }
}

// The V8 requests as the phone takes them, their headers and entry arrays read at the offsets
// of their layouts. The set request (161,284 bytes, the first 1,260 compared whole): rat at 0,
// op_mode at 4, the Rx type-1, type-2 and Tx counts (u16) at 6, 8 and 10; type-1 entries
// { u16 total_blk_num, u16 route_idx } from 12, type-2 entries { u16 total_blk_num, u16
// used_blk_this_round, u16 blk_idx[4], u16 route_idx } from 184, Tx entries { u32 agg_bw_khz,
// u16 total_blk_num, u16 route_idx } from 212; the Tx blocks from 102,072 (band first). The
// read request (1,252 bytes, whole): rat at 0, the type-1, type-2 and Tx counts (u8) at 4, 5,
// 6; entries { u8 block count, u8 0, u16 index } from 8 and from 180 (12 bytes each), Tx
// entries { u8 block count, u8, u16 index, u32 bandwidth kHz } from 204. The anchor request's
// header (24 bytes): rat, op_mode 1 at 4, the type-1 route count and its HPM and LPM step
// counts at 6, 8 and 10.
TEST_F(V8HandlerTest, TheRequestsHoldTheirHeadersAndEntriesAtTheirOffsets) {
    TxRoute(0, 20, 2);
    Rx(CAL_DATA_RX_TYPE1, 1, 100, 5);
    Rx(CAL_DATA_RX_TYPE1, 2, 101, 5);
    Rx(CAL_DATA_RX_TYPE2, 3, 60, 20);
    Rx(CAL_DATA_RX_TYPE1_ANCHOR, 4, 110, 4);
    auto handler = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), Frequencies(1920000, 32), 7);
    FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 1), 10);
    FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 2), 20);
    FillT2(&As<CRxT2CalibrationDataUnit>(*handler, 3), 3000);
    FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 4), 40);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));

    const auto sets = quorsim::mmrf_caldata::RequestsAsSent(0, kSetTrx);
    ASSERT_EQ(sets.size(), 4u) << "Tx, Rx type-1, Rx type-2, then the marker";
    fhc_testing::RecordBytes tx(1260);
    tx.U16(10, 1).U32(212, kBandwidthKhz).U16(216, 2).U16(218, 20);
    fhc_testing::RecordBytes t1(1260);
    t1.U16(6, 2).U16(12, 1).U16(14, 100).U16(16, 1).U16(18, 101);
    fhc_testing::RecordBytes t2(1260);
    t2.U16(8, 1).U16(184, 2).U16(186, 2).U16(188, 0).U16(190, 1).U16(196, 60);
    fhc_testing::RecordBytes marker(1260);
    marker.U8(4, 1);
    const fhc_testing::RecordBytes* expectedSets[] = {&tx, &t1, &t2, &marker};
    for (size_t k = 0; k < 4; ++k) {
        ASSERT_EQ(sets[k].size(), 161284u);
        EXPECT_EQ(fhc_testing::DifferingOffsets(
                      std::vector<uint8_t>(sets[k].begin(), sets[k].begin() + 1260),
                      expectedSets[k]->Bytes()),
                  std::vector<size_t>{})
            << "set request " << k;
    }
    EXPECT_EQ(fhc_testing::U16At(sets[0], 102072), quorsim_test::kMmrfBand);
    EXPECT_EQ(fhc_testing::U16At(sets[0], 102072 + 452), quorsim_test::kMmrfBand)
        << "the second block 452 bytes on";

    const auto anchors = quorsim::mmrf_caldata::RequestsAsSent(0, kSetAnchor);
    ASSERT_EQ(anchors.size(), 1u);
    ASSERT_EQ(anchors[0].size(), 114808u);
    fhc_testing::RecordBytes anchorHeader(24);
    anchorHeader.U8(4, 1).U16(6, 1).U16(8, 3).U16(10, 3);
    EXPECT_EQ(fhc_testing::DifferingOffsets(
                  std::vector<uint8_t>(anchors[0].begin(), anchors[0].begin() + 24),
                  anchorHeader.Bytes()),
              std::vector<size_t>{});

    auto fresh = MakeV8();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
    const auto gets = quorsim::mmrf_caldata::RequestsAsSent(0, kGetTrx);
    fhc_testing::RecordBytes getTx(1252);
    getTx.U8(6, 1).U8(204, 2).U16(206, 20).U32(208, kBandwidthKhz);
    fhc_testing::RecordBytes getT1(1252);
    getT1.U8(4, 2).U8(8, 1).U16(10, 100).U8(12, 1).U16(14, 101);
    fhc_testing::RecordBytes getT2(1252);
    getT2.U8(5, 1).U8(180, 2).U16(182, 60);
    const fhc_testing::RecordBytes* expectedGets[] = {&getTx, &getT1, &getT2};
    ASSERT_EQ(gets.size(), 3u) << "one request of each kind";
    for (const std::vector<uint8_t>& get : gets) {
        ASSERT_EQ(get.size(), 1252u);
        const size_t kind = get[6] != 0 ? 0 : get[4] != 0 ? 1 : 2;
        EXPECT_EQ(fhc_testing::DifferingOffsets(get, expectedGets[kind]->Bytes()),
                  std::vector<size_t>{})
            << "read request of kind " << kind;
    }
}

// The peer buffer takes exactly 128 Tx blocks: units of 64, 64 and 1 blocks go out as the
// first two and the last, and come back whole. Each fill logs its array and peer limits.
TEST_F(V8HandlerTest, TxUnitsFillARequestToExactly128Blocks) {
    const std::vector<uint16_t> blocks = {64, 64, 1};
    for (size_t i = 0; i < blocks.size(); ++i) {
        TxRoute(static_cast<uint16_t>(i), static_cast<uint16_t>(20 + i), blocks[i]);
    }
    auto handler = MakeV8();
    for (size_t i = 0; i < blocks.size(); ++i) {
        FillTx(&As<CTxCalibrationDataUnit>(*handler, i), Frequencies(1920000, blocks[i] * 16u),
               static_cast<int16_t>(7 + i));
    }
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    EXPECT_EQ(TxBatches(), (std::vector<std::vector<uint16_t>>{{64, 64}, {1}}));
    for (const char* text :
         {"maxAllowedTxBlkCount = min(array size limit:131, peer buffer limit = 128) = 128",
          "maxAllowedRxT1BlkCount = min(array size limit:43, peer buffer limit = 42) = 42",
          "maxAllowedRxT2BlkCount = min(array size limit:2, peer buffer limit = 2) = 2",
          "QUOR_MMRf_EN_SetTRxSetting_V8_r OK! status = 1"}) {
        EXPECT_TRUE(std::any_of(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; }))
            << text;
    }
    auto fresh = MakeV8();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramTxBase));
    // The read takes 128 blocks as well: its Tx entry count (u8 at 6) reads 2, then 1.
    std::vector<unsigned> reads;
    for (const std::vector<uint8_t>& request : quorsim::mmrf_caldata::RequestsAsSent(0, kGetTrx)) {
        ASSERT_EQ(request.size(), 1252u);
        reads.push_back(request[6]);
    }
    EXPECT_EQ(reads, (std::vector<unsigned>{2, 1}));
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& read = As<CTxCalibrationDataUnit>(*fresh, i);
        const auto& sent = As<CTxCalibrationDataUnit>(*handler, i);
        EXPECT_TRUE(read.m_isLoaded) << i;
        ExpectEqualSets(read.m_txCalTable[kTxSetInitial], sent.m_txCalTable[kTxSetResult],
                        sent.m_freqKhzList.size());
    }
}

// A unit that does not fit the request waits for the next one without a line of its own in
// this one: each unit line is followed by its entry and block lines, and the stop line names
// the blocks used and the waiting unit's count. Tx: 127 and 2 blocks against 128; Rx type 1:
// 42 routes of one block fill the first request, the 43rd opens the second.
TEST_F(V8HandlerTest, AUnitThatDoesNotFitWaitsWithoutItsLines) {
    TxRoute(0, 20, 127);
    TxRoute(1, 21, 2);
    for (uint16_t u = 0; u < 43; ++u) {
        CRxCalibrationUnit* rx =
            Rx(CAL_DATA_RX_TYPE1, static_cast<uint16_t>(2 + u), static_cast<uint16_t>(100 + u), 5);
        rx->MutableRouteKey().feUnit = 2;
    }
    auto handler = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), Frequencies(1920000, 127 * 16), 7);
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 1), Frequencies(1920000, 2 * 16), 8);
    for (size_t u = 0; u < 43; ++u) {
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 2 + u), static_cast<int>(10 * u));
    }
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    std::vector<std::string> tx;
    std::vector<std::string> rx;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* text : {"TX Base Cal Data[", "setCalDataReq.data_info.tx[",
                                 "Buffer left is not enough, blkArrIdxToFill(127)",
                                 "fill blkIdx 126 to nvram setCalDataReq.tx_blk_data[126]"}) {
            if (line.find(text) != std::string::npos) {
                tx.push_back(line.substr(line.find(text)));
            }
        }
        for (const char* text :
             {"RX Type1 Base Cal Data[unit2]", "RX Type1 Base Cal Data[unit43]",
              "RX Type1 Base Cal Data[unit44]", "data_info.rx_t1[0]", "data_info.rx_t1[41]",
              "fill blkIdx 0 to nvram setCalDataReq.rx_t1_blk_data[41]",
              "Buffer left is not enough, blkArrIdxToFill(42)"}) {
            if (line.find(text) != std::string::npos) {
                rx.push_back(line.substr(line.find(text)));
            }
        }
    }
    const std::string bw =
        "bwIdx = " + std::to_string(m_bwIdx) + ", bwKhz = " + std::to_string(kBandwidthKhz);
    EXPECT_EQ(tx,
              (std::vector<std::string>{
                  "TX Base Cal Data[unit0]: LTE bandNo = 1, calIdx = 20, feIdx = 0, sxIdx = "
                  "(), " +
                      bw + ", freqCount = 2032, blkCount = 127",
                  "setCalDataReq.data_info.tx[0].agg_bw_khz = " + std::to_string(kBandwidthKhz) +
                      ", total_blk_num = 127, route_idx = 20",
                  "fill blkIdx 126 to nvram setCalDataReq.tx_blk_data[126]",
                  "Buffer left is not enough, blkArrIdxToFill(127) + blkCount(2) > "
                  "maxAllowedTxBlkCount(128), stop filling data.",
                  "TX Base Cal Data[unit1]: LTE bandNo = 1, calIdx = 21, feIdx = 0, sxIdx = "
                  "(), " +
                      bw + ", freqCount = 32, blkCount = 2",
                  "setCalDataReq.data_info.tx[0].agg_bw_khz = " + std::to_string(kBandwidthKhz) +
                      ", total_blk_num = 2, route_idx = 21"}));
    EXPECT_EQ(rx, (std::vector<std::string>{
                      "RX Type1 Base Cal Data[unit2]: LTE bandNo = 3, calIdx = 100, feIdx = 2, "
                      "sxIdx = (300, 400), freqCount = 5, blkCount = 1",
                      "data_info.rx_t1[0].total_blk_num = 1, route_idx = 100",
                      "RX Type1 Base Cal Data[unit43]: LTE bandNo = 3, calIdx = 141, feIdx = 2, "
                      "sxIdx = (341, 441), freqCount = 5, blkCount = 1",
                      "data_info.rx_t1[41].total_blk_num = 1, route_idx = 141",
                      "fill blkIdx 0 to nvram setCalDataReq.rx_t1_blk_data[41]",
                      "Buffer left is not enough, blkArrIdxToFill(42) + blkCount(1) > "
                      "maxAllowedRxT1BlkCount(42), stop filling data.",
                      "RX Type1 Base Cal Data[unit44]: LTE bandNo = 3, calIdx = 142, feIdx = 2, "
                      "sxIdx = (342, 442), freqCount = 5, blkCount = 1",
                      "data_info.rx_t1[0].total_blk_num = 1, route_idx = 142"}));
}

// A type-2 route of five blocks (a partial update's fixed count) goes out two blocks a request:
// each entry names the route's five blocks and the indexes it carries, and each request's
// lines name its blocks, the stop once it holds two, then the entry's summary.
TEST_F(V8HandlerTest, ATypeTwoRouteSpreadsOverRequestsTwoBlocksAtATime) {
    Rx(CAL_DATA_RX_TYPE2, 0, 60, 0)->MutableRouteKey().nvramBlockCount = 5;
    auto handler = MakePartialV8();
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    // Each request's lines: the entry, its blocks, the stop as the request fills, the summary.
    std::vector<std::string> lines;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* text :
             {"setCalDataReq.data_info.rx_t2[", "fill blkIdx", "Buffer left is not enough"}) {
            if (line.find(text) != std::string::npos) {
                lines.push_back(line.substr(line.find(text)));
            }
        }
    }
    const char* entry = "setCalDataReq.data_info.rx_t2[0].total_blk_num = 5, route_idx = 60";
    const char* stop =
        "Buffer left is not enough, blkArrIdxToFill(2) >= maxAllowedRxT2BlkCount(2), stop "
        "filling data.";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         entry,
                         "fill blkIdx 0 to nvram setCalDataReq.rx_t2_blk_data[0]",
                         "fill blkIdx 1 to nvram setCalDataReq.rx_t2_blk_data[1]",
                         stop,
                         "setCalDataReq.data_info.rx_t2[0].used_blk_this_round = 2, blk_idx = (0, "
                         "1, 0, 0),",
                         entry,
                         "fill blkIdx 2 to nvram setCalDataReq.rx_t2_blk_data[0]",
                         "fill blkIdx 3 to nvram setCalDataReq.rx_t2_blk_data[1]",
                         stop,
                         "setCalDataReq.data_info.rx_t2[0].used_blk_this_round = 2, blk_idx = (2, "
                         "3, 0, 0),",
                         entry,
                         "fill blkIdx 4 to nvram setCalDataReq.rx_t2_blk_data[0]",
                         "setCalDataReq.data_info.rx_t2[0].used_blk_this_round = 1, blk_idx = (4, "
                         "0, 0, 0),",
                     }));
    std::vector<std::vector<uint16_t>> indexes;
    for (const v8::TrxSettingRequest& request : v8::TrxSettingRequests(0)) {
        for (const v8::RxType2Entry& entry : request.rxType2) {
            EXPECT_EQ(entry.blockCount, 5u);
            EXPECT_EQ(entry.route, 60u);
            indexes.push_back(entry.blockIndexes);
        }
    }
    EXPECT_EQ(indexes, (std::vector<std::vector<uint16_t>>{{0, 1}, {2, 3}, {4}}));
}

// Each batch of a base write names the writer, the type and whether it placed anything; the
// empty batch that ends a type's loop says so, and a type without units stops at once.
TEST_F(V8HandlerTest, EachBaseWriteBatchSaysWhetherItPlacedAnything) {
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_TYPE1, 1, 40, 5);
    auto handler = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), kFrequenciesKhz);
    FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 1), 10);
    mmrf_testing::g_lines.clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    const std::string writer =
        "QUORCalibrationLibrary::CCalDataHandlerV8::WriteNvramBaseCalData() ";
    std::vector<std::string> lines;
    for (const std::string& line : mmrf_testing::g_lines) {
        const size_t at = line.find(writer);
        if (at != std::string::npos) {
            lines.push_back(line.substr(at + writer.size()));
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "LTE, calDataType = 0",
                         "calDataType = 0, isExistDataToWrite = 1",
                         "calDataType = 0, isExistDataToWrite = 0. Stop!",
                         "LTE, calDataType = 1",
                         "calDataType = 1, isExistDataToWrite = 1",
                         "calDataType = 1, isExistDataToWrite = 0. Stop!",
                         "LTE, calDataType = 2",
                         "calDataType = 2, isExistDataToWrite = 0. Stop!",
                     }));
}

// A partial update's Tx route of five blocks whose read left it no frequency composes no
// block: the fill refuses it with the two counts before anything is sent, as an entry of five
// blocks with none behind it would break the phone's table.
TEST_F(V8HandlerTest, ATxRouteComposingFewerBlocksThanItCountsIsRefused) {
    TxRoute(0, m_txCalIndex, 5);
    auto handler = MakePartialV8();
    mmrf_testing::g_lines.clear();
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdTxBaseData");
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdTxBaseData() "
                  "ComposeCalData wrong! blkCount = 5 !=  txBlkCalDataVec.size() = 0, need to "
                  "check flow"),
              1u);
    EXPECT_TRUE(FieldsOf(kSetTrx).empty());
}

// A unit larger than a whole request (a Tx unit of 129 blocks against 128, an Rx type-1 unit of
// 43 against 42) would wait for a request that never takes it: it is refused before anything
// of its type is sent.
TEST_F(V8HandlerTest, AUnitLargerThanARequestIsRefusedBeforeSending) {
    const struct {
        uint32_t type;
        uint32_t option;
        const char* fill;
        const char* line;
    } cases[] = {
        {CAL_DATA_TX, kNvramTxBase, "FillNvramCmdTxBaseData",
         "FillNvramCmdTxBaseData() unit0 of 129 blocks exceeds maxAllowedTxBlkCount(128)"},
        {CAL_DATA_RX_TYPE1, kNvramRxBase, "FillNvramCmdRxType1BaseData",
         "FillNvramCmdRxType1BaseData() unit0 of 43 blocks exceeds maxAllowedRxT1BlkCount(42)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        m_routes.clear();
        if (c.type == CAL_DATA_TX) {
            TxRoute(0, 20, 129);
        } else {
            Rx(CAL_DATA_RX_TYPE1, 0, 40, 43 * 16);
        }
        auto handler = MakeV8();
        if (c.type == CAL_DATA_TX) {
            FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), Frequencies(1920000, 129 * 16), 7);
        }
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(c.option); }), 3000);
        EXPECT_EQ(std::string(status.GetDetail()),
                  std::string("QUORCalibrationLibrary::CCalDataHandlerV8::") + c.fill);
        EXPECT_EQ(mmrf_testing::LinesWith(
                      std::string("QUORCalibrationLibrary::CCalDataHandlerV8::") + c.line),
                  1u);
        EXPECT_TRUE(FieldsOf(kSetTrx).empty());
    }
}

// Two type-2 routes of one block each share a request: the second entry follows the first in
// the request's type-2 table, each naming its own route and block.
TEST_F(V8HandlerTest, TwoOneBlockTypeTwoRoutesShareARequest) {
    Rx(CAL_DATA_RX_TYPE2, 0, 60, 16);
    Rx(CAL_DATA_RX_TYPE2, 1, 61, 3);
    auto handler = MakeV8();
    FillT2(&As<CRxT2CalibrationDataUnit>(*handler, 0), 10);
    FillT2(&As<CRxT2CalibrationDataUnit>(*handler, 1), 20);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    std::vector<std::vector<uint16_t>> entries;
    for (const v8::TrxSettingRequest& request : v8::TrxSettingRequests(0)) {
        for (const v8::RxType2Entry& entry : request.rxType2) {
            std::vector<uint16_t> fields = {entry.blockCount, entry.route};
            fields.insert(fields.end(), entry.blockIndexes.begin(), entry.blockIndexes.end());
            entries.push_back(fields);
        }
    }
    EXPECT_EQ(entries, (std::vector<std::vector<uint16_t>>{{1, 60, 0}, {1, 61, 0}}));
    std::vector<size_t> perRequest;
    for (const v8::TrxSettingRequest& request : v8::TrxSettingRequests(0)) {
        if (!request.rxType2.empty()) {
            perRequest.push_back(request.rxType2.size());
        }
    }
    EXPECT_EQ(perRequest, (std::vector<size_t>{2}));
}

// A type-2 block holds GBG slots for eLNA 0 to 7: a combination of eLNA 0 reads back from its
// own slot in both power modes, while a read-back whose tables mark an eLNA 8 combination
// calibrated, in either power mode, has nowhere to take it from and answers false (3000 under
// the type-2 parser) with the unit left unloaded.
TEST_F(V8HandlerTest, GbgSlotsCoverElna0To7OnTheTypeTwoRead) {
    Rx(CAL_DATA_RX_TYPE2, 0, 60, 5);
    const std::array<uint8_t, 3> low = {0, 0, 1};
    v8Sources.extraGbg = {{0, low}, {1, low}};
    auto handler = MakeV8();
    auto& sent = As<CRxT2CalibrationDataUnit>(*handler, 0);
    FillT2(&sent, 3000);
    for (uint8_t ant = 0; ant < 2; ++ant) {
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t f = 0; f < 5; ++f) {
                for (uint8_t p = 0; p < 2; ++p) {
                    sent.SetGbgPathLoss(&sent.m_pathLoss[ant], mode, f, p, low[0], low[1], low[2],
                                        Seeded(-2000 + 90 * p, ant, mode, f, 30));
                }
            }
        }
    }
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    auto fresh = MakeV8();
    ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase)) << status.GetStatusText();
    const auto& read = As<CRxT2CalibrationDataUnit>(*fresh, 0);
    for (uint8_t ant = 0; ant < 2; ++ant) {
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t p = 0; p < 2; ++p) {
                // An absent entry throws 3000, which fails the test as well.
                EXPECT_EQ(
                    read.GetGbgPathLoss(read.m_pathLoss[ant], mode, 3, p, low[0], low[1], low[2]),
                    Seeded(-2000 + 90 * p, ant, mode, 3, 30))
                    << int{ant} << int{mode} << int{p};
            }
        }
    }

    for (const uint16_t mode : {uint16_t{0}, uint16_t{1}}) {
        SCOPED_TRACE(mode);
        v8Sources.extraGbg = {{mode, {8, 0, 1}}};
        auto refused = MakeV8();
        status = CQuorErrorStatus();
        EXPECT_FALSE(refused->ReadNvramData(kNvramRxBase));
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(),
                     "QUORCalibrationLibrary::CCalDataHandlerV8::ParseGetRxT2CalDataV8");
        EXPECT_FALSE(refused->Units()[0]->m_isLoaded);
    }
}

// 51 anchor units without split bands: 50 records, then 1, after the marker; each record holds
// the unit's frequencies with its calibrated steps (naming bytes and path losses per power mode
// and antenna), the header the attribute's step counts. A type-2 anchor record holds its SC and
// GBG steps per type-2 path. A unit of seven frequencies or a step count beyond 12 fails 3000.
TEST_F(V8HandlerTest, AnchorRecordsFollowTheMarkerFiftyTypeOneRoutesARequest) {
    for (uint16_t u = 0; u < 51; ++u) {
        Rx(CAL_DATA_RX_TYPE1_ANCHOR, u, static_cast<uint16_t>(100 + u), 4);
    }
    Rx(CAL_DATA_RX_TYPE2_ANCHOR, 51, 70, 3);
    auto handler = MakeV8();
    for (size_t u = 0; u < 51; ++u) {
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, u), static_cast<int>(u));
    }
    FillT2(&As<CRxT2CalibrationDataUnit>(*handler, 51), 500);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase));
    std::vector<std::string> order;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(0)) {
        if (entry.function == kSetTrx || entry.function == kSetAnchor) {
            order.push_back(entry.function);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{kSetTrx, kSetAnchor, kSetAnchor, kSetAnchor}))
        << "the marker, then 50 + 1 type-1 routes, then the type-2 route";
    const std::vector<v8::AnchorRequest> anchors = v8::AnchorRequests(0);
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_EQ(anchors[0].calIndexes.size(), 50u);
    EXPECT_EQ(anchors[1].calIndexes, std::vector<uint16_t>{150});
    EXPECT_EQ(anchors[0].stepCounts, (std::vector<uint16_t>{3, 3}));
    EXPECT_EQ(anchors[2].type, 2);
    EXPECT_EQ(anchors[2].stepCounts, (std::vector<uint16_t>{3, 3, 3, 3}));

    const auto& t1 = As<CRxT1CalibrationDataUnit>(*handler, 7);
    const auto held = v8::HeldAnchorRecords(0, 0, 1, 107);
    ASSERT_EQ(held.size(), 1u);
    MmrfRxType1AnchorRecordV8 record;
    std::memcpy(&record, held[0].data(), sizeof record);
    EXPECT_EQ(record.calIdx, 107u);
    EXPECT_EQ(record.sxIdx, 307u);
    ASSERT_EQ(record.frequencyCount, 4u);
    for (uint8_t f = 0; f < 4; ++f) {
        EXPECT_EQ(record.item[f].frequencyKhz, t1.m_freqKhzList[f]);
        for (int mode = 0; mode < 2; ++mode) {
            for (size_t s = 0; s < kSc.size(); ++s) {
                for (int ant = 0; ant < 2; ++ant) {
                    const MmrfRxAnchorEntryV8& entry = record.item[f].entry[mode][s][ant];
                    EXPECT_EQ(entry.gainName[0], 10 + kSc[s].first + 100 * mode);
                    EXPECT_EQ(entry.pathLoss, Seeded(7, ant, mode, f, static_cast<int>(s)));
                }
            }
        }
    }
    const auto held2 = v8::HeldAnchorRecords(0, 0, 2, 70);
    ASSERT_EQ(held2.size(), 1u);
    auto record2 = std::make_unique<MmrfRxType2AnchorRecordV8>();
    std::memcpy(record2.get(), held2[0].data(), sizeof *record2);
    EXPECT_EQ(record2->sxIdx[0], 270u);
    EXPECT_EQ(record2->sxIdx[1], 370u);
    ASSERT_EQ(record2->frequencyCount, 3u);
    for (uint8_t f = 0; f < 3; ++f) {
        for (int mode = 0; mode < 2; ++mode) {
            for (int p = 0; p < 2; ++p) {
                for (int ant = 0; ant < 2; ++ant) {
                    for (size_t s = 0; s < kSc.size(); ++s) {
                        EXPECT_EQ(record2->item[f].sc[mode][s][p][ant].pathLoss,
                                  Seeded(500 + 50 * p, ant, mode, f, static_cast<int>(s)));
                    }
                    for (size_t g = 0; g < kGbg.size(); ++g) {
                        // Item f at 12 + 1156 f; the GBG entry of antenna a, GBG path p and step
                        // g at 388 (HPM) or 772 (LPM) + 8 (a + 2 (p + 2 g)) of the item: three
                        // naming bytes, a reserved byte, the path loss, two reserved bytes.
                        const size_t at =
                            12 + 1156 * f + (mode == 0 ? 388 : 772) + 8 * (ant + 2 * (p + 2 * g));
                        const std::vector<uint8_t> expected = {
                            static_cast<uint8_t>(40 + kGbg[g][0] + 100 * mode),
                            static_cast<uint8_t>(60 + kGbg[g][1] + 100 * mode),
                            static_cast<uint8_t>(80 + kGbg[g][2] + 100 * mode), 0};
                        EXPECT_EQ(
                            std::vector<uint8_t>(held2[0].begin() + at, held2[0].begin() + at + 4),
                            expected)
                            << "f " << int{f} << " mode " << mode << " p " << p << " g " << g;
                        const int16_t loss =
                            Seeded(500 + 90 * p, ant, mode, f, 20 + static_cast<int>(g));
                        EXPECT_EQ(held2[0][at + 4], static_cast<uint8_t>(loss & 0xFF));
                        EXPECT_EQ(held2[0][at + 5], static_cast<uint8_t>((loss >> 8) & 0xFF));
                        EXPECT_EQ(held2[0][at + 6] | held2[0][at + 7], 0);
                    }
                }
            }
        }
    }

    // Seven frequencies have no record; a step count above 12 has no header field.
    m_routes.clear();
    Rx(CAL_DATA_RX_TYPE1_ANCHOR, 0, 100, 7);
    auto seven = MakeV8();
    seven->ResetReadWriteNvramDoneFlag();
    FillT1(&As<CRxT1CalibrationDataUnit>(*seven, 0), 1);
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(CodeOf([&] { seven->WriteNvramAnchorCalData(CAL_DATA_RX_TYPE1_ANCHOR); }), 3000);
    const auto logged = [](const std::string& text) {
        return std::any_of(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    const std::string type1 =
        "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdRxType1AnchorData()";
    const std::string type2 =
        "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdRxType2AnchorData()";
    EXPECT_TRUE(logged(type1 + " freqCount = 7 > 6, unexpected condition"));
    v8Sources.extraSteps = 10;
    auto steps = MakeV8();
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(CodeOf([&] { steps->WriteNvramAnchorCalData(CAL_DATA_RX_TYPE2_ANCHOR); }), 3000)
        << "the header's counts are tested with no unit pending too";
    EXPECT_TRUE(logged(type2 + " anchor_rx_t2_sc_hpm_step_count = 13 > 12, unexpected condition"));
}

// The anchor header holds at most 12 steps of each count: 12 is written, 13 fails 3000 with
// the line of its count, tested in the order HPM, LPM (type 2: SC, then GBG). A unit of six
// frequencies fills one record; both anchor requests carry op_mode 1 (u8 at 4).
TEST_F(V8HandlerTest, EachAnchorStepCountPastTwelveFailsWithItsOwnLine) {
    struct Case {
        uint32_t type;
        uint32_t sc;
        uint32_t lpm;
        uint32_t gbgHpm;
        uint32_t gbgLpm;
        const char* line;  // none: the counts fit
    };
    const char* t1 = "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdRxType1AnchorData()";
    const char* t2 = "QUORCalibrationLibrary::CCalDataHandlerV8::FillNvramCmdRxType2AnchorData()";
    // kSc and kGbg hold three steps each.
    const Case cases[] = {
        {CAL_DATA_RX_TYPE1_ANCHOR, 9, 0, 0, 0, nullptr},
        {CAL_DATA_RX_TYPE1_ANCHOR, 10, 0, 0, 0, " anchor_rx_t1_hpm_step_count = 13 > 12"},
        {CAL_DATA_RX_TYPE1_ANCHOR, 0, 10, 0, 0, " anchor_rx_t1_lpm_step_count = 13 > 12"},
        {CAL_DATA_RX_TYPE2_ANCHOR, 9, 0, 9, 9, nullptr},
        {CAL_DATA_RX_TYPE2_ANCHOR, 0, 10, 0, 0, " anchor_rx_t2_sc_lpm_step_count = 13 > 12"},
        {CAL_DATA_RX_TYPE2_ANCHOR, 0, 0, 10, 0, " anchor_rx_t2_gbg_hpm_step_count = 13 > 12"},
        {CAL_DATA_RX_TYPE2_ANCHOR, 0, 0, 0, 10, " anchor_rx_t2_gbg_lpm_step_count = 13 > 12"},
    };
    TxRoute(0, 20);
    auto handler = MakeV8();  // no anchor unit: the header's counts are tested all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.line ? c.line : " fits"));
        v8Sources.extraSteps = c.sc;
        v8Sources.extraLpmSteps = c.lpm;
        v8Sources.extraGbgSteps[0] = c.gbgHpm;
        v8Sources.extraGbgSteps[1] = c.gbgLpm;
        mmrf_testing::g_lines.clear();
        if (c.line == nullptr) {
            EXPECT_NO_THROW(handler->WriteNvramAnchorCalData(c.type));
            EXPECT_EQ(mmrf_testing::LinesWith("unexpected condition"), 0u);
            continue;
        }
        EXPECT_EQ(CodeOf([&] { handler->WriteNvramAnchorCalData(c.type); }), 3000);
        const std::string line = std::string(c.type == CAL_DATA_RX_TYPE1_ANCHOR ? t1 : t2) +
                                 c.line + ", unexpected condition";
        EXPECT_EQ(mmrf_testing::LinesWith(line), 1u) << line;
        EXPECT_EQ(mmrf_testing::LinesWith("unexpected condition"), 1u);
    }
    v8Sources.extraSteps = 0;
    v8Sources.extraLpmSteps = 0;
    v8Sources.extraGbgSteps[0] = v8Sources.extraGbgSteps[1] = 0;

    m_routes.clear();
    Rx(CAL_DATA_RX_TYPE1_ANCHOR, 0, 100, 6);
    Rx(CAL_DATA_RX_TYPE2_ANCHOR, 1, 70, 3);
    auto six = MakeV8();
    FillT1(&As<CRxT1CalibrationDataUnit>(*six, 0), 1);
    FillT2(&As<CRxT2CalibrationDataUnit>(*six, 1), 500);
    ASSERT_TRUE(six->WriteNvramData(kNvramRxBase)) << status.GetStatusText();
    const auto held = v8::HeldAnchorRecords(0, 0, 1, 100);
    ASSERT_EQ(held.size(), 1u);
    MmrfRxType1AnchorRecordV8 record;
    std::memcpy(&record, held[0].data(), sizeof record);
    EXPECT_EQ(record.frequencyCount, 6u);
    const std::vector<std::vector<uint8_t>> anchors =
        quorsim::mmrf_caldata::RequestsAsSent(0, kSetAnchor);
    ASSERT_GE(anchors.size(), 2u) << "type 1, then type 2";
    for (size_t r = anchors.size() - 2; r < anchors.size(); ++r) {
        ASSERT_GT(anchors[r].size(), 4u);
        EXPECT_EQ(anchors[r][4], 1u) << "op_mode of request " << r;
    }
}

// Multi-coupler units of 200 and 100 blocks: one request each, then the marker; read back into
// fresh units in operator mode, both sets hold what was written.
TEST_F(V8HandlerTest, MultiCouplerBlocksGoWholeAndReadBackIntoBothSetsOfAnOperator) {
    MultiCpl(0, 30, 1);
    MultiCpl(1, 31, 2);
    auto handler = MakeV8();
    for (size_t i = 0; i < 2; ++i) {
        auto& unit = As<CTxMultiCplCalibrationDataUnit>(*handler, i);
        FillTx(&unit, Frequencies(1920000, (i == 0 ? 200u : 100u) * 16),
               static_cast<int16_t>(3 + i));
        unit.m_band = 1;
    }
    ASSERT_TRUE(handler->WriteNvramMultiCplData());
    const std::vector<v8::MultiCplRequest> sent = v8::MultiCplRequests(0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].blockCounts, std::vector<uint16_t>{200});
    EXPECT_EQ(sent[1].blockCounts, std::vector<uint16_t>{100});
    EXPECT_TRUE(sent[2].marker);

    auto fresh = MakeV8();
    for (size_t i = 0; i < 2; ++i) {
        As<CTxMultiCplCalibrationDataUnit>(*fresh, i).m_operatorMode = true;
        As<CTxMultiCplCalibrationDataUnit>(*fresh, i).m_freqKhzList =
            As<CTxMultiCplCalibrationDataUnit>(*handler, i).m_freqKhzList;
    }
    ASSERT_TRUE(fresh->ReadNvramMultiCplData());
    EXPECT_EQ(FieldsOf(kGetCpl).size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& read = As<CTxMultiCplCalibrationDataUnit>(*fresh, i);
        const TxCalTableSet& written =
            As<CTxMultiCplCalibrationDataUnit>(*handler, i).m_txCalTable[kTxSetResult];
        EXPECT_TRUE(read.m_isLoaded);
        EXPECT_EQ(read.m_band, 1u);
        EXPECT_EQ(read.m_freqKhzList,
                  As<CTxMultiCplCalibrationDataUnit>(*handler, i).m_freqKhzList);
        for (const TxCalTableSet* set :
             {&read.m_txCalTable[kTxSetInitial], &read.m_txCalTable[kTxSetResult]}) {
            EXPECT_EQ(set->m_temp_idx, written.m_temp_idx);
            EXPECT_EQ(set->m_couplerLoss, written.m_couplerLoss);
            EXPECT_EQ(set->m_pa_level_idx, written.m_pa_level_idx);
            EXPECT_EQ(set->m_cpl_sub_compensate_value, written.m_cpl_sub_compensate_value);
            EXPECT_EQ(set->m_pd_temp_offset, written.m_pd_temp_offset);
        }
    }

    // Without multi-coupler units nothing is sent and both answer false.
    m_routes.clear();
    TxRoute(0, 20);
    auto none = MakeV8();
    quorsim::journal::Clear();
    EXPECT_FALSE(none->WriteNvramMultiCplData());
    EXPECT_FALSE(none->ReadNvramMultiCplData());
    EXPECT_TRUE(FieldsOf(kSetCpl).empty() && FieldsOf(kGetCpl).empty());
}

// Generation 6 names the Tx route's front end and SX list in its unit line; the multi-coupler
// read-back logs every field it takes from each block of the confirm.
TEST_F(V8HandlerTest, UnitLinesNameTheRouteAndTheReadBackLogsEachBlocksFields) {
    testing_support::CapturedLog log;
    CTxCalibrationUnit* tx = TxRoute(0, 20);
    tx->MutableRouteKey().feUnit = 4;
    tx->MutableRouteKey().sxOrRfRouteList = {5, 6};
    auto handler = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), Frequencies(1920000, 16), 7);
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));

    m_routes.clear();
    MultiCpl(1, 30, 1);
    auto writer = MakeV8();
    auto& cpl = As<CTxMultiCplCalibrationDataUnit>(*writer, 0);
    FillTx(&cpl, Frequencies(1920000, 2), 3);
    cpl.m_band = 1;
    TxCalTableSet& result = cpl.m_txCalTable[kTxSetResult];
    result.m_couplerLoss = {-41, -42, -43};
    result.m_cpl_sub_compensate_value = {{11, 12}, {21, 22}, {31, 32}};
    result.m_pd_temp_offset.assign(3, std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(writer->WriteNvramMultiCplData());
    auto fresh = MakeV8();
    As<CTxMultiCplCalibrationDataUnit>(*fresh, 0).m_freqKhzList = cpl.m_freqKhzList;
    ASSERT_TRUE(fresh->ReadNvramMultiCplData());
    const auto logged = [&](const std::string& text) {
        for (const testing_support::CapturedLine& line : log.Lines()) {
            if (line.text == text) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(
        logged("TX Base Cal Data[unit0]: LTE bandNo = 1, calIdx = 20, feIdx = 4, sxIdx = (5, 6), "
               "bwIdx = " +
               std::to_string(m_bwIdx) + ", bwKhz = " + std::to_string(kBandwidthKhz) +
               ", freqCount = 16, blkCount = 1"));
    for (const char* text : {
             "getMultiCplCnf.cpl_info[0].subband_freq_khz[0] = 1920000",
             "getMultiCplCnf.cpl_info[0].subband_freq_khz[1] = 1920100",
             "getMultiCplCnf.cpl_info[0].multi_cpl_level_handle[0].multi_coupler_loss = -41",
             "getMultiCplCnf.cpl_info[0].multi_cpl_level_handle[2].multi_coupler_loss = -43",
             "getMultiCplCnf.cpl_info[0].sub_multi_cpl_comp[1].multi_cpl_sub_compensate_value[1] "
             "= 22",
             "getMultiCplCnf.cpl_info[0].sub_multi_cpl_comp[2].multi_cpl_temp_compensate_value[7] "
             "= 8",
         }) {
        EXPECT_TRUE(logged(text)) << text;
    }
    EXPECT_FALSE(logged("getMultiCplCnf.cpl_info[0].subband_freq_khz[2] = 0"))
        << "the list ends at its first 0";
}

// The read-back finds each multi-coupler unit by bandwidth, calibration index and MRX index
// together: units that share two of the three keep their own blocks.
TEST_F(V8HandlerTest, MultiCouplerBlocksReadBackByAllThreeKeys) {
    MultiCpl(0, 30, 1);
    MultiCpl(1, 30, 2);  // another MRX
    MultiCpl(2, 31, 1);  // another calibration index
    MultiCpl(3, 30, 1);  // another bandwidth
    static_cast<CTxMultiCplCalibrationUnit&>(*m_routes.back()).m_bw = kBandwidthKhz * 2;
    auto handler = MakeV8();
    for (size_t i = 0; i < 4; ++i) {
        auto& unit = As<CTxMultiCplCalibrationDataUnit>(*handler, i);
        FillTx(&unit, Frequencies(1920000 + 10000 * static_cast<uint32_t>(i), 2),
               static_cast<int16_t>(3 + i));
        unit.m_band = 1;
        unit.m_txCalTable[kTxSetResult].m_couplerLoss.assign(3,
                                                             static_cast<int16_t>(-10 * (i + 1)));
    }
    ASSERT_TRUE(handler->WriteNvramMultiCplData());
    auto fresh = MakeV8();
    for (size_t i = 0; i < 4; ++i) {
        As<CTxMultiCplCalibrationDataUnit>(*fresh, i).m_freqKhzList =
            As<CTxMultiCplCalibrationDataUnit>(*handler, i).m_freqKhzList;
    }
    ASSERT_TRUE(fresh->ReadNvramMultiCplData());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& read = As<CTxMultiCplCalibrationDataUnit>(*fresh, i);
        EXPECT_EQ(read.m_txCalTable[kTxSetInitial].m_couplerLoss,
                  std::vector<int16_t>(3, static_cast<int16_t>(-10 * (i + 1))));
        EXPECT_EQ(read.m_freqKhzList,
                  As<CTxMultiCplCalibrationDataUnit>(*handler, i).m_freqKhzList);
    }
}

// A read-back block whose first sub-band frequency is 0 adds no frequency and no sub-band
// compensation: after a first block listing 5 frequencies, a second listing none leaves each
// level's row at the 5 values of the first, while its coupler losses still replace the first's.
TEST_F(V8HandlerTest, AMultiCouplerBlockListingNothingAddsNoSubBandValue) {
    MultiCpl(0, 30, 1);
    auto writer = MakeV8();
    auto& cpl = As<CTxMultiCplCalibrationDataUnit>(*writer, 0);
    std::vector<uint32_t> frequencies = Frequencies(1920000, 5);
    frequencies.resize(17, 0);  // the list's first 0 ends each block's run
    FillTx(&cpl, frequencies, 3);
    cpl.m_band = 1;
    TxCalTableSet& sent = cpl.m_txCalTable[kTxSetResult];
    sent.m_couplerLoss = {-41, -42, -43};
    for (size_t l = 0; l < 3; ++l) {
        sent.m_cpl_sub_compensate_value[l].assign(17, 0);
        for (size_t f = 0; f < 5; ++f) {
            sent.m_cpl_sub_compensate_value[l][f] = static_cast<int16_t>(10 * l + f + 1);
        }
    }
    ASSERT_TRUE(writer->WriteNvramMultiCplData()) << status.GetStatusText();
    auto fresh = MakeV8();
    As<CTxMultiCplCalibrationDataUnit>(*fresh, 0).m_freqKhzList = frequencies;
    ASSERT_TRUE(fresh->ReadNvramMultiCplData()) << status.GetStatusText();
    const auto& read = As<CTxMultiCplCalibrationDataUnit>(*fresh, 0);
    EXPECT_EQ(read.m_freqKhzList, Frequencies(1920000, 5));
    const TxCalTableSet& set = read.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(set.m_couplerLoss, (std::vector<int16_t>{-41, -42, -43}));
    ASSERT_EQ(set.m_cpl_sub_compensate_value.size(), 3u);
    for (size_t l = 0; l < 3; ++l) {
        const int16_t base = static_cast<int16_t>(10 * l);
        EXPECT_EQ(
            set.m_cpl_sub_compensate_value[l],
            (std::vector<int16_t>{static_cast<int16_t>(base + 1), static_cast<int16_t>(base + 2),
                                  static_cast<int16_t>(base + 3), static_cast<int16_t>(base + 4),
                                  static_cast<int16_t>(base + 5)}))
            << "level " << l;
    }
}

// Units of no block take an entry each but no block: 261 of them need a second request, since
// one holds 260 entries; the read asks them over two requests the same way.
TEST_F(V8HandlerTest, MultiCouplerUnitsOfNoBlockStillFillAtMost260Entries) {
    for (uint16_t i = 0; i < 261; ++i) {
        MultiCpl(i, static_cast<uint16_t>(30 + i), 1);
    }
    auto handler = MakeV8();
    ASSERT_TRUE(handler->WriteNvramMultiCplData()) << status.GetStatusText();
    const std::vector<v8::MultiCplRequest> sent = v8::MultiCplRequests(0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].blockCounts, std::vector<uint16_t>(260, 0));
    EXPECT_EQ(sent[1].blockCounts, std::vector<uint16_t>{0});
    EXPECT_TRUE(sent[2].marker);
    EXPECT_TRUE(handler->ReadNvramMultiCplData()) << status.GetStatusText();
    EXPECT_EQ(FieldsOf(kGetCpl).size(), 2u);
}

class V8CalibrationTest : public V8HandlerTest {
  protected:
    int16_t Prf(size_t section) const {
        return static_cast<int16_t>(kSections[section].prfDbm * 32);
    }
    // One generation-7 round over every frequency measures the route, read into its report.
    TxReport Measure() {
        quorsim_test::V9Round round;
        std::vector<int16_t> prf;
        for (size_t s = 0; s < kSections.size(); ++s) {
            prf.push_back(Prf(s));
        }
        std::vector<size_t> steps;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            const std::vector<PaStep> at = fhc_testing::PlanTxSteps(f, kMid, prf, kReference);
            round.AddTx(kTxRoute, kFrequenciesKhz[f], at);
            steps.push_back(at.size());
        }
        EXPECT_EQ(round.Run(0), 0);
        return fhc_testing::TxReportOf(round, steps, m_bwIdx);
    }
};

// A multi-coupler request takes exactly 260 blocks: units of 200, 60 and 1 blocks go out as
// the first two, then the last, then the marker.
TEST_F(V8HandlerTest, MultiCouplerUnitsFillARequestToExactly260Blocks) {
    const std::vector<uint32_t> blocks = {200, 60, 1};
    for (size_t i = 0; i < blocks.size(); ++i) {
        MultiCpl(static_cast<uint16_t>(i), static_cast<uint16_t>(30 + i), 1);
    }
    auto handler = MakeV8();
    for (size_t i = 0; i < blocks.size(); ++i) {
        FillTx(&As<CTxMultiCplCalibrationDataUnit>(*handler, i),
               Frequencies(1920000, blocks[i] * 16), static_cast<int16_t>(3 + i));
    }
    ASSERT_TRUE(handler->WriteNvramMultiCplData()) << status.GetStatusText();
    const std::vector<v8::MultiCplRequest> sent = v8::MultiCplRequests(0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].blockCounts, (std::vector<uint16_t>{200, 60}));
    EXPECT_EQ(sent[1].blockCounts, std::vector<uint16_t>{1});
    EXPECT_TRUE(sent[2].marker);
}

// A multi-coupler unit of 261 blocks has no room in any request: the write fails 3000 before
// anything is sent (a first request would be empty, a full one overrun), and no marker follows;
// the read refuses it the same way.
TEST_F(V8HandlerTest, AMultiCouplerUnitLargerThanARequestIsRefusedBeforeSending) {
    MultiCpl(0, 30, 1);
    auto handler = MakeV8();
    auto& unit = As<CTxMultiCplCalibrationDataUnit>(*handler, 0);
    FillTx(&unit, Frequencies(1920000, 261 * 16), 3);
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramMultiCplData(); }), 3000);
    EXPECT_TRUE(v8::MultiCplRequests(0).empty());
    EXPECT_EQ(CodeOf([&] { handler->ReadNvramMultiCplData(); }), 3000);
    EXPECT_TRUE(FieldsOf(kGetCpl).empty());
}

// The route measured through the compensated lossy link (noise off and on) is evaluated by the
// V8 handler into its truth and written per command: what the phone then holds makes it
// transmit every section's power at every frequency, by the route's truth.
TEST_F(V8CalibrationTest, CalibratedTxTablesWrittenPerCommandMakeThePhoneTransmitFlat) {
    const quorsim::MmrfTxRouteTruth truth = quorsim::truth::Of(0).mmrf.tx.at({0, kTxRoute});
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{noise, 0.0, 0.0, 0.0});
        m_routes.clear();
        TxRoute(0, m_txCalIndex);
        auto handler = MakeV8();
        auto& unit = As<CTxCalibrationDataUnit>(*handler, 0);
        FillTx(&unit, kFrequenciesKhz);
        // The phone holds no table yet: it transmits by its nominal PA gain.
        for (TxPaLevel& level : unit.m_txCalTable[kTxSetInitial].m_pa_level_handle) {
            level.paGain = static_cast<uint16_t>(std::lround(truth.nominalPaGainDb * 32));
        }
        unit.PrepareResultSet();
        CCalibrationPlan plan(Handle(), 0, 0);
        RouteReport report;
        report.type = CAL_DATA_TX;
        report.calIndex = m_txCalIndex;
        report.txRpt = Measure();
        plan.routeReports.push_back(report);
        ASSERT_TRUE(handler->EvaluateCalibrationResult(plan));
        const TxCalTableSet& result = unit.m_txCalTable[kTxSetResult];
        for (size_t s = 0; s < kSections.size(); ++s) {
            EXPECT_NEAR(result.m_pa_level_handle[s].paGain * kLsb,
                        mmrf_truth::TxGainDb(truth, static_cast<int>(s), kBandwidthKhz,
                                             kFrequenciesKhz[kMid]),
                        kLsb + 4 * noise);
        }
        ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase));
        ASSERT_EQ(quorsim::mmrf_fhc_v7::HeldTxBlocks(0, 0, m_txCalIndex, kBandwidthKhz).size(), 1u)
            << m_txCalIndex;
        for (const uint32_t f : kFrequenciesKhz) {
            for (size_t s = 0; s < kSections.size(); ++s) {
                const std::optional<double> out = quorsim::mmrf_fhc_v7::HeldTxOutputDbm(
                    0, 0, m_txCalIndex, kBandwidthKhz, f, Prf(s));
                ASSERT_TRUE(out.has_value()) << f;
                EXPECT_NEAR(*out, kSections[s].prfDbm, 3 * kLsb + 4 * noise)
                    << "frequency " << f << " section " << s;
            }
        }
    }
}

// A store the phone refuses (status 0) fails 3000 naming the executor after the status line
// and the three status texts are logged; nothing after it is sent.
TEST_F(V8HandlerTest, AConfirmOfStatusZeroFailsAfterItsTextsAreLogged) {
    TxRoute(0, m_txCalIndex);
    auto handler = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), kFrequenciesKhz);
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(0, true);
    mmrf_testing::g_lines.clear();
    quorsim::journal::Clear();
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV8::ExecuteSetTrxCalDataCmdV8");
    EXPECT_EQ(FieldsOf(kSetTrx).size(), 1u);
    std::vector<std::string> texts;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* part :
             {"QUOR_MMRf_EN_SetTRxSetting_V8_r failed! status = 0",
              "rx_t1_status_code: ", "rx_t2_status_code: ", "tx_status_code: tx store refused"}) {
            if (line.find(part) != std::string::npos) {
                texts.push_back(part);
            }
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"QUOR_MMRf_EN_SetTRxSetting_V8_r failed! status = 0",
                                               "rx_t1_status_code: ", "rx_t2_status_code: ",
                                               "tx_status_code: tx store refused"}));
}

// Each command failing on its own: a write fails 4001 naming it, with nothing sent after it; a
// read answers false and leaves the unit it did not reach unloaded. The multi-coupler units
// (a handler of their own, as their calibration builds it) fail their write and read 4001.
TEST_F(V8HandlerTest, EachPhoneCallFailedOnItsOwnEndsTheFlowWithAFailure) {
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_TYPE1, 1, 40, 5);
    Rx(CAL_DATA_RX_TYPE2, 2, 60, 5);
    Rx(CAL_DATA_RX_TYPE1_ANCHOR, 3, 41, 4);
    const auto build = [&] {
        auto handler = MakeV8();
        FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), kFrequenciesKhz);
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 1), 100);
        FillT2(&As<CRxT2CalibrationDataUnit>(*handler, 2), 200);
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 3), 300);
        return handler;
    };
    // Tx, Rx type-1, Rx type-2, the marker; then the anchor.
    struct WriteCase {
        const char* function;
        unsigned int nth;
    };
    for (const WriteCase& c : {WriteCase{kSetTrx, 1}, WriteCase{kSetTrx, 2}, WriteCase{kSetTrx, 3},
                               WriteCase{kSetTrx, 4}, WriteCase{kSetAnchor, 1}}) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.nth));
        auto handler = build();
        quorsim::journal::Clear();
        quorsim::failures::Inject(
            quorsim::FailureSpec{c.function, c.nth, 1, 0, 7, "refused", 5011});
        EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramTxBase | kNvramRxBase); }), 4001);
        EXPECT_NE(std::string(status.GetDetail()).find(c.function), std::string::npos);
        EXPECT_EQ(FieldsOf(c.function).size(), c.nth) << "nothing after the failed command";
        EXPECT_EQ(FieldsOf(kSetAnchor).size(), std::string(c.function) == kSetAnchor ? 1u : 0u);
        quorsim::failures::Clear();
    }
    auto handler = build();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase));
    for (const unsigned int nth : {1u, 2u, 3u}) {
        SCOPED_TRACE(nth);
        auto fresh = MakeV8();
        quorsim::failures::Inject(quorsim::FailureSpec{kGetTrx, nth, 1, 0, 7, "refused", 5011});
        EXPECT_FALSE(fresh->ReadNvramData(kNvramTxBase | kNvramRxBase));
        for (size_t u = 0; u < 3; ++u) {
            EXPECT_EQ(fresh->Units()[u]->m_isLoaded, u != nth - 1) << "unit " << u;
        }
        quorsim::failures::Clear();
    }
    EXPECT_TRUE(MakeV8()->ReadNvramData(kNvramTxBase | kNvramRxBase));

    m_routes.clear();
    MultiCpl(0, 30, 1);
    const auto coupler = [&] {
        auto cpl = MakeV8();
        FillTx(&As<CTxCalibrationDataUnit>(*cpl, 0), kFrequenciesKhz);
        return cpl;
    };
    for (const unsigned int nth : {1u, 2u}) {
        SCOPED_TRACE(nth);
        auto cpl = coupler();
        quorsim::journal::Clear();
        quorsim::failures::Inject(quorsim::FailureSpec{kSetCpl, nth, 1, 0, 7, "refused", 5011});
        EXPECT_EQ(CodeOf([&] { cpl->WriteNvramMultiCplData(); }), 4001);
        EXPECT_EQ(FieldsOf(kSetCpl).size(), nth) << "the blocks, then the marker";
        quorsim::failures::Clear();
    }
    ASSERT_TRUE(coupler()->WriteNvramMultiCplData());
    auto fresh = coupler();
    quorsim::failures::Inject(quorsim::FailureSpec{kGetCpl, 1, 1, 0, 7, "refused", 5011});
    EXPECT_EQ(CodeOf([&] { fresh->ReadNvramMultiCplData(); }), 4001);
    EXPECT_FALSE(fresh->Units()[0]->m_isLoaded);
    quorsim::failures::Clear();
    EXPECT_TRUE(fresh->ReadNvramMultiCplData());
    EXPECT_TRUE(fresh->Units()[0]->m_isLoaded);
}

// Each command waits its own time: the set and get TRx commands 60 s, the anchor command and
// both multi-coupler commands 30 s.
TEST_F(V8HandlerTest, EachCommandIsSentWithItsOwnTimeOut) {
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_TYPE1, 1, 40, 5);
    Rx(CAL_DATA_RX_TYPE1_ANCHOR, 2, 41, 4);
    auto handler = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), kFrequenciesKhz);
    FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 1), 100);
    FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 2), 300);
    quorsim::journal::Clear();
    ASSERT_TRUE(handler->WriteNvramData(kNvramTxBase | kNvramRxBase)) << status.GetStatusText();
    ASSERT_TRUE(MakeV8()->ReadNvramData(kNvramTxBase | kNvramRxBase)) << status.GetStatusText();
    m_routes.clear();
    MultiCpl(0, 30, 1);
    auto cpl = MakeV8();
    FillTx(&As<CTxCalibrationDataUnit>(*cpl, 0), kFrequenciesKhz);
    ASSERT_TRUE(cpl->WriteNvramMultiCplData());
    ASSERT_TRUE(MakeV8()->ReadNvramMultiCplData());
    for (const auto& [function, timeout] :
         std::vector<std::pair<const char*, unsigned long>>{{kSetTrx, 60000},
                                                            {kGetTrx, 60000},
                                                            {kSetAnchor, 30000},
                                                            {kSetCpl, 30000},
                                                            {kGetCpl, 30000}}) {
        const std::vector<std::string> calls = FieldsOf(function);
        EXPECT_FALSE(calls.empty()) << function;
        for (const std::string& fields : calls) {
            EXPECT_EQ(FieldValue(" " + fields, "timeout"), timeout) << function;
        }
    }
}

// The option word picks the writes, always in the order Tx, Rx type-1, Rx type-2, the marker,
// the anchors: Tx alone has no anchors; an EMI-only Tx write carries op mode 2 and its marker 3.
TEST_F(V8HandlerTest, TheOptionWordSelectsTheWritesInTheirOrder) {
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_TYPE1, 1, 40, 5);
    Rx(CAL_DATA_RX_TYPE1_ANCHOR, 2, 41, 4);
    struct Case {
        uint32_t option;
        std::vector<std::string> calls;
        std::vector<uint8_t> opModes;
    };
    const Case cases[] = {{kNvramTxBase, {kSetTrx, kSetTrx}, {0, 1}},
                          {kNvramTxBase | kNvramTxEmiOnly, {kSetTrx, kSetTrx}, {2, 3}},
                          {kNvramRxBase, {kSetTrx, kSetTrx, kSetAnchor}, {0, 1}},
                          {0, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        auto handler = MakeV8();
        FillTx(&As<CTxCalibrationDataUnit>(*handler, 0), kFrequenciesKhz);
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 1), 10);
        FillT1(&As<CRxT1CalibrationDataUnit>(*handler, 2), 20);
        handler->ResetReadWriteNvramDoneFlag();
        quorsim::journal::Clear();
        const size_t before = v8::TrxSettingRequests(0).size();
        handler->WriteNvramCalData(c.option);
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(0)) {
            if (entry.function == kSetTrx || entry.function == kSetAnchor) {
                calls.push_back(entry.function);
            }
        }
        EXPECT_EQ(calls, c.calls);
        std::vector<uint8_t> modes;
        const std::vector<v8::TrxSettingRequest> requests = v8::TrxSettingRequests(0);
        for (size_t r = before; r < requests.size(); ++r) {
            modes.push_back(requests[r].opMode);
        }
        EXPECT_EQ(modes, c.opModes);
    }
}

// The V8 evaluation takes the plan's V8 reports: a type it does not evaluate, or a report
// whose unit is missing, fails 3000.
TEST_F(V8HandlerTest, TheEvaluationRefusesATypeOrAUnitItDoesNotHave) {
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_LMHB, 1, 40, 1);
    auto handler = MakeV8();
    CCalibrationPlan plan(Handle(), 0, 0);
    EXPECT_TRUE(handler->EvaluateCalibrationResult(plan)) << "no report";
    RouteReport report;
    report.type = CAL_DATA_RX_LMHB;
    report.unitIndex = 1;
    report.calIndex = 40;
    plan.routeReports = {report};
    EXPECT_EQ(CodeOf([&] { handler->EvaluateCalibrationResult(plan); }), 3000);
    EXPECT_STREQ(status.GetDetail(),
                 "QUORCalibrationLibrary::CCalDataHandlerV8::EvaluateCalibrationResult");
    plan.routeReports[0].type = CAL_DATA_TX;
    EXPECT_EQ(CodeOf([&] { handler->EvaluateCalibrationResult(plan); }), 3000);
    EXPECT_NE(std::string(status.GetDetail()).find("pBasicCalDataUnit"), std::string::npos);
}

// On generation 6 the tuning bits name no kind at all: a Tx unit's tuning section does not
// count, its calibration or an Rx type-1 section does; the TAS bits name nothing either.
TEST_F(V8HandlerTest, TheSectionTestOfGenerationSixKnowsNoTuningOrTasKinds) {
    Phone().mmrf.items[kMmrfItemCalDataPurifyRfTuningData] = 3;  // tuning sections of their own
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_TYPE1, 1, 40, 3);
    auto handler = MakeV8();
    ASSERT_EQ(handler->ModemGeneration(), 6);
    const auto& tx = As<CTxCalibrationDataUnit>(*handler, 0);
    const auto& rx = As<CRxT1CalibrationDataUnit>(*handler, 1);
    TIniFile ini(folder_.File("sections.ini").c_str());
    ini.WriteString(tx.TuningSection().c_str(), "Pa section number", "6");
    ini.WriteString(rx.RxSection(0, true).c_str(), "Frequency", "1805000");
    for (const uint32_t mask : {0x100u, 0x200u, 0x40u, 0x80u, 0x1u}) {
        EXPECT_FALSE(handler->IsSectionExist(&ini, mask)) << std::hex << mask;
    }
    ini.WriteString(rx.RxSection(0, false).c_str(), "Frequency", "1805000");
    EXPECT_TRUE(handler->IsSectionExist(&ini, 0x2));
    EXPECT_FALSE(handler->IsSectionExist(&ini, 0x1));
}

// A generation-6 phone keeps no TAS calibration data: a read asked for the TAS Tx or Rx kind
// logs that kind's start, asks the phone nothing and succeeds, its units left unread.
TEST_F(V8HandlerTest, AReadOfTheTasKindsAsksThePhoneNothingAndSucceeds) {
    TxRoute(0, m_txCalIndex);
    Rx(CAL_DATA_RX_TYPE1, 1, 40, 3);
    const std::pair<uint32_t, const char*> kinds[] = {
        {kNvramTxTas, "----- Start to read LTE TX TAS calibration data -----"},
        {kNvramRxTas, "----- Start to read LTE RX TAS calibration data -----"}};
    for (const auto& [option, start] : kinds) {
        SCOPED_TRACE(start);
        auto handler = MakeV8();
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        EXPECT_TRUE(handler->ReadNvramData(option)) << status.GetStatusText();
        EXPECT_TRUE(quorsim::journal::EntriesOf(0).empty());
        EXPECT_EQ(std::count_if(mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(),
                                [&](const std::string& line) {
                                    return line.find(start) != std::string::npos;
                                }),
                  1);
        for (const auto& unit : handler->Units()) {
            EXPECT_FALSE(unit->m_isLoaded);
        }
    }
}

TEST_F(V8HandlerTest, AGenerationSixPhoneGetsTheV8Handler) {
    EXPECT_NE(dynamic_cast<CCalDataHandlerV8*>(MakeCalDataHandler(Handle(), 0, 0).get()), nullptr);
    EXPECT_EQ(MakeCalDataHandlerV9(Handle(), 0, 0), nullptr);
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
