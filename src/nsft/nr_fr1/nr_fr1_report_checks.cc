/*
 * Judges two NR-specific Tx results against limits chosen by power or bandwidth, and names the MCS
 * modes. Each check first asks the power step whether it is wanted, then picks its limit and
 * leaves the verdict and the row to the sink.
 */
#include "nsft/nr_fr1/nr_fr1_report_checks.h"

#include <algorithm>

#include "nsft/nr_fr1/nr_fr1_list_mode_printers.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kNoLeakageLimit = 99.0;
constexpr const char* kMcsTexts[] = {"DFT-s-BPSK",  "CP-QPSK",     "DFT-s-QPSK",
                                     "CP-16QAM",    "DFT-s-16QAM", "CP-64QAM",
                                     "DFT-s-64QAM", "CP-256QAM",   "DFT-s-256QAM"};

}  // namespace

// The comparisons run from high to low and each boundary belongs to the range above -40 dBm that
// it opens, except 10: exactly 10.0 takes the 0 dBm limit, and 10.5 the 10 dBm one.
double NrFr1CarrierLeakageLimit(const CarrierLeakageCriteria& criteria, float targetPowerDbm) {
    const double p = targetPowerDbm;
    if (p > 10.0) {
        return criteria.maxAt10Dbm;
    }
    if (p >= 0.0) {
        return criteria.maxAt0Dbm;
    }
    if (p >= -30.0) {
        return criteria.maxAtMinus30Dbm;
    }
    if (p >= -40.0) {
        return criteria.maxAtMinus40Dbm;
    }
    return kNoLeakageLimit;
}

const char* NrFr1McsText(uint8_t mcsMode) {
    return mcsMode < sizeof kMcsTexts / sizeof kMcsTexts[0] ? kMcsTexts[mcsMode] : "CP-QPSK";
}

bool CheckNrFr1CarrierLeakage(NrFr1ReportSink& sink, const TxCheckCriteria& criteria,
                              const TxTestStepCfg& powerStep, double carrierLeakageDb) {
    // A check that was not requested passes without writing a row.
    if (!powerStep.caLeakageCheck) {
        return true;
    }
    return sink.CheckUpper(
        "CarrierLeakage", "dB", carrierLeakageDb,
        NrFr1CarrierLeakageLimit(criteria.carrierLeakage, powerStep.targetPower));
}

bool CheckNrFr1Obw(NrFr1ReportSink& sink, const TxCheckCriteria& criteria,
                   const TxTestStepCfg& powerStep, uint32_t firstBandwidthMhz, double obwMhz) {
    if (!powerStep.obwCheck) {
        return true;
    }
    // The clamp keeps the narrowing cast from wrapping: 266 would become 10 and pick that
    // bandwidth's limit, whereas 255 gives index 0.
    return sink.CheckUpper("OBW", "MHz", obwMhz,
                           criteria.obw.nrMaxObw[GetNrBandwidthIndex(
                               static_cast<uint8_t>(std::min<uint32_t>(firstBandwidthMhz, 255)))]);
}

}  // namespace QUORCalibrationLibrary
