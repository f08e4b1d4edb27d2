#include "lab/smart/mmrf_smart_char_cmd_executor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "items/base/nr/nr_utility_class.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_records.h"
#include "portable/operator_message.h"
#include "target/call_failures.h"
#include "target/quor_api.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kStopTimeoutMs = 5000;
constexpr unsigned int kPuschTimeoutMs = 10000;
constexpr unsigned int kDlQueryTimeoutMs = 5000;
constexpr int16_t kAfcDac = 4096;
constexpr int kFetchNoSignal = -1;
constexpr uint16_t kLteTxPowerOrAclr = 0x100;
constexpr uint16_t kLteSem = 0x200;
constexpr uint16_t kLteEvmOrDesense = 0x800;

// The phone's command records are the declared ones of other forms of the same command; the
// bytes are the same.
template <typename Wire, typename Form>
Wire AsWire(const Form& form) {
    static_assert(sizeof(Wire) == sizeof(Form), "one layout, two forms");
    Wire wire;
    std::memcpy(&wire, &form, sizeof wire);
    return wire;
}

}  // namespace

S_EN_ET_SPUR_FETCH_REQUEST SpurFetchRequest(uint8_t rat, uint8_t capabilityFlag, uint16_t band,
                                            uint16_t expectedPower, uint16_t sweepTimeMs,
                                            const smart_char::SpurWindows& windows) {
    S_EN_ET_SPUR_FETCH_REQUEST fetch{};
    fetch.rat = rat;
    fetch.capabilityFlag = capabilityFlag;
    fetch.band = band;
    fetch.expectedPower = expectedPower;
    fetch.sweepTimeMs = sweepTimeMs;
    for (int i = 0; i < 2; ++i) {
        fetch.flKhz[i] = windows.flKhz[i];
        fetch.frKhz[i] = windows.frKhz[i];
    }
    return fetch;
}

class CMmrfSmartCharCmdExecutor::TestModeGuard {
  public:
    explicit TestModeGuard(CMmrfSmartCharCmdExecutor& owner) : m_owner(owner) {}
    TestModeGuard(const TestModeGuard&) = delete;
    TestModeGuard& operator=(const TestModeGuard&) = delete;
    ~TestModeGuard() {
        if (!m_armed) {
            return;
        }
        // The failure being thrown is the measurement's: a refused stop must not put its own
        // code into the owner's status under it.
        const CQuorErrorStatus failure = *m_owner.m_ownerStatus;
        try {
            Stop();
        } catch (...) {
            *m_owner.m_ownerStatus = failure;
            LogError(m_owner.m_handleId, "%s() the test mode could not be stopped after a failure",
                     "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::TestModeGuard");
        }
    }
    // The stop of the good way out, whose failure is the measurement's.
    void StopNow() {
        m_armed = false;
        Stop();
    }

  private:
    void Stop() {
        if (m_owner.m_ratSel == 0) {
            m_owner.LteStopTestMode();
        } else {
            m_owner.NrStopTestMode();
        }
    }

    CMmrfSmartCharCmdExecutor& m_owner;
    bool m_armed = true;
};

CMmrfSmartCharCmdExecutor::CMmrfSmartCharCmdExecutor(IItemHandle& handle, uint32_t handleId,
                                                     uint8_t ratCode, uint8_t opMode,
                                                     CQuorErrorStatus* ownerStatus)
    : m_ownerStatus(ownerStatus),
      m_handle(handle),
      m_util(handle, handleId, ratCode, opMode),
      m_handleId(handleId),
      m_ratSel(m_util.RatSel()),
      m_opMode(opMode) {}

CMmrfSmartCharCmdExecutor::~CMmrfSmartCharCmdExecutor() = default;

// The owner reads its status after a failure; the copy thrown carries the same.
void CMmrfSmartCharCmdExecutor::FailOwner(int32_t code) {
    m_ownerStatus->SetError(code, "");
    throw *m_ownerStatus;
}

void CMmrfSmartCharCmdExecutor::Pause(const char* text) const {
    if (m_pause) {
        ShowOperatorMessage(text, "Test");
    }
}

// The PUSCH on air between the pause boxes, the measurement, and the stop on every way out.
void CMmrfSmartCharCmdExecutor::Transmitting(const std::function<void()>& send,
                                             const std::function<void()>& measure) {
    const bool lte = m_ratSel == 0;
    Pause(lte ? "Pause before LTE PUSCH TX" : "Pause before NR PUSCH TX");
    send();
    TestModeGuard stop(*this);
    Pause(lte ? "Pause after LTE PUSCH TX" : "Pause after NR PUSCH TX");
    measure();
    stop.StopNow();
}

// -1 is a fetch that found no signal (5002); any other refusal is the instrument's, so that a
// record the instrument did not fill is never taken for a reading.
void CMmrfSmartCharCmdExecutor::JudgeFetch(int answer, const char* call) {
    if (answer == kFetchNoSignal) {
        LogError(m_handleId, "%s() fail", call);
        FailOwner(5002);
    }
    CheckInstrumentResultFor(m_handleId, answer, *m_ownerStatus, call);
}

// A current never measured would pass every limit.
void CMmrfSmartCharCmdExecutor::RequireSamples(uint8_t samples, const char* name) {
    if (samples == 0) {
        LogError(m_handleId, "%s() no current sample asked for", name);
        FailOwner(3000);
    }
}

int CMmrfSmartCharCmdExecutor::LteStopTestMode() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::LteStopTestMode");
    const QUOR_RESULT result =
        QuorApi().QUOR_ERf_StopTestMode_r(static_cast<int>(m_handleId), kStopTimeoutMs);
    if (result != 0) {
        char line[1024];
        std::snprintf(line, sizeof line, "QUOR_ERf_StopTestMode_r,QuorResult = %d",
                      static_cast<int>(result));
        Log(m_handleId, "%s", line);
        FailOwner(4001);
    }
    return 0;
}

int CMmrfSmartCharCmdExecutor::NrStopTestMode() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::NrStopTestMode");
    const QUOR_RESULT result =
        QuorApi().QUOR_NRf_TestStop_V7_r(static_cast<int>(m_handleId), kStopTimeoutMs);
    if (result != 0) {
        char line[1024];
        std::snprintf(line, sizeof line, "QUOR_NRf_TestStop_V7_r,QuorResult = %d",
                      static_cast<int>(result));
        Log(m_handleId, "%s", line);
        FailOwner(4001);
    }
    return 0;
}

void CMmrfSmartCharCmdExecutor::ExecuteLTEPuschTxCmd(
    const ERfTestCmd_StartPuschTxCaV5_ReqParam& request) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::ExecuteLTEPuschTxCmd");
    const ErfTxPuschV5Req wire = AsWire<ErfTxPuschV5Req>(request);
    unsigned char status = 0;
    // Handed back: the failure logs the phone's text and status hint and stops the test mode.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V5_r(
        static_cast<int>(m_handleId), kPuschTimeoutMs, &wire, &status);
    if (result == 0) {
        return;
    }
    const char* text = ReturnedCalls().QUOR_GetErrorString(result);
    LogError(m_handleId, "QUOR_ERf_TxPusch_V5_r (%d) %s", static_cast<int>(result),
             text != nullptr ? text : "");
    LteStopTestMode();
    if (status != 0) {
        Log(m_handleId,
            "(%d) Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR", status);
    } else {
        Log(m_handleId, "Status Code = 0, please upgrade target sw version!");
    }
    FailOwner(4001);
}

void CMmrfSmartCharCmdExecutor::ExecuteNRPuschTxCmd(const NRfTestCmd_StartPuschTxCaV7& request) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::ExecuteNRPuschTxCmd");
    const NrTxPuschV7Req wire = AsWire<NrTxPuschV7Req>(request);
    unsigned int syncStatus = 0;
    // Handed back: the failure logs the phone's text and sync status and stops the test mode.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_TxPusch_V7_r(
        static_cast<int>(m_handleId), kPuschTimeoutMs, &wire, &syncStatus);
    if (result == 0) {
        Log(m_handleId, "CNrTradNsftV7Class::ExecuteDutTxCmd()");
        return;
    }
    const char* text = ReturnedCalls().QUOR_GetErrorString(result);
    LogError(m_handleId,
             "CNrTradNsftV7Class::ExecuteDutTxCmd() QUOR_NRf_TxPusch_V7_r(%d) %s sync_status:(%u)",
             static_cast<int>(result), text != nullptr ? text : "", syncStatus);
    NrStopTestMode();
    FailOwner(4001);
}

uint32_t CMmrfSmartCharCmdExecutor::QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request) {
    NrPuschDlFrequencyConfirm confirm{};
    // Handed back: the failure logs the phone's text and the confirm's status.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_GetPuschTxDLFreq_V7_r(
        static_cast<int>(m_handleId), kDlQueryTimeoutMs, &request, &confirm);
    if (result != 0) {
        const char* text = ReturnedCalls().QUOR_GetErrorString(result);
        LogError(m_handleId,
                 "CMmrfEtLabCommonV7::QueryDownlinkFreq() QUOR_NRf_GetPuschTxDLFreq_V7_r(%d) %s "
                 "getStatus:(%u)",
                 static_cast<int>(result), text != nullptr ? text : "", confirm.status);
        FailOwner(4001);
    }
    return confirm.dlFrequencyKhz;
}

void CMmrfSmartCharCmdExecutor::SetupLtePuschTxCmd(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                                   uint16_t txRoute, float txPower,
                                                   ERfTestCmd_StartPuschTxCaV5_ReqParam* r,
                                                   uint8_t continuousTx, uint8_t syncFree) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::SetupLtePuschTxCmd", subCaseIdx);
    const SmartCharSubCase& s = t.subCases.at(subCaseIdx);
    r->afcdac = kAfcDac;
    r->carriers[0].txPowerValue = smart_char::PowerX256(txPower);
    r->carriers[0].ulFrequency = static_cast<uint16_t>(t.ulFrequency[0]);
    if (t.caFlag != 0) {
        r->isforcemode = 0;
        r->ulCCNum = 2;
        r->carriers[1].txPowerValue = smart_char::PowerX256(s.ulPower[1]);
        r->carriers[1].ulFrequency = static_cast<uint16_t>(t.ulFrequency[1]);
    } else {
        r->isforcemode = 1;
        r->ulCCNum = 1;
    }
    r->carriers[0].enableCsr = (s.evmBitMap != 0 && continuousTx == 0 && syncFree == 0) ? 1 : 0;
    Log(m_handleId, "  Sync Type: %d", r->carriers[0].enableCsr);
    const bool tdd = m_util.IsDuplexTddMode(t.band);
    for (uint8_t c = 0; c < r->ulCCNum && c < 3; ++c) {
        ERfTestCmdPuschTxParamV5& cc = r->carriers[c];
        cc.cellId = c;
        cc.txRoute = txRoute;
        cc.band = static_cast<uint8_t>(t.band & 0xFF);
        cc.amprEnbl = t.bypassAmprFlag == 0 ? 1 : 0;
        cc.mcsMode = s.mcsMode;
        cc.enableMultiCluster = 0;
        cc.networkSelection = 0;
        cc.txCloseLoopDisbl = 0;
        if (tdd && continuousTx == 0) {
            cc.duplexMode = 0;
            cc.tddConfig = t.tddConfig;
            cc.tddSfConfig = t.tddSpecialSubframe;
        } else {
            cc.duplexMode = 1;
            cc.tddConfig = 0;
            cc.tddSfConfig = 0;
        }
        if (c == 0) {
            cc.dlFrequency = m_util.CalculateDownLinkFrequency(t.band, cc.ulFrequency);
        }
        if (tdd) {
            Log(m_handleId,
                "  LTE TDD band CC_idx(%d), Duplex Mode: %d, TDD Config: %d, TDD SF Config: %d", c,
                cc.duplexMode, cc.tddConfig, cc.tddSfConfig);
        } else {
            Log(m_handleId, "LTE FDD band CC_idx(%d), Duplex Mode: %d", c, cc.duplexMode);
        }
        const int carrier = c == 0 ? 0 : 1;
        cc.ulBandwidth = m_util.LteBandwidthToIndex(t.ulBandwidth[carrier]);
        cc.vrbLength = static_cast<uint8_t>(s.rbLength[carrier] & 0xFF);
        cc.vrbStart = static_cast<uint8_t>(s.rbOffset & 0xFF);
    }
}

void CMmrfSmartCharCmdExecutor::SetupNrPuschTxCmd(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                                  uint16_t txRoute, float txPower, uint8_t syncFree,
                                                  NRfTestCmd_StartPuschTxCaV7* r) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::SetupNrPuschTxCmd", subCaseIdx);
    const SmartCharSubCase& s = t.subCases.at(subCaseIdx);
    r->puschOpMode = 1;
    r->bypassAmpr = t.bypassAmprFlag;
    r->band = t.band;
    r->txRoute = txRoute;
    r->txPowerValue = smart_char::PowerX256(txPower);
    r->ulFrequency = t.ulFrequency[0];
    r->vrbLength = s.rbLength[0];
    r->vrbStart = s.rbOffset;
    r->mcsMode = s.mcsMode;
    r->txScs = CNrUtilityClass::ConvertScsKhzToEnum(t.ulScs);
    r->ulBandwidth = static_cast<uint32_t>(std::trunc(t.ulBandwidth[0])) * 1000u;
    r->tddSlotConfig = t.slotFormat;
    r->sulFreqShift = 0;
    r->cellId = 0;
    r->txCloseLoopDisbl = 0;
    r->enableMimo = 0;
    r->networkSelection = 0;
    r->enableCsr = syncFree != 0 ? 0 : 1;
}

void CMmrfSmartCharCmdExecutor::SetupLteInsCmd(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                               float expectedPower, uint16_t averageCount,
                                               uint8_t capabilityFlag, S_LTE_ET_TUNING_SETUP* r) {
    const SmartCharSubCase& s = t.subCases.at(subCaseIdx);
    const bool ca = t.caFlag != 0;
    uint16_t flags = 0;
    if (s.txPowerBitMap != 0 || s.aclrBitMap != 0) {
        flags |= kLteTxPowerOrAclr;
    }
    if (s.semBitMap != 0) {
        flags |= kLteSem;
    }
    if (s.evmBitMap != 0 || s.desenseBitMap != 0) {
        flags |= kLteEvmOrDesense;
    }
    r->measurementFlags = flags;
    const bool tdd = m_util.IsDuplexTddMode(t.band);
    r->fdd = tdd ? 0 : 1;
    r->rbStart[0] = static_cast<uint8_t>(s.rbOffset & 0xFF);
    r->averageCount = averageCount;
    r->capabilityFlag = capabilityFlag;
    if (tdd) {
        r->tddConfig = t.tddConfig;
        r->tddSpecialSubframe = t.tddSpecialSubframe;
    }
    r->carriers = ca ? 2 : 1;
    r->band = t.band;
    r->ulFrequency100Khz[0] = static_cast<uint16_t>(t.ulFrequency[0]);
    r->bandwidthIndex[0] = m_util.LteBandwidthToIndex(t.ulBandwidth[0]);
    r->rbLength[0] = static_cast<uint8_t>(s.rbLength[0] & 0xFF);
    if (ca) {
        r->rbStart[1] = r->rbStart[0];
        r->ulFrequency100Khz[1] = static_cast<uint16_t>(t.ulFrequency[1]);
        r->bandwidthIndex[1] = m_util.LteBandwidthToIndex(t.ulBandwidth[1]);
        r->rbLength[1] = static_cast<uint8_t>(s.rbLength[1] & 0xFF);
    }
    r->dlFrequency100Khz =
        m_util.CalculateDownLinkFrequency(t.band, static_cast<uint16_t>(t.ulFrequency[0]));
    r->noCa = ca ? 0 : 1;
    r->expectedPower = expectedPower;
    r->caFlag = t.caFlag;
    r->dlBandwidthIndexPlus1 = static_cast<uint8_t>(m_util.LteBandwidthToIndex(t.dlBandwidth) + 1);
    r->mcsMode = s.mcsMode;
}

void CMmrfSmartCharCmdExecutor::SetupNrInsCmd(const SmartCharTestCase& t, uint16_t subCaseIdx,
                                              uint16_t txRoute, float expectedPower,
                                              uint16_t /*averageCount*/, uint8_t capabilityFlag,
                                              S_NR_ET_TUNING_SETUP* r) {
    const SmartCharSubCase& s = t.subCases.at(subCaseIdx);
    NrPuschDlFrequencyRequest query{};
    query.band = t.band;
    query.ulFrequencyKhz = t.ulFrequency[0];
    query.one = 1;
    query.txRoute = txRoute;
    const uint32_t dlKhz = QueryDownlinkFreq(query);
    r->txPower = s.txPowerBitMap != 0 ? 1 : 0;
    r->evm = s.evmBitMap != 0 ? 1 : 0;
    r->aclr = s.aclrBitMap != 0 ? 1 : 0;
    r->sem = s.semBitMap != 0 ? 1 : 0;
    r->band = t.band;
    r->ulFrequencyKhz = t.ulFrequency[0];
    r->expectedPower = expectedPower;
    r->dlFrequencyKhz = dlKhz;
    r->dlPower = static_cast<float>(t.dlPower);
    r->fdd = m_util.IsDuplexTddMode(t.band) ? 0 : 1;
    r->scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(t.ulScs));
    r->mcs = s.mcsMode;
    r->bandwidthMhz = static_cast<uint16_t>(std::trunc(t.ulBandwidth[0]));
    r->rbOffset = s.rbOffset;
    r->rbLength = s.rbLength[0];
    r->slotFormat = t.slotFormat;
    r->capabilityFlag = capabilityFlag;
}

void CMmrfSmartCharCmdExecutor::TxSpurPreSetting(uint16_t averageCount, int16_t mixerLevel,
                                                 uint32_t rbw, uint32_t vbw) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::TxSpurPreSetting");
    Log(m_handleId, "averageCount = %d, mixerLevel = %d, rbw = %d, vbw = %d", averageCount,
        mixerLevel, static_cast<int>(rbw), static_cast<int>(vbw));
    const S_EN_ET_SPUR_PRESETTING setting{averageCount, mixerLevel, rbw, vbw};
    StatusCallFailure failure(m_handleId, *m_ownerStatus);
    CheckedCalls(failure).VANTIX_EN_ET_Tuning_TxSpurConfig_r(static_cast<int>(m_handleId),
                                                             &setting);
}

void CMmrfSmartCharCmdExecutor::StartLteTxPowerMeasurement(const SmartCharTestCase& t,
                                                           uint16_t subCaseIdx, uint16_t txRoute,
                                                           uint16_t averageCount,
                                                           uint8_t capabilityFlag,
                                                           S_LTE_ET_TUNING_RESULT* result) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartLteTxPowerMeasurement",
        subCaseIdx);
    const SmartCharSubCase& s = t.subCases.at(subCaseIdx);
    const auto txPower = static_cast<float>(s.txPower);
    const auto checkPower = static_cast<float>(s.checkPower);
    Log(m_handleId, "txPower = %f, checkPower = %f", txPower, checkPower);
    S_LTE_ET_TUNING_SETUP setup{};
    SetupLteInsCmd(t, subCaseIdx, checkPower, averageCount, capabilityFlag, &setup);
    StatusCallFailure failure(m_handleId, *m_ownerStatus);
    CheckedCalls(failure).VANTIX_LTE_ET_TUNING_V7_Initiate_r(static_cast<int>(m_handleId), &setup);
    ERfTestCmd_StartPuschTxCaV5_ReqParam request{};
    SetupLtePuschTxCmd(t, subCaseIdx, txRoute, txPower, &request, 0, m_syncFree ? 1 : 0);
    Transmitting([&] { ExecuteLTEPuschTxCmd(request); },
                 [&] {
                     // Handed back: judged by JudgeFetch.
                     JudgeFetch(ReturnedCalls().VANTIX_LTE_ET_TUNING_V7_FetchResult_r(
                                    static_cast<int>(m_handleId), &setup, result),
                                "VANTIX_LTE_ET_TUNING_V7_FetchResult_r");
                 });
}

void CMmrfSmartCharCmdExecutor::StartNrTxPowerMeasurement(const SmartCharTestCase& t,
                                                          uint16_t subCaseIdx, uint16_t txRoute,
                                                          uint16_t averageCount,
                                                          uint8_t capabilityFlag,
                                                          S_NR_ET_TUNING_RESULT* result) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartNrTxPowerMeasurement", subCaseIdx);
    const SmartCharSubCase& s = t.subCases.at(subCaseIdx);
    const auto txPower = static_cast<float>(s.txPower);
    const auto checkPower = static_cast<float>(s.checkPower);
    Log(m_handleId, "txPower = %f, checkPower = %f", txPower, checkPower);
    S_NR_ET_TUNING_SETUP setup{};
    SetupNrInsCmd(t, subCaseIdx, txRoute, checkPower, averageCount, capabilityFlag, &setup);
    StatusCallFailure failure(m_handleId, *m_ownerStatus);
    CheckedCalls(failure).VANTIX_NR_ET_Tuning_TxStepInitiate_r(static_cast<int>(m_handleId),
                                                               &setup);
    NRfTestCmd_StartPuschTxCaV7 request{};
    SetupNrPuschTxCmd(t, subCaseIdx, txRoute, txPower, m_syncFree ? 1 : 0, &request);
    Transmitting([&] { ExecuteNRPuschTxCmd(request); },
                 [&] {
                     // Handed back: judged by JudgeFetch.
                     JudgeFetch(ReturnedCalls().VANTIX_NR_ET_Tuning_TxStepFetch_r(
                                    static_cast<int>(m_handleId), &setup, result),
                                "VANTIX_NR_ET_Tuning_TxStepFetch_r");
                 });
}

void CMmrfSmartCharCmdExecutor::SendSpurFetch(const SmartCharTestCase& t,
                                              const SmartCharSpurSettings& spur,
                                              uint8_t capabilityFlag,
                                              const smart_char::SpurWindows& windows,
                                              S_EN_ET_SPUR_RESULT* result) {
    const S_EN_ET_SPUR_FETCH_REQUEST fetch = SpurFetchRequest(
        m_ratSel, capabilityFlag, t.band, spur.expectedPower, spur.sweepTimeMs, windows);
    // Handed back: judged by JudgeFetch.
    JudgeFetch(ReturnedCalls().VANTIX_EN_ET_Tuning_TxSpurFetch_r(static_cast<int>(m_handleId),
                                                                 &fetch, result),
               "VANTIX_EN_ET_Tuning_TxSpurFetch_r");
}

void CMmrfSmartCharCmdExecutor::StartLteSpurMeasurement(const SmartCharTestCase& t,
                                                        const SmartCharSpurSettings& spur,
                                                        uint16_t subCaseIdx, uint16_t txRoute,
                                                        uint8_t capabilityFlag,
                                                        S_EN_ET_SPUR_RESULT* result) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartLteSpurMeasurement", subCaseIdx);
    const auto txPower = static_cast<float>(t.subCases.at(subCaseIdx).txPower);
    ERfTestCmd_StartPuschTxCaV5_ReqParam request{};
    SetupLtePuschTxCmd(t, subCaseIdx, txRoute, txPower, &request, 1, 1);
    const uint8_t b = m_util.LteBandwidthToIndex(t.ulBandwidth[0]);
    const smart_char::SpurWindows windows = smart_char::LteSpurWindows(
        t.ulFrequency[0] * 100u, spur.flOffsetMhz[b], spur.frOffsetMhz[b]);
    Transmitting([&] { ExecuteLTEPuschTxCmd(request); },
                 [&] { SendSpurFetch(t, spur, capabilityFlag, windows, result); });
}

void CMmrfSmartCharCmdExecutor::StartNrSpurMeasurement(const SmartCharTestCase& t,
                                                       const SmartCharSpurSettings& spur,
                                                       uint16_t subCaseIdx, uint16_t txRoute,
                                                       uint8_t capabilityFlag,
                                                       S_EN_ET_SPUR_RESULT* result) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartNrSpurMeasurement", subCaseIdx);
    const auto txPower = static_cast<float>(t.subCases.at(subCaseIdx).txPower);
    NRfTestCmd_StartPuschTxCaV7 request{};
    SetupNrPuschTxCmd(t, subCaseIdx, txRoute, txPower, 1, &request);
    const smart_char::SpurWindows windows =
        smart_char::NrSpurWindows(t.ulFrequency[0], t.ulBandwidth[0], spur.flScale, spur.frScale);
    Transmitting([&] { ExecuteNRPuschTxCmd(request); },
                 [&] { SendSpurFetch(t, spur, capabilityFlag, windows, result); });
}

double CMmrfSmartCharCmdExecutor::MeasureCurrent(uint8_t samples) {
    StatusCallFailure failure(m_handleId, *m_ownerStatus);
    std::vector<double> readings;
    for (uint8_t i = 0; i < samples; ++i) {
        S_PSU_CURRENT_RECORD record{};
        CheckedCalls(failure).VANTIX_PSU_MeasureCurrent_r(static_cast<int>(m_handleId), &record);
        readings.push_back(record.currentA * 1000.0);
    }
    return *smart_char::CurrentOfSamples(readings);
}

double CMmrfSmartCharCmdExecutor::StartLteCurrentMeasurement(const SmartCharTestCase& t,
                                                             uint16_t subCaseIdx, uint16_t txRoute,
                                                             uint8_t samples,
                                                             uint8_t continuousTx) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartLteCurrentMeasurement",
        subCaseIdx);
    RequireSamples(samples,
                   "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartLteCurrentMeasurement");
    const auto txPower = static_cast<float>(t.subCases.at(subCaseIdx).txPower);
    ERfTestCmd_StartPuschTxCaV5_ReqParam request{};
    SetupLtePuschTxCmd(t, subCaseIdx, txRoute, txPower, &request, continuousTx, 1);
    double current = 0.0;
    Transmitting([&] { ExecuteLTEPuschTxCmd(request); },
                 [&] { current = MeasureCurrent(samples); });
    return current;
}

double CMmrfSmartCharCmdExecutor::StartNrCurrentMeasurement(const SmartCharTestCase& t,
                                                            uint16_t subCaseIdx, uint16_t txRoute,
                                                            uint8_t samples) {
    Log(m_handleId, "%s() subCaseIdx = %d",
        "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartNrCurrentMeasurement", subCaseIdx);
    RequireSamples(samples,
                   "QUORCalibrationLibrary::CMmrfSmartCharCmdExecutor::StartNrCurrentMeasurement");
    const auto txPower = static_cast<float>(t.subCases.at(subCaseIdx).txPower);
    NRfTestCmd_StartPuschTxCaV7 request{};
    SetupNrPuschTxCmd(t, subCaseIdx, txRoute, txPower, 1, &request);
    double current = 0.0;
    Transmitting([&] { ExecuteNRPuschTxCmd(request); }, [&] { current = MeasureCurrent(samples); });
    return current;
}

}  // namespace QUORCalibrationLibrary
