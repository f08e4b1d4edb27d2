#pragma once
// The rules of the NR FR2 step-mode test, apart from its sequence: which steps the parsed cases
// give, the actions of each step in execution order (ports, OTA loss, switch, training, the
// phone's and the instrument's measurement), the SP6T switching with its verification, the
// beam-book index a PUSCH uses, and the averaging and validity of a mixed Rx report. None of
// them talks to a phone or an instrument; a refusal is thrown as Fr2PlanRefusal for the test
// to turn into its own status.

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "nsft/nr_fr2/nr_fr2_nsft_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace QUORCalibrationLibrary {
namespace nr_fr2_v8 {

enum TestType : uint32_t {
    kTestTypeInvalid = 0,
    kPuschTx = 1,
    kMixRx = 2,
    kPuschTxTwoCombine = 3,
    kPuschTxTone = 4,
};
enum ActionTarget : uint32_t { kTargetInvalid = 0, kDut = 1, kInst = 2, kSp6t = 3 };
enum DutAction : uint32_t {
    kDutInvalid = 0,
    kDutStop = 1,
    kDutPuschTxStart = 2,
    kDutMixRxStart = 3,
    kDutRxFetch = 4,
    kDutResetCounter = 5,
    kDutAwvTraining = 6,
    kDutConvertTxBeamIdx = 7,
    kDutSetAifOnlyFlag = 8,
};
enum InstAction : uint32_t {
    kInstInvalid = 0,
    kInstTxInit = 1,
    kInstTxFetch = 2,
    kInstRxInit = 3,
    kInstRxChangeToTestPower = 4,
    kInstSetVsgToVsa = 5,
    kInstSetVsaToVsg = 6,
    kInstConfigOtaLoss = 7,
    kInstRxChangeToSyncPower = 8,
};
enum Sp6tAction : uint32_t { kSp6tInvalid = 0, kSp6tSwitchPort = 1 };
enum Trx : uint32_t { kRx = 0, kTx = 1 };

inline constexpr int kHeads = 3;
inline constexpr uint32_t kNoPolarisation = 2;

// Display names by value; "" outside the table.
const char* TestTypeName(uint32_t type);
const char* DutActionName(uint32_t type);
const char* InstActionName(uint32_t type);
const char* Sp6tActionName(uint32_t type);
const char* TrxName(uint32_t trx);
const char* PolarName(uint32_t polarisation);

struct Fr2TradStep {
    uint16_t testCaseNo = 0;
    uint8_t powerStep = 0;  // from 0
    uint32_t testTrx = kRx;
    uint32_t testType = kTestTypeInvalid;
};

// One action; the fields its target does not use stay 0.
struct Fr2TradAction {
    uint32_t actionTarget = kTargetInvalid;
    uint32_t actionType = 0;
    uint32_t testTrx = kRx;
    uint16_t testCaseNo = 0;
    uint8_t powerStep = 0;
    uint32_t switchPolar = 0;   // DUT, INST
    uint8_t toneMode = 0;       // DUT, INST
    uint32_t aifOnlyFlag = 0;   // DUT
    uint32_t fetchId = 0;       // INST: 0 one fetch, 1 and 2 the two of a two-combine step
    uint16_t instPortNo = 0;    // INST
    uint16_t switchPortNo = 0;  // SP6T
};
using Fr2TradActionList = std::vector<Fr2TradAction>;

struct Fr2TradTestSettings {
    bool enableTxTest = false;
    bool enableRxTest = false;
    std::vector<uint32_t> testTxBwMHZ;
    std::vector<uint32_t> testRxBwMHZ;
    bool doPuschTxTestOneMode = true;
    bool doPuschTxTestTwoCombineMode = false;
    bool doMixRxTest = true;
    bool doTxTonePuTest = false;
};
Fr2TradTestSettings InitTestSetting(bool tx, bool rx, const Fr2NsftCommonConfig& common);

// One-mode TX steps case by case and power step by power step, then the two-combine steps, the
// tone steps, and the RX steps; a case whose bandwidth is not listed gives none.
// The steps of one TX test type: every power step of every TX case whose bandwidth is listed.
void GenerateTxSteps(const Fr2TradTestSettings& settings, const std::list<Fr2TxTestCase>& tx,
                     std::vector<Fr2TradStep>& steps, uint32_t testType);
// The RX steps: every power step of every RX case whose bandwidth is listed.
void GenerateRxSteps(const Fr2TradTestSettings& settings, const std::list<Fr2RxTestCase>& rx,
                     std::vector<Fr2TradStep>& steps, uint32_t testType);
std::vector<Fr2TradStep> GenerateSteps(const Fr2TradTestSettings& settings,
                                       const std::list<Fr2TxTestCase>& tx,
                                       const std::list<Fr2RxTestCase>& rx);

// The instrument port and the SP6T port of each head and polarisation (0 V, 1 H).
struct Fr2PortTable {
    uint16_t instPort[kHeads][2] = {};
    uint16_t switchPort[kHeads][2] = {};
};

// A refusal of a rule: the status code, its detail and the error line the test logs first.
struct Fr2PlanRefusal {
    int32_t code = 0;
    std::string detail;
    std::string line;
};

// The first report of the switch port and polarisation; null when there is none.
Fr2TxSwitchReport* FindTxSwitchReport(std::vector<Fr2TxSwitchReport>& reports, uint16_t switchPort,
                                      uint32_t polarisation);
// Files a fetched result under its switch port and polarisation, in fetch order, starting that
// report when it is the first.
void FileTxMeasurement(std::vector<Fr2TxSwitchReport>& reports, uint16_t switchPort,
                       uint32_t polarisation, const Fr2TxMeasurement& measurement);

// The first case with the number, in list order.
const Fr2TxTestCase* FindTxTestCase(const std::list<Fr2TxTestCase>& cases, uint16_t number);
const Fr2RxTestCase* FindRxTestCase(const std::list<Fr2RxTestCase>& cases, uint16_t number);

// The action lists of a run, one per step.
class Fr2TradActionPlanner {
  public:
    struct Options {
        bool frequencyBasedOtaLoss = false;
        bool txBeamConversion = false;  // the phone converts a trained beam per polarisation
        bool aifOnly = false;
    };
    Fr2TradActionPlanner(const Fr2PortTable& ports, const Options& options,
                         const std::list<Fr2TxTestCase>& tx, const std::list<Fr2RxTestCase>& rx);

    std::vector<Fr2TradActionList> Generate(const std::vector<Fr2TradStep>& steps);
    void GeneratePuschTxActions(const Fr2TradStep& step, Fr2TradActionList& list);
    void GenerateMixRxActions(const Fr2TradStep& step, Fr2TradActionList& list);

  private:
    // The OTA loss last configured: a frequency-based loss is configured again only when any
    // of these changes, since the instrument's table is per band, head, polarisation and
    // direction.
    struct OtaTarget {
        uint16_t band = 0;
        uint16_t head = 0;
        uint32_t polarisation = kNoPolarisation;
        uint32_t trx = kRx;
        bool operator==(const OtaTarget& o) const {
            return band == o.band && head == o.head && polarisation == o.polarisation &&
                   trx == o.trx;
        }
    };
    // Appends CONFIG_OTA_LOSS unless a frequency-based loss is in force for the target.
    // Appends SET_AIF_ONLY_FLAG with the flag when AIF-only mode is on.
    void AddAifOnlyFlagAction(Fr2TradActionList& list, uint32_t flag) const;
    void ConfigureOtaLoss(const Fr2TradAction& inst, const OtaTarget& target,
                          Fr2TradActionList& list, bool always);
    void AppendTxPass(const Fr2TxTestCase& c, const Fr2TradStep& step, uint32_t polarisation,
                      bool train, Fr2TradActionList& list);
    // The measurement tail of one polarisation pass (with the two-combine second fetch).
    void AddTxMeasureActions(const Fr2TxTestCase& c, uint32_t polarisation,
                             const Fr2TradStep& step, Fr2TradActionList& list, Fr2TradAction& dut,
                             Fr2TradAction& inst, Fr2TradAction& sp6t);

    Fr2PortTable m_ports;
    Options m_options;
    const std::list<Fr2TxTestCase>& m_tx;
    const std::list<Fr2RxTestCase>& m_rx;
    std::optional<OtaTarget> m_tracked;
};

// Whether a TX fetch's result is filed for the case: a one-mode fetch always; in a two-combine
// step the fetch at the pass's own polarisation, and the other polarisation's only when that
// polarisation has no pass of its own, so each polarisation is filed once per step.
bool FilesTxFetch(const Fr2TradAction& fetch, const Fr2TxTestCase& c);

// The beam-book index a PUSCH sends on a polarisation: the trained one when the case searches
// the beam book (not in a tone step), else the configured index; nothing when the search
// applies and the case was never trained.
std::optional<uint8_t> PuschBeamIndex(const Fr2TxTestCase& c, uint32_t polarisation, bool tone);

// The SP6T switch: asks whether the wanted port is on and, while it is not, sets it (at most
// three times, each followed by a pause) and asks again. A failed query or set throws from its
// callback.
struct Sp6tSwitchOutcome {
    int commands = 0;
    bool selected = false;
    bool successLine = false;  // the port was on before the third command's last check
};
Sp6tSwitchOutcome SwitchSp6t(uint16_t port, const std::function<bool(uint16_t)>& isOn,
                             const std::function<void(uint16_t)>& set,
                             const std::function<void()>& pause);

// The means of the report's first min(count, 10) samples of each polarisation and its block
// counters into `result`; a report without measurements leaves it as it was (false).
bool CalculateMixRxResult(const NrMixRxV7Report& report, Fr2RxMeasurement& result);
// Enough blocks on both polarisations and enough measurements.
bool CheckRxTestBerValid(const Fr2RxMeasurement& result, uint16_t berTestBlocks,
                         uint16_t measurementCount);

}  // namespace nr_fr2_v8
}  // namespace QUORCalibrationLibrary
