#pragma once
// Tx and Rx parts for driving CMmrfFhcCaV7Class on the bench: the Tx part holds settings per
// route and bandwidth that the test gives and fills its rounds with the library's own Tx plan
// steps; the Rx part only hands out the Rx plans a test gives. Both record what the driver
// handed back.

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
    void ArrangeCalibrationPlan(calPlan&) override {}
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
};

}  // namespace fhc_v7_testing
}  // namespace QUORCalibrationLibrary
