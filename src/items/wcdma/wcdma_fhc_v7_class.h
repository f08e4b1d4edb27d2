#pragma once
// CWcdmaFhcV7Class: the WCDMA fast-hopping calibration of phones of the V7 test interface. It
// sweeps as the V5 item does (one band or all bands a sweep, the Rx and Tx data of all bands
// written together in one V7 RxTx calibration-data write) with the phone's V7 side: one
// command carries the request of up to eight bands and returns the answer, and the request
// carries the band's Tx record and the temperature offsets of its path-loss blocks. Its
// items are the V7 Rx path-loss and Tx power items.
//
// It chooses the Rx ports of a band itself: with an instrument that feeds both Rx ports at
// once (Rx port broadcast) and no carkit bypassed, one pass with both ports; otherwise a
// pass on the main port and, with "RXD Two Port", one on the diversity port, each skipped
// when the path's carkit is bypassed (or, the diversity pass, when the band's diversity path
// is not checked). The second pass keeps only the diversity part of its answer; a band whose
// only pass is the diversity one takes that pass's whole answer, and a band no pass swept is
// not evaluated. No calibration start or done flag is sent.

#include <cstdint>
#include <memory>

#include "items/wcdma/wcdma_agc_v7_class.h"
#include "items/wcdma/wcdma_apc_v7_class.h"
#include "items/wcdma/wcdma_fhc_v5_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaFhcV7Class : public CWcdmaFhcV5Class {
  public:
    // The items are not owned and must outlive this one; they must be the V7 items (3000
    // otherwise).
    CWcdmaFhcV7Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                     IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV7Class() override;

    const char* GetClassName() const override { return "CWcdmaFhcV7Class"; }

    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;

  protected:
    void InitializeCalibrationPlan() override;
    void CombineDutCalibrationPlan() override;
    void ExecuteCombinedDutFhcStartCmd() override;
    // The V7 command answers its start: there is nothing to query.
    void ExecuteCombinedDutQueryFhcResult() override {}
    void DistributeCombinedDutResult() override;
    const char* ExecuteCalibrationLine() const override {
        return "CWcdmaFhcV7Class::ExecuteCalibration()";
    }
    // One pass of a band's sweep: the band's request alone, its answer into the band's result
    // entry (pass 1 whole, pass 2 only the diversity part).
    void ExecuteDutFhcStartCmd(WcdmaFhcBandPlan& plan, int pass);
    using CWcdmaFhcV5Class::ExecuteDutFhcStartCmd;
    // The passes of a band: 1 with Rx port broadcast, else 2 with "RXD Two Port", else 1.
    int GetRxPortPassCount(bool broadcast) const;
    // A band's passes, then its evaluation when one ran.
    void ExecuteBandSweep(WcdmaFhcBandPlan& plan) override;

  private:
    void WriteCalibrationDataToTarget(const WcdmaRxTxCalibrationDataV7& buffer);

    WcdmaFhcGenerationParts<CWcdmaAgcV7Class, CWcdmaApcV7Class, WcdmaFhcV7Request, WcdmaFhcV7Result>
        m_v7;
};

}  // namespace QUORCalibrationLibrary
