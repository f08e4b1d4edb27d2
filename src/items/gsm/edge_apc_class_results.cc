// CEdgeApcClass: the calibrated EPSK tables in the result INI, in the sections and encodings
// the initial values are read with, so that a written file reads back into the same tables.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_section_keys.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int kWrittenSubbands = 11;

// The first `count` values, each as `value` gives it.
template <typename T, typename Values, typename Value>
std::vector<T> Each(const Values& values, int count, Value value) {
    std::vector<T> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(value(values[i]));
    }
    return out;
}

template <typename Values, typename Value>
std::vector<int64_t> Integers(const Values& values, int count, Value value) {
    return Each<int64_t>(values, count, value);
}

template <typename Values, typename Value>
std::vector<double> Reals(const Values& values, int count, Value value) {
    return Each<double>(values, count, value);
}

void WriteColumn(const GsmSectionKeys& keys, TIniFile* file, const ConfigRow& row,
                 const std::vector<int64_t>& values) {
    keys.WriteIntegers(file, row, values);
}
void WriteColumn(const GsmSectionKeys& keys, TIniFile* file, const ConfigRow& row,
                 const std::vector<double>& values) {
    keys.WriteReals(file, row, values);
}

// The high and the low weight of the written sub-bands under their rows, in the form `form`
// gives each.
template <typename T, typename Form>
void WriteWeights(const GsmSectionKeys& keys, TIniFile* file, const ConfigRow& highRow,
                  const ConfigRow& lowRow, const EpskSubband* sub, Form form) {
    WriteColumn(keys, file, highRow, Each<T>(sub, kWrittenSubbands, [&](const EpskSubband& e) {
                    return form(e.highWeight);
                }));
    WriteColumn(keys, file, lowRow, Each<T>(sub, kWrittenSubbands, [&](const EpskSubband& e) {
                    return form(e.lowWeight);
                }));
}

// The PCL and the Vbias of a band's PA Vbias entries, 8 or 16 of them.
template <typename Entry>
void WriteVbiasEntries(const GsmSectionKeys& section, TIniFile* file, const Entry* entries,
                       int count, uint32_t band) {
    section.WriteIntegers(file, gsm_rows::kVbiasPcls[band],
                          Integers(entries, count, [](const Entry& e) { return e.pcl; }));
    section.WriteIntegers(file, gsm_rows::kVbias[band],
                          Integers(entries, count, [](const Entry& e) { return e.vbias; }));
}

}  // namespace

void CEdgeApcClass::WriteBandResults(TIniFile* file, uint32_t band) {
    const char* section = kEpskLevelRampSections[band];
    const GsmSectionKeys keys(section);
    EpskRampTable& table = m_epskRampTable[band];
    const bool eightLevelPa = HasEightLevelPa(m_ggeCapability);
    const GsmSectionKeys vbias(kPaVbiasSection);
    // A calibration-data file carries the PA Vbias of every phone that has it, in the form the
    // phone keeps; the result INI only that of the chips whose record the item writes.
    if (m_calDataMode && HasPaVbias(m_ggeCapability) && eightLevelPa) {
        const PaVbiasEntry16* entries = m_paVbias.sixteen[band - 1];
        WriteVbiasEntries(vbias, file, entries, 16, band);
        // Signed, so that a gain below 0 dB reads back as itself.
        vbias.WriteReals(
            file, gsm_rows::kVbiasGain[band],
            Reals(entries, 16, [](const PaVbiasEntry16& e) { return e.gain * 0.03125; }));
    } else if (m_calDataMode ? HasPaVbias(m_ggeCapability)
                             : IsPaVbiasRecordChip(m_ggeCapability.rfChipId)) {
        WriteVbiasEntries(vbias, file, m_paVbias.eight[band - 1], 8, band);
    }
    if (band <= kGsmBand900) {
        RepeatLowestLevelInLastPlace(table.powerLevel);
    }
    if (eightLevelPa) {
        // Signed, so that a power below 0 dB reads back as itself.
        keys.WriteReals(file, gsm_rows::kEightLevelPower,
                        Reals(table.powerLevel, 16,
                              [](uint16_t v) { return static_cast<int16_t>(v) * 0.125; }));
    } else {
        keys.WriteIntegers(file, gsm_rows::kTxPowerLevels,
                           Integers(table.powerLevel, 16, [](uint16_t v) { return v; }));
    }
    keys.WriteRampProfiles(file, reinterpret_cast<const uint8_t*>(table.profile));
    const EpskSubband* sub = table.subband;
    keys.WriteIntegers(
        file, gsm_rows::kSubbandMaxArfcn,
        Integers(sub, kWrittenSubbands, [](const EpskSubband& e) { return e.maxArfcn; }));
    if (HasEpskClosedLoopTxpc(m_ggeCapability) && !m_calDataMode) {
        keys.WriteReals(file, gsm_rows::kDetectorSubbandCompensation,
                        Reals(sub, kWrittenSubbands, [](const EpskSubband& e) {
                            return (e.highWeight - 4096) * 0.03125;
                        }));
    } else {
        keys.WriteIntegers(file, gsm_rows::kSubbandMidLevel,
                           Integers(sub, kWrittenSubbands, [](const EpskSubband& e) {
                               return static_cast<uint16_t>(e.midLevel);
                           }));
        if (eightLevelPa) {
            WriteWeights<double>(keys, file, gsm_rows::kEightLevelHighWeight,
                                 gsm_rows::kEightLevelLowWeight, sub,
                                 [](int16_t w) { return (w - 4096) * 0.125; });
        } else if (m_ggeCapability.rfChipId == kRfChipWeightPlusFour) {
            WriteWeights<int64_t>(keys, file, gsm_rows::kSubbandHighWeightPlusFour,
                                  gsm_rows::kSubbandLowWeightPlusFour, sub,
                                  [](int16_t w) { return w - 4; });
        } else {
            WriteWeights<double>(keys, file, gsm_rows::kSubbandHighWeight,
                                 gsm_rows::kSubbandLowWeight, sub,
                                 [](int16_t w) { return static_cast<uint16_t>(w) / 16384.0; });
        }
    }
    WriteBatteryResults(file, band);
    keys.WriteInteger(file, gsm_rows::kTxAfcDacOffset, table.txAfcDacOffset);
    keys.WriteInteger(file, gsm_rows::kInterslotLowestDac, m_interslotLowestDac[band]);
    if (m_calDataMode) {
        IGsmCalibrationInterface::OutputRfChipId(file, section);
        IGsmCalibrationInterface::OutputRfChipId(file, kPaVbiasSection);
    } else {
        OutputRfChipId(section);
    }
}

void CEdgeApcClass::WriteBatteryResults(TIniFile* file, uint32_t band) {
    const GsmSectionKeys keys(kEpskLevelRampSections[band]);
    if (HasWideTemperatureTxData(m_ggeCapability)) {
        uint16_t wide[5][5] = {};
        std::memcpy(wide, GsmWideTemperatureTables::Of(Owner()).epsk[band], sizeof wide);
        for (size_t k = 0; k < 25; ++k) {
            keys.WriteReal(file, gsm_rows::kBatteryCompensationDbm,
                           (wide[k / 5][k % 5] - 4096) * 0.125,
                           BatteryCompensationKey(k, true, true).c_str());
        }
        return;
    }
    const bool dBm = HasDbmBatteryCompensation(m_ggeCapability);
    // Low, mid and high voltage, each with low, mid and high temperature.
    for (size_t k = 0; k < kEpskBatteryCompensationCount; ++k) {
        const uint16_t value = m_epskRampTable[band].batteryCompensation[k];
        const double written =
            dBm ? (value - 4096) * 0.125 : std::trunc(value / 16384.0 * 1000 + 0.5) / 1000;
        keys.WriteReal(file,
                       dBm ? gsm_rows::kBatteryCompensationDbm : gsm_rows::kBatteryCompensation,
                       written, BatteryCompensationKey(k, false, dBm).c_str());
    }
}

}  // namespace QUORCalibrationLibrary
