#pragma once
// CLteFhcCaClass: the fast-hopping driver of the first carrier-aggregation generation. It runs
// the CA Rx gain item and the CA Tx power item (which it does not own) as one sweep per band:
// the items fill the band's plan record (its Tx block, Rx block and instrument band plan,
// lte_agc_ca_plan_records.h), the driver copies them into one phone request
// (QUOR_ERf_FHC_CaMode_r) and one instrument plan (VANTIX_LTE_FHC_CA_StartIteration_r, before
// the phone's command), fetches the instrument's measurements after it, files the phone's
// results into the record by band number (Rx results by the item's CA slot of their route) and
// has the items evaluate the records, Tx first.
//
// With LTE_FHC_NCCA_SEPARATE set, a band whose Rx tail asks for the CA group is swept in two
// phone commands: path 0 with the CA group (mask 9, the instrument's powers of the group after
// path 0's ten, the steps aligned to whole CA rows by dummy steps), then the ordinary paths;
// the record keeps the first part's CA results and the second part's others.
//
// Two hooks are called before every phone command of a sweep: the signal path flag (the HRM
// and filter-mode drivers put the phone on their path) and the Rx antenna of the record's
// round (the external-LNA driver). The configuration, arrangement, checks and outputs are
// CLteFhcClass's; calibration mode is switched off however the sweep ends.

#include <cstdint>
#include <memory>
#include <string>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "items/lte/lte_fhc_class.h"
#include "items/lte/on_demand_record.h"

namespace QUORCalibrationLibrary {

class CLteAgcCaClass;
class CLteApcCaClass;

// The dummy steps that make the first NCCA part end on a whole CA row: its Rx power steps (a
// TDD band adds its 11 Tx steps) filled up to the next multiple of `rowCount`; a part that
// already ends on a row gets a whole row more, never none.
uint8_t LteFhcNccaAlignDummy(uint32_t partOneSteps, bool fdd, uint32_t rowCount);

class CLteFhcCaClass : public CLteFhcClass {
  public:
    CLteFhcCaClass(IItemHandle* owner, uint32_t handleId, CLteAgcCaClass* agc, CLteApcCaClass* apc);
    ~CLteFhcCaClass() override;

    const char* GetClassName() const override { return "CLteFhcCaClass"; }

    void ExecuteCalibrationPlan() override;
    void EvaluateCalibrationResult() override;

    // The steps a record's sweep takes: 11 a Tx frequency; one a Rx path entry (or CA group
    // entry) whose arrays A and B are both non-zero, for each path in the mask, repeat count
    // times.
    static uint32_t CountDutTxSteps(const LteFhcCaRound& round);
    static uint32_t CountDutRxSteps(const LteFhcCaRound& round);

  protected:
    // Puts the phone on the driver's Tx path before each sweep's first phone command.
    virtual void SetSignalPathFlag() {}
    // Sets the phone's Rx antenna for the record's round before each phone command.
    virtual void SetRxAntPathType(uint32_t /*antType*/) {}
    // The instrument pre-setting of one group of sweeps.
    void CaTesterPreSetting();
    // One sweep of a record. In a diversity entry the Rx side listens on the RXD port and only
    // the RXD halves of the phone's Rx results are kept, with no Tx or instrument result.
    void SweepRecord(LteFhcBandPlan& plan, bool diversityEntry);
    // The ports and cable losses of a record's sweep; `portBand` is the band number minus one.
    virtual void SwitchSweepPorts(uint16_t portBand, bool diversityEntry);
    // Whether the record's sweep is split for its CA group.
    virtual bool NccaSplitApplies(const LteFhcCaRequest& request) const;
    void CollectDutBandResult(uint8_t band, LteFhcCaRound& round, bool diversityEntry);
    // The RXD values of every frequency of a result, the RXM values left as they are.
    static void CopyRxdValues(const LteFhcCaType1Result& from, LteFhcCaType1Result& into);
    static void CopyRxdValues(const LteFhcCaNccaResult& from, LteFhcCaNccaResult& into);
    [[noreturn]] void Fail(int32_t code, const char* operation, const std::string& detail);
    std::string CaQualified(const char* operation) const;

    CLteAgcCaClass* m_agcCa;
    CLteApcCaClass* m_apcCa;
    // Whether a refused sweep command is also logged under the plan execution's name (the
    // multi-port driver logs only the command's own line).
    bool m_sweepFailureLine = true;
    OnDemandRecord<LteFhcCaRequest> m_caRequest;
    OnDemandRecord<LteFhcCaConfirm> m_caConfirm;
    OnDemandRecord<LteFhcCaInstrumentPlan> m_caPlan;
    OnDemandRecord<LteFhcCaInstrumentResult> m_caResult;

  private:
    void CopySwitchTimesToCommands();
    void SendSweep(uint32_t timeoutMs, uint32_t antType, bool signalPath);
    struct NccaSplit;
    void PrepareNccaFirstPart(const LteFhcCaRound& round, NccaSplit& split);
    void RunNccaSecondPart(NccaSplit& split, uint32_t timeoutMs, uint32_t antType);
};

}  // namespace QUORCalibrationLibrary
