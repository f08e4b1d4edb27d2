// The check ranges of the delegator: one Tx or Rx range per calibration unit, the step limits
// per band and the two step-check switches, read from the CFG file.

#include "fhc/calibration_delegator.h"
#include "fhc/fhc_config_rows.h"
#include "foundation/log/quor_log.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kCriteriaFrequencies = 64;

std::string Repeated(const char* value, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += value;
    }
    return text;
}

// The step maps: the map's name (also its band-wide key), the band key (band prefix, band),
// its section (0 TPC, 1 TAS TPC, 2 Rx, 3 TAS Rx) and the map a missing key takes its value from
// (its band-wide key when empty).
struct StepMap {
    const char* name;
    const char* bandKey;
    int section;
    const char* fallbackMap;
};
constexpr StepMap kTxStepMaps[] = {
    {"TX_GAIN_SUBBAND_STEP", "TX_GAIN_SUBBAND_STEP_%s%d", 0, ""},
    {"TX_GAIN_SUBBAND_EDGE_STEP", "TX_GAIN_SUBBAND_EDGE_STEP_%s%d", 0, "TX_GAIN_SUBBAND_STEP"},
};
constexpr StepMap kTasTxStepMaps[] = {
    {"TAS_TX_GAIN_SUBBAND_STEP", "TAS_TX_GAIN_SUBBAND_STEP_%s%d", 1, "TX_GAIN_SUBBAND_STEP"},
    {"TAS_TX_GAIN_SUBBAND_EDGE_STEP", "TAS_TX_GAIN_SUBBAND_EDGE_STEP_%s%d", 1,
     "TX_GAIN_SUBBAND_EDGE_STEP"},
};
constexpr StepMap kRxStepMaps[] = {
    {"RX_LOSS_GM_STEP", "RX_LOSS_GM_STEP_%s%d", 2, ""},
    {"RX_LOSS_SUBBAND_STEP", "RX_LOSS_SUBBAND_STEP_%s%d", 2, ""},
    {"RX_LOSS_SUBBAND_EDGE_STEP", "RX_LOSS_SUBBAND_EDGE_STEP_%s%d", 2, "RX_LOSS_SUBBAND_STEP"},
};
constexpr StepMap kTasRxStepMaps[] = {
    {"TAS_RX_LOSS_GM_STEP", "TAS_RX_LOSS_GM_STEP_%s%d", 3, "RX_LOSS_GM_STEP"},
    {"TAS_RX_LOSS_SUBBAND_STEP", "TAS_RX_LOSS_SUBBAND_STEP_%s%d", 3, "RX_LOSS_SUBBAND_STEP"},
    {"TAS_RX_LOSS_SUBBAND_EDGE_STEP", "TAS_RX_LOSS_SUBBAND_EDGE_STEP_%s%d", 3,
     "RX_LOSS_SUBBAND_EDGE_STEP"},
};
// The step limits' sections by RAT (LTE, NR).
constexpr const char* kStepSections[4][2] = {{"LTE TPC table", "NR TPC table"},
                                             {"TAS LTE TPC table", "TAS NR TPC table"},
                                             {"LTE RSSI/LNA table", "NR RSSI/LNA table"},
                                             {"TAS LTE RSSI/LNA table", "TAS NR RSSI/LNA table"}};

}  // namespace

double CCalibrationDelegator::StepLimit(const std::string& name, uint16_t band) {
    return m_stepLimits[name][band];
}

void CCalibrationDelegator::ReadStepLimit(uint16_t band, const char* name, const char* bandKey,
                                          int section, const char* fallbackMap) {
    ConfigReader reader = Reader();
    const ConfigRow row =
        InSection(fhc_rows::kStepLimit, kStepSections[section][m_rat == 0 ? 0 : 1]);
    const double fallback =
        fallbackMap[0] == '\0' ? reader.Real(row, name) : m_stepLimits[fallbackMap][band];
    const std::string key = CfgKeyText(bandKey, BandPrefix(), band);
    m_stepLimits[name][band] = reader.Real(row, key.c_str(), fallback);
}

void CCalibrationDelegator::ReadTxGainSteps(uint16_t band, bool tas) {
    for (const StepMap& map : kTxStepMaps) {
        ReadStepLimit(band, map.name, map.bandKey, map.section, map.fallbackMap);
    }
    for (const StepMap& map : kTasTxStepMaps) {
        if (tas) {
            ReadStepLimit(band, map.name, map.bandKey, map.section, map.fallbackMap);
        }
    }
}

void CCalibrationDelegator::ReadRxLossSteps(uint16_t band, bool tas) {
    for (const StepMap& map : kRxStepMaps) {
        ReadStepLimit(band, map.name, map.bandKey, map.section, map.fallbackMap);
    }
    for (const StepMap& map : kTasRxStepMaps) {
        if (tas) {
            ReadStepLimit(band, map.name, map.bandKey, map.section, map.fallbackMap);
        }
    }
}

FhcTxCheckCriteria CCalibrationDelegator::TxRange(uint16_t band, uint16_t calIdx, bool tas) {
    const std::string section = kStepSections[tas ? 1 : 0][m_rat == 0 ? 0 : 1];
    const std::string tag = tas ? "TAS_" : "";
    const std::string bandPart = tag + BandPrefix() + std::to_string(band);
    const std::string cidPart = bandPart + "_CID" + std::to_string(calIdx);
    const std::string bandName = bandPart + "_" + RatWord();
    const std::string cidName = cidPart + "_" + RatWord();
    // The lines that log the limits read, a TAS unit's marked as such.
    const char* modeLine = tas ? "[CFG] [%s %s%d CID%d] [TAS] Mode = %d, GainMax = %d, GainMin = %d"
                               : "[CFG] [%s %s%d CID%d] Mode = %d, GainMax = %d, GainMin = %d";
    const char* gainLine =
        tas ? "[CFG] [%s %s%d CID%d] [TAS] Mode = Subband, GainMax = %f, GainMin = %f"
            : "[CFG] [%s %s%d CID%d] Mode = Subband, GainMax = %f, GainMin = %f";
    const char* midbandLine =
        tas ? "[CFG] [%s %s%d CID%d] [TAS] Mode = Midband, LossMax = %d, LossMin = %d"
            : "[CFG] [%s %s%d CID%d] Mode = Midband, LossMax = %d, LossMin = %d";
    const char* lossLine =
        tas ? "[CFG] [%s %s%d CID%d] [TAS] Mode = Subband, LossMax = %f, LossMin = %f"
            : "[CFG] [%s %s%d CID%d] Mode = Subband, LossMax = %f, LossMin = %f";
    // Limits the phone's 16-bit tables cannot hold are refused, not wrapped.
    ConfigReader limits = Reader(1002);
    ConfigReader reader = Reader();
    const auto in = [&](const ConfigRow& row) { return InSection(row, section.c_str()); };

    FhcTxCheckCriteria range;
    range.band = band;
    range.calIdx = calIdx;
    for (uint32_t mode = 0; mode < kTxCheckPaModes; ++mode) {
        const std::string tpc = std::string("_TPC_") + kTxCheckPaModeNames[mode];
        const int32_t bandMax = limits.Integer(in(fhc_rows::kPaGainMax), (bandName + tpc).c_str());
        const int32_t bandMin = limits.Integer(in(fhc_rows::kPaGainMin), (bandName + tpc).c_str());
        const auto max = static_cast<uint16_t>(
            limits.Integer(in(fhc_rows::kPaGainMax), (cidName + tpc).c_str(), bandMax));
        const auto min = static_cast<uint16_t>(
            limits.Integer(in(fhc_rows::kPaGainMin), (cidName + tpc).c_str(), bandMin));
        range.paGainMax.push_back(max);
        range.paGainMin.push_back(min);
        Log(m_handleId, modeLine, RatWord(), BandPrefix(), band, calIdx, static_cast<int>(mode),
            max, min);
    }
    const int32_t midMax = limits.Integer(in(fhc_rows::kMidbandLossMax), bandName.c_str());
    const int32_t midMin = limits.Integer(in(fhc_rows::kMidbandLossMin), bandName.c_str());
    const double gainMax = reader.Real(in(fhc_rows::kSubbandGainMax), bandName.c_str());
    const double gainMin = reader.Real(in(fhc_rows::kSubbandGainMin), bandName.c_str());
    const double lossMax = reader.Real(in(fhc_rows::kSubbandLossMax), bandName.c_str());
    const double lossMin = reader.Real(in(fhc_rows::kSubbandLossMin), bandName.c_str());
    range.midbandLossMax = static_cast<int16_t>(
        limits.Integer(in(fhc_rows::kMidbandLossMax), cidName.c_str(), midMax));
    range.midbandLossMin = static_cast<int16_t>(
        limits.Integer(in(fhc_rows::kMidbandLossMin), cidName.c_str(), midMin));
    range.subbandGainMax = reader.Real(in(fhc_rows::kSubbandGainMax), cidName.c_str(), gainMax);
    range.subbandGainMin = reader.Real(in(fhc_rows::kSubbandGainMin), cidName.c_str(), gainMin);
    range.subbandLossMax = reader.Real(in(fhc_rows::kSubbandLossMax), cidName.c_str(), lossMax);
    range.subbandLossMin = reader.Real(in(fhc_rows::kSubbandLossMin), cidName.c_str(), lossMin);
    if (tas) {
        range.pwrDiffMax = 12.0;
        range.pwrDiffMin = -12.0;
    } else {
        const double diffMax = reader.Real(in(fhc_rows::kPwrDiffMax), bandName.c_str());
        const double diffMin = reader.Real(in(fhc_rows::kPwrDiffMin), bandName.c_str());
        range.pwrDiffMax = reader.Real(in(fhc_rows::kPwrDiffMax), cidName.c_str(), diffMax);
        range.pwrDiffMin = reader.Real(in(fhc_rows::kPwrDiffMin), cidName.c_str(), diffMin);
    }
    Log(m_handleId, gainLine, RatWord(), BandPrefix(), band, calIdx, range.subbandGainMax,
        range.subbandGainMin);
    Log(m_handleId, midbandLine, RatWord(), BandPrefix(), band, calIdx, range.midbandLossMax,
        range.midbandLossMin);
    Log(m_handleId, lossLine, RatWord(), BandPrefix(), band, calIdx, range.subbandLossMax,
        range.subbandLossMin);
    if (!tas) {
        Log(m_handleId, "[CFG] [%s %s%d CID%d] Mode = PwrDiff, DiffMax = %f, DiffMin = %f",
            RatWord(), BandPrefix(), band, calIdx, range.pwrDiffMax, range.pwrDiffMin);
    }
    return range;
}

// kind 0 SC, 1 GBG, 2 TAS SC.
FhcRxCheckCriteria CCalibrationDelegator::RxRange(uint16_t band, uint16_t calIdx, int kind,
                                                  bool logIt) {
    const bool tas = kind == 2;
    const std::string section = kStepSections[tas ? 3 : 2][m_rat == 0 ? 0 : 1];
    const std::string tag = tas ? "TAS_" : "";
    const std::string bandPart = tag + BandPrefix() + std::to_string(band);
    const std::string cidPart = bandPart + "_CID" + std::to_string(calIdx);
    const std::string ncca = kind == 1 ? "NCCA_" : "";
    const std::string maxDefault = Repeated(kind == 1 ? "6.000," : "3.000,", kCriteriaFrequencies);
    const std::string minDefault =
        Repeated(kind == 1 ? "-6.000," : "-3.000,", kCriteriaFrequencies);
    ConfigReader reader = Reader();
    const ConfigRow row = InSection(fhc_rows::kPathLossLimits, section.c_str());
    const auto text = [&](const std::string& name, const std::string& fallback) {
        return reader.Raw(row, name.c_str(), fallback.c_str());
    };
    const std::string maxRx = text(bandPart + "_MAX_" + ncca + "RX", maxDefault);
    const std::string maxRxd = text(bandPart + "_MAX_" + ncca + "RXD", maxRx);
    const std::string minRx = text(bandPart + "_MIN_" + ncca + "RX", minDefault);
    const std::string minRxd = text(bandPart + "_MIN_" + ncca + "RXD", minRx);
    const std::string names[4] = {cidPart + "_MAX_RX", cidPart + "_MAX_RXD", cidPart + "_MIN_RX",
                                  cidPart + "_MIN_RXD"};
    const std::string fallbacks[4] = {maxRx, maxRxd, minRx, minRxd};
    std::vector<float> lists[4];
    std::string texts[4];
    for (int i = 0; i < 4; ++i) {
        texts[i] = text(names[i], fallbacks[i]);
        const std::vector<double> values =
            reader.RealList(row, names[i].c_str(), kCriteriaFrequencies, fallbacks[i].c_str());
        lists[i].assign(values.begin(), values.end());
        // One value stands for every frequency, for both kinds of list. Mends a valid one-value
        // GBG limit failing every GBG unit of more than one frequency as missing data.
        if (lists[i].size() == 1) {
            lists[i].assign(kCriteriaFrequencies, lists[i][0]);
        }
    }
    FhcRxCheckCriteria range;
    range.calIdx = calIdx;
    if (kind == 1) {
        range.gbgRxMaxLoss = lists[0];
        range.gbgRxdMaxLoss = lists[1];
        range.gbgRxMinLoss = lists[2];
        range.gbgRxdMinLoss = lists[3];
    } else {
        range.rxMaxLoss = lists[0];
        range.rxdMaxLoss = lists[1];
        range.rxMinLoss = lists[2];
        range.rxdMinLoss = lists[3];
    }
    if (logIt) {
        static constexpr const char* kLines[] = {
            "[CFG] [%s %s%d CID%d] Mode = SC, MaxRx = %s, MaxRxD = %s, MinRx = %s, MinRxD = %s",
            "[CFG] [%s %s%d CID%d] Mode = GBG, MaxRx = %s, MaxRxD = %s, MinRx = %s, MinRxD = %s",
            "[CFG] [%s %s%d CID%d] [TAS] Mode = SC, MaxRx = %s, MaxRxD = %s, MinRx = %s, MinRxD = "
            "%s"};
        Log(m_handleId, kLines[kind], RatWord(), BandPrefix(), band, calIdx, texts[0].c_str(),
            texts[1].c_str(), texts[2].c_str(), texts[3].c_str());
    }
    return range;
}

void CCalibrationDelegator::ParseCheckRange() {
    Wrapped("ParseCheckRange", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseCheckRange (), m_unitList.size = %d",
            static_cast<int>(m_unitList.size()));
        m_stepLimits.clear();
        m_txCheckCriteria.clear();
        m_rxCheckCriteria.clear();
        m_enablePaGainStepCheck = Reader().Flag(
            InSection(fhc_rows::kEnablePaGainStepCheck, Section("LTE TPC table").c_str()));
        m_enableLossStepCheck = Reader().Flag(
            InSection(fhc_rows::kEnableLossStepCheck, Section("LTE RSSI/LNA table").c_str()));
        std::set<uint16_t> tasRxLogged;
        for (const CBasicCalibrationUnit* unit : m_unitList) {
            const CalUnitRouteKey& key = unit->RouteKey();
            switch (key.type) {
                case CAL_DATA_TX:
                case CAL_DATA_TX_MULTI_COUPLER:
                    m_txCheckCriteria.emplace(key.unitNumber,
                                              TxRange(key.band, key.calIndex, false));
                    ReadTxGainSteps(key.band, false);
                    break;
                case CAL_DATA_TAS_TX:
                    m_txCheckCriteria.emplace(key.unitNumber,
                                              TxRange(key.band, key.calIndex, true));
                    ReadTxGainSteps(key.band, true);
                    break;
                case CAL_DATA_RX_TYPE1:
                case CAL_DATA_RX_TYPE1_ANCHOR:
                case CAL_DATA_RX_LMHB:
                case CAL_DATA_RX_CB:
                    m_rxCheckCriteria.emplace(key.unitNumber,
                                              RxRange(key.band, key.calIndex, 0, true));
                    ReadRxLossSteps(key.band, false);
                    break;
                case CAL_DATA_RX_TYPE2:
                case CAL_DATA_RX_TYPE2_ANCHOR: {
                    // The partial-on check compares a type-2 unit's SC gains with SC lists:
                    // the unit gets them beside its GBG lists, else every type-2 unit with
                    // frequencies would end the check as missing data.
                    FhcRxCheckCriteria range = RxRange(key.band, key.calIndex, 1, true);
                    const FhcRxCheckCriteria sc = RxRange(key.band, key.calIndex, 0, false);
                    range.rxMaxLoss = sc.rxMaxLoss;
                    range.rxMinLoss = sc.rxMinLoss;
                    range.rxdMaxLoss = sc.rxdMaxLoss;
                    range.rxdMinLoss = sc.rxdMinLoss;
                    m_rxCheckCriteria.emplace(key.unitNumber, range);
                    ReadRxLossSteps(key.band, false);
                    break;
                }
                case CAL_DATA_TAS_RX: {
                    const bool first = tasRxLogged.insert(key.calIndex).second;
                    m_rxCheckCriteria.emplace(key.unitNumber,
                                              RxRange(key.band, key.calIndex, 2, first));
                    ReadRxLossSteps(key.band, true);
                    break;
                }
                default:
                    Raise(3000, "Unexpected Type");
            }
        }
    });
}

void CCalibrationDelegator::SetOffsetPathlossCriteria(uint16_t unitIndex,
                                                      const std::vector<uint8_t>& freqIndexes) {
    const std::string qualified = Qualified("SetOffsetPathlossCriteria");
    const auto it = m_rxCheckCriteria.find(unitIndex);
    if (it == m_rxCheckCriteria.end()) {
        m_pErrorStatus->SetError(3000, qualified.c_str());
        Log(m_handleId, "%s() Failed to find unitIndex %d in m_rxCheckCriteria map.",
            qualified.c_str(), unitIndex);
        RaiseStatus();
    }
    const FhcRxCheckCriteria& old = it->second;
    FhcRxCheckCriteria fresh;
    fresh.calIdx = old.calIdx;
    const std::pair<const char*, const std::vector<float>*> lists[4] = {
        {"rxMaxLoss", &old.rxMaxLoss},
        {"rxMinLoss", &old.rxMinLoss},
        {"rxdMaxLoss", &old.rxdMaxLoss},
        {"rxdMinLoss", &old.rxdMinLoss}};
    std::vector<float>* out[4] = {&fresh.rxMaxLoss, &fresh.rxMinLoss, &fresh.rxdMaxLoss,
                                  &fresh.rxdMinLoss};
    for (const uint8_t f : freqIndexes) {
        for (int i = 0; i < 4; ++i) {
            if (f >= lists[i].second->size()) {
                Log(m_handleId, "%s() fail, %s size = %d, freqIdx = %d", qualified.c_str(),
                    lists[i].first, static_cast<int>(lists[i].second->size()), f);
                Raise(3000, qualified);
            }
        }
        for (int i = 0; i < 4; ++i) {
            out[i]->push_back((*lists[i].second)[f]);
        }
    }
    it->second = fresh;
}

bool CCalibrationDelegator::GetTxCheckCriteria(uint16_t unitIndex, FhcTxCheckCriteria* out) const {
    const auto it = m_txCheckCriteria.find(unitIndex);
    if (it == m_txCheckCriteria.end()) {
        return false;
    }
    *out = it->second;
    return true;
}

namespace {

// The two limits of one field pair of a unit's Tx range; false without a range.
template <typename T>
bool TxLimits(const std::map<uint16_t, FhcTxCheckCriteria>& ranges, uint16_t unitIndex,
              T FhcTxCheckCriteria::*minField, T FhcTxCheckCriteria::*maxField, T* min, T* max) {
    const auto it = ranges.find(unitIndex);
    if (it == ranges.end()) {
        return false;
    }
    *min = it->second.*minField;
    *max = it->second.*maxField;
    return true;
}

}  // namespace

bool CCalibrationDelegator::GetPaGainCriterion(uint16_t unitIndex, std::vector<uint16_t>* min,
                                               std::vector<uint16_t>* max) const {
    return TxLimits(m_txCheckCriteria, unitIndex, &FhcTxCheckCriteria::paGainMin,
                    &FhcTxCheckCriteria::paGainMax, min, max);
}

bool CCalibrationDelegator::GetSubbandPaGainCriterion(uint16_t unitIndex, double* min,
                                                      double* max) const {
    return TxLimits(m_txCheckCriteria, unitIndex, &FhcTxCheckCriteria::subbandGainMin,
                    &FhcTxCheckCriteria::subbandGainMax, min, max);
}

bool CCalibrationDelegator::GetPdCouplerLossCriterion(uint16_t unitIndex, double* min,
                                                      double* max) const {
    return TxLimits(m_txCheckCriteria, unitIndex, &FhcTxCheckCriteria::subbandLossMin,
                    &FhcTxCheckCriteria::subbandLossMax, min, max);
}

bool CCalibrationDelegator::GetMidChannelCouplerLossCriterion(uint16_t unitIndex, int16_t* min,
                                                              int16_t* max) const {
    return TxLimits(m_txCheckCriteria, unitIndex, &FhcTxCheckCriteria::midbandLossMin,
                    &FhcTxCheckCriteria::midbandLossMax, min, max);
}

namespace {

using LossList = std::vector<float> FhcRxCheckCriteria::*;

// The minimum and maximum list of a path (0 the main path, any other the diversity path).
bool PathLimits(const std::map<uint16_t, FhcRxCheckCriteria>& ranges, uint16_t unitIndex,
                uint32_t path, const LossList (&fields)[4], std::vector<float>* min,
                std::vector<float>* max) {
    const auto it = ranges.find(unitIndex);
    if (it == ranges.end()) {
        return false;
    }
    *min = it->second.*fields[path == 0 ? 0 : 2];
    *max = it->second.*fields[path == 0 ? 1 : 3];
    return true;
}

}  // namespace

bool CCalibrationDelegator::GetScPathLossCriterion(uint16_t unitIndex, uint32_t path,
                                                   std::vector<float>* min,
                                                   std::vector<float>* max) const {
    static const LossList kFields[4] = {
        &FhcRxCheckCriteria::rxMinLoss, &FhcRxCheckCriteria::rxMaxLoss,
        &FhcRxCheckCriteria::rxdMinLoss, &FhcRxCheckCriteria::rxdMaxLoss};
    return PathLimits(m_rxCheckCriteria, unitIndex, path, kFields, min, max);
}

bool CCalibrationDelegator::GetGbgPathLossCriterion(uint16_t unitIndex, uint32_t path,
                                                    std::vector<float>* min,
                                                    std::vector<float>* max) const {
    static const LossList kFields[4] = {
        &FhcRxCheckCriteria::gbgRxMinLoss, &FhcRxCheckCriteria::gbgRxMaxLoss,
        &FhcRxCheckCriteria::gbgRxdMinLoss, &FhcRxCheckCriteria::gbgRxdMaxLoss};
    return PathLimits(m_rxCheckCriteria, unitIndex, path, kFields, min, max);
}

}  // namespace QUORCalibrationLibrary
