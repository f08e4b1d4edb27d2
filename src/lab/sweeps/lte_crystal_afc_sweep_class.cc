#include "lab/sweeps/lte_crystal_afc_sweep_class.h"

#include <cmath>
#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/sweeps/crystal_sweep_config.h"
#include "lab/sweeps/crystal_sweep_target.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "CLteCrystalAfcSweepClass";
constexpr const char kSection[] = "LTE Crystal AFC Sweep";
constexpr const char kReportSection[] = "[LTE Crystal AFC Sweep]";
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr int kPhoneMaxCapId = 255;
constexpr int8_t kAnyCarkit = 14;

using K = ConfigKind;
// clang-format off
constexpr ConfigRow kBandRow{kSection, "Band", K::kInteger, "", 0, 65535, "1",
    "the 3GPP band the tone is sent on"};
constexpr ConfigRow kArfcnRow{kSection, "ARFCN", K::kInteger, "", 0, 65535, "18300",
    "the uplink EARFCN"};
// The tone request carries the power in 1/256 dBm in 16 bits.
constexpr ConfigRow kPowerRow{kSection, "Power", K::kInteger, "dBm", -128, 127, "0",
    "the tone's power"};
constexpr ConfigRow kSweepMechanismRow{kSection, "Sweep mechanism", K::kInteger, "",
    -2147483648.0, 2147483647.0, "1", "1 by fixed CAP ID, any other value by fixed AFC DAC"};
constexpr ConfigRow kFrequencyOffsetRow{kSection, "Frequency Offset", K::kInteger, "kHz",
    -32768, 32767, "90", "the tone's nominal offset from the carrier"};
// clang-format on

}  // namespace

CLteCrystalAfcSweepClass::CLteCrystalAfcSweepClass(IItemHandle* owner, uint32_t handleId,
                                                   bool constructVirtualBases)
    : ILteCalibrationInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- LTE Crystal AFC Sweep start --------------";
    m_endBanner = "--------------- LTE Crystal AFC Sweep end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6250);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6251);
    m_displayName = kReportSection;
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING,
                                                  MODE_INDEX_NONE);
}

CLteCrystalAfcSweepClass::~CLteCrystalAfcSweepClass() = default;

void CLteCrystalAfcSweepClass::Fail(int32_t code) {
    ItemStatus().SetError(code, nullptr);
    throw ItemStatus();
}

void CLteCrystalAfcSweepClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "%s::ParseCalibrationConfig()", kClass);
    m_sweepByFixedAfcDac = m_duplexMode = m_bandIndex = 0;
    m_bandNumber = m_arfcn = 0;
    m_power = 0;
    m_grid = crystal_sweep::SweepGrid{};
    m_frequencyOffset = 0;
    ConfigReader reader(Cfg(), ItemStatus());
    m_bandNumber = static_cast<uint16_t>(reader.Integer(kBandRow));
    m_bandIndex = GetBandIndexByNumber(m_bandNumber);
    m_arfcn = static_cast<uint16_t>(reader.Integer(kArfcnRow));
    m_power = static_cast<int16_t>(reader.Integer(kPowerRow));
    m_grid = crystal_sweep::ReadGrid(reader, crystal_sweep::kLteGridRows);
    m_sweepByFixedAfcDac = reader.Integer(kSweepMechanismRow) == 1 ? 0 : 1;
    m_frequencyOffset = static_cast<int16_t>(reader.Integer(kFrequencyOffsetRow));
    crystal_sweep::RefuseEndlessSteps(reader, crystal_sweep::kLteGridRows, m_grid);
    CheckConfigValidation();
    m_duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(m_bandIndex));
}

int CLteCrystalAfcSweepClass::QueryMaxCapId() {
    Log(ItemHandleId(), "%s::QueryMaxCapId()", kClass);
    return kPhoneMaxCapId;
}

void CLteCrystalAfcSweepClass::CheckConfigValidation() {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::CheckConfigValidation()", kClass);
    const crystal_sweep::CapabilityAnswer answer = crystal_sweep::QueryCapability(id);
    if (m_bandIndex == 255) {
        LogError(id, "Config target unsupported band(%d)", m_bandNumber);
        ItemStatus().SetError(1002, "CFG - Invalid value");
        throw ItemStatus();
    }
    bool wrong = false;
    const S_LTE_BAND_RANGE_T range = GetBandEarfcnInfo(m_bandIndex, false);
    if (m_arfcn < range.low || m_arfcn > range.high) {
        LogError(id, "Config band(%d) wrong arfcn(%d) out of range [%d, %d]", m_bandNumber, m_arfcn,
                 static_cast<int>(range.low), static_cast<int>(range.high));
        wrong = true;
    }
    if (!crystal_sweep::GridWithinLimits(
            id, m_grid, crystal_sweep::TargetMaxAfcDac(Owner(), answer.record), QueryMaxCapId())) {
        wrong = true;
    }
    if (wrong) {
        ItemStatus().SetError(1002, "CFG - Invalid value");
        throw ItemStatus();
    }
}

void CLteCrystalAfcSweepClass::StartCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::StartCalibration()", kClass);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(m_bandNumber - 1),
                                                  kAnyCarkit, 1, 1);
    const double ulFrequency = ConvertEarfcnToFrequency(m_bandIndex, m_arfcn, false);
    m_ulFrequency = static_cast<uint16_t>(std::lround(ulFrequency));
    m_ulMHz = ulFrequency / 10.0;
    Preset(0.0);
    Owner().ReportLine(kReportSection, "Band, %d, ARFCN, %d, Power, %d, Duplex, %d", m_bandNumber,
                       m_arfcn, m_power, m_duplexMode);
    Log(id, "Band, %d, ARFCN, %d, Power, %d, Duplex, %d", m_bandNumber, m_arfcn, m_power,
        m_duplexMode);
    Owner().ReportLine(kReportSection, "%s", "CapID, AFC DAC, FreqError(Hz), FreqError(PPM)");
    if (m_sweepByFixedAfcDac == 0) {
        SweepByFixedCapID();
    } else {
        SweepByFixedAfcDac();
    }
}

// The instrument expects the tone at the configured carrier moved by the tracking offset.
void CLteCrystalAfcSweepClass::Preset(double offsetHz) {
    LteAfcPreset preset{};
    preset.ulFrequency = m_ulFrequency;
    preset.frequencyOffset =
        static_cast<uint16_t>(static_cast<int16_t>(std::lround(offsetHz / 1000.0)));
    preset.ulPowerDbm = m_power;
    preset.measurement = kLteAfcAgainstExpected;
    Calls().VANTIX_LTE_AFC_PreSetting_r(static_cast<int>(ItemHandleId()), &preset);
}

void CLteCrystalAfcSweepClass::StartAfcSingleToneTx(uint16_t afcDac, uint8_t capId) {
    ErfAfcSingleToneRequest request{};
    request.duplexMode = m_duplexMode;
    request.band = static_cast<uint8_t>(m_bandNumber);
    request.ulFrequency = m_ulFrequency;
    request.capId = capId;
    request.afcDac = afcDac;
    request.enable = 1;
    request.txPower = static_cast<int16_t>(m_power * 256);
    if (!AnsweredCalls().QUOR_ERf_AfcSingleToneTx_r(static_cast<int>(ItemHandleId()), &request,
                                                    kCommandTimeoutMs)) {
        LogError(ItemHandleId(), "start QUOR_ERf_AfcSingleToneTx_r failed");
        Fail(4001);
    }
}

void CLteCrystalAfcSweepClass::StopRf() {
    if (!AnsweredCalls().QUOR_ERf_StopTestMode_r(static_cast<int>(ItemHandleId()),
                                                 kCommandTimeoutMs)) {
        LogFatal(ItemHandleId(), "RF Stop failed: (Possibly non-recoverable error occurred)");
        Fail(4001);
    }
}

void CLteCrystalAfcSweepClass::MeasurePoint(int capId, int afcDac, double& offsetHz) {
    const uint32_t id = ItemHandleId();
    for (int moves = 0;; ++moves) {
        Owner().CheckIfUserTerminate();
        crystal_sweep::ShowSweepPoint(Owner(), capId, afcDac);
        Calls().VANTIX_LTE_AFC_Initiate_r(static_cast<int>(id));
        StartAfcSingleToneTx(static_cast<uint16_t>(afcDac), static_cast<uint8_t>(capId));
        double error = 0.0;
        Calls().VANTIX_LTE_AFC_FetchResult_r(static_cast<int>(id), &error);
        StopRf();
        const crystal_sweep::Tracked tracked =
            crystal_sweep::Track(crystal_sweep::kLteTracking, error, moves, &offsetHz);
        if (tracked == crystal_sweep::Tracked::kAccepted) {
            const double e = error + offsetHz - 1000.0 * m_frequencyOffset;
            Owner().ReportLine(kReportSection, "%3d, %6d, %12.4f, %12.8f", capId, afcDac, e,
                               e / m_ulMHz);
            return;
        }
        if (tracked == crystal_sweep::Tracked::kGiveUp) {
            crystal_sweep::LogGivenUpPoint(id, capId, afcDac, error, offsetHz);
            Owner().ReportLine(kReportSection, "%3d, %6d, -, -", capId, afcDac);
            return;
        }
        Preset(offsetHz);
    }
}

void CLteCrystalAfcSweepClass::SweepByFixedCapID() {
    Log(ItemHandleId(), "%s::SweepByFixedCapID()", kClass);
    double offsetHz = 0.0;
    const std::vector<int> dacs = m_grid.AfcDacs();
    for (const int capId : m_grid.CapIds()) {
        for (const int dac : dacs) {
            MeasurePoint(capId, dac, offsetHz);
        }
    }
}

void CLteCrystalAfcSweepClass::SweepByFixedAfcDac() {
    Log(ItemHandleId(), "%s::SweepByFixedAfcDac()", kClass);
    double offsetHz = 0.0;
    const std::vector<int> capIds = m_grid.CapIds();
    for (const int dac : m_grid.AfcDacs()) {
        for (const int capId : capIds) {
            MeasurePoint(capId, dac, offsetHz);
        }
    }
}

}  // namespace QUORCalibrationLibrary
