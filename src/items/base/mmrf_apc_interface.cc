#include "items/base/mmrf_apc_interface.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/mmrf_member_run.h"
#include "target/cfg_key_text.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kPaNames[3] = {"PA_HIGH", "PA_MID", "PA_LOW"};
// The route's record read from the keys of one form: `head` is the band part of the key
// ("BAND1" or "BAND1_Route_CA1"), each value defaulting to what the record already holds.
void ReadGainRange(TIniFile& cfg, const char* section, const std::string& head, const char* rat,
                   MmrfTxGainCheckRange& range) {
    for (size_t pa = 0; pa < 3; ++pa) {
        range.paGainMax[pa] = static_cast<int16_t>(cfg.ReadInteger(
            section, CfgKeyText("%s_%s_TPC_%s_GAIN_MAX", head.c_str(), rat, kPaNames[pa]).c_str(),
            range.paGainMax[pa]));
        range.paGainMin[pa] = static_cast<int16_t>(cfg.ReadInteger(
            section, CfgKeyText("%s_%s_TPC_%s_GAIN_MIN", head.c_str(), rat, kPaNames[pa]).c_str(),
            range.paGainMin[pa]));
    }
    const auto key = [&](const char* name) {
        return CfgKeyText("%s_%s_%s", head.c_str(), rat, name);
    };
    range.pdGainMax = static_cast<int16_t>(
        cfg.ReadInteger(section, key("TPC_POWER_DETECTOR_GAIN_MAX").c_str(), range.pdGainMax));
    range.pdGainMin = static_cast<int16_t>(
        cfg.ReadInteger(section, key("TPC_POWER_DETECTOR_GAIN_MIN").c_str(), range.pdGainMin));
    range.subbandPowerOffsetCompMax =
        cfg.ReadFloat(section, key("TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX").c_str(),
                      range.subbandPowerOffsetCompMax);
    range.subbandPowerOffsetCompMin =
        cfg.ReadFloat(section, key("TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN").c_str(),
                      range.subbandPowerOffsetCompMin);
    range.subbandPdPowerOffsetCompMax =
        cfg.ReadFloat(section, key("TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX").c_str(),
                      range.subbandPdPowerOffsetCompMax);
    range.subbandPdPowerOffsetCompMin =
        cfg.ReadFloat(section, key("TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN").c_str(),
                      range.subbandPdPowerOffsetCompMin);
    range.measuredPowerPrfDifferenceMax =
        cfg.ReadFloat(section, key("DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MAX").c_str(),
                      range.measuredPowerPrfDifferenceMax);
    range.measuredPowerPrfDifferenceMin =
        cfg.ReadFloat(section, key("DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MIN").c_str(),
                      range.measuredPowerPrfDifferenceMin);
}

// The uplink or downlink range of a route frequency record: centre as the integer mean.
MmrfRouteFrequency FromRecord(uint16_t band, const MmrfRouteFrequencyRecord& record) {
    return {band, record.lowKhz, record.highKhz, (record.lowKhz + record.highKhz) / 2};
}

}  // namespace

IMmrfApcInterface::IMmrfApcInterface(IItemHandle* handle, uint32_t ratIndex)
    : IMmrfCalibrationInterface(handle, ratIndex) {
    const E_RAT_INDEX_T rat = ratIndex == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE;
    m_apcErrorStatus.SetRatItemMode(rat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_apcInfoStatus.SetRatItemMode(rat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_paGainStepCheck = false;
}

IMmrfApcInterface::~IMmrfApcInterface() = default;

const char* IMmrfApcInterface::TpcSection() const {
    return m_calibrationRatIndex == 1 ? "NR TPC table" : "LTE TPC table";
}

TIniFile& IMmrfApcInterface::Cfg() {
    return RequireCfg(m_calibrationHandle, m_apcErrorStatus);
}

void IMmrfApcInterface::Run(const char* qualifiedName, const std::function<void()>& body) {
    RunMmrfMember(m_calibrationHandleId, qualifiedName, m_apcErrorStatus, body);
}

void IMmrfApcInterface::ParsePaGainAndPdGainCheckRange() {
    Run("QUORCalibrationLibrary::IMmrfApcInterface::ParsePaGainAndPdGainCheckRange", [&] {
        TIniFile& cfg = Cfg();
        const char* section = TpcSection();
        const char* rat = MmrfRatName(m_calibrationRatIndex);
        const char* prefix = MmrfBandPrefix(m_calibrationRatIndex);
        m_gainCheckRanges.clear();
        m_paGainStepCheck = cfg.ReadBool(section, "ENABLE_PA_GAIN_STEP_CHECK", false);
        const double globalStep = cfg.ReadFloat(section, "TX_GAIN_SUBBAND_STEP", 10.0);
        for (const uint16_t band : CalibrationBands()) {
            const uint8_t position = IsRouteInCapability(band);
            if (position >= kMmrfBandPositions) {
                break;
            }
            const std::string head = CfgKeyText("%s%d", prefix, band);
            const std::vector<uint16_t> routes = position < m_txCompensation.size()
                                                     ? m_txCompensation[position].routes
                                                     : std::vector<uint16_t>();
            for (size_t k = 0; k < routes.size(); ++k) {
                MmrfTxGainCheckRange range;
                ReadGainRange(cfg, section, head, rat, range);
                m_gainCheckRanges[routes[k]] = range;
                if (k >= 1) {
                    ParseRoutePaGainAndPdGainCheckRange(section, band, routes[k],
                                                        static_cast<uint32_t>(k));
                }
            }
            m_subbandStep[position] = cfg.ReadFloat(
                section, CfgKeyText("TX_GAIN_SUBBAND_STEP_%s%d", prefix, band).c_str(), globalStep);
            m_subbandEdgeStep[position] = cfg.ReadFloat(
                section, CfgKeyText("TX_GAIN_SUBBAND_EDGE_STEP_%s%d", prefix, band).c_str(),
                m_subbandStep[position]);
        }
    });
}

void IMmrfApcInterface::ParseRoutePaGainAndPdGainCheckRange(const char* section,
                                                            const uint16_t band, uint16_t route,
                                                            uint32_t caIndex) {
    Run("QUORCalibrationLibrary::IMmrfApcInterface::ParseRoutePaGainAndPdGainCheckRange", [&] {
        Log(m_calibrationHandleId,
            "IMmrfAgcInterface::ParseRoutePaGainAndPdGainCheckRange() Band: %d", band);
        const std::string head =
            CfgKeyText("%s%d_Route_CA%u", MmrfBandPrefix(m_calibrationRatIndex), band, caIndex);
        ReadGainRange(Cfg(), section, head, MmrfRatName(m_calibrationRatIndex),
                      m_gainCheckRanges[route]);
    });
}

void IMmrfApcInterface::GetSupportedTxBwByRoute() {
    Run("QUORCalibrationLibrary::IMmrfApcInterface::GetSupportedTxBwByRoute", [&] {
        if (m_supportedBandwidths.size() < kMmrfTxRouteTableSize) {
            m_supportedBandwidths.resize(kMmrfTxRouteTableSize);
        }
        // The short record form has room for four bandwidths, the extended one for five.
        const size_t room =
            IsCapable(MmrfItem(kMmrfItemSupportBwPartExtension)) ? kMmrfTxBandwidths : 4;
        const uint16_t count = GetTxRouteCount();
        for (uint16_t i = 0; i < count; ++i) {
            const MmrfTxRouteExtendedRecord record = GetTxRouteRecord(i);
            if (record.route >= kMmrfTxRouteTableSize) {
                LogError(m_calibrationHandleId, "Comp route no. is larger than %d.",
                         static_cast<int>(kMmrfTxRouteTableSize));
                m_apcErrorStatus.SetError(4005, "Unexpected generation");
                throw m_apcErrorStatus;
            }
            MmrfTxBandwidthEntry& entry = m_supportedBandwidths[record.route];
            const size_t used = std::min<size_t>(record.bandwidthCount, room);
            entry = MmrfTxBandwidthEntry{};
            entry.count = static_cast<uint8_t>(used);
            std::copy(record.bandwidths, record.bandwidths + used, entry.bandwidths);
        }
    });
}

void IMmrfApcInterface::ParsePowerBackOffSetting() {
    Run("QUORCalibrationLibrary::IMmrfApcInterface::ParsePowerBackOffSetting", [&] {
        TIniFile& cfg = Cfg();
        const char* section = TpcSection();
        const char* prefix = MmrfBandPrefix(m_calibrationRatIndex);
        if (m_powerBackOff.size() < kMmrfBandPositions) {
            m_powerBackOff.resize(kMmrfBandPositions);
        }
        for (const uint16_t band : CalibrationBands()) {
            const uint8_t position = IsRouteInCapability(band);
            if (position >= kMmrfBandPositions) {
                break;
            }
            MmrfPowerBackOffEntry entry;
            const std::vector<uint16_t> routes = position < m_txCompensation.size()
                                                     ? m_txCompensation[position].routes
                                                     : std::vector<uint16_t>();
            for (size_t k = 0; k < routes.size(); ++k) {
                const uint16_t route = routes[k];
                size_t bandwidths = 0;
                if (route < m_supportedBandwidths.size()) {
                    bandwidths =
                        std::min<size_t>(m_supportedBandwidths[route].count, kMmrfTxBandwidths);
                } else {
                    LogWarning(m_calibrationHandleId,
                               "IMmrfApcInterface::ParsePowerBackOffSetting() route %d has no "
                               "bandwidth entry",
                               route);
                }
                std::vector<double> offsets(bandwidths, 0.0);
                for (size_t j = 0; j < bandwidths; ++j) {
                    const std::string key =
                        k == 0 ? CfgKeyText("%s%d_BW%zu_TPC_WANTED_P_OFFSET", prefix, band, j)
                               : CfgKeyText("%s%d_Route_CA%zu_BW%zu_TPC_WANTED_P_OFFSET", prefix,
                                            band, k - 1, j);
                    offsets[j] = cfg.ReadFloat(section, key.c_str(), 0.0);
                }
                entry.offsets.push_back(std::move(offsets));
                entry.routes.push_back(route);
            }
            m_powerBackOff[position] = std::move(entry);
        }
    });
}

double IMmrfApcInterface::GetPowerBackOff(const uint8_t bandPosition, const uint16_t route,
                                          const uint8_t bandwidthIndex) {
    double result = 0.0;
    Run("QUORCalibrationLibrary::IMmrfApcInterface::GetPowerBackOff", [&] {
        if (bandPosition >= m_powerBackOff.size()) {
            return;
        }
        const MmrfPowerBackOffEntry& entry = m_powerBackOff[bandPosition];
        for (size_t k = 0; k < entry.routes.size(); ++k) {
            if (entry.routes[k] == route) {
                if (bandwidthIndex < entry.offsets[k].size()) {
                    result = entry.offsets[k][bandwidthIndex];
                }
                return;
            }
        }
    });
    return result;
}

void IMmrfApcInterface::ParseUpLinkFrequencyInfo() {
    Log(m_calibrationHandleId, "IMmrfAgcInterface::ParseUpLinkFrequencyInfo ()");
    RunLoggingFailures(
        m_calibrationHandleId,
        "QUORCalibrationLibrary::IMmrfApcInterface::ParseUpLinkFrequencyInfo", m_apcErrorStatus,
        [&] {
            if (m_uplink.size() < kMmrfTxRouteTableSize) {
                m_uplink.resize(kMmrfTxRouteTableSize);
            }
            if (m_calibrationRatIndex > 1) {
                const std::string text = "RAT parameter error m_rat(" +
                                         std::to_string(m_calibrationRatIndex) + ") is over 1";
                LogError(m_calibrationHandleId, "%s", text.c_str());
                m_apcErrorStatus.SetError(4005, text.c_str());
                throw m_apcErrorStatus;
            }
            TIniFile& cfg = Cfg();
            const bool nr = m_calibrationRatIndex == 1;
            const char* rat = MmrfRatName(m_calibrationRatIndex);
            const char* prefix = MmrfBandPrefix(m_calibrationRatIndex);
            for (const uint16_t band : CalibrationBands()) {
                double low = 0.0;
                double high = 0.0;
                double centre = 0.0;
                const bool found =
                    nr ? INr3gppInterface::GetUlFreqRange(band, &low, &high, &centre)
                       : ILte3gppInterface::GetUlFreqRange(band, &low, &high, &centre);
                if (!found) {
                    const std::string text =
                        "DUT band:" + std::to_string(band) + ", get uplink frequency fail";
                    LogError(m_calibrationHandleId, "%s", text.c_str());
                    m_apcErrorStatus.SetError(4005, text.c_str());
                    throw m_apcErrorStatus;
                }
                const uint32_t centreKhz = static_cast<uint32_t>(cfg.ReadInteger(
                    nr ? "NR Common" : "LTE Common",
                    CfgKeyText("%s_%s%d_CENTRAL_FREQ(1KHz)", rat, prefix, band).c_str(),
                    static_cast<int32_t>(centre * 1000.0)));
                const uint8_t position = IsRouteInCapability(band);
                if (position >= m_txCompensation.size()) {
                    continue;
                }
                for (const uint16_t route : m_txCompensation[position].routes) {
                    if (route < m_uplink.size()) {
                        m_uplink[route] = {band, static_cast<uint32_t>(low * 1000.0),
                                           static_cast<uint32_t>(high * 1000.0), centreKhz};
                    }
                }
            }
            for (const MmrfRouteFrequencyRecord& record :
                 GetRfCapabilityTables()->txRouteFrequencies) {
                if (record.route >= m_uplink.size()) {
                    LogWarning(m_calibrationHandleId,
                               "IMmrfApcInterface::ParseUpLinkFrequencyInfo() route %d out of "
                               "range",
                               record.route);
                    continue;
                }
                m_uplink[record.route] = FromRecord(m_uplink[record.route].band, record);
            }
        });
}

void IMmrfApcInterface::ResetParamMemory() {
    Run("QUORCalibrationLibrary::IMmrfApcInterface::ResetParamMemory", [&] {
        std::fill(std::begin(m_bandTable), std::end(m_bandTable), 0.0);
        std::fill(std::begin(m_subbandStep), std::end(m_subbandStep), 0.0);
        std::fill(std::begin(m_subbandEdgeStep), std::end(m_subbandEdgeStep), 0.0);
        m_supportedBandwidths.assign(kMmrfTxRouteTableSize, MmrfTxBandwidthEntry{});
        m_uplink.assign(kMmrfTxRouteTableSize, MmrfRouteFrequency{});
        m_txCompensation.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
        m_powerBackOff.assign(kMmrfBandPositions, MmrfPowerBackOffEntry{});
        m_routeTableA.assign(kMmrfTxRouteTableSize, {});
        m_routeTableB.assign(kMmrfTxRouteTableSize, {});
        m_txRouteToBand.clear();
    });
}

uint16_t IMmrfApcInterface::GetBandByTxRoute(const uint16_t route) {
    uint16_t band = 0;
    Run("QUORCalibrationLibrary::IMmrfApcInterface::GetBandByTxRoute", [&] {
        if (m_txRouteToBand.empty()) {
            for (const MmrfCompensationRouteEntry& entry : m_txCompensation) {
                for (const uint16_t r : entry.routes) {
                    m_txRouteToBand[r] = entry.band;
                }
            }
        }
        const auto found = m_txRouteToBand.find(route);
        band = found != m_txRouteToBand.end() ? found->second : 0;
    });
    return band;
}

const MmrfTxGainCheckRange* IMmrfApcInterface::FindRange(uint16_t route, const char* check) {
    const auto found = m_gainCheckRanges.find(route);
    if (found == m_gainCheckRanges.end()) {
        LogError(m_calibrationHandleId, "%s failed, route %d has no check range", check, route);
        return nullptr;
    }
    return &found->second;
}

bool IMmrfApcInterface::CheckMiddleChannelPaGain(const uint16_t gain, const uint16_t route,
                                                 const uint8_t paMode) {
    bool pass = false;
    Run("QUORCalibrationLibrary::IMmrfApcInterface::CheckMiddleChannelPaGain", [&] {
        Log(m_calibrationHandleId, " PA mode index: %d, PA Gain: %d", paMode, gain);
        const MmrfTxGainCheckRange* range = FindRange(route, "CheckMiddleChannelPaGain");
        if (range == nullptr || paMode > MMRF_PA_LOW) {
            return;
        }
        const uint16_t low = static_cast<uint16_t>(range->paGainMin[paMode]);
        const uint16_t high = static_cast<uint16_t>(range->paGainMax[paMode]);
        pass = low <= gain && gain <= high;
        if (!pass) {
            LogError(m_calibrationHandleId,
                     "CheckMiddleChannelPaGain failed, PA gain (%d) is out of range (min: %d, "
                     "max: %d)",
                     gain, low, high);
        }
    });
    return pass;
}

bool IMmrfApcInterface::CheckMiddleChannelCouplerLoss(const int16_t loss, const uint16_t route) {
    bool pass = false;
    Run("QUORCalibrationLibrary::IMmrfApcInterface::CheckMiddleChannelCouplerLoss", [&] {
        Log(m_calibrationHandleId, " Coupler Loss: %d", loss);
        const MmrfTxGainCheckRange* range = FindRange(route, "CheckMiddleChannelCouplerLoss");
        if (range == nullptr) {
            return;
        }
        pass = range->pdGainMin <= loss && loss <= range->pdGainMax;
        if (!pass) {
            LogError(m_calibrationHandleId,
                     "CheckMiddleChannelCouplerLoss failed, Coupler loss (%d) is out of range "
                     "(min: %d, max: %d)",
                     loss, range->pdGainMin, range->pdGainMax);
        }
    });
    return pass;
}

bool IMmrfApcInterface::CheckSubbandChannelPaGainComp(const double comp, const uint16_t route) {
    bool pass = false;
    Run("QUORCalibrationLibrary::IMmrfApcInterface::CheckSubbandChannelPaGainComp", [&] {
        Log(m_calibrationHandleId, "      PA Gain Comp: %.2f", comp);
        const MmrfTxGainCheckRange* range = FindRange(route, "CheckSubbandChannelPaGainComp");
        if (range == nullptr) {
            return;
        }
        pass = range->subbandPowerOffsetCompMin <= comp && comp <= range->subbandPowerOffsetCompMax;
        if (!pass) {
            LogError(m_calibrationHandleId,
                     "CheckSubbandChannelPaGainComp failed, PA Gain Comp (%.2f) is out of range "
                     "(min: %.2f, max: %.2f)",
                     comp, range->subbandPowerOffsetCompMin, range->subbandPowerOffsetCompMax);
        }
    });
    return pass;
}

bool IMmrfApcInterface::CheckSubbandChannelCouplerLossComp(const double comp,
                                                           const uint16_t route) {
    bool pass = false;
    Run("QUORCalibrationLibrary::IMmrfApcInterface::CheckSubbandChannelCouplerLossComp", [&] {
        Log(m_calibrationHandleId, " Coupler Loss Comp: %.2f", comp);
        const MmrfTxGainCheckRange* range = FindRange(route, "CheckSubbandChannelCouplerLossComp");
        if (range == nullptr) {
            return;
        }
        pass = range->subbandPdPowerOffsetCompMin <= comp &&
               comp <= range->subbandPdPowerOffsetCompMax;
        if (!pass) {
            LogError(m_calibrationHandleId,
                     "CheckSubbandChannelCouplerLossComp failed, Coupler Loss Comp (%.2f) is out "
                     "of range (min: %.2f, max: %.2f)",
                     comp, range->subbandPdPowerOffsetCompMin, range->subbandPdPowerOffsetCompMax);
        }
    });
    return pass;
}

}  // namespace QUORCalibrationLibrary
