#include "lab/sweeps/gsm_saturate_and_noise_floor_class.h"

#include <cmath>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSection[] = "GSM Saturate and Noise Floor";
constexpr const char kMainSection[] = "[GSM Saturate and Noise Floor (Main)]";
constexpr const char kDiversitySection[] = "[GSM Saturate and Noise Floor (Diversity)]";
constexpr const char* kBandName[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr uint32_t kPmTimeoutMs = 3000;
constexpr uint32_t kStopTimeoutMs = 10000;
// A downlink-power sweep holds at most this many points: a step that would give more is not
// a sweep that ends in a lab run.
constexpr double kMostPowerPoints = 100000.0;

using K = ConfigKind;
// clang-format off
constexpr ConfigRow kBandRow{kSection, "Band", K::kText, "", 0, 0, "0x02",
    "the GSM band mask (hexadecimal; bit 1 GSM850 to bit 4 PCS1900)"};
constexpr ConfigRow kArfcnRow{kSection, "ARFCN_%s", K::kIntegerList, "", -32768, 32767,
    "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1", "a band's ARFCNs, up to the first negative one"};
constexpr ConfigRow kPmPerFrameRow{kSection, "PM/Frame", K::kInteger, "", -128, 127, "1",
    "the received-power measurements per frame (1 to 4)"};
constexpr ConfigRow kPmCountRow{kSection, "PM count", K::kInteger, "", 0, 65535, "20",
    "the received-power measurements of one reading"};
constexpr ConfigRow kMaxDnPowerRow{kSection, "Max Dn Power", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "-10.0", "the highest cell power"};
constexpr ConfigRow kMinDnPowerRow{kSection, "Min Dn Power", K::kReal, "dBm", -kAnyFinite,
    kAnyFinite, "-120.0", "the lowest cell power"};
constexpr ConfigRow kDnPowerStepRow{kSection, "Dn Power Step", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "1.0", "the cell power step (above 0)"};
constexpr ConfigRow kThresholdRow{kSection, "Power threshold", K::kReal, "dB", -kAnyFinite,
    kAnyFinite, "2.0", "the distance that makes saturation or the noise floor"};
// Gains are kept in 1/8 dB in 16 bits, cut toward zero: the ends are the last values whose cut
// product the word holds (-4096.125 < dB < 4096); past them the refusal mends a wrapped gain.
constexpr ConfigRow kMaxGainRow{kSection, "Max gain", K::kReal, "dB", -0x1.0001fffffffffp+12,
    0x1.fffffffffffffp+11, "56.0", "the highest receiver gain"};
constexpr ConfigRow kMinGainRow{kSection, "Min gain", K::kReal, "dB", -0x1.0001fffffffffp+12,
    0x1.fffffffffffffp+11, "-24.0", "the lowest receiver gain"};
constexpr ConfigRow kGainStepRow{kSection, "Gain step", K::kReal, "dB", -0x1.0001fffffffffp+12,
    0x1.fffffffffffffp+11, "2.0", "the receiver gain step (at least 1/8 dB)"};
constexpr ConfigRow kSweepMechanismRow{kSection, "Sweep mechanism", K::kInteger, "",
    -2147483648.0, 2147483647.0, "1", "1 gain first, any other value downlink power first"};
// A byte: past it the setting would reach the phone wrapped.
constexpr ConfigRow kAntennaRow{kSection, "Antenna", K::kInteger, "", 0, 255, "0",
    "the paths measured: 0 none, 1 main, 2 diversity, 3 both"};
// clang-format on

int16_t Eighths(double db) {
    return static_cast<int16_t>(std::trunc(db * 8.0));
}

}  // namespace

CGsmSaturateAndNoiseFloorClass::CGsmSaturateAndNoiseFloorClass(IItemHandle* owner,
                                                               uint32_t handleId,
                                                               bool constructVirtualBases)
    : IGsmCalibrationInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- GSM Saturate and Noise Floor start --------------";
    m_endBanner = "--------------- GSM Saturate and Noise Floor end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6200);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6201);
    m_displayName = "[GSM Saturate and Noise Floor]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
}

CGsmSaturateAndNoiseFloorClass::~CGsmSaturateAndNoiseFloorClass() = default;

void CGsmSaturateAndNoiseFloorClass::Fail(int32_t code) {
    m_errorStatus.SetError(code, nullptr);
    throw m_errorStatus;
}

void CGsmSaturateAndNoiseFloorClass::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmSaturateAndNoiseFloorClass::ParseCalibrationConfig()");
    m_bandMask.clear();
    for (auto& list : m_arfcn) {
        for (int16_t& arfcn : list) {
            arfcn = -1;
        }
    }
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_bandMask = reader.Text(kBandRow);
    for (uint32_t band = 1; band <= 4; ++band) {
        const std::vector<int32_t> list =
            reader.IntegerList(kArfcnRow, kBandName[band], kArfcnsPerBand);
        for (size_t i = 0; i < list.size(); ++i) {
            m_arfcn[band][i] = static_cast<int16_t>(list[i]);
        }
    }
    // A count out of range divides nothing: the validation below refuses it.
    m_pmPerFrame = static_cast<int8_t>(reader.Integer(kPmPerFrameRow));
    const auto pmCount = static_cast<uint16_t>(reader.Integer(kPmCountRow));
    m_frameCount =
        static_cast<uint16_t>(m_pmPerFrame >= 1 && m_pmPerFrame <= 4 ? pmCount / m_pmPerFrame : 0);
    m_maxDnPower = static_cast<float>(reader.Real(kMaxDnPowerRow));
    m_minDnPower = static_cast<float>(reader.Real(kMinDnPowerRow));
    m_dnPowerStep = static_cast<float>(reader.Real(kDnPowerStepRow));
    m_threshold = static_cast<float>(reader.Real(kThresholdRow));
    m_maxGain = Eighths(reader.Real(kMaxGainRow));
    m_minGain = Eighths(reader.Real(kMinGainRow));
    m_gainStep = Eighths(reader.Real(kGainStepRow));
    m_sweepMechanism = reader.Integer(kSweepMechanismRow) == 1 ? 1 : 2;
    m_antenna = static_cast<uint8_t>(reader.Integer(kAntennaRow));
    // Every sweep must end.
    if (m_gainStep <= 0) {
        reader.Refuse(kGainStepRow, nullptr, reader.Raw(kGainStepRow, nullptr),
                      "a gain step below 1/8 dB never ends the gain sweep");
    }
    if (!(m_dnPowerStep > 0) ||
        (m_maxDnPower >= m_minDnPower &&
         (static_cast<double>(m_maxDnPower) - m_minDnPower) / m_dnPowerStep > kMostPowerPoints)) {
        reader.Refuse(kDnPowerStepRow, nullptr, reader.Raw(kDnPowerStepRow, nullptr),
                      "the cell power sweep would not end");
    }
    CheckConfigValidation();
}

void CGsmSaturateAndNoiseFloorClass::CheckConfigValidation() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmSaturateAndNoiseFloorClass::CheckConfigValidation()");
    // Every list is checked, its band enabled or not.
    for (uint32_t band = 1; band <= 4; ++band) {
        for (int i = 0; i < kArfcnsPerBand && m_arfcn[band][i] >= 0; ++i) {
            if (!gsm_saturation::IsSweepArfcn(band, m_arfcn[band][i])) {
                LogError(id, "Config wrong arfcn of %s", kBandName[band]);
                Fail(1002);
            }
        }
    }
    if (m_pmPerFrame < 1 || m_pmPerFrame > 4) {
        LogError(id, "Config wrong PM/Frame (out of range 1 ~ 4)");
        Fail(1002);
    }
}

void CGsmSaturateAndNoiseFloorClass::StartCalibration() {
    Log(GetHandleId(), "CGsmSaturateAndNoiseFloorClass::StartCalibration()");
    IItemHandle& owner = Owner();
    for (const char* section : {kMainSection, kDiversitySection}) {
        const bool wanted = section == kMainSection ? MeasuresMain() : MeasuresDiversity();
        if (wanted) {
            owner.ReportLine(section, "%s", ", , Saturate, , , , , Noise Floor, , , ");
            owner.ReportLine(section, "%s",
                             ", , Used Gain, Equ. Pwr, Dsp Pwr, Ant. Pwr, , Used Gain, Equ. Pwr, "
                             "Dsp Pwr, Ant. Pwr");
        }
    }
    for (uint32_t band = 1; band <= 4; ++band) {
        if (!IsBandEnabledInHexMask(m_bandMask, band)) {
            continue;
        }
        for (int i = 0; i < kArfcnsPerBand && m_arfcn[band][i] >= 0; ++i) {
            const int32_t arfcn = m_arfcn[band][i];
            PresettingInstrument(band);
            Calls().VANTIX_GGE_AGC_ChangeChannel_r(static_cast<int>(GetHandleId()),
                                                   static_cast<unsigned int>(arfcn));
            if (m_sweepMechanism == 2) {
                SweepByDnPowerFirst(band, arfcn);
            } else {
                SweepByGainFirst(band, arfcn);
            }
        }
    }
}

void CGsmSaturateAndNoiseFloorClass::PresettingInstrument(uint32_t band) {
    Log(GetHandleId(), "CGsmSaturateAndNoiseFloorClass::PresettingInstrument() Band index: %d",
        static_cast<int>(band));
    // The port switches fail through the item's status.
    SwitchAndConfigTxPort(band);
    SwitchAndConfigRxPort(1, band);
    GgeSweepPreSetting setting{};
    setting.band = static_cast<int32_t>(band);
    Calls().VANTIX_GGE_Sweep_PreSettings_r(static_cast<int>(GetHandleId()), &setting);
}

void CGsmSaturateAndNoiseFloorClass::ChangeCellPower(float dbm) {
    Calls().VANTIX_GGE_Sweep_ChangeCellPower_r(static_cast<int>(GetHandleId()), 0,
                                               static_cast<double>(dbm));
}

void CGsmSaturateAndNoiseFloorClass::GetPmCmdParam(RfPmV5Req& request, uint32_t band, int32_t arfcn,
                                                   int16_t gain) const {
    std::memset(&request, 0, sizeof request);
    request.band = band;
    request.arfcn = static_cast<int16_t>(arfcn);
    request.sampleCount = static_cast<uint8_t>(m_pmPerFrame);
    request.mainGain = MeasuresMain() ? gain : 0;
    request.divGain = MeasuresDiversity() ? gain : 0;
    request.frameCount = static_cast<int16_t>(m_frameCount);
    request.fixed[0] = m_antenna;  // the paths measured; no LNA modes follow
}

RfPmV5Cnf CGsmSaturateAndNoiseFloorClass::Measure(uint32_t band, int32_t arfcn, int16_t gain) {
    RfPmV5Req request;
    GetPmCmdParam(request, band, arfcn, gain);
    RfPmV5Cnf confirm{};
    const bool answered = AnsweredCalls().QUOR_Rf_Pm_V5_r(static_cast<int>(GetHandleId()),
                                                          kPmTimeoutMs, &request, &confirm);
    if (!answered || confirm.ok != 1) {
        LogError(GetHandleId(), "QUOR_Rf_Pm_V5_r failed. RfPm_Cnf_V5.ok (%d)",
                 static_cast<int>(confirm.ok));
        Fail(4001);
    }
    return confirm;
}

void CGsmSaturateAndNoiseFloorClass::RfStop() {
    if (!AnsweredCalls().QUOR_Rf_Stop_Ex_r(static_cast<int>(GetHandleId()), kStopTimeoutMs)) {
        LogFatal(GetHandleId(), "RF Stop failed: (Possibly non-recoverable error occurred)");
        Fail(4001);
    }
}

void CGsmSaturateAndNoiseFloorClass::ResetFindings(float applied) {
    for (int path = 0; path < 2; ++path) {
        gsm_saturation::FindingRecord& record = m_findings[path];
        record = gsm_saturation::FindingRecord{};
        record.saturate.equPower = applied;
        record.noiseFloor.equPower = applied;
    }
    // With one path measured the other counts as saturated, so that the measured one alone
    // ends a sweep; with none measured the sweeps run to their ends.
    m_findings[0].saturateFound = m_antenna == 2;
    m_findings[1].saturateFound = m_antenna == 1;
}

void CGsmSaturateAndNoiseFloorClass::EvaluateMeasRes(const RfPmV5Cnf& confirm,
                                                     gsm_saturation::FindingRecord& record,
                                                     int path, float applied) {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmSaturateAndNoiseFloorClass::EvaluateMeasRes() [%s]",
        path == 0 ? "Main" : "Diversity");
    if (path < 0 || path >= 2) {
        LogError(id, "Unexpected Error: index will exceed the range of array...");
        Fail(3000);
    }
    const int32_t antenna = path == 0 ? confirm.mainRssi : confirm.divRssi;
    int16_t used = 0;
    std::memcpy(&used, &confirm.reserved[path == 0 ? 8 : 10], sizeof used);
    gsm_saturation::FindingValues v;
    if (gsm_saturation::Evaluate(record, confirm.ok != 0, antenna, used, applied, m_threshold,
                                 &v)) {
        Log(id,
            "used gain = %f, Equ Pwr = %f, Dsp Pwr = %f, Ant Pwr = %f, saturate: %f <= %f, noise "
            "floor: %f >= %f",
            v.usedGain, v.equPower, v.dspPower, v.antennaPower, v.antennaPower + m_threshold,
            v.equPower, v.antennaPower - m_threshold, v.equPower);
    }
}

void CGsmSaturateAndNoiseFloorClass::ReportFindings(uint32_t band, int32_t arfcn) {
    const char* sections[2] = {kMainSection, kDiversitySection};
    const bool measured[2] = {MeasuresMain(), MeasuresDiversity()};
    for (int path = 0; path < 2; ++path) {
        if (!measured[path]) {
            continue;
        }
        const gsm_saturation::FindingRecord& r = m_findings[path];
        Owner().ReportLine(sections[path], "%s, %d, %f, %f, %f, %f, , %f, %f, %f, %f",
                           kBandName[band], static_cast<int>(arfcn), r.saturate.usedGain,
                           r.saturate.equPower, r.saturate.dspPower, r.saturate.antennaPower,
                           r.noiseFloor.usedGain, r.noiseFloor.equPower, r.noiseFloor.dspPower,
                           r.noiseFloor.antennaPower);
    }
}

void CGsmSaturateAndNoiseFloorClass::SweepByGainFirst(uint32_t band, int32_t arfcn) {
    Log(GetHandleId(), "CGsmSaturateAndNoiseFloorClass::SweepByGainFirst()");
    if (m_maxDnPower < m_minDnPower) {
        return;
    }
    for (float p = m_minDnPower; p <= m_maxDnPower; p += m_dnPowerStep) {
        ResetFindings(p);
        ChangeCellPower(p);
        for (int g = m_minGain; g <= m_maxGain; g += m_gainStep) {
            Owner().CheckIfUserTerminate();
            const RfPmV5Cnf confirm = Measure(band, arfcn, static_cast<int16_t>(g));
            if (MeasuresMain()) {
                EvaluateMeasRes(confirm, m_findings[0], 0, p);
            }
            if (MeasuresDiversity()) {
                EvaluateMeasRes(confirm, m_findings[1], 1, p);
            }
            RfStop();
            if (m_findings[0].saturateFound && m_findings[1].saturateFound) {
                break;
            }
        }
        ReportFindings(band, arfcn);
    }
}

void CGsmSaturateAndNoiseFloorClass::SweepByDnPowerFirst(uint32_t band, int32_t arfcn) {
    Log(GetHandleId(), "CGsmSaturateAndNoiseFloorClass::SweepByDnPowerFirst()");
    if (m_minGain > m_maxGain) {
        return;
    }
    for (int g = m_minGain; g <= m_maxGain; g += m_gainStep) {
        ResetFindings(0.0f);
        for (gsm_saturation::FindingRecord& record : m_findings) {
            record.saturate.equPower = 0.0f;
            record.noiseFloor.equPower = 0.0f;
        }
        if (m_maxDnPower >= m_minDnPower) {
            for (float p = m_minDnPower; p <= m_maxDnPower; p += m_dnPowerStep) {
                ChangeCellPower(p);
                Owner().CheckIfUserTerminate();
                const RfPmV5Cnf confirm = Measure(band, arfcn, static_cast<int16_t>(g));
                for (int path = 0; path < 2; ++path) {
                    if (path == 0 ? !MeasuresMain() : !MeasuresDiversity()) {
                        continue;
                    }
                    int16_t used = 0;
                    std::memcpy(&used, &confirm.reserved[path == 0 ? 8 : 10], sizeof used);
                    m_findings[path].saturate.usedGain = static_cast<float>(used * 0.125);
                    m_findings[path].noiseFloor.usedGain = static_cast<float>(used * 0.125);
                    EvaluateMeasRes(confirm, m_findings[path], path, p);
                }
                RfStop();
                if (m_findings[0].saturateFound && m_findings[1].saturateFound) {
                    break;
                }
            }
        }
        ReportFindings(band, arfcn);
    }
}

}  // namespace QUORCalibrationLibrary
