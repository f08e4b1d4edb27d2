#pragma once
// The NR FR1 halves of the list-mode Tx checks that the LTE and NR report generators do not
// share: the carrier leakage against the limit of the step's target power, the occupied
// bandwidth against the limit of the case's first bandwidth (the limit of the bandwidth's NR
// index), and the MCS text of a step's report row. The checks write their rows
// through a sink the report generator supplies (its report manager's upper-limit check).

#include <cstdint>

#include "nsft/framework/check_criteria.h"
#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {

class NrFr1ReportSink {
  public:
    // One report row judged against an upper limit; true when it passed.
    virtual bool CheckUpper(const char* item, const char* unit, double value, double upper) = 0;

  protected:
    ~NrFr1ReportSink() = default;
};

// The limit "Max carrier leakage" of the target power's range (above 10 dBm, the "max" 999
// included; 0 to 10; -30 to below 0; -40 to below -30); 99 dBc below -40 dBm.
double NrFr1CarrierLeakageLimit(const CarrierLeakageCriteria& criteria, float targetPowerDbm);

// The MCS text of a report row; "CP-QPSK" for a mode of 9 and above.
const char* NrFr1McsText(uint8_t mcsMode);

// Each is true when it passed or was not asked for by the power step.
bool CheckNrFr1CarrierLeakage(NrFr1ReportSink& sink, const TxCheckCriteria& criteria,
                              const TxTestStepCfg& powerStep, double carrierLeakageDb);
bool CheckNrFr1Obw(NrFr1ReportSink& sink, const TxCheckCriteria& criteria,
                   const TxTestStepCfg& powerStep, uint32_t firstBandwidthMhz, double obwMhz);

}  // namespace QUORCalibrationLibrary
