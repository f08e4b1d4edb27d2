#include "items/base/mmrf_agc_interface.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/mmrf_member_run.h"
#include "target/capability_tests.h"
#include "target/cfg_key_text.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {
namespace {

std::string Repeat(const char* value) {
    std::string text;
    for (size_t i = 0; i < kMmrfGainSteps; ++i) {
        text += value;
    }
    return text;
}

// Up to 64 values of the text; the steps it does not give stay 0.
MmrfLossSteps ParseSteps(const std::string& text) {
    MmrfLossSteps steps{};
    TIniFile parser;
    parser.StringToDoubleArray(text.c_str(), steps.data(), static_cast<int>(kMmrfGainSteps));
    return steps;
}

// Band key names of the eight loss tables, in table order, and the table whose text is the
// default of each (itself for the first of a pair).
struct LossKey {
    const char* name;
    E_MMRF_LOSS_TABLE defaultFrom;
};
constexpr LossKey kLossKeys[MMRF_LOSS_TABLES] = {
    {"MAX_RX_LOSS", MMRF_LOSS_MAX_RX},
    {"MIN_RX_LOSS", MMRF_LOSS_MIN_RX},
    {"MAX_RXD_LOSS", MMRF_LOSS_MAX_RX},
    {"MIN_RXD_LOSS", MMRF_LOSS_MIN_RX},
    {"MAX_NCCA_RX_LOSS", MMRF_LOSS_MAX_NCCA_RX},
    {"MIN_NCCA_RX_LOSS", MMRF_LOSS_MIN_NCCA_RX},
    {"MAX_NCCA_RXD_LOSS", MMRF_LOSS_MAX_NCCA_RX},
    {"MIN_NCCA_RXD_LOSS", MMRF_LOSS_MIN_NCCA_RX},
};

// The band tables of a route's limits, in the route record's order.
constexpr E_MMRF_LOSS_TABLE kType1Order[4] = {MMRF_LOSS_MAX_RX, MMRF_LOSS_MAX_RXD, MMRF_LOSS_MIN_RX,
                                              MMRF_LOSS_MIN_RXD};
constexpr E_MMRF_LOSS_TABLE kType2Order[8] = {
    MMRF_LOSS_MAX_RX,      MMRF_LOSS_MAX_RXD,      MMRF_LOSS_MIN_RX,      MMRF_LOSS_MIN_RXD,
    MMRF_LOSS_MAX_NCCA_RX, MMRF_LOSS_MAX_NCCA_RXD, MMRF_LOSS_MIN_NCCA_RX, MMRF_LOSS_MIN_NCCA_RXD};
// Override key names in the route record's order.
constexpr const char* kType1Overrides[4] = {"MAX_RX_LOSS", "MAX_RXD_LOSS", "MIN_RX_LOSS",
                                            "MIN_RXD_LOSS"};
constexpr const char* kType2Overrides[8] = {
    "MAX_RX_LOSS",      "MAX_RXD_LOSS",      "MIN_RX_LOSS",      "MIN_RXD_LOSS",
    "MAX_NCCA_RX_LOSS", "MAX_NCCA_RXD_LOSS", "MIN_NCCA_RX_LOSS", "MIN_NCCA_RXD_LOSS"};

}  // namespace

IMmrfAgcInterface::IMmrfAgcInterface(IItemHandle* handle, uint32_t ratIndex)
    : IMmrfCalibrationInterface(handle, ratIndex),
      m_bandLosses(MMRF_LOSS_TABLES, std::vector<MmrfLossSteps>(kMmrfBandPositions)) {
    const E_RAT_INDEX_T rat = ratIndex == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE;
    m_agcErrorStatus.SetRatItemMode(rat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_agcInfoStatus.SetRatItemMode(rat, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

IMmrfAgcInterface::~IMmrfAgcInterface() = default;

const char* IMmrfAgcInterface::RssiSection() const {
    return m_calibrationRatIndex == 1 ? "NR RSSI/LNA table" : "LTE RSSI/LNA table";
}

TIniFile& IMmrfAgcInterface::Cfg() {
    return RequireCfg(m_calibrationHandle, m_agcErrorStatus);
}

void IMmrfAgcInterface::Run(const char* qualifiedName, const std::function<void()>& body) {
    RunMmrfMember(m_calibrationHandleId, qualifiedName, m_agcErrorStatus, body);
}

void IMmrfAgcInterface::ParseShareInformation() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ParseShareInformation", [&] {
        TIniFile& cfg = Cfg();
        const bool crossRat = cfg.SectionExists("CrossRat Share Settings");
        const char* key = crossRat ? "CrossRat share" : "CoRat share";
        const std::string text =
            cfg.ReadString(crossRat ? "CrossRat Share Settings" : "CoRat Share Settings", key, "N");
        m_share = text.find('Y') != std::string::npos ? 1 : 0;
        Log(m_calibrationHandleId, "User configure %s Setting: %s", key, text.c_str());
        m_csvLog = cfg.ReadInteger("LTE FHC", "ENABLE_CORM_CSV_LOG", 0) != 0;
    });
}

uint8_t IMmrfAgcInterface::ParseRxCommonCfg() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ParseRxCommonCfg", [&] {
        m_skipRxdPathCheck =
            static_cast<uint8_t>(Cfg().ReadInteger(RssiSection(), "SKIP_RXD_PATH_CHECK", 0));
    });
    return m_skipRxdPathCheck;
}

void IMmrfAgcInterface::ParsePathLossCheckRangeV7() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ParsePathLossCheckRangeV7", [&] {
        TIniFile& cfg = Cfg();
        const char* section = RssiSection();
        const char* prefix = MmrfBandPrefix(m_calibrationRatIndex);
        m_type1Ranges.clear();
        m_type2Ranges.clear();
        const std::string defaults[MMRF_LOSS_TABLES] = {
            Repeat("3.000,"), Repeat("-3.000,"), "", "",
            Repeat("6.000,"), Repeat("-6.000,"), "", ""};
        m_lossStepCheck = cfg.ReadBool(section, "ENABLE_LOSS_STEP_CHECK", false);
        const double gmStep = cfg.ReadFloat(section, "RX_LOSS_GM_STEP", 10.0);
        const double subbandStep = cfg.ReadFloat(section, "RX_LOSS_SUBBAND_STEP", 10.0);
        for (const uint16_t band : CalibrationBands()) {
            const uint8_t position = IsRouteInCapability(band);
            if (position >= kMmrfBandPositions) {
                break;
            }
            std::string texts[MMRF_LOSS_TABLES];
            for (size_t table = 0; table < MMRF_LOSS_TABLES; ++table) {
                const LossKey& key = kLossKeys[table];
                const std::string& fallback =
                    key.defaultFrom == table ? defaults[table] : texts[key.defaultFrom];
                texts[table] =
                    cfg.ReadString(section, CfgKeyText("%s%d_%s", prefix, band, key.name).c_str(),
                                   fallback.c_str());
                m_bandLosses[table][position] = ParseSteps(texts[table]);
            }
            m_gmStep[position] = cfg.ReadFloat(
                section, CfgKeyText("RX_LOSS_GM_STEP_%s%d", prefix, band).c_str(), gmStep);
            m_subbandStep[position] = cfg.ReadFloat(
                section, CfgKeyText("RX_LOSS_SUBBAND_STEP_%s%d", prefix, band).c_str(),
                subbandStep);
            m_subbandEdgeStep[position] = cfg.ReadFloat(
                section, CfgKeyText("RX_LOSS_SUBBAND_EDGE_STEP_%s%d", prefix, band).c_str(),
                m_subbandStep[position]);
            ParseT1RouetPathLossCheckRangeV7(cfg, section, band);
            ParseT2RouetPathLossCheckRangeV7(cfg, section, band);
        }
    });
}

uint8_t IMmrfAgcInterface::RoutePosition(uint16_t band) {
    const uint8_t position = IsRouteInCapability(band);
    if (position >= kMmrfBandPositions) {
        const std::string text = "ucBandIndex=" + std::to_string(position) + " exceed " +
                                 std::to_string(kMmrfBandPositions);
        LogError(m_calibrationHandleId, "%s", text.c_str());
        m_agcErrorStatus.SetError(4005, text.c_str());
        throw m_agcErrorStatus;
    }
    return position;
}

bool IMmrfAgcInterface::ParseT1RouetPathLossCheckRangeV7(TIniFile& cfg, const char* section,
                                                         const uint16_t band) {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ParseT1RouetPathLossCheckRangeV7", [&] {
        Log(m_calibrationHandleId, "IMmrfAgcInterface::ParseT1RouetPathLossCheckRangeV7() Band: %d",
            band);
        const uint8_t position = RoutePosition(band);
        const char* prefix = MmrfBandPrefix(m_calibrationRatIndex);
        if (position >= m_rxType1Compensation.size()) {
            return;
        }
        const std::vector<uint16_t> routes = m_rxType1Compensation[position].routes;
        for (size_t k = 0; k < routes.size(); ++k) {
            MmrfType1LossRange range;
            for (size_t i = 0; i < range.size(); ++i) {
                range[i] = m_bandLosses[kType1Order[i]][position];
                if (k == 0) {
                    continue;
                }
                const std::string key =
                    CfgKeyText("%s%d_Route_CA%zu_%s", prefix, band, k - 1, kType1Overrides[i]);
                if (cfg.KeyExists(section, key.c_str())) {
                    range[i] = ParseSteps(cfg.ReadString(section, key.c_str(), "0,"));
                }
            }
            m_type1Ranges[routes[k]] = range;
        }
    });
    return true;
}

bool IMmrfAgcInterface::ParseT2RouetPathLossCheckRangeV7(TIniFile& cfg, const char* section,
                                                         const uint16_t band) {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ParseT2RouetPathLossCheckRangeV7", [&] {
        Log(m_calibrationHandleId, "IMmrfAgcInterface::ParseT2RouetPathLossCheckRangeV7() Band: %d",
            band);
        const uint8_t position = RoutePosition(band);
        const char* prefix = MmrfBandPrefix(m_calibrationRatIndex);
        if (position >= m_rxType2Compensation.size()) {
            return;
        }
        const std::vector<uint16_t> routes = m_rxType2Compensation[position].routes;
        for (size_t k = 0; k < routes.size(); ++k) {
            MmrfType2LossRange range;
            for (size_t i = 0; i < range.size(); ++i) {
                range[i] = m_bandLosses[kType2Order[i]][position];
                const std::string key =
                    CfgKeyText("%s%d_Route_NCCA%zu_%s", prefix, band, k, kType2Overrides[i]);
                if (cfg.KeyExists(section, key.c_str())) {
                    range[i] = ParseSteps(cfg.ReadString(section, key.c_str(), "0,"));
                }
            }
            m_type2Ranges[routes[k]] = range;
        }
    });
    return true;
}

void IMmrfAgcInterface::ParseDownLinkFrequencyInfo() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ParseDownLinkFrequencyInfo", [&] {
        if (m_downlink.size() < kMmrfRxRouteTableSize) {
            m_downlink.resize(kMmrfRxRouteTableSize);
        }
        const bool nr = m_calibrationRatIndex == 1;
        for (const uint16_t band : CalibrationBands()) {
            double low = 0.0;
            double high = 0.0;
            double centre = 0.0;
            const bool found = nr ? INr3gppInterface::GetDlFreqRange(band, &low, &high, &centre)
                                  : ILte3gppInterface::GetDlFreqRange(band, &low, &high, &centre);
            if (!found) {
                const std::string text =
                    "DUT band:" + std::to_string(band) + ", get downlink frequency fail";
                LogError(m_calibrationHandleId, "%s", text.c_str());
                m_agcErrorStatus.SetError(4005, text.c_str());
                throw m_agcErrorStatus;
            }
            const MmrfRouteFrequency entry = {band, static_cast<uint32_t>(low * 1000.0),
                                              static_cast<uint32_t>(high * 1000.0),
                                              static_cast<uint32_t>(centre * 1000.0)};
            const uint8_t position = IsRouteInCapability(band);
            for (const MmrfCompensationRouteList* list :
                 {&m_rxType1Compensation, &m_rxType2Compensation}) {
                if (position >= list->size()) {
                    continue;
                }
                for (const uint16_t route : (*list)[position].routes) {
                    if (route < m_downlink.size()) {
                        m_downlink[route] = entry;
                    }
                }
            }
        }
        for (const MmrfRouteFrequencyRecord& record : GetRfCapabilityTables()->rxRouteFrequencies) {
            if (record.route >= m_downlink.size()) {
                LogWarning(m_calibrationHandleId,
                           "IMmrfAgcInterface::ParseDownLinkFrequencyInfo() route %d out of "
                           "range",
                           record.route);
                continue;
            }
            MmrfRouteFrequency& entry = m_downlink[record.route];
            entry.lowKhz = record.lowKhz;
            entry.highKhz = record.highKhz;
            entry.centreKhz = (record.lowKhz + record.highKhz) / 2;
        }
    });
}

void IMmrfAgcInterface::GetSupportedRxPartialOnPathByRoute() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::GetSupportedRxPartialOnPathByRoute", [&] {
        if (m_partialOnPaths.size() < kMmrfRxRouteTableSize) {
            m_partialOnPaths.resize(kMmrfRxRouteTableSize);
        }
        for (const MmrfRxType2RouteRecord& record : GetRfCapabilityTables()->rxType2Routes) {
            if (record.route >= m_partialOnPaths.size()) {
                LogWarning(m_calibrationHandleId,
                           "IMmrfAgcInterface::GetSupportedRxPartialOnPathByRoute() route %d out "
                           "of range",
                           record.route);
                continue;
            }
            MmrfPartialOnPath& entry = m_partialOnPaths[record.route];
            entry.band = record.band;
            entry.route = record.route;
            std::copy(std::begin(record.partialOnPath), std::end(record.partialOnPath),
                      entry.partialOnPath);
        }
    });
}

void IMmrfAgcInterface::ResetParamMemory() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::ResetParamMemory", [&] {
        for (std::vector<MmrfLossSteps>& table : m_bandLosses) {
            table.assign(kMmrfBandPositions, MmrfLossSteps{});
        }
        std::fill(std::begin(m_gmStep), std::end(m_gmStep), 0.0);
        std::fill(std::begin(m_subbandStep), std::end(m_subbandStep), 0.0);
        std::fill(std::begin(m_subbandEdgeStep), std::end(m_subbandEdgeStep), 0.0);
        m_partialOnPaths.assign(kMmrfRxRouteTableSize, MmrfPartialOnPath{});
        m_itemRouteTable.assign(kMmrfRxRouteTableSize, MmrfPartialOnPath{});
        m_downlink.assign(kMmrfRxRouteTableSize, MmrfRouteFrequency{});
        m_rxType1Compensation.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
        m_rxType2Compensation.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
    });
}

void IMmrfAgcInterface::PrepareShareRouteTable() {
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::PrepareShareRouteTable", [&] {
        if (m_share == 0 || m_calibrationHandle == nullptr ||
            !IsShareRouteSupported(*m_calibrationHandle) ||
            (MmrfItem(kMmrfItemRatmapSupportWm) & (1u << 8)) == 0) {
            return;
        }
        std::vector<MMRfShareRouteRow> copy;
        m_calibrationHandle->GetShareRouteTable(&copy, 0);
    });
}

bool IMmrfAgcInterface::HasRxRoute(const uint16_t route, uint32_t type) const {
    if (type == 0) {
        return m_rxType1Routes.count(route) != 0;
    }
    return type == 1 && m_rxType2Routes.count(route) != 0;
}

bool IMmrfAgcInterface::IsWithinGmStep(const double value, const uint8_t bandPosition) const {
    return bandPosition < kMmrfBandPositions && !(m_gmStep[bandPosition] < value);
}

bool IMmrfAgcInterface::IsWithinSubbandStep(const double value, const uint8_t bandPosition) const {
    return bandPosition < kMmrfBandPositions && !(m_subbandStep[bandPosition] < value);
}

bool IMmrfAgcInterface::InRange(double loss, const MmrfLossSteps& low, const MmrfLossSteps& high,
                                uint8_t gainStep) const {
    return gainStep < kMmrfGainSteps && low[gainStep] <= loss && loss <= high[gainStep];
}

bool IMmrfAgcInterface::IsType1LossInRange(const double loss, const uint16_t route,
                                           const uint8_t gainStep, uint32_t path) {
    const auto found = m_type1Ranges.find(route);
    if (found == m_type1Ranges.end() || path > 1) {
        LogError(m_calibrationHandleId,
                 "IMmrfAgcInterface::IsType1LossInRange() route %d path %u has no limits", route,
                 path);
        return false;
    }
    return InRange(loss, found->second[2 + path], found->second[path], gainStep);
}

bool IMmrfAgcInterface::IsType2LossInRange(const double loss, const uint16_t route,
                                           const uint8_t gainStep, uint32_t path) {
    const auto found = m_type2Ranges.find(route);
    if (found == m_type2Ranges.end() || path > 1) {
        LogError(m_calibrationHandleId,
                 "IMmrfAgcInterface::IsType2LossInRange() route %d path %u has no limits", route,
                 path);
        return false;
    }
    return InRange(loss, found->second[2 + path], found->second[path], gainStep);
}

bool IMmrfAgcInterface::IsType2NccaLossInRange(const double loss, const uint16_t route,
                                               const uint8_t gainStep, uint32_t path) {
    const auto found = m_type2Ranges.find(route);
    if (found == m_type2Ranges.end() || path > 1) {
        LogError(m_calibrationHandleId,
                 "IMmrfAgcInterface::IsType2NccaLossInRange() route %d path %u has no limits",
                 route, path);
        return false;
    }
    return InRange(loss, found->second[6 + path], found->second[4 + path], gainStep);
}

uint16_t IMmrfAgcInterface::GetBandByRxRoute(const uint16_t route) {
    uint16_t band = 0;
    Run("QUORCalibrationLibrary::IMmrfAgcInterface::GetBandByRxRoute", [&] {
        if (m_rxRouteToBand.empty()) {
            for (const MmrfCompensationRouteList* list :
                 {&m_rxType1Compensation, &m_rxType2Compensation}) {
                for (const MmrfCompensationRouteEntry& entry : *list) {
                    for (const uint16_t r : entry.routes) {
                        m_rxRouteToBand[r] = entry.band;
                    }
                }
            }
        }
        const auto found = m_rxRouteToBand.find(route);
        band = found != m_rxRouteToBand.end() ? found->second : 0;
    });
    return band;
}

}  // namespace QUORCalibrationLibrary
