#pragma once
// The Tx quality checks of a TAS report beside its Tx power: modulation (EVM, IQ offset,
// magnitude and phase error, frequency error), the adjacent channels by power class, the
// emission mask, the occupied bandwidth, the flatness ripples and the carrier leakage, each only
// when the power step asks for it. Rows go through a sink, so the rules run without a report
// manager or a bench. A quantity the flow never measured is NaN and fails any row asked of it.

#include <cstdint>
#include <limits>

#include "nsft/framework/check_criteria.h"
#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr1/nr_fr1_report_checks.h"

namespace QUORCalibrationLibrary {

inline constexpr double kTasUnmeasured = std::numeric_limits<double>::quiet_NaN();

// What a Tx fetch measured besides the power; the traditional flow fetches the power only.
struct TasTxQuality {
    double evm = kTasUnmeasured, frequencyError = kTasUnmeasured, iqOffset = kTasUnmeasured,
           magnitudeError = kTasUnmeasured, phaseError = kTasUnmeasured;
    int8_t ripple[4] = {};  // ranges 1, 2, 1 to 2, 2 to 1: 1 fail, 0 pass, -1 not measured
    double flatness[4] = {kTasUnmeasured, kTasUnmeasured, kTasUnmeasured, kTasUnmeasured};
    // The instrument's value after flatness 2 to 1 and its byte after the ACLR values: kept
    // as they come, judged by nothing here.
    double afterFlatness = kTasUnmeasured;
    uint8_t afterAclr = 0;
    // Lower/upper E-UTRA (NR: the NR channel), UTRA1, UTRA2.
    double aclr[6] = {kTasUnmeasured, kTasUnmeasured, kTasUnmeasured,
                      kTasUnmeasured, kTasUnmeasured, kTasUnmeasured};
    // Lower peaks 1-4, upper peaks 1-4; the deltas alike.
    double semPeak[8] = {kTasUnmeasured, kTasUnmeasured, kTasUnmeasured, kTasUnmeasured,
                         kTasUnmeasured, kTasUnmeasured, kTasUnmeasured, kTasUnmeasured};
    double semDelta[8] = {kTasUnmeasured, kTasUnmeasured, kTasUnmeasured, kTasUnmeasured,
                          kTasUnmeasured, kTasUnmeasured, kTasUnmeasured, kTasUnmeasured};
    double obwMhz = kTasUnmeasured;
    double carrierLeakageDb = kTasUnmeasured;
};

class TasReportSink : public NrFr1ReportSink {
  public:
    // Pass when lower <= value <= upper.
    virtual bool CheckRange(const char* item, const char* unit, double value, double upper,
                            double lower) = 0;
    // 1 fails, -1 is not judged.
    virtual bool FailFlag(const char* item, int8_t flag) = 0;
    virtual void Value(const char* item, const char* unit, double value) = 0;
    // Whether the rows that follow reach the caller's callback (off around the flag rows).
    virtual void RowsToCaller(bool on) = 0;

  protected:
    ~TasReportSink() = default;
};

struct TasQualityContext {
    bool lte = true;
    bool powerClass2 = false;  // the criteria's power-class-2 flag
    double targetDbm = 0;      // the power the step was judged at
    // LTE: RB counts; NR: MHz.
    uint8_t reportBandwidth = 0;
    uint8_t firstBandwidth = 0;
};

// The checks after the Tx power, in report order; true when every row written passed.
bool CheckTasTxQuality(TasReportSink& sink, const TxCheckCriteria& criteria,
                       const TxTestStepCfg& step, const TasTxQuality& measured,
                       const TasQualityContext& context);

}  // namespace QUORCalibrationLibrary
