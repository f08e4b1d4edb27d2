#pragma once
// The route-list carrier-aggregation Tx power items on the simulated bench, run by a test-only
// CA driver: the calls the generation's fast-hopping driver makes on its Tx item, in its order,
// with each band plan's Tx part swept on the bench (every entry's points sent on its route by
// the table the plan carries, read by the detector and measured through the DUT's Tx cable,
// which the library's table compensates). Band 1 has routes 4 (normal and CCA tables) and 6
// (all four path kinds) of known truth; every expected figure comes from the configuration
// text and that truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "items/lte/lte_apc_ca_v2_class.h"
#include "items/lte/lte_apc_ca_v3_class.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

struct CaTxRoute {
    uint16_t route;
    std::vector<uint8_t> kinds;
};

class LteApcCaRouteTest : public LteItemTest {
  protected:
    static constexpr size_t kItemAdditionalPaLevel = 24;
    static constexpr size_t kItemHlTempDc2dc = 53;
    static constexpr int kTxPort = 3;
    static constexpr double kTxCableDb = 2.5;
    static constexpr int8_t kQueryCarkit = 14;
    static constexpr uint16_t kMiddle = 19500;
    static constexpr uint16_t kPointLimit = 1000;
    inline static const std::vector<uint16_t> kSubbands{19220, 19350, 19500, 19650, 19780};
    inline static const std::vector<CaTxRoute> kRoutes{{4, {0, 2}}, {6, {0, 1, 2, 3}}};

    // The generation's capability: band 1 at index 0, its Tx routes, the CCA and filter lists.
    struct Layout {
        uint32_t generation;
        size_t txRowsAt, txRowSize, txRoutesAt, ccaRowsAt, filterRowsAt;
    };
    static constexpr Layout kV2{2, 704, 132, 36, 15124, 19744};
    static constexpr Layout kV3{3, 128, 516, 100, 38428, 41728};

    void UseLayout(const Layout& layout, const std::vector<CaTxRoute>& routes) {
        SetGeneration(layout.generation);
        if (layout.generation == 2) {
            PutU16(576, 1);
        } else {
            PutU16(0, 1);
        }
        SetBandMap(kLteBandMapSupport, {0});
        std::vector<uint16_t> tx, cca, filter;
        for (const CaTxRoute& r : routes) {
            tx.push_back(r.route);
            for (const uint8_t kind : r.kinds) {
                if (kind == 1 || kind == 3) {
                    filter.push_back(r.route);
                }
                if (kind == 2 || kind == 3) {
                    cca.push_back(r.route);
                }
            }
        }
        const auto unique = [](std::vector<uint16_t> v) {
            std::vector<uint16_t> out;
            for (uint16_t x : v) {
                if (std::find(out.begin(), out.end(), x) == out.end()) {
                    out.push_back(x);
                }
            }
            return out;
        };
        PutRow(layout.txRowsAt, layout.txRoutesAt, tx);
        PutRow(layout.ccaRowsAt, 36, unique(cca));
        PutRow(layout.filterRowsAt, 36, unique(filter));
    }
    void PutRow(size_t at, size_t routesAt, const std::vector<uint16_t>& routes) {
        Area()[at] = static_cast<uint8_t>(routes.size());
        PutU16(at + 2, 1);
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(at + routesAt + 2 * i, routes[i]);
        }
    }

    void SetUpBench(const Layout& layout, const std::vector<CaTxRoute>& routes = kRoutes,
                    std::optional<double> saturationDbm = std::nullopt) {
        UseLayout(layout, routes);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        double shift = 0.0;
        for (const CaTxRoute& r : routes) {
            truth.mmrf.tx[{0, r.route}] = TxRoute(shift, saturationDbm);
            shift += 0.7;
        }
        quorsim::truth::Set(Id(), truth);
        const std::vector<quorsim::LossPoint> loss{{17000, kTxCableDb}, {20000, kTxCableDb}};
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 0, 1, RF_PORT_TYPE_TX, kTxPort);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 0, 0, quorsim::ports::kEveryCarkit,
                                    loss);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, loss);
        UseCfg(Cfg());
        UseIni(Ini(routes));
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
    }
    // The bench of a generation-4 phone: band 1 at index 0, the Tx entries and the CCA groups
    // of the fifth layout, and the car kit of each route's Tx path (route 6's `carkit6`, the
    // others' 1).
    void SetUpV5Bench(const std::vector<CaTxRoute>& routes, uint8_t carkit6) {
        constexpr size_t kCcaRowsAt = 50800;
        SetUpBench(kV2, routes);
        std::memset(Area(), 0, 60000);
        SetGeneration(4);
        PutU16(0, 1);
        size_t cca = 0;
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(100 + 24 * i, 1);
            PutU16(100 + 24 * i + 2, routes[i].route);
            for (const uint8_t kind : routes[i].kinds) {
                if (kind == 2) {
                    PutU16(kCcaRowsAt + 2, 0);
                    Area()[kCcaRowsAt + 2] = static_cast<uint8_t>(++cca);
                    PutU16(kCcaRowsAt + 8 + 2 * (cca - 1), routes[i].route);
                }
            }
        }
        Phone().carkits.flag = 1;
        Phone().carkits.lteTx.clear();
        for (const CaTxRoute& r : routes) {
            Phone().carkits.lteTx.push_back({r.route, 1, r.route == 6 ? carkit6 : uint8_t{1}, 0});
        }
    }
    static quorsim::MmrfTxRouteTruth TxRoute(double shift, std::optional<double> saturationDbm) {
        quorsim::MmrfTxRouteTruth route;
        route.band = 1;
        route.lowKhz = 1920000;
        route.highKhz = 1980000;
        const double gains[8] = {22.1, 21.4, 20.6, 18.3, 17.7, 16.2, 15.5, 14.9};
        for (int level = 0; level < 8; ++level) {
            route.paGainDb[level] = gains[level] + shift;
        }
        route.gainSlopeDbPerMHz = 0.012;
        route.rippleDb = 0.15;
        route.ripplePeriodMHz = 50.0;
        route.saturationDbm = saturationDbm.value_or(30.0);
        route.couplerDb[0] = 2.3 - shift;
        route.couplerDb[1] = 1.7;
        route.couplerDb[2] = -1.2;
        route.couplerSlopeDbPerMHz = 0.006;
        return route;
    }
    // Route 4 keeps the band's offset (0.0) except its CCA table; route 6 (CA position 1)
    // takes 0.5 dB for its normal and filter + CCA tables.
    static std::string Cfg(const std::string& extra = "") {
        return "[LTE Common]\nLTE_BAND=1\n[LTE TPC table]\n"
               "BAND1_CCA_TPC_WANTED_P_OFFSET=0.5\n"
               "BAND1_Route_CA0_TPC_WANTED_P_OFFSET=0.5\n"
               "BAND1_Route_CA0_CCA_FILTER_TPC_WANTED_P_OFFSET=0.5\n" +
               extra;
    }
    static double WantedOffset(uint16_t route, uint8_t kind) {
        return (route == 4 && kind == 2) || (route == 6 && (kind == 0 || kind == 3)) ? 0.5 : 0.0;
    }
    // The initial table of a route and kind: 8 levels (11 points a sub-band), gains below the
    // truth's codes, no coupler loss.
    static std::string Section(uint16_t route, uint8_t caIndex, uint8_t kind,
                               const std::string& extra = "", const std::string& subbands = "") {
        std::string text = "[" + CLteApcCaV2Class::RouteSectionName(1, caIndex, kind) + "]\n";
        text += "Route=" + std::to_string(route) + "\n";
        text += "Pa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n";
        text += "Pa control prf=23,20,17,14,11,8,5,2\n";
        text += "Pa control pa gain=18,18,18,15,15,13,12,12\n";
        text += "Pa control dc2dc level HT=3.4V,3.2V,3.0V,2.8V,1.6V,1.2V,1.2V,0.9V\n";
        text += "Tx compensation pa gain frequency(100KHz)=";
        for (size_t k = 0; k < kSubbands.size() && subbands.empty(); ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(kSubbands[k]);
        }
        text += subbands;
        return text + "\n" + extra;
    }
    static std::string Ini(const std::vector<CaTxRoute>& routes) {
        std::string text;
        for (size_t c = 0; c < routes.size(); ++c) {
            for (const uint8_t kind : routes[c].kinds) {
                text += Section(routes[c].route, static_cast<uint8_t>(c), kind);
            }
        }
        return text;
    }

    // The test-only driver: configuration and initial values, each band's batches as records,
    // arranged, swept on the bench and evaluated, then the check and the output; 0, or 1 with
    // the item's status holding the failure.
    template <typename Item, typename Plan>
    uint32_t RunSweep(Item& item, const std::function<void(Plan&)>& afterSweep = nullptr) {
        try {
            item.ParseCalibrationConfig();
            item.PopulateInitialValues();
            std::vector<std::unique_ptr<Plan>> plans;
            for (const uint8_t band : item.CalibrationBands()) {
                std::vector<LteTxRouteBatch> batches;
                item.ArrangeTxCalibraitonPlanByInstrumentLimit(kPointLimit, band, batches);
                for (const LteTxRouteBatch& batch : batches) {
                    auto plan = std::make_unique<Plan>();
                    std::memset(plan.get(), 0, sizeof(Plan));
                    LteFhcCaV2BandPlan header{};
                    header.bandIndex = band;
                    header.driverByte = 1;
                    header.txStepCount = static_cast<uint8_t>(batch.size());
                    for (size_t i = 0; i < batch.size() && i < kLteCaV2TxEntries; ++i) {
                        header.txSteps[i] = {batch[i].route, batch[i].kind, 0};
                    }
                    std::memcpy(plan.get(), &header, kLteCaDriverHeaderBytes);
                    plans.push_back(std::move(plan));
                }
            }
            batchSizes_.clear();
            for (const auto& plan : plans) {
                batchSizes_.push_back(
                    reinterpret_cast<const LteFhcCaV2BandPlan*>(plan.get())->txStepCount);
            }
            item.PreArrangeCalibrationPlan();
            for (auto& plan : plans) {
                item.ArrangeCalibrationPlan(*plan);
            }
            for (auto& plan : plans) {
                item.RfPortHandle().SwitchTxPortAndConfigCableLoss(0, kQueryCarkit, 0, 1);
                auto work = std::make_unique<LteFhcCaV2BandPlan>();
                std::memset(work.get(), 0, sizeof *work);
                ToWork(*plan, *work);
                arranged_.push_back(std::make_unique<LteFhcCaV2BandPlan>(*work));
                Sweep(*work);
                FromWork(*work, *plan);
                if (afterSweep) {
                    afterSweep(*plan);
                }
            }
            for (auto& plan : plans) {
                item.EvaluateCalibrationResult(*plan);
            }
            item.StartCheck();
            item.WriteCalibrationData();
            return 0;
        } catch (const CQuorErrorStatus&) {
            return 1;
        }
    }
    // The driver reads the Tx part in the second generation's form either way.
    static void ToWork(const LteFhcCaV2BandPlan& plan, LteFhcCaV2BandPlan& work) {
        std::memcpy(&work, &plan, sizeof work);
    }
    static void FromWork(const LteFhcCaV2BandPlan& work, LteFhcCaV2BandPlan& plan) {
        plan.txResultCount = work.txResultCount;
        std::memcpy(plan.txResult, work.txResult, sizeof plan.txResult);
        std::memcpy(plan.txInstrumentResult, work.txInstrumentResult,
                    sizeof plan.txInstrumentResult);
    }
    static void ToWork(const LteFhcCaV3BandPlan& plan, LteFhcCaV2BandPlan& work) {
        std::memcpy(&work, &plan, kLteCaDriverHeaderBytes);
        std::memcpy(work.txEntrySubbandCount, plan.txEntrySubbandCount,
                    sizeof plan.txEntrySubbandCount);
        std::memcpy(work.rxHeader, plan.rxHeader, sizeof plan.rxHeader);
        for (size_t e = 0; e < kLteCaV3TxEntries; ++e) {
            const LteFhcCaV3TxStep& from = plan.txStep[e];
            LteFhcCaV2TxEntry& to = work.txEntry[e];
            to.route = from.route;
            to.band = from.band;
            to.pathKind = from.pathKind;
            std::memcpy(to.pointCount, from.pointCount, sizeof to.pointCount);
            std::memcpy(to.paMode, from.paMode, sizeof to.paMode);
            std::memcpy(to.requestedPower, from.requestedPower, sizeof to.requestedPower);
            std::memcpy(to.paGain, from.paGain, sizeof to.paGain);
            to.table.head = from.table.head;
            to.table.paControl = from.table.paControl;
            to.table.compensation = from.table.compensation;
        }
        work.instrumentBand = plan.instrumentBand;
        work.instrumentTxSubbandCount = plan.instrumentTxSubbandCount;
        std::memcpy(work.txInstrumentSubband, plan.txInstrumentSubband,
                    sizeof plan.txInstrumentSubband);
    }
    static void FromWork(const LteFhcCaV2BandPlan& work, LteFhcCaV3BandPlan& plan) {
        plan.txResultCount = work.txResultCount;
        std::memcpy(plan.txResult, work.txResult, sizeof plan.txResult);
        std::memcpy(plan.txInstrumentResult, work.txInstrumentResult,
                    sizeof plan.txInstrumentResult);
    }
    // Every entry's points at every sub-band sent on its route by the table the plan carries;
    // the instrument measures the points its blocks name.
    void Sweep(LteFhcCaV2BandPlan& plan) {
        const size_t entries = plan.rxHeader[0].txEntryCount;
        plan.txResultCount = static_cast<uint16_t>(entries);
        for (size_t e = 0; e < entries; ++e) {
            const LteFhcCaV2TxEntry& entry = plan.txEntry[e];
            LteFhcCaV2TxResult& result = plan.txResult[e];
            result.route = entry.route;
            result.band = entry.band;
            result.pathKind = entry.pathKind;
            result.subbandCount = plan.txEntrySubbandCount[e];
            for (size_t k = 0; k < plan.instrumentTxSubbandCount && k < kLteCaV2TxSubbands; ++k) {
                const uint16_t frequency = entry.table.compensation.subbandFrequency[k];
                const LteFhcCaV2TxInstrumentEntry& part = plan.txInstrumentSubband[k].entry[e];
                for (size_t p = 0; p < entry.pointCount[k]; ++p) {
                    const auto reading = quorsim::lte_tx::MeasureCaRouteTxPoint(
                        Id(), entry.route, entry.table, frequency, entry.paMode[p], entry.paGain[p],
                        entry.requestedPower[p] / 256.0);
                    result.report[k][p] = reading ? reading->report : 0;
                    const bool measured =
                        reading && part.ulFrequency == frequency && p < part.pointCount;
                    const double value = measured ? reading->measuredDbm : -200.0;
                    std::memcpy(plan.txInstrumentResult + MeasuredTxPowerOffset(k, e, p), &value,
                                sizeof value);
                }
            }
        }
    }

    static quorsim::MmrfTxRouteTruth Truth(uint16_t route) {
        return quorsim::truth::Of(9).mmrf.tx.at({0, route});
    }
    static double TrueCode(uint16_t route, int level) {
        return 32.0 * quorsim::mmrf_truth::TxGainDb(Truth(route), level, 0, kMiddle * 100u);
    }
    static double TrueCoupler(uint16_t route, int mode, uint16_t frequency = kMiddle) {
        return 32.0 * quorsim::mmrf_truth::CouplerDb(Truth(route), mode, frequency * 100u);
    }
    static double TruePaCompensation(uint16_t route, size_t k) {
        const auto truth = Truth(route);
        return 32.0 * (quorsim::mmrf_truth::TxGainDb(truth, 0, 0, kSubbands[k] * 100u) -
                       quorsim::mmrf_truth::TxGainDb(truth, 0, 0, kMiddle * 100u));
    }
    LteTxRouteTable PhoneTable(uint16_t route, uint8_t kind) {
        const auto stored = quorsim::lte_tx::StoredTxRouteTable(Id(), route, kind);
        EXPECT_TRUE(stored.has_value()) << "route " << route << " kind " << int(kind);
        return stored ? stored->table : LteTxRouteTable{};
    }
    // The phone's table of (route, kind) against the truth, within `tolerance` codes: the
    // gains 32 x the offset below the truth's codes, the coupler losses 32 x the offset above.
    void ExpectTableAtTruth(uint16_t route, uint8_t kind, double tolerance) {
        SCOPED_TRACE("route " + std::to_string(route) + " kind " + std::to_string(kind));
        const LteTxRouteTable table = PhoneTable(route, kind);
        const double offset = WantedOffset(route, kind);
        EXPECT_EQ(table.head.route, route);
        EXPECT_EQ(table.head.pathFlags, kind);
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(table.paControl.paGain[level], TrueCode(route, level) - 32.0 * offset,
                        tolerance)
                << "level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(table.compensation.couplerLoss[mode],
                        std::trunc(TrueCoupler(route, mode) + 32.0 * offset), tolerance)
                << "PA mode " << mode;
            for (size_t k = 0; k < kSubbands.size(); ++k) {
                EXPECT_NEAR(table.compensation.paCompensation[mode][3][k],
                            TruePaCompensation(route, k), tolerance)
                    << "mode " << mode << " sub-band " << k;
                EXPECT_NEAR(table.compensation.detectorCompensation[mode][3][k],
                            TrueCoupler(route, mode, kSubbands[k]) - TrueCoupler(route, mode),
                            tolerance + 0.5)
                    << "mode " << mode << " sub-band " << k;
            }
        }
    }
    void ExpectEveryTableAtTruth(double tolerance) {
        for (const CaTxRoute& r : kRoutes) {
            for (const uint8_t kind : r.kinds) {
                ExpectTableAtTruth(r.route, kind, tolerance);
            }
        }
    }

    // Each call the good run made, failed on its own at its own occurrence, fails the run.
    template <typename Item, typename Plan>
    void ExpectEachCallFailingFailsTheRun(const std::function<void()>& prepare) {
        ExpectEachCallFailingFailsTheRunOf<Item>(
            prepare, [this](Item& item) { return RunSweep<Item, Plan>(item); });
    }
    template <typename Item>
    void ExpectEachCallFailingFailsTheRunOf(const std::function<void()>& prepare,
                                            const std::function<uint32_t(Item&)>& run) {
        prepare();
        {
            Item item(Handle(), id_);
            quorsim::journal::Clear();
            ASSERT_EQ(run(item), 0u) << item.ErrorStatus().GetStatusText();
        }
        const auto calls = testing_support::JournalCalls(
            Id(), {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
        ASSERT_GE(calls.size(), 3u);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [&] {
            TearDown();
            SetUp();
            prepare();
        };
        sweep.expectFailed = [&](const testing_support::JournalCall& call) {
            Item item(Handle(), id_);
            const uint32_t result = run(item);
            // The NSFT Tx power offset reset is only logged when it fails.
            if (call.function == "QUOR_ERf_SetNsftTxPowerOffset_r") {
                EXPECT_EQ(result, 0u);
            } else {
                EXPECT_EQ(result, 1u);
                EXPECT_NE(item.ErrorStatus().GetCode(), 0);
            }
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    std::vector<std::unique_ptr<LteFhcCaV2BandPlan>> arranged_;
    std::vector<size_t> batchSizes_;
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
