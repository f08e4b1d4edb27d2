#pragma once
// A V9-interface LTE phone on DUT 0's compensated lossy link (sim/mmrf_bench_link.h) whose
// capability records the test fills in; its band 1 Tx route's PA gain and coupler change
// linearly across the band (fhc/tx_route_round.h), with a calibration-data handler over routes the
// test builds: Tx units take the route's PA table as the initial-value file would give it, Rx units
// the path losses the test sets. The phone reports the record versions the test chooses.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "caldata/cal_data_handler_v9.h"
#include "fhc/data_unit_test_support.h"
#include "fhc/tx_route_round.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_caldata.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_exchange_tables.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {

using mmrf_testing::Capable;

inline constexpr uint16_t kTxRoute = 10;  // the phone's LTE band 1 Tx route
inline constexpr uint32_t kBandwidthKhz = 10000;
inline const std::vector<uint32_t> kFrequenciesKhz = {1922500, 1936250, 1950000, 1963750, 1977500};
inline constexpr uint8_t kMid = 2;
inline constexpr double kLsb = 1.0 / 32.0;

struct Section {
    uint8_t mode;
    double prfDbm;
};
inline const std::vector<Section> kSections = {{0, 23.0}, {0, 18.0}, {1, 12.0},
                                               {1, 6.0},  {2, 0.0},  {2, -8.0}};
inline const std::vector<uint8_t> kReference = {0, 2, 4};

// Every HPM and LPM step n on NV index n of both paths.
class RxSources final : public fhc_testing::Generation7RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t, uint16_t) override { return 8; }
    // The level the bench round plays each step at, once the test asks for it.
    int16_t GetScDlPowerByStep(bool, uint16_t mode, uint8_t step, uint16_t, uint16_t) override {
        return cellPowers ? static_cast<int16_t>(32 * quorsim_test::CellPowerDbm(mode, step)) : 0;
    }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t step, uint16_t, bool main) override {
        return ScGainStep{step, static_cast<uint8_t>(main ? 0 : 1), 0, step};
    }
    bool IsLpmDerivationOff() override { return true; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return rxCentralKhz; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t* first, uint32_t* second) override {
        *first = cbKhz[0];
        *second = cbKhz[1];
        return cbKhz[0] != 0;
    }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>& subBands) override {
        criteriaSubBands = subBands;
    }
    uint32_t rxCentralKhz = 0;
    uint32_t cbKhz[2] = {0, 0};
    std::vector<uint8_t> criteriaSubBands;
    std::vector<uint32_t> routeFrequencies;
    bool cellPowers = false;
};

// The versions the phone reports: {type index, version}; none is a phone without the
// multi-TRx commands.
inline void ReportVersions(int handle, const std::vector<std::pair<uint32_t, uint8_t>>& versions) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(handle);
    profile.lists[0][25].clear();
    for (const auto& [type, version] : versions) {
        quorsim::dynamic::Append(&profile.lists[0][25],
                                 MMTST_TRX_CALDATA_VERSION_INFO_T{type, version, {}});
    }
    quorsim::dynamic::SetProfile(handle, profile);
}

class CalDataHandlerTest : public testing_support::OccupiedHandleTest {
  protected:
    CalDataHandlerTest() : OccupiedHandleTest(0) {}

    void SetUp() override {
        quorsim::ResetBench();
        mmrf_testing::g_lines.clear();
        mmrf_testing::g_phone = std::make_unique<mmrf_testing::TestPhone>();
        factory_.emplace(&mmrf_testing::BuildTestTargetInformation);
        OccupiedHandleTest::SetUp();
        handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(7);
        Phone().mmrf.items[78] = Capable(1);                           // the V9 dynamic queries
        Phone().mmrf.items[kMmrfItemRatmapSupportWm] = Capable(0x30);  // LTE
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink(0));
        ReportVersions(0, {{0, 100}, {1, 100}, {4, 102}});
        txSources.tpwo = true;
        txSources.boundary = std::make_pair<int16_t, int16_t>(15 * 32, 0);
        txSources.pcMax = false;
        txSources.flags = {1, 1, 1, 1, 1};
        const quorsim::PhoneTruth truth =
            fhc_testing::LinearTxRouteTruth(0, kTxRoute, kSections.size());
        const quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({0, kTxRoute});
        m_txCalIndex = tx.calIndex;
        for (size_t b = 0; b < tx.bandwidthsKhz.size(); ++b) {
            if (tx.bandwidthsKhz[b] == kBandwidthKhz) {
                m_bwIdx = static_cast<uint8_t>(b);
            }
        }
    }
    void TearDown() override {
        OccupiedHandleTest::TearDown();
        factory_.reset();
        mmrf_testing::g_phone.reset();
        quorsim::ResetBench();
    }

    mmrf_testing::TestPhone& Phone() { return *mmrf_testing::g_phone; }
    IItemHandle& Handle() { return *handle_; }

    // A handler of the kind over the routes, its units built.
    template <typename Handler = CCalDataHandlerV9>
    std::unique_ptr<Handler> MakeHandler(const std::vector<CBasicCalibrationUnit*>& routes) {
        auto handler = std::make_unique<Handler>(Handle(), 0, 0);
        handler->SetErrorStatus(&status);
        handler->SetDataUnitSources(&txSources, &rxSources);
        EXPECT_TRUE(handler->InitialRouteList(routes));
        return handler;
    }

    // A Tx route of the phone's band 1; its blocks come from `frequencies`.
    CTxCalibrationUnit* TxRoute(uint16_t unit, uint16_t calIndex, size_t blocks = 1) {
        auto route = std::make_unique<CTxCalibrationUnit>();
        CalUnitRouteKey& key = route->MutableRouteKey();
        key.type = CAL_DATA_TX;
        key.unitNumber = unit;
        key.band = quorsim_test::kMmrfBand;
        key.calIndex = calIndex;
        key.carkits = {quorsim_test::kTxCarkit};
        key.nvramBlockCount = static_cast<uint16_t>(blocks);
        route->m_bwIdx = m_bwIdx;
        route->m_bw = kBandwidthKhz;
        route->m_midChannelIdx = kMid;
        m_routes.push_back(std::move(route));
        return static_cast<CTxCalibrationUnit*>(m_routes.back().get());
    }
    CRxCalibrationUnit* RxRoute(uint16_t unit, uint16_t calIndex, size_t frequencies) {
        auto route = std::make_unique<CRxCalibrationUnit>();
        CalUnitRouteKey& key = route->MutableRouteKey();
        key.type = CAL_DATA_RX_TYPE1;
        key.unitNumber = unit;
        key.band = 3;
        key.calIndex = calIndex;
        key.carkits = {quorsim_test::kRxCarkit, quorsim_test::kRxdCarkit};
        key.sxOrRfRouteList = {200u + calIndex};
        for (size_t f = 0; f < frequencies; ++f) {
            key.frequencies.push_back(1805000 + 100 * static_cast<uint32_t>(f));
        }
        m_routes.push_back(std::move(route));
        return static_cast<CRxCalibrationUnit*>(m_routes.back().get());
    }

    // A TAS Rx route of band 3 with its main and diversity carkits.
    void TasRoute(uint16_t unit, uint16_t calIndex, std::vector<uint8_t> carkits,
                  size_t frequencies = 4) {
        CRxCalibrationUnit* route = RxRoute(unit, calIndex, frequencies);
        route->MutableRouteKey().type = CAL_DATA_TAS_RX;
        route->MutableRouteKey().carkits = std::move(carkits);
    }
    static CTasRxCalibrationDataUnit& Tas(CCalBaseDataHandler& handler, size_t index) {
        auto* unit = dynamic_cast<CTasRxCalibrationDataUnit*>(handler.Units()[index].get());
        EXPECT_NE(unit, nullptr) << "unit " << index << " is no TAS Rx unit";
        return *unit;
    }

    // The route's PA table as the initial-value file gives it, over `frequencies`; every
    // section starts from 25 dB, every compensation from 0 or, with a seed, from values the
    // test can tell apart.
    static void FillTx(CTxCalibrationDataUnit* unit, const std::vector<uint32_t>& frequencies,
                       int16_t seed = 0) {
        unit->m_freqKhzList = frequencies;
        TxCalTableSet& set = unit->m_txCalTable[kTxSetInitial];
        set = TxCalTableSet{};
        set.m_temp_idx = 3;
        set.m_pa_section_used = static_cast<uint8_t>(kSections.size());
        set.m_pa_mode_used = 3;
        for (const Section& section : kSections) {
            set.m_pa_level_handle.push_back(TxPaLevel{section.mode, 9, 1, 0,
                                                      static_cast<int16_t>(section.prfDbm * 32),
                                                      static_cast<uint16_t>(25 * 32 + seed)});
        }
        set.m_pa_level_handle_v9_dym_vcc.assign(kSections.size(), TxPaLevelDymVcc{});
        set.m_pa_level_idx = kReference;
        set.m_couplerLoss.assign(3, static_cast<int16_t>(-seed));
        set.m_pa_sub_compensate_value.assign(3, std::vector<int16_t>(frequencies.size(), 0));
        // Seed 0 is the flat start of a calibration: the phone applies what it holds.
        for (size_t f = 0; seed != 0 && f < frequencies.size(); ++f) {
            set.m_pa_sub_compensate_value[f % 3][f] = static_cast<int16_t>(seed + f);
        }
        set.m_cpl_sub_compensate_value = set.m_pa_sub_compensate_value;
        set.m_pa_temp_offset.assign(3, std::vector<int16_t>(8, seed));
        set.m_pd_temp_offset.assign(3, std::vector<int16_t>(8, static_cast<int16_t>(-seed)));
        unit->PrepareResultSet();
        unit->m_txCalTable[kTxSetGolden] = unit->m_txCalTable[kTxSetInitial];
    }
    // Path losses of both paths and power modes, distinct per unit, frequency and NV index.
    static void FillRx(CRxT1CalibrationDataUnit* unit, int16_t seed) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < unit->m_freqKhzList.size(); ++f) {
                    for (uint8_t n = 0; n < 8; ++n) {
                        CRxT1CalibrationDataUnit::SetScPathLossV9(
                            &unit->m_pathLoss[path], mode, f,
                            ScGainStep{n, static_cast<uint8_t>(path), 0, n},
                            static_cast<int16_t>(seed + 100 * path + 40 * mode + 3 * f + n));
                    }
                }
            }
        }
    }

    // The tables a read-back gives against those sent, over the first `frequencies`.
    static void ExpectEqualSets(const TxCalTableSet& read, const TxCalTableSet& sent,
                                size_t frequencies) {
        EXPECT_EQ(read.m_temp_idx, sent.m_temp_idx);
        EXPECT_EQ(read.m_pa_section_used, sent.m_pa_section_used);
        EXPECT_EQ(read.m_pa_mode_used, sent.m_pa_mode_used);
        ASSERT_EQ(read.m_pa_level_handle.size(), sent.m_pa_level_handle.size());
        for (size_t s = 0; s < sent.m_pa_level_handle.size(); ++s) {
            EXPECT_EQ(0, std::memcmp(&read.m_pa_level_handle[s], &sent.m_pa_level_handle[s],
                                     sizeof(TxPaLevel)))
                << "section " << s;
        }
        EXPECT_EQ(read.m_pa_level_idx, sent.m_pa_level_idx);
        EXPECT_EQ(read.m_couplerLoss, sent.m_couplerLoss);
        EXPECT_EQ(read.m_pa_temp_offset, sent.m_pa_temp_offset);
        EXPECT_EQ(read.m_pd_temp_offset, sent.m_pd_temp_offset);
        for (int m = 0; m < 3; ++m) {
            const auto head = [&](const std::vector<int16_t>& row) {
                return std::vector<int16_t>(row.begin(), row.begin() + frequencies);
            };
            EXPECT_EQ(head(read.m_pa_sub_compensate_value[m]),
                      head(sent.m_pa_sub_compensate_value[m]));
            EXPECT_EQ(head(read.m_cpl_sub_compensate_value[m]),
                      head(sent.m_cpl_sub_compensate_value[m]));
        }
    }

    // An initial-value file with the TPC section of the band 1 Tx route: the test's sections,
    // 25 dB each, over the test's frequencies; its path.
    std::string GoldenTxFile() {
        std::string prf;
        std::string modes;
        for (size_t s = 0; s < kSections.size(); ++s) {
            prf += (s == 0 ? "" : ",") + std::to_string(kSections[s].prfDbm);
            modes += (s == 0 ? "" : ",") + std::to_string(kSections[s].mode);
        }
        std::string frequencies;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            frequencies += (f == 0 ? "" : ",") + std::to_string(kFrequenciesKhz[f]);
        }
        char section[64];
        std::snprintf(section, sizeof section, "[LTE BAND%d CID%d BW%d TPC]\n",
                      static_cast<int>(quorsim_test::kMmrfBand), static_cast<int>(m_txCalIndex),
                      static_cast<int>(m_bwIdx));
        const std::string text =
            std::string(section) + "Pa section number=" + std::to_string(kSections.size()) +
            "\nPa mode number=3\nTx compensation pa gain frequency(1KHz)=" + frequencies +
            "\nPa mode map=" + modes + "\nPa control prf=" + prf +
            "\nPa control pa gain=25,25,25,25,25,25\nPa mode prf_idx=0,2,4\n";
        const std::string path = folder_.File("golden.ini");
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return path;
    }

    std::vector<CBasicCalibrationUnit*> Routes() const {
        std::vector<CBasicCalibrationUnit*> list;
        for (const auto& route : m_routes) {
            list.push_back(route.get());
        }
        return list;
    }
    // The journal fields of every call of a function, in order.
    static std::vector<std::string> FieldsOf(const std::string& function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(0)) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    // The unsigned value of "name=" in a journal field text.
    static unsigned long FieldValue(const std::string& fields, const std::string& name) {
        const size_t at = fields.find(" " + name + "=");
        return at == std::string::npos ? ~0ul : std::stoul(fields.substr(at + name.size() + 2));
    }

    fhc_testing::TxTestSources txSources;
    RxSources rxSources;
    CQuorErrorStatus status;
    uint16_t m_txCalIndex = 0;
    uint8_t m_bwIdx = 0;
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> m_routes;
    testing_support::TemporaryFolder folder_;
    std::optional<ScopedTargetInformationFactory> factory_;
};

}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
