#pragma once
// CTdscdmaFhcClass: the TD-SCDMA fast-hopping calibration. Per supported NV band one combined
// phone and instrument sequence measures the receiver path loss and the transmitter power,
// instead of the step-by-step measurements of the Rx gain and Tx power items. The item owns no
// calibration data: the Rx gain item and the Tx power item it is given fill the Rx and Tx
// halves of each band's plan entry, and turn the phone's received powers and the instrument's
// Tx powers into their records, files and checks. A sequence that does not complete, or whose
// set-up the instrument cannot tell, fails the run: nothing unmeasured is written.

#include <cstdint>
#include <vector>

#include "items/base/tdscdma/tdscdma_fhc_band_plan.h"
#include "items/base/tdscdma/tdscdma_fhc_interface.h"
#include "items/tdscdma/tdscdma_agc_class.h"
#include "items/tdscdma/tdscdma_apc_class.h"

namespace QUORCalibrationLibrary {

class CTdscdmaFhcClass : public ITdscdmaFhcInterface {
  public:
    // The items are not owned; they must outlive this one.
    CTdscdmaFhcClass(IItemHandle* owner, uint32_t handleId, CTdscdmaAgcClass* rx,
                     CTdscdmaApcClass* tx, bool constructVirtualBases);
    ~CTdscdmaFhcClass() override;

    const char* GetClassName() const override { return "CTdscdmaFhcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;
    void StartCheck() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

    // The Rx and Tx evaluation of an entry's results, at the sub-band holding the middle
    // channel; 2002 "Subband Max UARFCN" when no sub-band holds it.
    void EvaluateCalibrationResult(TdscdmaFhcBandPlan& entry);

    const std::vector<TdscdmaFhcBandPlan>& Plan() const { return m_plan; }

  private:
    void ArrangeEntry(TdscdmaFhcBandPlan& entry, bool retuneBySingleType);
    void ExecuteEntry(TdscdmaFhcBandPlan& entry);
    void StartSequence(const TdscdmaFhcBandPlan& entry);
    void WaitForSequence();
    void FetchPhoneResults(TdscdmaFhcBandPlan& entry);
    TdscdmaFhcPlan InstrumentPlan(const TdscdmaFhcBandPlan& entry) const;
    // The sub-item's failure as this item's.
    [[noreturn]] void FailAs(const CQuorErrorStatus& status);
    bool IsBasebandChipOld() const;
    // The phone's forms of the newer chips: 1 the plain, 2 the second, 3 the third.
    int NewerForm() const;
    uint32_t MiddleSubband(uint32_t band);

    CTdscdmaAgcClass* m_rx;
    CTdscdmaApcClass* m_tx;
    TdscdmaNvFreqRangeRecord m_ranges{};
    std::vector<TdscdmaFhcBandPlan> m_plan;
};

}  // namespace QUORCalibrationLibrary
