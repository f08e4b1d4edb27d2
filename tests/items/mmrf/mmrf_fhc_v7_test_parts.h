#pragma once
// Tx and Rx parts for driving CMmrfFhcCaV7Class on the bench: the Tx part holds settings per
// route and bandwidth that the test gives and fills its rounds with the library's own Tx plan
// steps; the Rx part only hands out the Rx plans a test gives. Both record what the driver
// handed back.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_apc_v7_evaluation.h"
#include "items/mmrf/mmrf_apc_v7_plan_steps.h"
#include "items/mmrf/mmrf_fhc_v7_parts.h"

namespace QUORCalibrationLibrary {
namespace fhc_v7_testing {

// The calibration steps of a part: counted, nothing else.
class CountingItem final : public ICalibrationInterface {
  public:
    CountingItem(IItemHandle* owner, uint32_t handleId) : ICalibrationInterface(owner, handleId) {}
    const char* GetClassName() const override { return "CountingItem"; }
    void StartCheck() override { ++checks; }
    void StartCalibration() override {}
    void ParseCalibrationConfig() override { ++parses; }
    void PopulateInitialValues() override { ++populates; }
    void WriteCalibrationData() override { ++writes; }
    int parses = 0;
    int populates = 0;
    int checks = 0;
    int writes = 0;
};

struct EvaluatedPlan {
    uint16_t band = 0;
    uint32_t kind = 0;
    std::vector<MmrfFhcV7TxRouteEntry> tx;
    std::vector<MmrfFhcV7TxReport> reports;
    // Per Tx route the library's evaluation of its report.
    std::vector<TxEvaluationOutcome> outcomes;
    std::vector<TxMiddleChannelResult> middle;
    std::vector<TxSubbandResult> subband;
};

class TestTxPart final : public IMmrfFhcV7TxPart {
  public:
    TestTxPart(IItemHandle* owner, uint32_t handleId) : item(owner, handleId) {}

    ICalibrationInterface& CalibrationItem() override { return item; }
    void SetTxBypassRoutes(const std::set<uint16_t>& routes) override { bypassed = routes; }
    void SetBypassCarkits(const std::set<uint16_t>&) override {}
    void ArrangeTxCalibraitonPlanByInstrumentLimit(uint32_t maxTxStep, uint16_t band,
                                                   std::vector<MmrfFhcV7TxPlan>* out) override {
        maxStepSeen = maxTxStep;
        const auto it = plans.find(band);
        *out = it != plans.end() ? it->second : std::vector<MmrfFhcV7TxPlan>{};
    }
    void ArrangeTxCalibraitonPlanByCarkit(uint32_t, const std::vector<MmrfFhcV7CarkitRoute>&,
                                          std::vector<MmrfFhcV7TxPlan>* out) override {
        out->clear();
    }
    void ArrangeDummyTxCalibraitonPlan(MmrfFhcV7TxRouteEntry* entry) override {
        *entry = plans.begin()->second.front().front();
    }
    void ArrangeDummyTxCalibraitonPlanByFixCarkit(int32_t, CMmrfCarkitMappingHandleClass&,
                                                  MmrfFhcV7TxRouteEntry* entry) override {
        ArrangeDummyTxCalibraitonPlan(entry);
    }
    void ArrangeCalibrationPlan(calPlan& plan) override {
        TxDutPlanSources sources;
        sources.setting = [this](uint16_t route, uint8_t bw) -> const TxTpcSetting* {
            const auto it = settings.find({route, bw});
            return it != settings.end() ? &it->second : nullptr;
        };
        sources.bandOfRoute = [this](uint16_t route) -> uint16_t {
            for (const auto& [key, setting] : settings) {
                if (key.first == route) {
                    return setting.band;
                }
            }
            return 0;
        };
        uint16_t missing = 0;
        if (!ArrangeTxDutEntries(plan, sources, &missing)) {
            throw CQuorErrorStatus(3000, "no setting");
        }
        ArrangeTxInstrumentBlocks(plan);
    }
    void ClearTemperatureRecords() override { temperatureRecords.clear(); }
    void AddTemperatureRecord(const MmrfFhcV7PaPdTemperatureRecord& record) override {
        temperatureRecords.push_back(record);
    }
    void SetCormCsvLog(bool) override {}
    void EvaluateCalibrationResult(calPlan& plan) override {
        EvaluatedPlan done{plan.band, plan.kind, plan.tx, plan.txReports, {}, {}, {}};
        for (size_t i = 0; i < plan.tx.size() && i < plan.txReports.size(); ++i) {
            const TxTpcSetting& setting =
                settings.at({plan.tx[i].route, static_cast<uint8_t>(plan.tx[i].bandwidthIndex)});
            TxMiddleChannelResult middle;
            done.outcomes.push_back(EvaluateTxMiddleChannel(setting, plan.txReports[i], backoffDb,
                                                            -12.0, 12.0, &middle));
            done.middle.push_back(middle);
            TxSubbandResult subband;
            EvaluateTxSubband(setting, plan.txReports[i], backoffDb, &subband);
            done.subband.push_back(subband);
        }
        evaluated.push_back(std::move(done));
    }

    CountingItem item;
    std::map<std::pair<uint16_t, uint8_t>, TxTpcSetting> settings;
    std::map<uint16_t, std::vector<MmrfFhcV7TxPlan>> plans;
    std::set<uint16_t> bypassed;
    std::vector<MmrfFhcV7PaPdTemperatureRecord> temperatureRecords;
    std::vector<EvaluatedPlan> evaluated;
    uint32_t maxStepSeen = 0;
    double backoffDb = 0.0;
};

// Hands out the Rx plans of each band; its rounds carry no Rx entries.
class PlanOnlyRxPart final : public IMmrfFhcV7RxPart {
  public:
    PlanOnlyRxPart(IItemHandle* owner, uint32_t handleId) : item(owner, handleId) {}

    ICalibrationInterface& CalibrationItem() override { return item; }
    void SetRxmBypassRoutes(const std::set<uint16_t>&) override {}
    void SetRxdBypassRoutes(const std::set<uint16_t>&) override {}
    void SetBypassCarkits(const std::set<uint16_t>&) override {}
    void SetCarkitMapping(const CMmrfCarkitMappingHandleClass&) override {}
    void ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(
        uint32_t, uint16_t band, std::vector<MmrfFhcV7RxPlan>* out,
        const std::vector<uint32_t>& loads) override {
        loadsSeen[band] = loads;
        const auto it = plans.find(band);
        *out = it != plans.end() ? it->second : std::vector<MmrfFhcV7RxPlan>{};
    }
    void ArrangeRxCalibraitonPlanByCarkit(uint32_t, const std::vector<MmrfCarkitPath>&,
                                          std::vector<MmrfFhcV7RxPlan>* out,
                                          const std::vector<uint32_t>&) override {
        out->clear();
    }
    bool IsDeferredRxRoute(uint16_t route) override { return deferred.count(route) != 0; }
    void ArrangeCalibrationPlan(calPlan&) override {
        if (arrangementThrows != 0) {
            throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(arrangementThrows);
        }
    }
    void CollectDutRxScCalibrationRpt(uint8_t, uint32_t*, const MmrfFhcV7Request&,
                                      const MmrfFhcV7Confirm&, MmrfFhcV7RxReport*) override {}
    void CollectDutRxGbgCalibrationRpt(uint8_t, uint32_t*, const MmrfFhcV7Request&,
                                       const MmrfFhcV7Confirm&, MmrfFhcV7RxReport*) override {}
    uint16_t GetPartialOnPathSourceRoute(uint16_t, uint32_t) override {
        return kFhcV7PathMeasuredHere;
    }
    bool IsCormCsvLogEnabled() const override { return false; }
    void SetCormCsvLog(bool) override {}
    void EvaluateCalibrationResultType1Route(calPlan&) override {}
    void EvaluateCalibrationResultType2Route(calPlan&) override {}

    CountingItem item;
    std::map<uint16_t, std::vector<MmrfFhcV7RxPlan>> plans;
    std::map<uint16_t, std::vector<uint32_t>> loadsSeen;
    std::set<uint16_t> deferred;
    int arrangementThrows = 0;  // a status code the band's arrangement throws
};

// Fills one Rx SC command per type-1 route of a plan: the route's frequencies (at most 16) and
// the HPM and LPM downlink powers the test gives, with the instrument's SC blocks; collects
// each command's results into the route's report.
struct RxRouteSetup {
    uint16_t band = 0;
    std::vector<uint32_t> frequencies;
    std::vector<int16_t> hpmPower;  // 1/32 dBm per step
    std::vector<int16_t> lpmPower;
};

class TestRxPart final : public IMmrfFhcV7RxPart {
  public:
    TestRxPart(IItemHandle* owner, uint32_t handleId) : item(owner, handleId) {}

    ICalibrationInterface& CalibrationItem() override { return item; }
    void SetRxmBypassRoutes(const std::set<uint16_t>&) override {}
    void SetRxdBypassRoutes(const std::set<uint16_t>&) override {}
    void SetBypassCarkits(const std::set<uint16_t>&) override {}
    void SetCarkitMapping(const CMmrfCarkitMappingHandleClass&) override {}
    void ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(uint32_t, uint16_t band,
                                                         std::vector<MmrfFhcV7RxPlan>* out,
                                                         const std::vector<uint32_t>&) override {
        const auto it = plans.find(band);
        *out = it != plans.end() ? it->second : std::vector<MmrfFhcV7RxPlan>{};
    }
    void ArrangeRxCalibraitonPlanByCarkit(uint32_t, const std::vector<MmrfCarkitPath>&,
                                          std::vector<MmrfFhcV7RxPlan>* out,
                                          const std::vector<uint32_t>&) override {
        out->clear();
    }
    bool IsDeferredRxRoute(uint16_t) override { return false; }
    void ArrangeCalibrationPlan(calPlan& plan) override {
        MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
        FhcTrxBandParam& band = *plan.pInstArrangedPlanV7;
        band.rfBand = plan.band;
        band.rxScFreqOffset = 150;
        for (MmrfFhcV7RxRouteEntry& route : plan.rx) {
            const RxRouteSetup& setup = routes.at(route.route);
            MmrfFhcV7RxScEntry entry{};
            entry.band = setup.band;
            entry.compensationRoute = route.route;
            entry.frequencyCount = static_cast<uint16_t>(setup.frequencies.size());
            entry.path = kFhcV7BothPaths;
            entry.hpmStepCount = static_cast<uint8_t>(setup.hpmPower.size());
            entry.lpmStepCount = static_cast<uint8_t>(setup.lpmPower.size());
            for (size_t k = 0; k < setup.hpmPower.size(); ++k) {
                entry.hpmDlPower[k] = setup.hpmPower[k];
            }
            for (size_t k = 0; k < setup.lpmPower.size(); ++k) {
                entry.lpmDlPower[k] = setup.lpmPower[k];
            }
            for (size_t f = 0; f < setup.frequencies.size(); ++f) {
                entry.dlFrequencyKhz[f] = setup.frequencies[f];
                FhcBandRxFrequencyStep& step = band.sRxFreqSteps[f];
                FhcBandRxScBlock& block = step.rxScBlk[step.totalRxScBlkCount++];
                block.frequency = setup.frequencies[f];
                size_t n = 0;
                for (const int16_t power : setup.hpmPower) {
                    block.powerSteps[n++] = power / 32.0;
                }
                for (const int16_t power : setup.lpmPower) {
                    block.powerSteps[n++] = power / 32.0;
                }
                block.pwrStepNum = static_cast<uint8_t>(n);
                dut.currentRxStep += static_cast<uint32_t>(n);
            }
            band.iNumberOfRxFrequencySteps = std::max<int32_t>(
                band.iNumberOfRxFrequencySteps, static_cast<int32_t>(setup.frequencies.size()));
            route.commandCount = 1;
            dut.rxScCounts.push_back(1);
            dut.rxScEntries.push_back(entry);
        }
    }
    void CollectDutRxScCalibrationRpt(uint8_t count, uint32_t* counter,
                                      const MmrfFhcV7Request& request,
                                      const MmrfFhcV7Confirm& confirm,
                                      MmrfFhcV7RxReport* report) override {
        for (uint8_t c = 0; c < count; ++c, ++*counter) {
            const MmrfFhcV7RxScEntry& entry = request.rxScEntry[*counter];
            for (size_t f = 0; f < entry.frequencyCount; ++f) {
                report->singlePath[c * kFhcV7Channels + f] =
                    confirm.rxScResult[*counter * kFhcV7Channels + f];
            }
        }
    }
    void CollectDutRxGbgCalibrationRpt(uint8_t, uint32_t*, const MmrfFhcV7Request&,
                                       const MmrfFhcV7Confirm&, MmrfFhcV7RxReport*) override {}
    uint16_t GetPartialOnPathSourceRoute(uint16_t, uint32_t) override {
        return kFhcV7PathMeasuredHere;
    }
    bool IsCormCsvLogEnabled() const override { return false; }
    void SetCormCsvLog(bool) override {}
    void EvaluateCalibrationResultType1Route(calPlan& plan) override {
        for (size_t j = 0; j < plan.rx.size() && j < plan.rxReports.size(); ++j) {
            reports[plan.rx[j].route].push_back(plan.rxReports[j]);
        }
    }
    void EvaluateCalibrationResultType2Route(calPlan&) override {}

    CountingItem item;
    std::map<uint16_t, std::vector<MmrfFhcV7RxPlan>> plans;
    std::map<uint16_t, RxRouteSetup> routes;
    std::map<uint16_t, std::vector<MmrfFhcV7RxReport>> reports;
};

}  // namespace fhc_v7_testing
}  // namespace QUORCalibrationLibrary
