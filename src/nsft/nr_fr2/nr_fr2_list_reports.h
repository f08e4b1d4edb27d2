#pragma once
// The measured results of an NR FR2 list run, one report per (polarisation, power step) of a
// test case: the phone's confirms give the RX reports, the instrument's fetch the TX reports;
// the report stage judges them afterwards. A retry that measures a step again overwrites its
// report.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr2/nr_fr2_list_settings.h"
#include "nsft/nr_fr2/nr_fr2_nsft_records.h"
#include "platform/instrument_nr_fr2_list_records.h"
#include "platform/quor_core_nr_fr2_list_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kFr2RippleNotTested = 255;

struct Fr2TxStepReport {
    uint8_t bandwidth = 0;
    int32_t polar = 0;
    uint8_t powerStepIndex = 0;
    double txPower = 0, dataEvm = 0, dmrsEvm = 0, frequencyError = 0, iqOffset = 0,
           magnitudeError = 0, phaseError = 0;
    bool iqImbalanceNotAvailable = false;
    double iqImbalanceGain = 0, iqImbalancePhase = 0, dcLeakage = 0;
    bool loLeakageNotAvailable = false;
    double loLeakage = 0;
    uint8_t rippleTested[4] = {};  // RP1, RP2, RP12, RP21: 0 tested, 255 not
    double flatness[4] = {};
    double notJudged = 0;
    double aclrLower = 0, aclrUpper = 0;
    double semLowerPeak[2] = {}, semUpperPeak[2] = {}, semLowerDelta[2] = {}, semUpperDelta[2] = {};
};

struct Fr2RxStepReport {
    uint8_t bandwidth = 0;
    int32_t polar = 0;
    uint8_t powerStepIndex = 0;
    uint8_t sampleCount = 0;
    double rssiV = 0, rssiH = 0, rsrpV = 0, rsrpH = 0;  // dBm
    uint32_t passedBlocksV = 0, passedBlocksH = 0, failedBlocksV = 0, failedBlocksH = 0;
    double snrV = 0, snrH = 0;                  // dB
    double sensitivityV = 0, sensitivityH = 0;  // dBm
};

class Fr2ListReports {
  public:
    // The first report of the entry's polarisation and power step (the bandwidth is not
    // compared), appended when missing; null for an entry without a test case or of a kind
    // that gives no such report.
    Fr2TxStepReport* FindTxReport(const ListModeStepInfo& entry);
    Fr2RxStepReport* FindRxReport(const ListModeStepInfo& entry);

    std::vector<Fr2TxStepReport>& Tx(const TestcaseHead* testcase) { return m_tx[testcase]; }
    std::vector<Fr2RxStepReport>& Rx(const TestcaseHead* testcase) { return m_rx[testcase]; }
    // Polarisation first, then bandwidth, then power step; equal keys keep their order.
    void Order();

  private:
    std::map<const TestcaseHead*, std::vector<Fr2TxStepReport>> m_tx;
    std::map<const TestcaseHead*, std::vector<Fr2RxStepReport>> m_rx;
};

// Checks the confirm of every reporting entry in order and files the RX ones; 1 at the first
// bad confirm with the status filled (4006 for a status other than 1 or an RSSI confirm
// without samples, 3000 for an entry of
// another kind); the failure lines go to `log`, the figures of each filed RX confirm to
// `progress`.
// A failed confirm names its step by its case and power step as `cases` holds them.
int CheckDutListModeStartConfirm(const std::vector<ListModeStepInfo>& reporting,
                                 const std::vector<Fr2SfftListConfirm>& confirms,
                                 Fr2ListReports& reports, CQuorErrorStatus& status,
                                 std::vector<std::string>* log,
                                 std::vector<std::string>* progress = nullptr,
                                 const Fr2ListSettings* cases = nullptr);

// Files one fetched result per TX measurement entry; 1 with 5004 when the counts differ (a
// result read past the fetch would be a report of zeros) or 3000 for an entry without report.
int FileFr2TxResults(const std::vector<ListModeStepInfo>& txMeasurements,
                     const std::vector<NrFr2ListTxResult>& results, Fr2ListReports& reports,
                     CQuorErrorStatus& status);

// Judges one TX report against its power step (limits the step's power plus its deltas) and
// the common criteria, appending a line per item to `lines` after `prefix`; true when no
// enabled item failed.
bool CheckFr2ListTxReport(const std::string& prefix, const Fr2ListTxCase& testCase,
                          const Fr2TxStepReport& report, const Fr2TxCheckCriteria& criteria,
                          std::vector<std::string>& lines);
// Judges the sensitivity (the case's bounds) and the RSSI (the cell power plus the step's
// deltas) of the report's polarisation, printing the other side unchecked. The failed kinds
// (TEST_TYPE_SENS_RX, then TEST_TYPE_MIX_RX) go to `failedTypes`.
bool CheckFr2ListRxReport(const std::string& prefix, const Fr2ListRxCase& testCase,
                          const Fr2RxStepReport& report, std::vector<std::string>& lines,
                          std::vector<uint32_t>* failedTypes);

}  // namespace QUORCalibrationLibrary
