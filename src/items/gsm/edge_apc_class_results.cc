// CEdgeApcClass: the calibrated EPSK tables in the result INI, in the sections and encodings
// the initial values are read with, so that a written file reads back into the same tables.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int kWrittenSubbands = 11;
constexpr const char* kVoltageTemperatureNames[5] = {"ultra low", "low", "mid", "high",
                                                     "ultra high"};

std::string Join(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        text += (text.empty() ? "" : ",") + value;
    }
    return text;
}

std::string Decimal(double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.5lf", value);
    return text;
}

template <typename Values, typename Format>
std::string List(const Values& values, int count, Format format) {
    std::vector<std::string> parts;
    for (int i = 0; i < count; ++i) {
        parts.push_back(format(values[i]));
    }
    return Join(parts);
}

}  // namespace

void CEdgeApcClass::WriteBandResults(TIniFile* file, uint32_t band) {
    const char* section = kEpskLevelRampSections[band];
    EpskRampTable& table = m_epskRampTable[band];
    const std::string name = kEpskBandNames[band];
    const bool eightLevelPa = HasEightLevelPa(m_ggeCapability);
    // A calibration-data file carries the PA Vbias of every phone that has it, in the form the
    // phone keeps; the result INI only that of the chips whose record the item writes.
    if (m_calDataMode && HasPaVbias(m_ggeCapability) && eightLevelPa) {
        const PaVbiasEntry16* entries = m_paVbias.sixteen[band - 1];
        file->WriteString(kPaVbiasSection, (name + " band Vbias PCL").c_str(),
                          List(entries, 16, [](const PaVbiasEntry16& e) {
                              return std::to_string(e.pcl);
                          }).c_str());
        file->WriteString(kPaVbiasSection, (name + " band Vbias").c_str(),
                          List(entries, 16, [](const PaVbiasEntry16& e) {
                              return std::to_string(e.vbias);
                          }).c_str());
        // Signed, so that a gain below 0 dB reads back as itself.
        file->WriteString(kPaVbiasSection, (name + " band Gain(dB)").c_str(),
                          List(entries, 16, [](const PaVbiasEntry16& e) {
                              return Decimal(e.gain * 0.03125);
                          }).c_str());
    } else if (m_calDataMode ? HasPaVbias(m_ggeCapability)
                             : IsPaVbiasRecordChip(m_ggeCapability.rfChipId)) {
        const PaVbiasEntry8* entries = m_paVbias.eight[band - 1];
        file->WriteString(
            kPaVbiasSection, (name + " band Vbias PCL").c_str(),
            List(entries, 8, [](const PaVbiasEntry8& e) { return std::to_string(e.pcl); }).c_str());
        file->WriteString(kPaVbiasSection, (name + " band Vbias").c_str(),
                          List(entries, 8, [](const PaVbiasEntry8& e) {
                              return std::to_string(e.vbias);
                          }).c_str());
    }
    if (band <= kGsmBand900) {
        RepeatLowestLevelInLastPlace(table.powerLevel);
    }
    if (eightLevelPa) {
        // Signed, so that a power below 0 dB reads back as itself.
        file->WriteString(section, "8-level PA TX power level(dB)",
                          List(table.powerLevel, 16, [](uint16_t v) {
                              return Decimal(static_cast<int16_t>(v) * 0.125);
                          }).c_str());
    } else {
        file->WriteString(section, "TX power level", List(table.powerLevel, 16, [](uint16_t v) {
                                                         return std::to_string(v);
                                                     }).c_str());
    }
    auto bytes = [](uint8_t v) { return std::to_string(v); };
    for (int p = 0; p < 16; ++p) {
        file->WriteString(section, ("profile " + std::to_string(p) + " ramp up").c_str(),
                          List(table.profile[p].rampUp, 16, bytes).c_str());
        file->WriteString(section, ("profile " + std::to_string(p) + " ramp down").c_str(),
                          List(table.profile[p].rampDown, 16, bytes).c_str());
    }
    const EpskSubband* sub = table.subband;
    file->WriteString(section, "Subband max arfcn",
                      List(sub, kWrittenSubbands, [](const EpskSubband& e) {
                          return std::to_string(e.maxArfcn);
                      }).c_str());
    if (HasEpskClosedLoopTxpc(m_ggeCapability) && !m_calDataMode) {
        file->WriteString(section, "Detector Subband Compensation (dB)",
                          List(sub, kWrittenSubbands, [](const EpskSubband& e) {
                              return Decimal((e.highWeight - 4096) * 0.03125);
                          }).c_str());
    } else {
        file->WriteString(section, "Subband mid level",
                          List(sub, kWrittenSubbands, [](const EpskSubband& e) {
                              return std::to_string(static_cast<uint16_t>(e.midLevel));
                          }).c_str());
        const bool plusFour = m_ggeCapability.rfChipId == kRfChipWeightPlusFour;
        auto weight = [eightLevelPa, plusFour](int16_t w) {
            if (eightLevelPa) {
                return Decimal((w - 4096) * 0.125);
            }
            if (plusFour) {
                return std::to_string(w - 4);
            }
            return Decimal(static_cast<uint16_t>(w) / 16384.0);
        };
        const char* highKey =
            eightLevelPa ? "8-level pa control subband high weight(dB)" : "Subband high weight";
        const char* lowKey =
            eightLevelPa ? "8-level pa control subband low weight(dB)" : "Subband low weight";
        file->WriteString(section, highKey,
                          List(sub, kWrittenSubbands, [&weight](const EpskSubband& e) {
                              return weight(e.highWeight);
                          }).c_str());
        file->WriteString(section, lowKey,
                          List(sub, kWrittenSubbands, [&weight](const EpskSubband& e) {
                              return weight(e.lowWeight);
                          }).c_str());
    }
    WriteBatteryResults(file, band);
    file->WriteString(section, "TX AFC DAC offset", std::to_string(table.txAfcDacOffset).c_str());
    file->WriteString(section, "Interslot lowest DAC",
                      std::to_string(m_interslotLowestDac[band]).c_str());
    if (m_calDataMode) {
        IGsmCalibrationInterface::OutputRfChipId(file, section);
        IGsmCalibrationInterface::OutputRfChipId(file, kPaVbiasSection);
    } else {
        OutputRfChipId(section);
    }
}

void CEdgeApcClass::WriteBatteryResults(TIniFile* file, uint32_t band) {
    const char* section = kEpskLevelRampSections[band];
    if (HasWideTemperatureTxData(m_ggeCapability)) {
        uint16_t wide[5][5] = {};
        std::memcpy(wide, GsmWideTemperatureTables::Of(Owner()).epsk[band], sizeof wide);
        for (int v = 0; v < 5; ++v) {
            for (int t = 0; t < 5; ++t) {
                const std::string key = std::string("Battery compensate, ") +
                                        kVoltageTemperatureNames[v] + " voltage, " +
                                        kVoltageTemperatureNames[t] + " temperature (dBm)";
                file->WriteString(section, key.c_str(),
                                  Decimal((wide[v][t] - 4096) * 0.125).c_str());
            }
        }
        return;
    }
    const bool dBm = HasDbmBatteryCompensation(m_ggeCapability);
    // Low, mid and high voltage, each with low, mid and high temperature.
    for (size_t k = 0; k < kEpskBatteryCompensationCount; ++k) {
        const std::string key = std::string("Battery compensate, ") +
                                kVoltageTemperatureNames[1 + k / 3] + " voltage, " +
                                kVoltageTemperatureNames[1 + k % 3] + " temperature" +
                                (dBm ? " (dBm)" : "");
        const uint16_t value = m_epskRampTable[band].batteryCompensation[k];
        const double written =
            dBm ? (value - 4096) * 0.125 : std::trunc(value / 16384.0 * 1000 + 0.5) / 1000;
        file->WriteString(section, key.c_str(), Decimal(written).c_str());
    }
}

}  // namespace QUORCalibrationLibrary
