#include "items/gsm/gsm_agc_w_coef_v5_class.h"

#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/gsm_w_coef_plan_steps.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kRuntimeTimeoutMs = 30000;
constexpr unsigned int kCalDataTimeoutMs = 10000;
constexpr unsigned int kMeasureTimeoutMs = 3000;
constexpr size_t kV9RxDataCapabilityByte = 0;
constexpr size_t kPathBytes = sizeof(GsmWCoefPair) * kGsmWPointCount;
constexpr size_t kV5WOffset = kRxDataBodyV5;
constexpr size_t kV9WOffset = kRxDataBodyV9;
constexpr size_t kWStepsColumnV5 = 6;

// The band whose W indexes the initial values clear: index 16 belongs to GSM850, 17 and 18
// to no band.
uint32_t BandOfIndex(size_t index) {
    if (index == 0 || index == 16) {
        return kGsmBand850;
    }
    if (index == 1) {
        return kGsmBand900;
    }
    if (index <= 9) {
        return kGsmBandDcs1800;
    }
    return index <= 15 ? kGsmBandPcs1900 : kGsmBandNone;
}

// The phone step of a W point in the V5 request.
struct V5WStep {
    uint32_t band;
    uint16_t arfcn;
    uint16_t flag;
    int16_t cellPower;  // 1/8 dBm
    uint16_t reserved;
    uint32_t fixed[2];  // 7, 7
};
static_assert(sizeof(V5WStep) == sizeof(DtsPathLossDss), "a V5 W step fills one phone step");

std::string JoinPath(const GsmWCoefPair (&path)[kGsmWPointCount], bool image) {
    int16_t values[kGsmWPointCount];
    for (size_t i = 0; i < kGsmWPointCount; ++i) {
        values[i] = image ? path[i].image : path[i].real;
    }
    TIniFile formatter;
    char* text = nullptr;
    formatter.ShortArrayToString(&text, values, static_cast<int>(kGsmWPointCount), ',');
    return text != nullptr ? std::string(text) : std::string();
}

void ReadPath(TIniFile* file, const char* section, GsmWCoefPair (&path)[kGsmWPointCount],
              CQuorErrorStatus& status) {
    ConfigReader reader(file, status);
    const ConfigRow row = InSection(gsm_rows::kWCoefficients, section);
    int16_t image[kGsmWPointCount + 1] = {};
    int16_t real[kGsmWPointCount + 1] = {};
    const std::vector<int32_t> images =
        reader.IntegerList(row, "W image", kGsmWPointCount, kWCoefDefaultList);
    std::copy(images.begin(), images.end(), image);
    const std::vector<int32_t> reals =
        reader.IntegerList(row, "W real", kGsmWPointCount, kWCoefDefaultList);
    std::copy(reals.begin(), reals.end(), real);
    for (size_t i = 0; i < kGsmWPointCount; ++i) {
        path[i].real = real[i];
        path[i].image = image[i];
    }
}

}  // namespace

CGsmAgcWCoefV5Class::CGsmAgcWCoefV5Class(IItemHandle* owner, uint32_t handleId,
                                         bool constructVirtualBases)
    : CGsmAgcWCoefClass(owner, handleId, constructVirtualBases) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
}

CGsmAgcWCoefV5Class::~CGsmAgcWCoefV5Class() = default;

bool CGsmAgcWCoefV5Class::UsesV9() const {
    return (m_ggeCapability.itemsTail[kV9RxDataCapabilityByte] & 1u) != 0;
}

int16_t CGsmAgcWCoefV5Class::CalSeqField(uint32_t band, size_t offset) const {
    if (!IsWCoefBand(band) || m_calSeqBands.size() < band ||
        offset + 2 > sizeof(GsmCalSeqBandRecord)) {
        return 0;
    }
    int16_t value = 0;
    std::memcpy(&value, m_calSeqBands[band - 1].bytes + offset, sizeof value);
    return value;
}

double CGsmAgcWCoefV5Class::CalSeqCellPower(uint32_t band) const {
    return CalSeqField(band, kCalSeqWCellPowerOffset) * 0.125;
}

std::vector<uint16_t> CGsmAgcWCoefV5Class::CalSeqWArfcns(uint32_t band) const {
    std::vector<uint16_t> arfcns;
    for (size_t i = 0; i < kCalSeqWArfcnCount; ++i) {
        const int16_t arfcn = CalSeqField(band, kCalSeqWArfcnOffset + 2 * i);
        if (arfcn == -1) {
            break;
        }
        arfcns.push_back(static_cast<uint16_t>(arfcn));
    }
    return arfcns;
}

void CGsmAgcWCoefV5Class::ParseCalibrationConfig() {
    const std::string name = "QUORCalibrationLibrary::CGsmAgcWCoefV5Class::ParseCalibrationConfig";
    RunLoggingFailures(GetHandleId(), name.c_str(), m_errorStatus, [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CGsmAgcWCoefV5Class::ParseCalibrationConfig()");
        CGsmAgcWCoefClass::ParseCalibrationConfig();
        TIniFile* cfg = Owner().GetCfg();
        const bool check = !ConfigReader(cfg, m_errorStatus).Flag(gsm_rows::kBypassRxdCheck);
        bool diversityBand = false;
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900 && !diversityBand; ++band) {
            diversityBand = IsBandSupported(band);
        }
        Log(id, "GGE WCoef rxd_pathloss_check: %d, k_rxd_band: %d", check ? 1 : 0,
            diversityBand ? 1 : 0);
        m_rxdEnabled = check && diversityBand;
        const std::string negativeIf =
            ConfigReader(cfg, m_errorStatus).Text(gsm_rows::kWNegativeIfBand);
        m_negativeIfBand = static_cast<int32_t>(ConvertGsmBandNameToEnum(negativeIf.c_str()));
        GetCalSeqInfoV5();
    });
}

QUOR_RESULT CGsmAgcWCoefV5Class::ReadRxData(unsigned int timeoutMs, bool bothPaths,
                                            WCoefPathStore* store) {
    const int id = static_cast<int>(GetHandleId());
    RfGetRxDataReq request{};
    request.pathCount = bothPaths ? 2 : 1;
    request.mainPath = 1;
    request.divPath = bothPaths ? 1 : 0;
    QUOR_RESULT result = 0;
    WCoefPathStore read{};
    // Handed back: the callers judge the read: a run-time read and a calibration-data read fail
    // differently.
    if (UsesV9()) {
        auto confirm = std::make_unique<RfGetRxDataV9Cnf>();
        result = ReturnedCalls().QUOR_Rf_GetRxDataV9_r(id, timeoutMs, &request, confirm.get());
        read = confirm->w;
    } else {
        auto confirm = std::make_unique<RfGetRxDataV5Cnf>();
        result = ReturnedCalls().QUOR_Rf_GetRxDataV5_r(id, timeoutMs, &request, confirm.get());
        read = confirm->w;
    }
    if (result == 0) {
        std::memcpy(store, &read, kPathBytes * request.pathCount);
    }
    return result;
}

QUOR_RESULT CGsmAgcWCoefV5Class::WriteRxData(unsigned int timeoutMs, uint16_t flag,
                                             const WCoefPathStore& store, uint16_t mask) {
    const int id = static_cast<int>(GetHandleId());
    if (UsesV9()) {
        auto request = std::make_unique<RfSetRxDataV9Req>();
        request->flag = flag;
        request->wMask = mask;
        request->w = store;
        return RecordingCalls().QUOR_Rf_SetRxDataV9_r(id, timeoutMs, request.get());
    }
    auto request = std::make_unique<RfSetRxDataV5Req>();
    request->flag = flag;
    request->wMask = mask;
    request->w = store;
    return RecordingCalls().QUOR_Rf_SetRxData_V5_r(id, timeoutMs, request.get());
}

void CGsmAgcWCoefV5Class::GetRuntimeCalibrationResults() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmAgcWCoefV5Class::GetRuntimeCalibrationResults() RXD: %s",
        m_rxdEnabled ? "True" : "False");
    const char* command = UsesV9() ? "QUOR_Rf_GetRxDataV9_r" : "QUOR_Rf_GetRxDataV5_r";
    Log(id, "%s start", command);
    const QUOR_RESULT result = ReadRxData(kRuntimeTimeoutMs, m_rxdEnabled, &m_wStore);
    if (result != 0) {
        FailCommand(command, result);
    }
}

void CGsmAgcWCoefV5Class::ComposeRxDataAt(uint8_t* body, size_t wOffset, uint16_t* mask) {
    Log(GetHandleId(), "CGsmAgcWCoefV5Class::ComposeRxData() RXD: %s",
        m_rxdEnabled ? "True" : "False");
    std::memcpy(body + wOffset, m_wStore.path[0], kPathBytes);
    *mask = static_cast<uint16_t>(*mask | kRxDataWMain);
    if (m_rxdEnabled) {
        std::memcpy(body + wOffset + kPathBytes, m_wStore.path[1], kPathBytes);
        *mask = static_cast<uint16_t>(*mask | kRxDataWDiversity);
    }
}

void CGsmAgcWCoefV5Class::ComposeRxDataV5(uint8_t* body, uint16_t* mask) {
    ComposeRxDataAt(body, kV5WOffset, mask);
}

void CGsmAgcWCoefV5Class::ComposeRxDataV9(uint8_t* body, uint16_t* mask) {
    ComposeRxDataAt(body, kV9WOffset, mask);
}

void CGsmAgcWCoefV5Class::SetRunTimeData(uint16_t flag) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CGsmAgcWCoefV5Class::SetRunTimeData()");
    if (UsesV9()) {
        Log(id, "QUOR_Rf_SetRxDataV9_r start");
        auto request = std::make_unique<RfSetRxDataV9Req>();
        request->flag = flag;
        ComposeRxDataV9(request->body, &request->wMask);
        Calls().QUOR_Rf_SetRxDataV9_r(handle, kRuntimeTimeoutMs, request.get());
        return;
    }
    Log(id, "QUOR_Rf_SetRxDataV5_r start");
    auto request = std::make_unique<RfSetRxDataV5Req>();
    request->flag = flag;
    ComposeRxDataV5(request->body, &request->wMask);
    Calls()
        .WithFailureAction([id](int32_t answer) {
            LogError(id, "QUOR_Rf_SetRxData_V5_r(%d) (%s)", answer, TargetErrorText(answer));
        })
        .QUOR_Rf_SetRxData_V5_r(handle, kRuntimeTimeoutMs, request.get());
}

void CGsmAgcWCoefV5Class::PopulateInitialValues() {
    const std::string name = "QUORCalibrationLibrary::CGsmAgcWCoefV5Class::PopulateInitialValues";
    RunLoggingFailures(GetHandleId(), name.c_str(), m_errorStatus, [this] {
        Log(GetHandleId(), "CGsmAgcWCoefV5Class::PopulateInitialValues()");
        GetRuntimeCalibrationResults();
        for (auto& path : m_wStore.path) {
            for (size_t i = 0; i < kGsmWPointCount; ++i) {
                const uint32_t band = BandOfIndex(i);
                if (IsWCoefBand(band) && IsBandEnabledInHexMask(GetBankText(), band)) {
                    path[i] = GsmWCoefPair{0, 0};
                }
            }
        }
        if (!IsFhcMode()) {
            SetRunTimeData(0);
        }
    });
}

void CGsmAgcWCoefV5Class::MeasureV5(uint32_t band, uint16_t arfcn, uint8_t ifFlag) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    RfIfPmV5Req request{};
    request.pm.band = band;
    request.pm.arfcn = static_cast<int16_t>(arfcn);
    request.pm.sampleCount = m_samplesPerFrame;
    request.pm.mainGain = CalSeqField(band, kCalSeqWMainGainOffset);
    request.pm.divGain = CalSeqField(band, kCalSeqWDivGainOffset);
    request.pm.frameCount = m_frames;
    request.pm.fixed[0] = 3;
    request.pm.fixed[1] = 7;
    request.pm.fixed[2] = 7;
    request.ifFlag = ifFlag;
    if (ifFlag == 0) {
        Log(id, "CGsmAgcWCoefV5Class::MeasureRssiByPm()");
        Log(id,
            " Target < PM : ARFCN = %d, sample per frame = %d, main gain = %d, div gain = %d, "
            "frames = %d",
            arfcn, m_samplesPerFrame, request.pm.mainGain, request.pm.divGain, m_frames);
    } else {
        Log(id, "CGsmAgcWCoefV5Class::MeasureRssiByIfPm()");
        Log(id,
            " Target < PM : ARFCN = %d, sample per frame = %d, main gain = %d, div gain = %d, "
            "frames = %d, IF flag = %d",
            arfcn, m_samplesPerFrame, request.pm.mainGain, request.pm.divGain, m_frames, ifFlag);
    }
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeChannel_r(handle, arfcn);
    RfPmV5Cnf confirm{};
    if (ifFlag == 0) {
        Calls().QUOR_Rf_Pm_V5_r(handle, kMeasureTimeoutMs, &request.pm, &confirm);
    } else {
        Calls().QUOR_Rf_IfPm_V5_r(handle, kMeasureTimeoutMs, &request, &confirm);
    }
    if (confirm.ok != 1) {
        LogError(id, "FAIL RSSI: RfPm_Cnf_V5.ok != 1");
        m_errorStatus.SetError(4001, ifFlag == 0
                                         ? "QUOR_Rf_Pm_V5_r() failed, RfPm_Cnf_V5.ok != 1"
                                         : "QUOR_Rf_IfPm_V5_r() failed, RfPm_Cnf_V5.ok != 1");
        throw m_errorStatus;
    }
}

void CGsmAgcWCoefV5Class::MeasureRssiByPm(uint32_t band, uint16_t arfcn) {
    MeasureV5(band, arfcn, 0);
}

void CGsmAgcWCoefV5Class::MeasureRssiByIfPm(uint32_t band, uint16_t arfcn, uint8_t ifFlag) {
    MeasureV5(band, arfcn, ifFlag);
}

void CGsmAgcWCoefV5Class::SetUpBand(uint32_t band) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Log(id, " ================ W coefficient calibration band %d begin ================= ",
        static_cast<int>(band));
    const double cellPower = CalSeqCellPower(band);
    Calls().VANTIX_GGE_AGC_PreSettings_r(handle, cellPower);
    Log(id, "Cell Power: %lf", cellPower);
    SwitchAndConfigRxPort(kGsmPathRx, band);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeCellBand_r(handle, band);
}

void CGsmAgcWCoefV5Class::StartCalibration() {
    const std::string name = "QUORCalibrationLibrary::CGsmAgcWCoefV5Class::StartCalibration";
    GuardCalibration(name.c_str(), [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CGsmAgcWCoefV5Class::StartCalibration()");
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            SetUpBand(band);
            for (size_t i = kWCoefBandFirst[band]; i <= kWCoefBandLast[band]; ++i) {
                MeasureRssiByPm(band, kWCoefPointArfcn[i]);
            }
            if (static_cast<int32_t>(band) == m_negativeIfBand) {
                Log(id, "Measure negative IF band");
                MeasureRssiByPm(band, kWCoefNegativeIfArfcn[band]);
            }
            Log(id, " ================ W coefficient calibration band %d end =================== ",
                static_cast<int>(band));
        }
    });
}

void CGsmAgcWCoefV5Class::RetryWCoef() {
    const uint32_t id = GetHandleId();
    Log(id, "RetryWCoef()");
    Log(id, " ================== W coefficient retry calibration begin ===================");
    auto invalid = [this](size_t index) {
        return m_wStore.path[0][index].image == kGsmWInvalid ||
               (m_rxdEnabled && m_wStore.path[1][index].image == kGsmWInvalid);
    };
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SetUpBand(band);
        for (int32_t round = 1; round <= m_retryCount; ++round) {
            const int32_t shift = round % 2 == 1 ? round / 2 : -(round / 2);
            for (size_t i = kWCoefBandFirst[band]; i <= kWCoefBandLast[band]; ++i) {
                if (invalid(i)) {
                    MeasureRssiByIfPm(band, static_cast<uint16_t>(kWCoefPointArfcn[i] + shift), 1);
                }
            }
            if (static_cast<int32_t>(band) == m_negativeIfBand && invalid(kWCoefNegativeIfPoint)) {
                MeasureRssiByIfPm(band, static_cast<uint16_t>(kWCoefNegativeIfArfcn[band] + shift),
                                  2);
            }
        }
        Log(id, " ================ W coefficient calibration band %d end =================== ",
            static_cast<int>(band));
    }
    Log(id, " ================== W coefficient retry calibration end ===================");
}

bool CGsmAgcWCoefV5Class::HasInvalidEnabledPoint() const {
    for (size_t path = 0; path < (m_rxdEnabled ? 2u : 1u); ++path) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            for (size_t i = kWCoefBandFirst[band]; i <= kWCoefBandLast[band]; ++i) {
                if (m_wStore.path[path][i].image == kGsmWInvalid) {
                    return true;
                }
            }
            if (static_cast<int32_t>(band) == m_negativeIfBand &&
                m_wStore.path[path][kWCoefNegativeIfPoint].image == kGsmWInvalid) {
                return true;
            }
        }
    }
    return false;
}

void CGsmAgcWCoefV5Class::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmAgcWCoefV5Class::StartCheck()");
    GetRuntimeCalibrationResults();
    bool anyInvalid = false;
    static const char* const kPathNames[2] = {"Main", "Div"};
    for (size_t path = 0; path < (m_rxdEnabled ? 2u : 1u); ++path) {
        for (size_t i = 0; i <= kWCoefMeasuredPoints; ++i) {
            if (m_wStore.path[path][i].image == kGsmWInvalid) {
                Log(id, "%s w_im[%d] is invalid", kPathNames[path], static_cast<int>(i));
                anyInvalid = true;
                break;
            }
        }
    }
    if (!anyInvalid) {
        return;
    }
    const std::string name = "QUORCalibrationLibrary::CGsmAgcWCoefV5Class::StartCheck";
    if (IsFhcMode()) {
        LogError(id, "%s() failed.", name.c_str());
        m_errorStatus.SetError(3000, name.c_str());
        throw m_errorStatus;
    }
    RetryWCoef();
    // The rounds measure without reading back; what the phone holds now decides.
    GetRuntimeCalibrationResults();
    if (HasInvalidEnabledPoint()) {
        static constexpr char kUnconverged[] = "W coefficient calibraiton is unable to converge";
        LogError(id, "%s", kUnconverged);
        m_errorStatus.SetError(3000, kUnconverged);
        throw m_errorStatus;
    }
}

void CGsmAgcWCoefV5Class::WriteCalibrationData() {
    const std::string name = "QUORCalibrationLibrary::CGsmAgcWCoefV5Class::WriteCalibrationData";
    RunLoggingFailures(GetHandleId(), name.c_str(), m_errorStatus, [this] {
        const uint32_t id = GetHandleId();
        Log(id, "CGsmAgcWCoefV5Class::WriteCalibrationData()");
        TIniFile* file = m_calDataMode ? m_exportFile : Owner().GetCalibrationResult();
        Log(id, "================== W Coefficient Result ==================");
        const char* const sections[2] = {kWCoefResultSection, kWCoefRxdResultSection};
        for (size_t path = 0; path < 2; ++path) {
            if (path == 1 && !m_rxdEnabled && !m_calDataMode) {
                break;
            }
            const std::string real = JoinPath(m_wStore.path[path], false);
            const std::string image = JoinPath(m_wStore.path[path], true);
            Log(id, " W real: %s", real.c_str());
            Log(id, " W image: %s", image.c_str());
            if (file != nullptr) {
                file->WriteString(sections[path], "W real", real.c_str());
                file->WriteString(sections[path], "W image", image.c_str());
            }
            IGsmCalibrationInterface::OutputRfChipId(file, sections[path]);
        }
        if (!IsFhcMode() && !m_calDataMode) {
            SetRunTimeData(1);
        }
        Log(id, "===========================================================");
        Log(id, "GSM AGC W Coef calibration is done.");
    });
}

int32_t CGsmAgcWCoefV5Class::ReadFromTarget(void*) {
    m_calDataMode = true;
    m_wStore = WCoefPathStore{};
    if (ReadRxData(kCalDataTimeoutMs, true, &m_wStore) != 0) {
        return 1;
    }
    m_pathImported[0] = true;
    m_pathImported[1] = true;
    return 0;
}

bool CGsmAgcWCoefV5Class::HasWCoefSection(TIniFile* file) {
    return file != nullptr && (file->SectionExists(kWCoefResultSection) ||
                               file->SectionExists(kWCoefRxdResultSection));
}

int32_t CGsmAgcWCoefV5Class::ImportFromFile(void* file, const char*) {
    m_calDataMode = true;
    m_pathImported[0] = false;
    m_pathImported[1] = false;
    auto* ini = static_cast<TIniFile*>(file);
    if (!HasWCoefSection(ini)) {
        return 1;
    }
    const char* const sections[2] = {kWCoefResultSection, kWCoefRxdResultSection};
    for (size_t path = 0; path < 2; ++path) {
        // A path without its section keeps what the phone holds when it is written.
        if (!ini->SectionExists(sections[path])) {
            continue;
        }
        m_pathImported[path] = true;
        ReadPath(ini, sections[path], m_wStore.path[path], m_errorStatus);
    }
    return 0;
}

void CGsmAgcWCoefV5Class::RestoreMissingPaths() {
    for (size_t path = 0; path < 2; ++path) {
        if (!m_pathImported[path]) {
            std::memcpy(m_wStore.path[path], m_readBackStore.path[path], kPathBytes);
        }
    }
}

bool CGsmAgcWCoefV5Class::WriteRxDataToTarget() {
    const uint32_t id = GetHandleId();
    const bool v9 = UsesV9();
    if (!m_pathImported[0] || !m_pathImported[1]) {
        const QUOR_RESULT result = ReadRxData(kCalDataTimeoutMs, true, &m_readBackStore);
        if (result != 0) {
            const std::string detail = ErrorDetailCommandErrorString(
                v9 ? "QUOR_Rf_GetRxDataV9_r" : "QUOR_Rf_GetRxDataV5_r", result,
                TargetErrorText(result));
            m_errorStatus.SetError(4001, detail.c_str());
            LogError(id, "%s", detail.c_str());
            return false;
        }
        RestoreMissingPaths();
    }
    return WriteRxData(kCalDataTimeoutMs, 1, m_wStore, kRxDataWMain | kRxDataWDiversity) == 0;
}

int32_t CGsmAgcWCoefV5Class::WriteToTarget(void*) {
    m_calDataMode = true;
    return WriteRxDataToTarget() ? 0 : 1;
}

int32_t CGsmAgcWCoefV5Class::ExportToFile(void* file, const char*) {
    m_calDataMode = true;
    if (file == nullptr) {
        return 1;
    }
    m_exportFile = static_cast<TIniFile*>(file);
    try {
        WriteCalibrationData();
    } catch (const CQuorErrorStatus&) {
        return 1;
    }
    return 0;
}

bool CGsmAgcWCoefV5Class::IsSectionExist(void* file, const char*) {
    m_calDataMode = true;
    if (file == nullptr) {
        LogError(GetHandleId(), "%s () failed, empty input file",
                 "QUORCalibrationLibrary::CGsmAgcWCoefV5Class::IsSectionExist");
        return false;
    }
    return HasWCoefSection(static_cast<TIniFile*>(file));
}

int32_t CGsmAgcWCoefV5Class::GetCalDataItemInfo(const char** name, const char** category,
                                                const char** description, uint32_t*) {
    m_calDataMode = true;
    static constexpr char kName[] = "W Coefficient";
    if (name != nullptr) {
        *name = kName;
    }
    if (category != nullptr) {
        *category = "GSM";
    }
    if (description != nullptr) {
        *description = kName;
    }
    return 0;
}

void CGsmAgcWCoefV5Class::ArrangeCalibrationPlanEx(int32_t band, DtsEqList512* list,
                                                   RF_DTS_512P_V5_REQ* request,
                                                   GsmDtsStepsByBandV5* steps, int32_t* eqCount,
                                                   int32_t* plCount) {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmAgcWCoefClass::ArrangeCalibrationPlanEx()");
    const auto b = static_cast<uint32_t>(band);
    const int16_t power = CalSeqField(b, kCalSeqWCellPowerOffset);
    std::vector<WPlanStep> planned;
    for (const uint16_t arfcn : CalSeqWArfcns(b)) {
        planned.push_back({b, arfcn, DownlinkMHz(b, arfcn), power * 0.125});
    }
    const int32_t before = *plCount;
    const bool placed = AppendWPlanSteps(
        planned, list, request, eqCount, plCount, [power](DtsPathLossDss& dss, const WPlanStep& s) {
            const V5WStep step{s.band, s.arfcn, 1, power, 0, {7, 7}};
            std::memcpy(&dss, &step, sizeof step);
        });
    if (!placed) {
        FailFlow("QUORCalibrationLibrary::CGsmAgcWCoefV5Class::ArrangeCalibrationPlanEx");
    }
    const char* bandName = b < kGsmBandCount ? kWCoefBandNames[b] : "";
    for (int32_t k = before; k < *plCount; ++k) {
        Log(id, "targetSetting.PathLossDSS[%d].band = %s, PathLossDSS[%d].Arfcn = %d", k, bandName,
            k, planned[static_cast<size_t>(k - before)].arfcn);
    }
    const int32_t added = *plCount - before;
    if (steps != nullptr && b < kGsmBandCount) {
        steps[b][kWStepsColumnV5] = static_cast<uint32_t>(added);
    }
    LogPlanSteps(
        {"CGsmAgcWCoefV5Class::ArrangeCalibrationPlanEx(): Band = [%s]  W-Coeff  Steps = [%d]",
         "CGsmAgcWCoefV5Class::ArrangeCalibrationPlanEx(): currTargetListMaxIdx = [%d]  W-Coeff  "
         "currEqListMaxIdx = [%d]"},
        b, added, *plCount, *eqCount);
}

}  // namespace QUORCalibrationLibrary
