#pragma once
// CWcdmaFhcV3Class: the WCDMA fast-hopping calibration of phones of the V3 test interface. It
// calibrates the Rx path loss and the Tx power of every band in one hopping sweep per band
// (or of all bands in one sweep, with the combined-band setting) instead of one instrument
// setting per measurement. It owns no calibration data: the V3 Rx path-loss item and the V3
// Tx power item it is given fill their parts of each band's plan and evaluate their results;
// this item builds the plans, fills the instrument's part, runs the sweeps and writes both
// items' data to the phone together. A band whose sweep did not run is not evaluated, and a
// sweep whose commands fail ends the run: nothing unmeasured is written.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "items/wcdma/wcdma_agc_v3_class.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_fhc_v2_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaFhcV3Class : public CWcdmaFhcV2Class {
  public:
    // The items are not owned and must outlive this one; they must be the V3 items (3000
    // otherwise).
    CWcdmaFhcV3Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                     IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV3Class() override;

    const char* GetClassName() const override { return "CWcdmaFhcV3Class"; }

    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    // What the generations after V3 change of its sweep (V5 derives from this class).
    // The band plans of every supported band, in the generation's layout; 3000 when the
    // generation's request cannot hold them all.
    virtual void InitializeCalibrationPlan();
    // One band's sweep: the phone's request of the band alone, its answer into the band's
    // result entry.
    void ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) override;
    void ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan) override;
    void ExecuteTesterFhcStartCmd(const WcdmaFhcBandPlan& plan) override;
    void ExecuteTesterFhcFetchResultCmd(WcdmaFhcBandPlan& plan) override;
    void SetCalStartFlag() override;
    void SetCalDoneFlag() override;
    // The combined sweep of all bands: the request of every band's entry, its start and
    // answer, the answer's entries into the bands' result entries.
    virtual void CombineDutCalibrationPlan();
    virtual void ExecuteCombinedDutFhcStartCmd();
    virtual void ExecuteCombinedDutQueryFhcResult();
    virtual void DistributeCombinedDutResult();
    // Whether the combined sweep sends the calibration start and done flags around it.
    virtual bool CombinedSweepSetsCalFlags() const { return true; }
    // One band of the multi-port forms: a pass on the main port and, when the band's
    // diversity path is checked, one on the diversity port, of which the plan keeps the
    // `diversitySize` bytes of the result entry at `diversityOffset` and the instrument's
    // plan and result.
    void ExecuteMultiPortIteration(WcdmaFhcBandPlan& plan, const char* iterationLine,
                                   bool setsCalFlags, size_t diversityOffset, size_t diversitySize);

    // The sweep of one band plan when the bands are not combined (the band's own sweep here).
    virtual void ExecuteBandSweep(WcdmaFhcBandPlan& plan) { ExecuteCalibrationIteration(plan); }
    // The band plans of every supported band in the generation's layout; false when there are
    // more than `bands`, the most the generation takes in a request.
    bool InitializeBandPlans(WcdmaFhcPlanLayout layout, size_t bands);
    // Ends the arrangement with 3000 and `detail`: more band plans than a request takes.
    [[noreturn]] void FailBandPlanCount(const char* detail);
    unsigned BandPlanCount() const { return static_cast<unsigned>(m_plan.size()); }
    // The generation's request of every band plan's entry, and of one band's alone.
    template <typename Request>
    void CombineEntries(Request& request, const char* line) {
        Log(m_handleId, "%s", line);
        request = Request{};
        for (const WcdmaFhcBandPlan& plan : m_plan) {
            const auto entry = plan.Request<std::decay_t<decltype(request.entries[0])>>();
            request.bands[request.count] = entry.band;
            request.entries[request.count] = entry;
            ++request.count;
        }
    }
    template <typename Request>
    std::unique_ptr<Request> OneBandRequest(const WcdmaFhcBandPlan& plan) {
        const auto entry = plan.Request<std::decay_t<decltype(Request{}.entries[0])>>();
        auto request = std::make_unique<Request>();
        request->count = 1;
        request->bands[0] = entry.band;
        request->form = 3;
        request->stepSlots = m_stepSlots;
        request->entries[0] = entry;
        return request;
    }
    void CombineTesterCalibrationPlan();
    void ExecuteCalibration();
    // The line the combined sweep starts with, in the generation's own name.
    virtual const char* ExecuteCalibrationLine() const {
        return "CWcdmaFhcV3Class::ExecuteCalibration()";
    }
    void ExecuteCombinedTesterFhcStartCmd();
    void ExecuteCombinedTesterFhcFetchResultCmd();

    bool m_combinedBand = false;

  private:
    void WriteCalibrationDataInGroups(const WcdmaRxTxCompositionV3& buffer);
    // Sends one of the joint write's requests.
    void ExcuteWriteCalibrationDataCmd(WcdmaRxTxCalibrationDataV3& request);
    // Runs an operation of the item under its qualified name: an error status passes on
    // logged; anything else is logged "<name>() failed." and becomes 3000.
    void RunGuarded(const char* operation, const std::function<void()>& body);

    CWcdmaAgcV3Class* m_rx;
    CWcdmaApcV3Class* m_tx;
    std::unique_ptr<WcdmaFhcV3Request> m_combinedRequest;
    std::unique_ptr<WcdmaFhcV3Result> m_combinedResult;
    std::unique_ptr<WcdmaFhcCombinedTesterPlan> m_combinedTesterPlan;
};

}  // namespace QUORCalibrationLibrary
