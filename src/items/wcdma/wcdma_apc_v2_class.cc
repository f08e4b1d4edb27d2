/*
 * Calibrates the gain of two PGA paths on top of the base item's Tx power calibration and sends
 * the results to the phone as one record per band. For a band, the PA control levels are
 * calibrated first, then level 0 is measured through each path, and last its own gain is moved by
 * the difference between the paths. The path gains sit in per-band arrays shared by the measuring
 * steps, the record and the dump. Gains count 32 codes to a dB here. A scoped guard keeps level
 * 0's PRF lowered while a calibration runs.
 */
#include "items/wcdma/wcdma_apc_v2_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxTimeoutMs = 5000;
// SetPga12ABGainValue reports a bad mode or PRF under this name, that of the method calling it.
constexpr const char kQualifiedPga[] =
    "QUORCalibrationLibrary::CWcdmaApcV2Class::StartPgaFixGainCalibrationByIndex";

}  // namespace

CWcdmaApcV2Class::CWcdmaApcV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaApcClass(owner, handleId, mostDerived) {
    // The base constructor has already run, so these texts replace whatever it set. The display
    // name must be assigned before it is passed on as the report section.
    m_startBanner = "-------------- WCDMA APC V2 start --------------";
    m_endBanner = "--------------- WCDMA APC V2 end ---------------";
    m_displayName = "[WCDMA APC V2 Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

CWcdmaApcV2Class::~CWcdmaApcV2Class() = default;

// Only the two commands this class sends itself are picked out here; any other name goes on to the
// base item's handler.
void CWcdmaApcV2Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The commands of the fix-gain paths and of the record report in the common form.
    if (std::strcmp(command, "QUOR_3Grf_TxDpchFixGain_r") == 0 ||
        std::strcmp(command, "QUOR_3Grf_Set_TX_CalibrationData_r") == 0) {
        ThrowPhoneCommandFailure(ICalibrationInterface::GetHandleId(), m_errorStatus, command,
                                 result);
    }
    CWcdmaApcClass::PhoneCommandFailed(command, result);
}

// Until this has run the back-off is 0, and with 0 the guard in StartCalibration leaves every
// band's PRF alone.
void CWcdmaApcV2Class::ParseCalibrationConfig() {
    CWcdmaApcClass::ParseCalibrationConfig();
    m_backOff = ConfigReader(Owner().GetCfg(), m_errorStatus).Integer(wcdma_tx_rows::kTopBackOff);
}

uint16_t CWcdmaApcV2Class::PgaGain(uint32_t band, uint8_t index) const {
    if (index == kWcdmaFixGainPga12A) {
        return m_pga12a[band];
    }
    return index == kWcdmaFixGainPga12B ? m_pga12b[band] : 0;
}

void CWcdmaApcV2Class::SetPgaGain(uint32_t band, uint8_t index, uint16_t gain) {
    if (index == kWcdmaFixGainPga12A) {
        m_pga12a[band] = gain;
    } else if (index == kWcdmaFixGainPga12B) {
        m_pga12b[band] = gain;
    }
}

void CWcdmaApcV2Class::ShiftLevelZeroPrf(uint32_t band, int32_t by) {
    WcdmaPaOctLevelEntry& level = MutableLevels(band).levels[0];
    // The sum is formed in 32 bits and held to the int8_t range before the cast; a bare cast would
    // turn 130 into -126.
    level.prf = static_cast<int8_t>(std::clamp<int32_t>(level.prf + by, -128, 127));
}

// Restored also when the calibration fails, so that what is written after a failed try
// carries the level's own PRF.
CWcdmaApcV2Class::LevelZeroBackOff::LevelZeroBackOff(CWcdmaApcV2Class& item, int32_t backOff)
    : m_item(item), m_backOff(backOff) {
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        // Remembers which bands were really lowered, so that the destructor raises exactly those,
        // whatever IsBandUsed answers by then.
        m_used[band] = m_backOff != 0 && m_item.IsBandUsed(band);
        if (m_used[band]) {
            m_item.ShiftLevelZeroPrf(band, -m_backOff);
        }
    }
}

CWcdmaApcV2Class::LevelZeroBackOff::~LevelZeroBackOff() {
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (m_used[band]) {
            m_item.ShiftLevelZeroPrf(band, m_backOff);
        }
    }
}

void CWcdmaApcV2Class::StartCalibration() {
    // Must be a named local: it has to outlive the whole run, and its destructor also restores the
    // PRF when an exception leaves this method. With a back-off of 3, a level 0 PRF of 10 is
    // calibrated as 7 and reads 10 again afterwards.
    const LevelZeroBackOff backOff(*this, m_backOff);
    StartDpchTxFixGain(kWcdmaFixGainNone);
    CWcdmaApcClass::StartCalibration();
    StartDpchTxFixGain(kWcdmaFixGainEnd);
}

void CWcdmaApcV2Class::StartPaControlLevelCalibration(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaApcV2Class::StartPaControlLevelCalibration()");
    Owner().ReportLine(GetDisplayName(), "[PA Gain calibration]");
    // Counts down so that level 0 comes last and its gain is fresh when the PGA paths take it as
    // their starting point. With 8 active levels the order is 7 to 0.
    for (int level = GetNumberOfActivePaOctLevlControl(band) - 1; level >= 0; --level) {
        Owner().CheckIfUserTerminate();
        StartPaControlLevelCalibrationByIndex(band, level);
    }
    StartPgaFixGainCalibration(band);
}

// Virtual, so the PGA steps below select a path through whichever command the derived item uses.
void CWcdmaApcV2Class::StartDpchTxFixGain(uint8_t index) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV2Class::StartDpchTxFixGain() fix_gain: %u", index);
    const WcdmaTxFixGainRequest request{index};
    Calls().QUOR_3Grf_TxDpchFixGain_r(static_cast<int>(id), kTxTimeoutMs, &request);
}

void CWcdmaApcV2Class::StartPgaFixGainCalibration(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcV2Class::StartPgaFixGainCalibration() Band%u", band + 1);
    // Both paths are measured from the same level 0 gain, because nothing in this loop changes it.
    // That is what makes the two results comparable in AdjustPaLowGainModeGain.
    for (const uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
        Owner().CheckIfUserTerminate();
        StartPgaFixGainCalibrationByIndex(band, index);
    }
    // Takes the phone off the PGA-12B path, which the loop left selected. The adjustment after it
    // only computes on held values and sends nothing.
    StartDpchTxFixGain(kWcdmaFixGainNone);
    AdjustPaLowGainModeGain(band);
}

void CWcdmaApcV2Class::StartPgaFixGainCalibrationByIndex(uint32_t band, uint8_t index) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV2Class::StartPgaFixGainCalibrationByIndex()");
    // Level 0's PRF already carries the back-off during a calibration run, so the expected power
    // is set to the lowered value.
    Calls().VANTIX_WCDMA_APC_ChangeExpectedPower_r(static_cast<int>(id),
                                                   GetPrfByPaOctLevelControlIndex(band, 0));
    Owner().ReportLine(GetDisplayName(),
                       "Band, UARFCN, PA mode, TPC Index, PA Gain, TX Power, Target Power, delta");
    SetPga12ABGainValue(band, 0, index);
}

void CWcdmaApcV2Class::SetPga12ABGainValue(uint32_t band, int level, uint8_t index) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
    const int prf = GetPrfByPaOctLevelControlIndex(band, level);
    // Checked before mode and PRF are used below. The TPC index is 24 minus the PRF: PRF 24 gives
    // index 0, while PRF 25 would give -1, which the unsigned cast further down would turn into
    // 65535.
    if (mode < 0 || mode >= kWcdmaTxPaModes || prf >= 25 || 24 - prf >= kWcdmaTpcIndexes) {
        Fail(3000, "get pa_mode/prf fail", kQualifiedPga);
    }
    const double target = TargetPower(band, mode, prf);
    const uint16_t gain = GetPaGainByPaOctLevelControlIndex(band, level);
    const auto tpc = static_cast<uint16_t>(24 - prf);
    // The path has to be selected before the power is sampled, or the reading would belong to the
    // path chosen earlier.
    StartDpchTxFixGain(index);
    const uint16_t uarfcn = BandConfig(band).midUarfcn;
    const double power = SampleTxPowerPaCal(band, uarfcn, mode, tpc);
    Owner().ReportLine(GetDisplayName(), "%d, %d, %d, %d, %d, %f, %f, %f",
                       static_cast<int>(band + 1), uarfcn, mode, tpc, gain, power, target, Delta());
    // The path's gain is the level's moved by what the path gives beyond the target; signed,
    // and held to the mode's limits.
    const uint16_t pga =
        ClampedGain(band, mode, static_cast<int32_t>(std::trunc((power - target) * 32.0 + gain)));
    Log(id, "SetPga12ABGainValue() fix_gain_idx(PGA_%s):%u, gain:%u ",
        index == kWcdmaFixGainPga12B ? "B" : "A", index, pga);
    SetPgaGain(band, index == kWcdmaFixGainPga12B ? kWcdmaFixGainPga12B : kWcdmaFixGainPga12A, pga);
}

// Needs both path gains of the band. It reads level 0's gain and writes it back moved, so each
// further call adds the difference again; run it once per measurement of the paths.
void CWcdmaApcV2Class::AdjustPaLowGainModeGain(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV2Class::AdjustPaLowGainModeGain() Band(%d)", static_cast<int>(band + 1));
    const uint16_t original = GetPaGainByPaOctLevelControlIndex(band, 0);
    // Signed, as PGA-12B may have the larger gain. With level 0 at 320, gains of 336 and 326 give
    // +10 and a new gain of 330; swapped, they give -10 and 310.
    const int32_t difference = static_cast<int32_t>(m_pga12a[band]) - m_pga12b[band];
    Log(id, "Orignal    Pa Low Mode Gain:(%u), A/B Gain Difference:(%d)", original, difference);
    const int mode = GetPaModeByPaOctLevelControlIndex(band, 0);
    // The mode selects the limits to clamp to; when it is out of range there are none to apply and
    // the gain stays as it was.
    const uint16_t adjusted = mode >= 0 && mode < kWcdmaTxPaModes
                                  ? ClampedGain(band, mode, original + difference)
                                  : original;
    SetPaGainByPaOctLevelControlIndex(band, 0, adjusted);
    Log(id, "Calculated Pa Low Mode Gain:(%u)", adjusted);
}

// Extends the base record, so a change to the common fields reaches this record without a change
// here.
WcdmaTxCalibrationRecord CWcdmaApcV2Class::ComposeTxCalibrationRecord(uint32_t band) const {
    WcdmaTxCalibrationRecord record = CWcdmaApcClass::ComposeTxCalibrationRecord(band);
    record.pga12aGain = m_pga12a[band];
    record.pga12bGain = m_pga12b[band];
    return record;
}

void CWcdmaApcV2Class::WriteNvramDataByBand(uint32_t band, uint8_t flag, bool clearPgaGains) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV2Class::WriteNvramDataByBand() Band(%u)", band + 1);
    WcdmaTxCalibrationRequest request{};
    request.capabilityLevel = static_cast<uint8_t>(GetCapabilityLevel());
    request.flag = flag;
    request.record = ComposeTxCalibrationRecord(band);
    // Clears the gains in the outgoing request only; the held arrays keep their values for later
    // records and the dump.
    if (clearPgaGains) {
        request.record.pga12aGain = 0;
        request.record.pga12bGain = 0;
    }
    Calls().QUOR_3Grf_Set_TX_CalibrationData_r(static_cast<int>(id), kTxTimeoutMs, &request);
}

void CWcdmaApcV2Class::WriteInitialNvramData(uint32_t band) {
    // Flag 0 marks the initial values and flag 1, below, the calibrated ones. Both send the PGA
    // gains as held.
    WriteNvramDataByBand(band, 0, false);
}

void CWcdmaApcV2Class::WriteCalibratedNvramData(uint32_t band) {
    WriteNvramDataByBand(band, 1, false);
}

// The records go out after the base step, one request per used band, with both PGA gains sent as
// 0.
void CWcdmaApcV2Class::PopulateInitialValues() {
    CWcdmaApcClass::PopulateInitialValues();
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (IsBandUsed(band)) {
            WriteNvramDataByBand(band, 0, true);
        }
    }
}

void CWcdmaApcV2Class::DumpPaControlExtraPaGainCalibrationData(TIniFile* file, uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV2Class::DumpPaControlExtraPaGainCalibrationData");
    const std::pair<const char*, uint16_t> keys[] = {
        {wcdma_tx_rows::kPga12aGain.key, m_pga12a[band]},
        {wcdma_tx_rows::kPga12bGain.key, m_pga12b[band]}};
    for (const auto& [key, gain] : keys) {
        char text[32];
        // Turns codes into dB. One code is 0.03125 dB, so five decimals write every gain exactly:
        // 337 becomes 10.53125.
        std::snprintf(text, sizeof text, "%.5lf", gain / 32.0);
        WriteTpcKey(file, band, key, text);
    }
}

}  // namespace QUORCalibrationLibrary
