#include "nsft/tas/tas_strategy.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_force_tas_switch_class.h"
#include "items/base/nr/nr_force_tas_switch_class.h"
#include "items/base/target_mode_commands.h"
#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_config_rows.h"
#include "nsft/tas/tas_path_bypass.h"
#include "platform/checked_calls.h"
#include "portable/platform_time.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/target_command.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfo = 2;
constexpr int32_t kError = 5;
constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kLongTimeoutMs = 10000;
constexpr int32_t kCommandFailed = 4001;
constexpr int32_t kSyncFailed = 4008;
constexpr int32_t kReportEmpty = 4011;
constexpr int32_t kPresettingFailed = 5009;
constexpr int32_t kRefusedRequest = 3000;
constexpr int32_t kTargetInfoMissing = 4005;
constexpr int32_t kCfgError = 1002;
// The test-path attributes of a path's front end and its layout group.
constexpr int32_t kFeAttribute = 2;
constexpr int32_t kFeLgAttribute = 5;
constexpr uint32_t kLteResetPauseMs = 100;
constexpr uint32_t kLtePuschPauseMs = 200;
constexpr uint32_t kNrReportPauseMs = 10;
constexpr int kNrReportAttempts = 5;
constexpr size_t kLteReportMainAt = 2;
constexpr size_t kLteReportDiversityAt = 22;

bool ValidCarkit(int carkit) {
    return carkit >= 0 && carkit <= 13;
}

// The TAS form of a request in the command's declared record, whose size is the form's or,
// for a record declared shorter, the leading bytes of it.
template <class Declared, class Form>
Declared AsDeclared(const Form& form) {
    static_assert(sizeof(Declared) <= sizeof(Form) + 1, "the declared record holds the form");
    Declared declared{};
    std::memcpy(&declared, &form,
                sizeof(Declared) < sizeof(Form) ? sizeof(Declared) : sizeof(Form));
    return declared;
}

}  // namespace

TasActionStrategy::TasActionStrategy(IItemHandle* handle, TestFrameworkLogger* logger,
                                     CQuorErrorStatus* status, uint32_t handleId, E_RAT_INDEX_T rat)
    : m_handle(handle),
      m_logger(logger),
      m_status(status),
      m_handleId(handleId),
      m_port(std::make_unique<CRfPortHandleClass>(handleId, rat, status)),
      m_lte(rat == RAT_INDEX_LTE) {
    m_settings.handleId = handleId;
}

const std::vector<MMTST_TAS_VERIFY_INFO_T>& TasActionStrategy::PrepareTasVerifyList(
    const std::vector<uint16_t>& bands) {
    if (!m_verifyList) {
        m_verifyList = CopyTasVerifyList(*m_handle, m_lte ? 0 : 1, &bands);
    }
    BypassTestPath(true);
    BypassTestPath(false);
    return *m_verifyList;
}

void TasActionStrategy::BypassTestPath(bool tx) {
    const char* const method = m_lte
                                   ? "QUORCalibrationLibrary::LteTasActionStrategy::BypassTestPath"
                                   : "QUORCalibrationLibrary::NrTasActionStrategy::BypassTestPath";
    Log(m_handleId, "%s() [%s]", method, tx ? "TX" : "RX");
    ConfigReader reader(m_handle->GetCfg(), *m_status, kCfgError);
    const ConfigRow row = m_lte ? (tx ? tas_rows::kLteTxBypassFe : tas_rows::kLteRxBypassFe)
                                : (tx ? tas_rows::kNrTxBypassFe : tas_rows::kNrRxBypassFe);
    TasPathBypassLookups lookups;
    lookups.text = [this, &reader, row, method](uint16_t band) {
        const std::string text = reader.Raw(row, std::to_string(band).c_str());
        if (!m_lte && text.empty()) {
            Log(m_handleId, "%s() no bypass key word for band %u", method, band);
        }
        return text;
    };
    lookups.attributes = [this, tx](uint16_t index) -> std::optional<TasFePair> {
        uint32_t fe = 0, feLg = 0;
        const std::map<int32_t, uint32_t*> asked = {{kFeAttribute, &fe}, {kFeLgAttribute, &feLg}};
        const bool read =
            m_routeAgent != nullptr && (tx ? m_routeAgent->GetTxTestPathAttribute(index, asked)
                                           : m_routeAgent->GetRxTestPathAttribute(index, asked));
        return read ? std::optional<TasFePair>(TasFePair{fe, feLg}) : std::nullopt;
    };
    std::vector<std::string> lines;
    uint16_t failed = 0;
    const bool done = BypassTasTestPaths(*m_verifyList, tx, lookups, lines, failed);
    for (const std::string& line : lines) {
        Log(m_handleId, "%s", line.c_str());
    }
    if (!done) {
        m_status->SetError(kTargetInfoMissing, tx ? "Get Tx test path attribute failed"
                                                  : "Get Rx test path attribute failed");
        m_logger->Log(kError, "%s() %s", method, m_status->GetStatusText());
        throw *m_status;
    }
}

TasActionStrategy::~TasActionStrategy() = default;

uint32_t TasActionStrategy::InstrumentAnswer(int result) {
    // Any answer but 0 is a failure: a code other than -1 must not read as a measured 0 dBm.
    return CheckInstrumentCommandResult(m_handleId, result, m_status) == 0
               ? kTasActionDone
               : kTasActionInstrumentFailed;
}

uint32_t TasActionStrategy::PresettingAnswer(const char* method, const char* call, int result) {
    if (result == 0) {
        return kTasActionDone;
    }
    m_status->SetError(kPresettingFailed, call);
    m_logger->Log(kError, "%s() %s", method, m_status->GetStatusText());
    throw *m_status;
}

uint32_t TasActionStrategy::PhoneFailure(const char* command, int result, int32_t code,
                                         uint32_t action) {
    m_logger->Log(kError, "%s (%d) %s", command, result,
                  TargetErrorText(static_cast<QUOR_RESULT>(result)));
    return RecordedFailure(command, result, code, action);
}

uint32_t TasActionStrategy::RecordedFailure(const char* command, int result, int32_t code,
                                            uint32_t action) {
    m_status->SetError(code, ErrorDetailCommand(command, result).c_str());
    return action;
}

uint32_t TasActionStrategy::Refused(const char* what) {
    m_status->SetError(kRefusedRequest, what);
    m_logger->Log(kError, "[%s TAS] %s", RatName(), what);
    return kTasActionRefused;
}

uint32_t TasActionStrategy::SwitchPort(uint16_t caseBand, int txCarkit, int rxmCarkit,
                                       int rxdCarkit) {
    const uint16_t band = PortBand(caseBand);
    struct SwitchLines {
        const char* tx;
        const char* rxm;
        const char* both;
        const char* rxd;
    };
    static constexpr SwitchLines kLte{
        "LteTasActionStrategy() Switch Tx Port", "LteTasActionStrategy() Switch Rxm Port",
        "LteTasActionStrategy() Switch Rxm & Rxd Port", "LteTasActionStrategy() Switch Rxd Port"};
    static constexpr SwitchLines kNr{
        "NrTasActionStrategy() Switch Tx Port", "NrTasActionStrategy() Switch Rxm Port",
        "NrTasActionStrategy() Switch Rxm & Rxd Port", "NrTasActionStrategy() Switch Rxd Port"};
    const SwitchLines& lines = std::string(RatName()) == "LTE" ? kLte : kNr;
    const uint8_t singlePort = IsMultiPortTest() ? 0 : 1;
    const uint8_t singleOption = std::string(RatName()) == "LTE" ? 0 : singlePort;
    if (ValidCarkit(txCarkit)) {
        m_logger->Log(kInfo, "%s", lines.tx);
        m_port->SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(PortCarkit(txCarkit)), 0,
                                               singleOption);
    }
    const bool main = ValidCarkit(rxmCarkit), diversity = ValidCarkit(rxdCarkit);
    if (main && !diversity) {
        m_logger->Log(kInfo, "%s", lines.rxm);
        m_port->SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(PortCarkit(rxmCarkit)), 0,
                                               singleOption, false);
    } else if (main && diversity) {
        m_logger->Log(kInfo, "%s", lines.both);
        const auto m = static_cast<int8_t>(PortCarkit(rxmCarkit));
        const auto d = static_cast<int8_t>(PortCarkit(rxdCarkit));
        m_port->SwitchRxPortBroadcast(band, m, d);
        m_port->ConfigRxBroadcastCableLossForCarkits(band, m, d);
    } else if (diversity) {
        m_logger->Log(kInfo, "%s", lines.rxd);
        m_port->SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(PortCarkit(rxdCarkit)), 0,
                                               singleOption, false);
    }
    return kTasActionDone;
}

uint32_t TasActionStrategy::SwitchTasState(uint8_t txState, uint8_t rxState) {
    if (m_forcer->ForceTasSwitch(txState, rxState)) {
        return kTasActionDone;
    }
    // Rows measured under a state the phone never took must not be judged as that state's.
    m_status->SetError(kCommandFailed, "Command: QUOR_MMRf_ForceTasState_V7_r");
    m_logger->Log(kError, "[%s TAS] TAS state (%u,%u) not forced", RatName(), txState, rxState);
    return kTasActionPhoneFailed;
}

// ---------------------------------------------------------------- LTE

LteTasActionStrategy::LteTasActionStrategy(IItemHandle* handle, TestFrameworkLogger* logger,
                                           CQuorErrorStatus* status, uint32_t handleId)
    : TasActionStrategy(handle, logger, status, handleId, RAT_INDEX_LTE) {
    m_forcer = std::make_unique<CLteForceTasSwitchClass>(handleId);
    m_generation = handle != nullptr ? handle->GetModemGenerationByLteCapability() : 0;
}

LteTasActionStrategy::~LteTasActionStrategy() = default;

bool LteTasActionStrategy::IsMultiPortTest() const {
    return m_handle != nullptr && m_handle->GetStartConfig().LTE_TWO_PORT_NSFT() != 0;
}

uint32_t LteTasActionStrategy::TxPresetting(uint8_t bandwidth) {
    m_logger->Log(kInfo, "CLteTasV7Class::TesterTxPreSetting()");
    const LteNsftTxStepPreSetting setting{LteTasTxPresetting(bandwidth)[0]};
    return PresettingAnswer("QUORCalibrationLibrary::LteTasActionStrategy::TxPresetting",
                            "VANTIX_LTE_NSFT_TxFreqStepPreSetting_r",
                            ReturnedCalls().VANTIX_LTE_NSFT_TxFreqStepPreSetting_r(
                                static_cast<int>(m_handleId), &setting));
}

uint32_t LteTasActionStrategy::OpenTxGPRF(const TasTxRequestStep& step) {
    m_logger->Log(kInfo, "CLteTasV7Class::OpenTxGPRF()");
    m_txMeasure = LteTasTxMeasureOf(step, m_settings);
    const auto setup = AsDeclared<LteNsftTxMeasureConfig>(m_txMeasure);
    return InstrumentAnswer(
        ReturnedCalls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(static_cast<int>(m_handleId), &setup));
}

uint32_t LteTasActionStrategy::TxPUSCH(const TasTxRequestStep& step) {
    m_logger->Log(kInfo, "LteTasActionStrategy::TxPUSCH()");
    const std::optional<LteTasPusch> request = LteTasPuschOf(step, m_settings);
    if (!request) {
        return Refused("Tx power does not fit the PUSCH request");
    }
    const auto raw = AsDeclared<ErfTxPuschV5Req>(*request);
    unsigned char status = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V5_r(static_cast<int>(m_handleId),
                                                                     kTimeoutMs, &raw, &status);
    if (result == 0) {
        PauseMilliseconds(kLtePuschPauseMs);
        return kTasActionDone;
    }
    m_logger->Log(kInfo, "QUOR_ERf_TxPusch_V5_r (%d) %s, Status Code(%d)", static_cast<int>(result),
                  TargetErrorText(result), status);
    m_logger->Log(status != 0 ? kError : kInfo,
                  status != 0
                      ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                      : "Status Code = 0, please upgrade target sw version!");
    return RecordedFailure("QUOR_ERf_TxPusch_V5_r", status != 0 ? status : static_cast<int>(result),
                           kSyncFailed, kTasActionSyncFailed);
}

uint32_t LteTasActionStrategy::FetchTxResult(double* txPowerDbm) {
    const auto setup = AsDeclared<LteNsftTxMeasureConfig>(m_txMeasure);
    LteNsftTxFetch fetch{};
    const int result = ReturnedCalls().VANTIX_LTE_NSFT_FetchTxResult_r(static_cast<int>(m_handleId),
                                                                       &setup, &fetch);
    // Mends a failed fetch's zeroed 0.0 dBm passing a 0 dBm step's check: it reads no power.
    *txPowerDbm = result == 0 ? fetch.powerDbm : std::numeric_limits<double>::quiet_NaN();
    return InstrumentAnswer(result);
}

uint32_t LteTasActionStrategy::StopRf() {
    m_logger->Log(kInfo, "QUOR_ERf_StopTestMode_r()");
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_StopTestMode_r(static_cast<int>(m_handleId), kTimeoutMs);
    if (result == 0) {
        return kTasActionDone;
    }
    m_logger->Log(kError, "RF Stop Failed: (Possibly non-recoverable error occurred)");
    return RecordedFailure("QUOR_ERf_StopTestMode_r", result, kCommandFailed,
                           kTasActionPhoneFailed);
}

uint32_t LteTasActionStrategy::RxPresetting(uint8_t bandwidth) {
    m_logger->Log(kInfo, "CLteTasV7Class::TesterRxPreSetting()");
    const std::array<uint8_t, 3> bytes = LteTasRxPresetting(bandwidth);
    const LteNsftSyncPreSetting setting{bytes[0], bytes[1], bytes[2], 0};
    return PresettingAnswer(
        "QUORCalibrationLibrary::LteTasActionStrategy::RxPresetting",
        "VANTIX_LTE_NSFT_PreSetting_r",
        ReturnedCalls().VANTIX_LTE_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting));
}

uint32_t LteTasActionStrategy::OpenRxGPRF(const TasRxRequestStep& step) {
    m_logger->Log(kInfo, "CLteTasV7Class::OpenRxGPRF()");
    const LteNsftInitiateBerRequest request = LteTasRxInitOf(step);
    return InstrumentAnswer(
        ReturnedCalls().VANTIX_LTE_NSFT_InitiateBER_r(static_cast<int>(m_handleId), &request));
}

uint32_t LteTasActionStrategy::ChangeCellPower(double powerDbm) {
    return InstrumentAnswer(
        ReturnedCalls().VANTIX_LTE_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm));
}

uint32_t LteTasActionStrategy::RxStartMix(const TasRxRequestStep& step) {
    m_logger->Log(kInfo, "CLteTasV7Class::RxStartMix()");
    const LteTasMixRx request = LteTasMixRxOf(step, m_settings);
    m_logger->Log(kInfo, "mode = %d", request.mode);
    m_logger->Log(kInfo, "dlFrequency = %d", request.dlFrequency);
    m_logger->Log(kInfo, "band = %d", request.band);
    m_logger->Log(kInfo, "rxRoute = %d", request.rxRoute);
    const auto raw = AsDeclared<LteMixRxCaV5Request>(request);
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(
        static_cast<int>(m_handleId), kLongTimeoutMs, &raw);
    if (result == 0) {
        return kTasActionDone;
    }
    return PhoneFailure("QUOR_ERf_StartMixRx_CaMode_V5_r", result, kSyncFailed,
                        kTasActionSyncFailed);
}

uint32_t LteTasActionStrategy::ResetCounter() {
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_ResetCounter_r(static_cast<int>(m_handleId), kTimeoutMs);
    if (result != 0) {
        return PhoneFailure("QUOR_ERf_ResetCounter_r", result, kCommandFailed,
                            kTasActionPhoneFailed);
    }
    PauseMilliseconds(kLteResetPauseMs);
    return kTasActionDone;
}

uint32_t LteTasActionStrategy::FetchRxRssi(double* rxmRssiDbm, double* rxdRssiDbm) {
    LteMixRxCaV5Report report{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V5_r(
        static_cast<int>(m_handleId), kTimeoutMs, &report);
    *rxmRssiDbm = *rxdRssiDbm = std::numeric_limits<double>::quiet_NaN();
    if (result != 0) {
        m_logger->Log(kError,
                      "CLteTasV7Class::ExecuteDutStartMixRxCmd() "
                      "g_quorApi->API_QUOR_ERf_GetMixRxReport_CaMode_V5_r(%d) %s ",
                      static_cast<int>(result), TargetErrorText(result));
        return RecordedFailure("QUOR_ERf_GetMixRxReport_CaMode_V5_r", result, kCommandFailed,
                               kTasActionPhoneFailed);
    }
    int16_t main[kTasRssiSamples], diversity[kTasRssiSamples];
    const auto* bytes = reinterpret_cast<const uint8_t*>(&report);
    std::memcpy(main, bytes + kLteReportMainAt, sizeof main);
    std::memcpy(diversity, bytes + kLteReportDiversityAt, sizeof diversity);
    const std::optional<double> m = TasMeanRssi(report.measRptCnt, main);
    const std::optional<double> d = TasMeanRssi(report.measRptCnt, diversity);
    if (!m || !d) {
        m_logger->Log(kError, "CLteTasV7Class::CalculateMixRxResult() measRptCnt == 0, invalid");
        m_status->SetError(kReportEmpty, "Command: QUOR_ERf_GetMixRxReport_CaMode_V5_r");
        return kTasActionPhoneFailed;
    }
    *rxmRssiDbm = *m;
    *rxdRssiDbm = *d;
    m_logger->Log(kInfo, "Original RSSI: %.2f, %.2f", *m, *d);
    return kTasActionDone;
}

double LteTasActionStrategy::ConvertBandwidthToDisplayValue(uint8_t bandwidth) const {
    Log(m_handleId, "ConvertBandwidthToDisplayValue() %u", static_cast<unsigned>(bandwidth));
    switch (bandwidth) {
        case 6:
            return 1.4;
        case 15:
            return 3;
        case 50:
            return 10;
        case 75:
            return 15;
        case 100:
            return 20;
        default:
            return 5;
    }
}

uint32_t LteTasActionStrategy::ConvertFrequencyToDisplayValue(uint32_t frequency) const {
    return frequency * 100;
}

std::string LteTasActionStrategy::GetModulationName(uint8_t mcsMode) const {
    static const char* const kNames[] = {"QPSK", "16QAM", "64QAM", "256QAM"};
    return mcsMode < 4 ? kNames[mcsMode] : "";
}

// ---------------------------------------------------------------- NR

NrTasActionStrategy::NrTasActionStrategy(IItemHandle* handle, TestFrameworkLogger* logger,
                                         CQuorErrorStatus* status, uint32_t handleId)
    : TasActionStrategy(handle, logger, status, handleId, RAT_INDEX_NR) {
    m_forcer = std::make_unique<CNrForceTasSwitchClass>(handleId);
    m_generation = handle != nullptr ? handle->GetModemGenerationByNrCapability() : 0;
}

NrTasActionStrategy::~NrTasActionStrategy() = default;

bool NrTasActionStrategy::IsMultiPortTest() const {
    return m_handle != nullptr && m_handle->GetStartConfig().NR_NSFT_MULTIPORT() != 0;
}

uint32_t NrTasActionStrategy::TxPresetting(uint8_t bandwidth) {
    m_logger->Log(kInfo, "CNrTasV7Class::TesterTxPreSetting()");
    const NrTradNsftPreSetting setting = NrTasTxPresetting(bandwidth);
    return PresettingAnswer(
        "QUORCalibrationLibrary::NrTasActionStrategy::TxPresetting",
        "VANTIX_NR_TRAD_NSFT_PreSetting_r",
        ReturnedCalls().VANTIX_NR_TRAD_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting));
}

uint32_t NrTasActionStrategy::OpenTxGPRF(const TasTxRequestStep& step) {
    m_txMeasure = NrTasTxMeasureOf(step, m_settings);
    const auto setup = AsDeclared<NrTradNsftTxMeasure>(m_txMeasure);
    return InstrumentAnswer(ReturnedCalls().VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(
        static_cast<int>(m_handleId), &setup));
}

uint32_t NrTasActionStrategy::TxPUSCH(const TasTxRequestStep& step) {
    m_logger->Log(kInfo, "NrTasActionStrategy::TxPUSCH()");
    const std::optional<NrTasPusch> request = NrTasPuschOf(step, m_settings);
    if (!request) {
        return Refused("Tx power does not fit the PUSCH request");
    }
    const auto raw = AsDeclared<NrTxPuschV7Req>(*request);
    unsigned int sync = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_TxPusch_V7_r(static_cast<int>(m_handleId),
                                                                     kLongTimeoutMs, &raw, &sync);
    if (result == 0) {
        return kTasActionDone;
    }
    m_logger->Log(kError,
                  "CNrTasV7Class::ExecuteDutTxCmd() g_quorApi->API_QUOR_NRf_TxPusch_V7_r(%d) %s "
                  "sync_status:(%u)",
                  static_cast<int>(result), TargetErrorText(result), sync);
    return RecordedFailure("QUOR_NRf_TxPusch_V7_r", static_cast<int>(result), kSyncFailed,
                           kTasActionSyncFailed);
}

uint32_t NrTasActionStrategy::FetchTxResult(double* txPowerDbm) {
    const auto setup = AsDeclared<NrTradNsftTxMeasure>(m_txMeasure);
    NrNsftTxStepReport report{};
    const int result = ReturnedCalls().VANTIX_NR_TRAD_NSFT_FetchTxResult_r(
        static_cast<int>(m_handleId), &setup, &report);
    // Mends a failed fetch's zeroed 0.0 dBm passing a 0 dBm step's check: it reads no power.
    *txPowerDbm = result == 0 ? report.txPowerDbm : std::numeric_limits<double>::quiet_NaN();
    return InstrumentAnswer(result);
}

uint32_t NrTasActionStrategy::StopRf() {
    Log(m_handleId, "QUOR_NRf_TestStop_V7_r()");
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_NRf_TestStop_V7_r(static_cast<int>(m_handleId), kTimeoutMs);
    if (result == 0) {
        return kTasActionDone;
    }
    LogFatal(m_handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
    return RecordedFailure("QUOR_NRf_TestStop_V7_r", result, kCommandFailed, kTasActionPhoneFailed);
}

uint32_t NrTasActionStrategy::RxPresetting(uint8_t bandwidth) {
    m_logger->Log(kInfo, "NrTasActionStrategy::RxPresetting()");
    const NrTradNsftPreSetting setting = NrTasRxPresetting(bandwidth);
    // Mends a silent 7 that left the run failing with an empty status: thrown as the others are.
    return PresettingAnswer(
        "QUORCalibrationLibrary::NrTasActionStrategy::RxPresetting",
        "VANTIX_NR_TRAD_NSFT_PreSetting_r",
        ReturnedCalls().VANTIX_NR_TRAD_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting));
}

uint32_t NrTasActionStrategy::OpenRxGPRF(const TasRxRequestStep& step) {
    m_logger->Log(kInfo, "CNrTasV7Class::OpenRxGPRF()");
    const NrNsftRxInitialize request = NrTasRxInitOf(step);
    return InstrumentAnswer(
        ReturnedCalls().VANTIX_NR_NSFT_RxInitialize_r(static_cast<int>(m_handleId), &request));
}

uint32_t NrTasActionStrategy::ChangeCellPower(double powerDbm) {
    return InstrumentAnswer(
        ReturnedCalls().VANTIX_NR_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm));
}

uint32_t NrTasActionStrategy::RxStartMix(const TasRxRequestStep& step) {
    m_logger->Log(kInfo, "CNrTasV7Class::RxStartMix()");
    const auto raw = AsDeclared<NrMixRxV7Request>(NrTasMixRxOf(step, m_settings));
    unsigned int sync = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_StartMixRx_V7_r(
        static_cast<int>(m_handleId), kLongTimeoutMs, &raw, &sync);
    if (result == 0) {
        return kTasActionDone;
    }
    m_logger->Log(kError,
                  "CNrTasV7Class::ExecuteDutStartMixRxCmd() QUOR_NRf_StartMixRx_V7_r(%d) %s "
                  "sync_status:(%u)",
                  static_cast<int>(result), TargetErrorText(result), sync);
    return RecordedFailure("QUOR_NRf_StartMixRx_V7_r", static_cast<int>(result), kSyncFailed,
                           kTasActionSyncFailed);
}

uint32_t NrTasActionStrategy::ResetCounter() {
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_NRf_ResetCounter_r(static_cast<int>(m_handleId), kLongTimeoutMs);
    if (result != 0) {
        return PhoneFailure("QUOR_NRf_ResetCounter_r", result, kCommandFailed,
                            kTasActionPhoneFailed);
    }
    return kTasActionDone;
}

uint32_t NrTasActionStrategy::FetchRxRssi(double* rxmRssiDbm, double* rxdRssiDbm) {
    *rxmRssiDbm = *rxdRssiDbm = std::numeric_limits<double>::quiet_NaN();
    for (int attempt = 0; attempt < kNrReportAttempts; ++attempt) {
        PauseMilliseconds(kNrReportPauseMs);
        NrMixRxV7Report report{};
        const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_GetMixRxReport_V7_r(
            static_cast<int>(m_handleId), kLongTimeoutMs, &report);
        if (result != 0) {
            m_logger->Log(kError,
                          "CNrTasV7Class::ExecuteDutStartMixRxCmd() "
                          "QUOR_NRf_GetMixRxReport_V7_r(%d) %s ",
                          static_cast<int>(result), TargetErrorText(result));
            return RecordedFailure("QUOR_NRf_GetMixRxReport_V7_r", result, kCommandFailed,
                                   kTasActionPhoneFailed);
        }
        const std::optional<double> m = TasMeanRssi(report.count, report.rssi[0]);
        const std::optional<double> d = TasMeanRssi(report.count, report.rssi[1]);
        if (m && d) {
            *rxmRssiDbm = *m;
            *rxdRssiDbm = *d;
            m_logger->Log(kInfo, "Rxm RSSI=%lf , Rxd RSSI=%lf , Count=%u", *m, *d, report.count);
            return kTasActionDone;
        }
        m_logger->Log(kInfo, "CNrTasV7Class::CalculateMixRxResult() measRptCnt == 0, invalid");
    }
    m_status->SetError(kReportEmpty, "Command: QUOR_NRf_GetMixRxReport_V7_r");
    return kTasActionPhoneFailed;
}

double NrTasActionStrategy::ConvertBandwidthToDisplayValue(uint8_t bandwidth) const {
    return bandwidth;
}

uint32_t NrTasActionStrategy::ConvertFrequencyToDisplayValue(uint32_t frequency) const {
    return frequency;
}

std::string NrTasActionStrategy::GetModulationName(uint8_t mcsMode) const {
    static const char* const kNames[] = {"DFT-s-BPSK",  "CP-QPSK",     "DFT-s-QPSK",
                                         "CP-16QAM",    "DFT-s-16QAM", "CP-64QAM",
                                         "DFT-s-64QAM", "CP-256QAM",   "DFT-s-256QAM"};
    return mcsMode < 9 ? kNames[mcsMode] : "CP-QPSK";
}

}  // namespace QUORCalibrationLibrary
