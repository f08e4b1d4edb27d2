// CGSMApcDcOffsetClass: the pedestal search of the high and low APC DC offsets.

#include "items/gsm/gsm_apc_dc_offset_class.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Names the call that SampleTxPower reports when it fails a reading itself, so it must match the
// method called there.
constexpr const char kPedestalCall[] = "VANTIX_GGE_Pedestal_DCOffset_Iteration_r";
constexpr unsigned int kBurstTimeoutMs = 3000;
constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr int32_t kMaxOffset = 1023;
// Indexed by band number, so the order has to follow the kGsmBand constants. SampleTxPower uses it
// only for the text of its failure line.
constexpr const char* kGsmBandNames[kGsmBandCount] = {"GSM450", "GSM850", "GSM900", "DCS1800",
                                                      "PCS1900"};

}  // namespace

CGSMApcDcOffsetClass::CGSMApcDcOffsetClass(IItemHandle* owner, uint32_t handleId,
                                           bool constructVirtualBases)
    : CGSMApcClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- GSM APC DC Offset start --------------";
    m_endBanner = "--------------- GSM APC DC Offset end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1408);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1409);
    m_displayName = "[GSM APC DC Offset Calibration]";
    // Takes the display name assigned just above, so this call has to follow that assignment.
    m_reportManager.SetReportSection(m_displayName);
    // Holds only until ParseCalibrationConfig replaces it with the configured number of tries.
    m_recursiveTimes = 10;
}

CGSMApcDcOffsetClass::~CGSMApcDcOffsetClass() = default;

// Makes no check of its own: the override only logs and does not call a base version.
void CGSMApcDcOffsetClass::StartCheck() {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcDcOffsetClass::StartCheck");
}

// Logs the value, stores error 3000 with the name of the bad quantity and throws m_errorStatus. It
// never returns, so callers may use the value as an index right after their test. The line must
// hold exactly one %d. StartCalibrationByBand also uses it, with -1, when a PCL has no level
// index.
void CGSMApcDcOffsetClass::FailBandIndex(const char* line, const char* what, int32_t value) {
    LogError(ICalibrationInterface::GetHandleId(), line, value);
    m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange(what).c_str());
    throw m_errorStatus;
}

// ---- Configuration and results ----

void CGSMApcDcOffsetClass::ParseCalibrationConfig() {
    const std::string name = "QUORCalibrationLibrary::CGSMApcDcOffsetClass::ParseCalibrationConfig";
    RunGuarded(name.c_str(), [this] {
        Log(ICalibrationInterface::GetHandleId(),
            "CGSMApcDcOffsetClass::ParseCalibrationConfig ()");
        // Goes straight to the interface's parser, so anything CGSMApcClass may add in a parser of
        // its own is not run for this item.
        IGsmApcInterface::ParseCalibrationConfig();
        TIniFile* cfg = Owner().GetCfg();
        m_bankText = ReadGsmBandMaskText(cfg, m_errorStatus);
        // The mask is read as hexadecimal, with or without a 0x prefix: "1E" gives 30. Text that
        // does not start with a hexadecimal number gives 0, a mask with no band set.
        m_bankMask = static_cast<uint32_t>(std::strtoul(m_bankText.c_str(), nullptr, 16));
        ConfigReader reader(cfg, m_errorStatus);
        m_delta = reader.Real(gsm_rows::kDcOffsetDelta);
        m_recursiveTimes = static_cast<uint32_t>(reader.Integer(gsm_rows::kRecursiveTimes));
        // Limits are read for every band of the loop, enabled or not. Bands below kGsmBand850 keep
        // the zeros set in the header.
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const auto power = [&reader, band](const ConfigRow& row, double fallback) {
                return reader.Real(row, kGsmBandName[band], fallback);
            };
            // With the fallbacks, the wanted -4.0 lies in the middle of the -4.5 to -3.5 limits,
            // for the high and the low offset alike.
            m_maxHigh[band] = power(gsm_rows::kPedestalMaxHigh, -3.5);
            m_minHigh[band] = power(gsm_rows::kPedestalMinHigh, -4.5);
            m_maxLow[band] = power(gsm_rows::kPedestalMaxLow, -3.5);
            m_minLow[band] = power(gsm_rows::kPedestalMinLow, -4.5);
            m_wantedHigh[band] = power(gsm_rows::kPedestalWantedHigh, -4.0);
            m_wantedLow[band] = power(gsm_rows::kPedestalWantedLow, -4.0);
        }
        // The ramp word of these items always carries both offsets.
        SetTwoApcDcOffset(true);
    });
}

void CGSMApcDcOffsetClass::PopulateInitialValues() {
    const std::string name = "QUORCalibrationLibrary::CGSMApcDcOffsetClass::PopulateInitialValues";
    RunGuarded(name.c_str(), [this] {
        Log(ICalibrationInterface::GetHandleId(), "CGSMApcDcOffsetClass::PopulateInitialValues()");
        // The base values come first, so that the offsets and lowest powers read below replace
        // whatever the base has set for them.
        CGSMApcClass::PopulateInitialValues();
        ConfigReader reader(Owner().GetIni(), m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            const char* section = kGsmLevelRampSection[band];
            SetApcDcOffsets(
                band,
                static_cast<uint16_t>(reader.Integer(InSection(gsm_rows::kApcDcOffset, section))),
                static_cast<uint16_t>(
                    reader.Integer(InSection(gsm_rows::kLowApcDcOffset, section))));
            SetMinimumPower(band, reader.Integer(InSection(gsm_rows::kApcLowestPower, section)));
        }
        // Stores the starting offsets in the phone before any search; WriteCalibrationData uses
        // the same path again for the final ones.
        WriteRampTableToNvram();
    });
}

void CGSMApcDcOffsetClass::WriteCalibrationData() {
    const std::string name = "QUORCalibrationLibrary::CGSMApcDcOffsetClass::WriteCalibrationData";
    RunGuarded(name.c_str(), [this] {
        Log(ICalibrationInterface::GetHandleId(), "CGSMApcDcOffsetClass::WriteCalibrationData()");
        TIniFile* result = Owner().GetCalibrationResult();
        // Without a result file only the file output is skipped; the NVRAM write below still takes
        // place.
        if (result != nullptr) {
            // There is no test for enabled bands here, so a band that the search skipped is
            // written with the offsets it already holds.
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                const char* section = kGsmLevelRampSection[band];
                result->WriteInteger(section, "APC dc offset", m_apcDcOffset[band]);
                result->WriteInteger(section, "Low APC dc offset", m_lowApcDcOffset[band]);
                result->WriteInteger(section, "APC lowest power", m_minimumPower[band]);
                OutputRfChipId(result, section);
            }
        }
        WriteRampTableToNvram();
    });
}

// Shared by PopulateInitialValues and WriteCalibrationData, so that both report a failed NVRAM
// write with the same text.
void CGSMApcDcOffsetClass::WriteRampTableToNvram() {
    WriteRampTableRecords("QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, sNVRAM_WriteCnf.status != 0");
}

// ---- Phone and instrument ----

void CGSMApcDcOffsetClass::REQ_RfSetRampTableApcDac(int32_t band) {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcDcOffsetClass::REQ_RfSetRampTableApcDac");
    if (band < 0) {
        FailBandIndex("eFreqBand = %d, failed", "eFreqBand", band);
    }
    SendRampTable(static_cast<uint32_t>(band));
}

double CGSMApcDcOffsetClass::SampleTxPower(int32_t band, uint16_t arfcn, int16_t pcl,
                                           double target) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id,
        "CGSMApcDcOffsetClass::SampleTxPower() Band: %d, ARFCN: %d, TPC Index: %d, TargetPower: "
        "%.3f",
        band, arfcn, pcl, target);
    if (band < 0) {
        FailBandIndex("band = %d, failed", "band", band);
    }
    // Lives until the function is left, so its scope covers both the burst and the reading, also
    // when one of the calls throws.
    CQUORCalLibTargetGsmRfStopHelper stop(id);
    RfNbTxExReq request{};
    request.arfcn = arfcn;
    request.tsc = m_trainingSequence;
    request.pcl = static_cast<uint16_t>(pcl);
    request.frames = kGsmContinuousFrames;
    request.afcDac = static_cast<uint16_t>(m_afcDac);
    request.burst = kGsmBurstMeasured;
    // A band at or past kGsmBandCount gets a blank name instead of a read beyond the table.
    const char* bandName = band < static_cast<int32_t>(kGsmBandCount) ? kGsmBandNames[band] : "";
    Calls()
        .WithFailureLine(id, "FAIL : Target < BAND: %s, ARFCN: %d, TPC Index: %d, AFC DAC: %d",
                         bandName, arfcn, pcl, m_afcDac)
        .QUOR_Rf_NB_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &request);
    // Starts as NaN so that a call which succeeds without storing a power is still caught by the
    // isfinite test below; a start value of 0.0 would pass for a real reading.
    double measured = std::numeric_limits<double>::quiet_NaN();
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5002})
        .VANTIX_GGE_Pedestal_DCOffset_Iteration_r(static_cast<int>(id), arfcn, target, &measured);
    // A pass without a number is no measurement.
    if (!std::isfinite(measured)) {
        // The result -1 stands in for the one the instrument call did not give, reported under the
        // same 5002 as that call.
        CheckInstrumentResultEx(-1, RAT_INDEX_GSM, ITEM_INDEX_FHC, 5002, kPedestalCall);
    }
    return measured;
}

// ---- The search ----

int16_t CGSMApcDcOffsetClass::OffsetChange(double wanted, double measured, double c) {
    const double step = (wanted - measured) * c;
    const double change = step > 0.0 ? std::floor(step + 1.0) : std::ceil(step - 1.0);
    // The limit of 2046 either way keeps the value within int16_t, however large c has become, and
    // still spans the whole offset range.
    return static_cast<int16_t>(std::clamp(change, -2.0 * kMaxOffset, 2.0 * kMaxOffset));
}

// Sets an offset, sends it, measures and corrects until the power is within delta of the wanted
// one, the tries run out or the offset can move no further. The verdict afterwards uses the last
// reading. The band must be checked by the caller, because its index is used before
// REQ_RfSetRampTableApcDac tests it.
void CGSMApcDcOffsetClass::SearchApcDcOffset(int32_t band, double wanted, int16_t pcl,
                                             uint16_t startDac, double c, double maximum,
                                             double minimum) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t index = static_cast<uint32_t>(band);
    Log(id, "Wandted Power: %.2f, PCL: %d, Adapative C: %.1f", wanted, pcl, c);
    // The window that ends the search is separate from the pass limits: wanted -4.0 with a delta
    // of 0.1 gives -4.1 to -3.9.
    const double low = wanted - m_delta;
    const double high = wanted + m_delta;
    double measured = 0.0;
    double previousPower = 0.0;
    int32_t previousDac = 0;
    int32_t dac = startDac;
    int32_t measuredDac = startDac;
    // The start offset has to be in the phone before the first burst, or the first reading would
    // belong to another DAC.
    SetApcDcOffsetForPcl(index, pcl, static_cast<uint16_t>(dac));
    REQ_RfSetRampTableApcDac(band);
    for (uint32_t i = 0; i < m_recursiveTimes; ++i) {
        measured = SampleTxPower(band, static_cast<uint16_t>(GetC0(index)), pcl, wanted);
        // Remembers which DAC the reading belongs to, since dac may move on before the loop ends.
        measuredDac = dac;
        Log(id, "Lookup_window[%d] = (%.3lf, %d)", static_cast<int>(i % 5), measured, dac);
        if (low <= measured && measured <= high) {
            break;
        }
        // A slope needs two points, so c is updated from the second reading on; the zeros in
        // previousPower and previousDac are thus never used.
        if (i >= 1 && m_adaptiveCEnabled == 1) {
            double updated = c;
            UpdateAdaptiveC(previousPower, previousDac, measured, dac, &updated);
            // A slope of 0 or against the pedestal is noise: the search keeps its step size.
            if (std::isfinite(updated) && updated > 0.0) {
                c = updated;
            }
        }
        const int16_t change = OffsetChange(wanted, measured, c);
        Log(id, " delta s = %d", change);
        int32_t next = dac + change;
        if (next < 0) {
            LogWarning(id, "calibrated DC offset less than 0, clipping to 0");
            next = 0;
        } else if (next > kMaxOffset) {
            LogWarning(id, "calibrated DC offset over 1023, clipping to 1023");
            next = kMaxOffset;
        }
        Log(id, "new APC DC offset DAC = %d", next);
        // As a change is at least one code, this happens only when clipping has cancelled it: at
        // 1023 a change of 3 gives 1026, clipped back to 1023. Another try would measure the same
        // offset again.
        if (next == dac) {
            LogWarning(id, "ping-pong effect is detected");
            break;
        }
        previousDac = dac;
        previousPower = measured;
        dac = next;
        SetApcDcOffsetForPcl(index, pcl, static_cast<uint16_t>(dac));
        REQ_RfSetRampTableApcDac(band);
    }
    // The search keeps the offset whose pedestal it judges, never one only computed.
    if (dac != measuredDac) {
        dac = measuredDac;
        SetApcDcOffsetForPcl(index, pcl, static_cast<uint16_t>(dac));
        REQ_RfSetRampTableApcDac(band);
    }
    SetApcDcOffsetForPcl(index, pcl, static_cast<uint16_t>(dac));
    // A search that missed its delta window can still pass here: -4.4 is outside -4.1 to -3.9 but
    // inside limits of -4.5 to -3.5.
    if (minimum <= measured && measured <= maximum) {
        Log(id, "PASS: TX power = %.3lf , min power = %.3lf, max power = %.3lf", measured, minimum,
            maximum);
        return;
    }
    // Reached only when the window extends past the limits. With wanted -4.0 and a delta of 1.0, a
    // reading of -4.8 passes with a warning despite a minimum of -4.5.
    if (low <= measured && measured <= high) {
        LogWarning(id,
                   "Please check your delta range(+/- %.3lf) and the min/max (%.3lf/%.3lf)range",
                   m_delta, low, high);
        Log(id, "PASS: TX power = %.3lf , min power = %.3lf, max power = %.3lf", measured, minimum,
            maximum);
        return;
    }
    LogError(id, "FAIL: TX power = %.3lf , min power = %.3lf, max power = %.3lf", measured, minimum,
             maximum);
    m_errorStatus.SetError(4000, "measure power");
    throw m_errorStatus;
}

void CGSMApcDcOffsetClass::StartCalibrationByBand(int32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if (band < 0) {
        LogError(id, "%s() band = %d, failed",
                 "QUORCalibrationLibrary::CGSMApcDcOffsetClass::StartCalibrationByBand", band);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("band").c_str());
        throw m_errorStatus;
    }
    const uint32_t index = static_cast<uint32_t>(band);
    Log(id, "CGSMApcDcOffsetClass::StartCalibrationByBand() Band: %s", kGsmBandName[index]);
    // A lower PCL number means more power in GSM, so the smallest PCL is the highest level and the
    // largest PCL the lowest.
    const int16_t highestPcl = static_cast<int16_t>(GetGsmMinPcl(index));
    const int16_t lowestPcl = static_cast<int16_t>(GetGsmMaxPcl(index));
    uint16_t firstIndex = 0;
    if (ConvertGsmPclToLevelIndex(index, static_cast<uint16_t>(lowestPcl), &firstIndex) < 0) {
        FailBandIndex("s_first_pcl_idx = %d, failed", "s_first_pcl_idx", -1);
    }
    uint16_t lastIndex = 0;
    if (ConvertGsmPclToLevelIndex(index, static_cast<uint16_t>(highestPcl), &lastIndex) < 0) {
        FailBandIndex("s_last_pcl_idx = %d, failed", "s_last_pcl_idx", -1);
    }
    // A reference into the item's own table, so the two zeros are part of what the search sends to
    // the phone.
    GsmRampTable& table = RampTable(index);
    table.levelDac[firstIndex] = 0;
    table.levelDac[lastIndex] = 0;
    // Both start values are read before either search, so the low search does not start from a
    // value that the high search has changed.
    const uint16_t startHigh = GetApcDcOffsetForPcl(index, highestPcl);
    const uint16_t startLow = GetApcDcOffsetForPcl(index, lowestPcl);
    Log(id, "%s APC offset", "HIGH");
    SearchApcDcOffset(band, m_wantedHigh[index], highestPcl, startHigh, 1.0, m_maxHigh[index],
                      m_minHigh[index]);
    // The low offset matters only if some level lies below the lowest power. If the last PCL has a
    // nominal 5 dBm, a lowest power of 7 starts this search, while 5 does not, as the high offset
    // then serves all levels.
    if (m_minimumPower[index] > GetGsmNominalPowerByPcl(index, lowestPcl)) {
        Log(id, "%s APC offset", "LOW");
        SearchApcDcOffset(band, m_wantedLow[index], lowestPcl, startLow, 1.0, m_maxLow[index],
                          m_minLow[index]);
    }
}

void CGSMApcDcOffsetClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcDcOffsetClass::StartCalibration()");
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5009})
        .VANTIX_GGE_APCDCOffset_PreSettings_r(static_cast<int>(id), m_trainingSequence);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        Owner().CheckIfUserTerminate();
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011})
            .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
        // DCS1800 and PCS1900 share ARFCNs 512 to 810, so the phone has to be told which band is
        // meant before StartCalibrationByBand transmits.
        Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(id), kBandSelectTimeoutMs,
                                                     band == kGsmBandPcs1900 ? 1 : 0);
        StartCalibrationByBand(static_cast<int32_t>(band));
    }
}

}  // namespace QUORCalibrationLibrary
