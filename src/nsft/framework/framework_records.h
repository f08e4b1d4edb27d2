#pragma once
// The records the stages of a staged list-mode test pass to each other: the common test
// information (flags, criteria, timing) and the run's services and settings, the steps to
// measure, the list-mode commands and the actions that execute them. Each record has a
// one-line JSON text form, the form of the log lines and of the command debug log.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/framework/check_criteria.h"
#include "nsft/framework/list_mode_timing.h"

class CQuorErrorStatus;
class CQuorInfoStatus;

namespace QUORCalibrationLibrary {

class NsftFeatureManager;
class CMmrfNsftRouteAgent;
class CMmrfCarkitMappingAgent;
class CRfPortHandleClass;
class CMmrfAdjustedTxPowerAgent;

// What every test case of a staged test carries that the framework itself reads: its number
// (written as "TestcaseNo") and its band. The loaders' test-case records build on it.
struct TestcaseHead {
    uint16_t testCaseNo = 0;
    uint16_t bandNo = 0;
    int32_t rat = 0;             // 0 LTE, 1 NR FR1, 2 NR FR2
    uint16_t testCaseIndex = 0;  // its position in the list it was read for
    uint16_t bandIndex = 0;      // the band's position in the target's band list
    uint8_t duplexMode = 0;      // 0 TDD, 1 FDD
    uint32_t frequency = 0;      // the test frequency of the case's direction
    std::vector<uint8_t> bandwidthList;
    uint16_t scs = 0;  // subcarrier spacing, kHz
};

// One Tx power step of an LTE/NR FR1 test case: the checks it runs and how it is sent.
struct TxTestStepCfg {
    bool txPowerCheck = false, evmCheck = false, aclrCheck = false, semCheck = false,
         obwCheck = false, flatnessCheck = false, gainErrCheck = false, phaseErrCheck = false,
         caLeakageCheck = false, iqImbalanceCheck = false;
    int16_t rbOffset = 0;
    uint16_t rbLength = 0;     // 255: the full allocation
    float targetPower = 0;     // dBm; 999 is the route's maximum power
    float powerHighDelta = 0;  // dB
    float powerLowDelta = 0;
    float evmUpperBound = 0;
    uint8_t mcsMode = 0;
    float txStartTime = 0, txUpdateTime = 0, txMeasOffset = 0;  // ms
    float backoffPowerPolarV = 0, backoffPowerPolarH = 0;       // NR FR2 only
};

// One Rx step: antMask 1 main, 2 diversity, 3 both.
struct RxTestStepCfg {
    bool rssiCheck = false, blerCheck = false, snrCheck = false;
    int32_t antMask = 0;
    uint8_t mcsMode = 0;
    float dlPower = 0;  // dBm
    float rssiHighDelta = 0, rssiLowDelta = 0;
};

struct TxTestcase : TestcaseHead {
    uint8_t slotConfig = 0;
    std::vector<TxTestStepCfg> txTestStepCfg;
    std::vector<uint16_t> testTxRouteVec;
    uint32_t ulFrequency = 0, dlFrequency = 0;
};
struct RxTestcase : TestcaseHead {
    float sensPower = 0;  // dBm, the sensitivity step's power
    float SenUpperBound = 0, SenLowerBound = 0;
    float desenseRssiPower = 0, desenseSenPower = 0;
    uint16_t desenseRbOffset = 0, desenseRbLength = 0;
    uint8_t desenseMcsMode = 0;
    std::vector<RxTestStepCfg> rxTestStepCfg;
    std::vector<uint16_t> testRxRouteVec;
    uint32_t ulFrequency = 0, dlFrequency = 0;
    double maxSensitivity = 0, minSensitivity = 0;  // dBm, main path
    double drxMaxSensitivity = 0, drxMinSensitivity = 0;
};

// Step RATs.
enum : uint32_t { kStepRatLte = 0, kStepRatNrFr1 = 1, kStepRatNrFr2 = 2 };

struct Fr1StepParam {
    uint32_t ulFrequency = 0;
    int32_t dlFrequency = 0;
    uint32_t route = 0;
    uint8_t antennaMask = 0;
    uint8_t txCarkit = 0;
    uint8_t rxmCarkit = 0;
    uint8_t rxdCarkit = 0;
};

struct Fr2StepParam {
    int32_t polar = 0;
};

struct TestStep {
    uint32_t rat = kStepRatLte;
    uint32_t testType = TEST_TYPE_INVALID;
    const TestcaseHead* testcase = nullptr;
    uint8_t bandwidth = 0;
    uint8_t powerStepIndex = 0;
    Fr1StepParam fr1Param;  // rat 0 and 1
    Fr2StepParam fr2Param;  // rat 2
    uint8_t txState = 0;
    uint8_t rxState = 0;
    uint16_t instPortNo = 0;
    uint16_t switchPortNo = 0;
};

struct TestAction {
    uint32_t actionTarget = ACTION_TARGET_INVALID;
    int32_t actionMode = 0;
    uint16_t instPortNo = 0;
    uint16_t switchPortNo = 0;
    uint32_t listModeStepInfoIndex = 0;
    uint32_t actionType = 0;  // of the target's table
};

struct ListModeStepInfo {
    int32_t rat = kStepRatLte;
    uint8_t bandwidth = 0;
    uint16_t testCaseNo = 0;
    uint16_t testCaseIndex = 0;
    uint8_t powerStepIndex = 0;
    const TestcaseHead* testcase = nullptr;
    uint32_t actionType = DUT_LIST_MODE_ACTION_TYPE_DUMMY;
    Fr1StepParam fr1Param;
    Fr2StepParam fr2stepInfo;
    uint8_t txState = 0;
    uint8_t rxState = 0;
};

struct ListModeCommand {
    std::vector<ListModeStepInfo> listModeStepInfoVec;
};

using FailedStepList = std::list<TestStep>;

struct CommonTestInfo {
    uint8_t enableRxUpdt = 0;
    uint8_t enableTxUpdt = 0;
    uint8_t enableRxSfft = 0;
    uint8_t enableTxSfft = 0;
    uint8_t enableCheckAclrByPowerClass = 0;
    uint8_t enableRxPseudoTRx = 0;
    uint8_t enableImmediateCheck = 0;
    uint8_t enableRxPortBroadcast = 0;
    uint8_t enableBurstMode = 0;
    uint8_t enableSensitivityDump = 0;
    uint8_t enableAmpr = 0;
    uint8_t enableCloseLoop = 0;
    uint8_t enableSeparateRxmRxdBler = 0;
    uint8_t testCaseCombine = 0;
    uint8_t txRxCombine = 0;
    uint8_t switchPortInSequence = 0;
    uint8_t changeWaveformInSequence = 0;
    uint8_t enableBift = 0;
    uint8_t enableBiftTestWithInstrument = 0;
    uint8_t enableTriggerByRx = 0;
    // Set when the instrument is shared between DUTs and locked per command.
    uint8_t perCommandLock = 0;
    std::wstring debugLogPath;  // empty: no command debug log
    // Bit 0x10 tolerates LTE step failures left after the last retry, bit 0x20 NR FR1 ones.
    uint32_t bypassCheckMask = 0;
    double downlinkSyncPower = 0;
    double rxTriggerPowerOffset = 0;
    double sfftTxDownlinkSyncPower = 0;
    int32_t retryCountByStep = 0;  // retry passes after a failed result
    uint8_t phyCellId = 0;
    uint32_t triggerByRxSignalType = 2;
    std::vector<uint8_t> bypassedCarkits;
    std::vector<uint32_t> txTestBandwidths;
    std::vector<uint32_t> rxTestBandwidths;
    TxCheckCriteria txCheckCriteria;
    RxCheckCriteria rxCheckCriteria;
    ListModeTimingInfo timingInfo;  // the configured timing
};

// The run's services (owned by the framework, created by its InitCommonTestInfo) and the
// settings the derived frameworks add.
// One band of a route table and its test paths (routes) in the target's order.
struct RouteTableEntry {
    uint16_t band = 0;
    std::vector<uint16_t> testPaths;
};

struct TestSettings {
    TestSettings();
    ~TestSettings();
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;

    std::unique_ptr<NsftFeatureManager> featureManager;
    std::unique_ptr<CQuorErrorStatus> nsftErrorStatus;  // the framework's error status
    std::unique_ptr<CQuorInfoStatus> infoStatus;
    std::unique_ptr<CMmrfNsftRouteAgent> routeAgent;
    std::unique_ptr<CMmrfCarkitMappingAgent> carkitMappingAgent;
    std::unique_ptr<CRfPortHandleClass> rfPortHandle;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> adjustedTxPowerAgent;
    std::unique_ptr<CDefaultListModeTimingInfoAgent> timingInfoAgent;
    // Set when the list is triggered from the Tx side: a failed phone command is then
    // followed by the instrument fetch of its round before the run stops.
    uint8_t txTriggerListMode = 0;
    std::vector<RouteTableEntry> txRouteTable;
    std::vector<RouteTableEntry> rxRouteTable;
    std::vector<uint16_t> supportedBands;   // the target's bands; the position is the band index
    uint32_t testPathAttributeSupport = 0;  // bit n: the target offers test-path attribute n
    uint8_t bypassCarkit254 = 0;            // car kit 254 is always bypassed
    std::map<uint16_t, uint16_t> pseudoTRxRoutes;  // Rx route -> the Tx route that triggers it
    std::vector<uint16_t> rxOnlyBands;
    uint8_t supportPerRouteMaxPowerQuery = 0;  // "max" uplink powers are allowed
    uint8_t enableOtfc = 0;                    // Tx step times take the OTFC offset
    uint8_t hasFddTestcase = 0;
    uint8_t hasTddTestcase = 0;
};

// The one-line JSON text of a record (no blanks except where a list separates entries).
void WriteJson(std::ostream& out, const TestStep& step);
void WriteJson(std::ostream& out, const TestAction& action);
void WriteJson(std::ostream& out, const ListModeStepInfo& info);
void WriteJson(std::ostream& out, const ListModeCommand& command);
template <class Record>
std::string JsonText(const Record& record);

// "[DUT] 10:DUT_ACTION_TYPE_LIST_MODE_CMD"; "[UNKNOWN(<target>)] X : UNKNOWN" for a target
// outside 1 to 3.
std::string ActionLine(const TestAction& action);

}  // namespace QUORCalibrationLibrary
