#include "lab/sweeps/gsm_crystal_afc_sweep_class.h"

#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_crystal_limits.h"
#include "lab/sweeps/crystal_sweep_config.h"
#include "lab/sweeps/crystal_sweep_target.h"
#include "lab/sweeps/gsm_saturation_rules.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "CGsmCrystalAfcSweepClass";
constexpr const char kSection[] = "GSM Crystal AFC Sweep";
constexpr const char kReportSection[] = "[GSM Crystal AFC Sweep]";
constexpr const char* kBandName[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr uint32_t kSettleMs = 50;
constexpr int16_t kBurstFrames = 1000;
constexpr uint32_t kNormalBurst = 4;
constexpr uint32_t kProgressCode = 6150;

using K = ConfigKind;
// clang-format off
constexpr ConfigRow kBandRow{kSection, "Band", K::kText, "", 0, 0, "0x02",
    "the GSM band mask (hexadecimal; the first of GSM850 to PCS1900 set is swept)"};
constexpr ConfigRow kArfcnRow{kSection, "ARFCN", K::kInteger, "", 0, 65535, "65",
    "the channel the phone sends on"};
constexpr ConfigRow kPclRow{kSection, "PCL", K::kInteger, "", 0, 65535, "12",
    "the power control level"};
constexpr ConfigRow kTscRow{kSection, "TSC", K::kInteger, "", 0, 255, "5",
    "the training sequence code (0 to 7)"};
constexpr ConfigRow kSweepMechanismRow{kSection, "Sweep mechanism", K::kInteger, "",
    -2147483648.0, 2147483647.0, "1", "1 by fixed CAP ID, any other value by fixed AFC DAC"};
constexpr ConfigRow kBurstTypeRow{kSection, "Burst type", K::kInteger, "", -2147483648.0,
    2147483647.0, "2", "read and kept; the sweep always sends a normal burst"};
// clang-format on

// PCL range of a band: GSM850 and GSM900 5-19, DCS1800 and PCS1900 0-15.
bool IsBandPcl(uint32_t band, int pcl) {
    return IsGsmLowBand(band) ? pcl >= 5 && pcl <= 19 : pcl >= 0 && pcl <= 15;
}

}  // namespace

CGsmCrystalAfcSweepClass::CGsmCrystalAfcSweepClass(IItemHandle* owner, uint32_t handleId,
                                                   bool constructVirtualBases)
    : IGsmCalibrationInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- GSM Crystal AFC Sweep start --------------";
    m_endBanner = "--------------- GSM Crystal AFC Sweep end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6150);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6151);
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
}

CGsmCrystalAfcSweepClass::~CGsmCrystalAfcSweepClass() = default;

void CGsmCrystalAfcSweepClass::Fail(int32_t code) {
    m_errorStatus.SetError(code, nullptr);
    throw m_errorStatus;
}

void CGsmCrystalAfcSweepClass::ParseCalibrationConfig() {
    Log(GetHandleId(), "%s::ParseCalibrationConfig()", kClass);
    m_band = 0;
    m_arfcn = m_pcl = 0;
    m_tsc = 0;
    m_grid = crystal_sweep::SweepGrid{};
    m_sweepByFixedAfcDac = 0;
    m_burstType = 0;
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_band = static_cast<uint8_t>(GetFirstEnabledGsmBand(reader.Text(kBandRow)));
    m_arfcn = static_cast<uint16_t>(reader.Integer(kArfcnRow));
    m_pcl = static_cast<uint16_t>(reader.Integer(kPclRow));
    m_tsc = static_cast<uint8_t>(reader.Integer(kTscRow));
    m_grid = crystal_sweep::ReadGrid(reader, crystal_sweep::kGsmGridRows);
    m_sweepByFixedAfcDac = reader.Integer(kSweepMechanismRow) == 1 ? 0 : 1;
    const int32_t burstType = reader.Integer(kBurstTypeRow);
    m_burstType = burstType == 1 ? 0 : burstType == 3 ? 2 : 4;
    crystal_sweep::RefuseEndlessSteps(reader, crystal_sweep::kGsmGridRows, m_grid);
    CheckConfigValidation();
}

int CGsmCrystalAfcSweepClass::QueryMaxCapId() {
    Log(GetHandleId(), "%s::QueryMaxCapId()", kClass);
    const crystal_sweep::CapabilityAnswer answer = crystal_sweep::QueryCapability(GetHandleId());
    // A failed query says nothing of the crystal: the RF chip does.
    if (answer.answered) {
        return static_cast<int>(MaxCapIdOfCapIdField(crystal_sweep::CapIdField(answer.record)));
    }
    return static_cast<int>(MaxCapIdOfRfChip(m_ggeCapability.rfChipId));
}

void CGsmCrystalAfcSweepClass::CheckConfigValidation() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::CheckConfigValidation()", kClass);
    const crystal_sweep::CapabilityAnswer answer = crystal_sweep::QueryCapability(id);
    bool wrong = false;
    if (!gsm_saturation::IsSweepArfcn(m_band, m_arfcn)) {
        LogError(id, "Config wrong arfcn");
        wrong = true;
    }
    if (!crystal_sweep::GridWithinLimits(
            id, m_grid, crystal_sweep::TargetMaxAfcDac(Owner(), answer.record), QueryMaxCapId())) {
        wrong = true;
    }
    if (!IsBandPcl(m_band, m_pcl)) {
        LogError(id, "Config wrong PCL");
        wrong = true;
    }
    if (m_tsc > 7) {
        LogError(id, "Config wrong TSC");
        wrong = true;
    }
    if (wrong) {
        m_errorStatus.SetError(1002, "CFG - Invalid value");
        throw m_errorStatus;
    }
}

void CGsmCrystalAfcSweepClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::StartCalibration()", kClass);
    PresettingInstrument();
    Preset(0.0, m_arfcn);
    Owner().ReportLine(kReportSection, "Band, %s, ARFCN, %d, TSC, %d, PCL, %d", kBandName[m_band],
                       m_arfcn, m_tsc, m_pcl);
    Log(id, "Band, %s, ARFCN, %d, TSC, %d, PCL, %d", kBandName[m_band], m_arfcn, m_tsc, m_pcl);
    if (m_sweepByFixedAfcDac == 0) {
        SweepByFixedCapID();
    } else {
        SweepByFixedAfcDac();
    }
}

void CGsmCrystalAfcSweepClass::PresettingInstrument() {
    // The port switches fail through the item's status.
    SwitchAndConfigTxPort(m_band);
    SwitchAndConfigRxPort(1, m_band);
}

// The presetting with an offset, then the channel the instrument measures.
void CGsmCrystalAfcSweepClass::Preset(double offsetHz, int arfcn) {
    const crystal_sweep::GsmPreset preset = crystal_sweep::GsmPresetFor(offsetHz, arfcn);
    GgeSweepPreSetting setting{};
    setting.band = m_band;
    setting.expectedOffsetHz = preset.offsetHz;
    Calls().VANTIX_GGE_Sweep_PreSettings_r(static_cast<int>(GetHandleId()), &setting);
    GgeSweepChannel channel{};
    channel.band = m_band;
    channel.arfcn = static_cast<uint32_t>(preset.arfcn);
    channel.pcl = m_pcl;
    channel.tsc = m_tsc;
    Calls().VANTIX_GGE_Sweep_SetChannel_r(static_cast<int>(GetHandleId()), &channel);
}

void CGsmCrystalAfcSweepClass::SetCrystalCapId(int capId) {
    const unsigned int request = static_cast<unsigned int>(capId);
    if (!AnsweredCalls().QUOR_Rf_SetCrystalCapId_r(static_cast<int>(GetHandleId()),
                                                   kCommandTimeoutMs, &request)) {
        LogError(GetHandleId(), "Set Cap ID via QUOR_Rf_SetCrystalCapId_r failed");
        Fail(4001);
    }
}

void CGsmCrystalAfcSweepClass::StartNbTx(uint16_t afcDac) {
    // Always on the configured channel, wherever the instrument was moved.
    RfNbTxExReq request{};
    request.arfcn = m_arfcn;
    request.tsc = m_tsc;
    request.pcl = static_cast<int16_t>(m_pcl);
    request.frames = kBurstFrames;
    request.afcDac = afcDac;
    request.burst = kNormalBurst;
    if (!AnsweredCalls().QUOR_Rf_NB_TX_Ex_r(static_cast<int>(GetHandleId()), kCommandTimeoutMs,
                                            &request)) {
        LogError(GetHandleId(), "start QUOR_Rf_NB_TX_Ex_r failed");
        Fail(4001);
    }
}

void CGsmCrystalAfcSweepClass::StopRf() {
    if (!AnsweredCalls().QUOR_Rf_Stop_Ex_r(static_cast<int>(GetHandleId()), kCommandTimeoutMs)) {
        LogFatal(GetHandleId(), "RF Stop failed: (Possibly non-recoverable error occurred)");
        Fail(4001);
    }
}

std::string CGsmCrystalAfcSweepClass::MeasurePoint(int capId, int afcDac, double& offsetHz) {
    const uint32_t id = GetHandleId();
    for (int moves = 0;; ++moves) {
        Owner().CheckIfUserTerminate();
        crystal_sweep::ShowSweepPoint(Owner(), capId, afcDac);
        StartNbTx(static_cast<uint16_t>(afcDac));
        double error = 0.0;
        Calls().VANTIX_GGE_Sweep_MeasureFreqError_r(static_cast<int>(id), &error);
        PauseMilliseconds(kSettleMs);
        StopRf();
        const crystal_sweep::Tracked tracked =
            crystal_sweep::Track(crystal_sweep::kGsmTracking, error, moves, &offsetHz);
        if (tracked == crystal_sweep::Tracked::kAccepted) {
            char text[32];
            std::snprintf(text, sizeof text, "%12.4f,", error + offsetHz);
            return text;
        }
        if (tracked == crystal_sweep::Tracked::kGiveUp) {
            crystal_sweep::LogGivenUpPoint(id, capId, afcDac, error, offsetHz);
            return "-,";
        }
        Preset(offsetHz, m_arfcn);
    }
}

void CGsmCrystalAfcSweepClass::SweepByFixedCapID() {
    Log(GetHandleId(), "%s::SweepByFixedCapID()", kClass);
    double offsetHz = 0.0;
    const std::vector<int> dacs = m_grid.AfcDacs();
    std::string header;
    for (const int dac : dacs) {
        header += std::to_string(dac) + ",";
    }
    Owner().ReportLine(kReportSection, "CAP ID \\ AFC DAC, %s", header.c_str());
    for (const int capId : m_grid.CapIds()) {
        std::string row;
        SetCrystalCapId(capId);
        for (const int dac : dacs) {
            row += MeasurePoint(capId, dac, offsetHz);
        }
        Owner().ReportLine(kReportSection, "%d, %s", capId, row.c_str());
    }
}

void CGsmCrystalAfcSweepClass::SweepByFixedAfcDac() {
    Log(GetHandleId(), "%s::SweepByFixedAfcDac()", kClass);
    double offsetHz = 0.0;
    const std::vector<int> capIds = m_grid.CapIds();
    std::string header;
    for (const int capId : capIds) {
        header += std::to_string(capId) + ",";
    }
    Owner().ReportLine(kReportSection, "AFC DAC \\ CAP ID, %s", header.c_str());
    for (const int dac : m_grid.AfcDacs()) {
        std::string row;
        for (const int capId : capIds) {
            SetCrystalCapId(capId);
            row += MeasurePoint(capId, dac, offsetHz);
        }
        Owner().ReportLine(kReportSection, "%d, %s", dac, row.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
