// The limits half of the NR NSFT delegator: the Tx and Rx check criteria of "NR NSFT Common
// Settings", the bypassed car kits, and the smaller route questions of the tests (the band an
// Rx path belongs to, the band index, the de-sense pairs).

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "handle_view/target_information.h"
#include "nsft/lte_nr/lte_nr_delegator_support.h"
#include "nsft/lte_nr/lte_nr_test_case_rules.h"
#include "nsft/lte_nr/lte_nr_test_path_bypass.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"
#include "nsft/nr/nr_nsft_delegator_segments.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = nr_nsft_delegator_rows;

constexpr char kClass[] = "QUORCalibrationLibrary::CNrNsftDelegatorClass::";
constexpr size_t kMaxBypassCarkits = 14;
constexpr uint8_t kSingleRxCarkit = 254;
// The MMRF capability word whose bit 0 bypasses the single-Rx car kit.
constexpr size_t kMmrfSingleRxCarkitItem = 55;
constexpr double kBandwidthsMhz[15] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

template <class T>
void SetPathProperties(ReportManager& report, const std::map<int32_t, T*>& request) {
    static constexpr std::pair<int32_t, int> kColumns[] = {
        {lte_nr::kTestPathFe, REPORT_PROPERTY_FRONT_END},
        {lte_nr::kTestPathSx, REPORT_PROPERTY_SX},
        {lte_nr::kTestPathRfRoute, REPORT_PROPERTY_RF_ROUTE},
        {lte_nr::kTestPathLayoutGroup, REPORT_PROPERTY_FELG}};
    const auto value = [&](int32_t key) -> const T* {
        const auto found = request.find(key);
        return found != request.end() ? found->second : nullptr;
    };
    for (const auto& [key, column] : kColumns) {
        if (const T* v = value(key)) {
            report.SetProperty(column, static_cast<unsigned int>(*v));
        }
    }
    const T* kind = value(6);
    const T* id = value(7);
    static constexpr int kIdColumns[3] = {REPORT_PROPERTY_CAL_CID, REPORT_PROPERTY_RSE_CID,
                                          REPORT_PROPERTY_GDN_GID};
    if (kind != nullptr && id != nullptr && *kind < 3) {
        for (int k = 0; k < 3; ++k) {
            if (static_cast<T>(k) == *kind) {
                report.SetProperty(kIdColumns[k], static_cast<unsigned int>(*id));
            } else {
                report.RemoveProperty(kIdColumns[k]);
            }
        }
    }
}

struct LimitKey {
    const char* key;
    double fallback;
};

}  // namespace

double NrBandwidthIndexToMhz(int32_t index) {
    return index >= 1 && index <= 14 ? kBandwidthsMhz[index] : kBandwidthsMhz[0];
}

void CNrNsftDelegatorClass::ParseTxCheckCriteria(NrNsftTxCheckCriteria& c) {
    static constexpr char kName[] = "ParseTxCheckCriteria";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    const auto limit = [&](const std::string& key, double fallback) {
        return reader.Real(WithKey(rows::kLimit, key.c_str()), nullptr, fallback);
    };
    CNrNsftCfgCompatibilityAgent& agent = Compatibility(kName);
    char marginKey[128] = {};
    agent.GetUplinkPowerMarginKey(rows::kCommonSection, marginKey, sizeof marginKey);
    c.uplinkPowerMargin = limit(marginKey, 1.0);

    static constexpr char kEvmKey[] = "MAX EVM (%rms)";
    const bool common = Cfg() != nullptr && Cfg()->KeyExists(rows::kCommonSection, kEvmKey);
    const double commonEvm = limit(kEvmKey, 5.5);
    static constexpr double kEvmDefaults[kNrModulationCount] = {30.0, 17.5, 17.5, 12.5, 12.5,
                                                                8.0,  8.0,  3.5,  3.5};
    for (int m = 0; m < kNrModulationCount; ++m) {
        c.modulation.evmMax[static_cast<size_t>(m)] = limit(
            std::string(kEvmKey) + " " + NrModulationName(m), common ? commonEvm : kEvmDefaults[m]);
    }
    NrNsftModulationCriteria& m = c.modulation;
    m.freqErrorMax = limit("MAX Frequency Error(ppm)", 0.1);
    m.freqErrorMin = limit("MIN Frequency Error(ppm)", -0.1);
    m.iqOffsetMax = limit("MAX IQ Offset (dB)", -20.0);
    m.iqOffsetMin = limit("MIN IQ Offset (dB)", -500.0);
    m.magnitudeErrorMax = limit("MAX Magnitude Error (%)", 10.0);
    m.magnitudeErrorMin = limit("MIN Magnitude Error (%)", 0.0);
    m.phaseErrorMax = limit("MAX Phase Error (Deg)", 3.0);
    m.phaseErrorMin = limit("MIN Phase Error (Deg)", -3.0);

    lte_nr::ReadAclrLimits(limit, "NrAclr", c.aclr);
    for (uint8_t group = 0; group < 2; ++group) {
        for (uint8_t area = 0; area < 4; ++area) {
            agent.GetSemMaxCriteria(rows::kCommonSection, group, area, &c.semMax[group][area]);
        }
    }
    for (size_t i = 0; i < c.obwMax.size(); ++i) {
        char key[48] = {};
        std::snprintf(key, sizeof key, "MAX %gMHz OBW (MHz)", kBandwidthsMhz[i]);
        c.obwMax[i] = limit(key, kBandwidthsMhz[i]);
    }
    static constexpr LimitKey kFlatness[8] = {
        {"MAX Flatness RP1", 5.4},  {"MIN Flatness RP1", 0.0},  {"MAX Flatness RP2", 9.4},
        {"MIN Flatness RP2", 0.0},  {"MAX Flatness RP12", 6.4}, {"MIN Flatness RP12", -6.4},
        {"MAX Flatness RP21", 8.4}, {"MIN Flatness RP21", -8.4}};
    for (size_t i = 0; i < 8; ++i) {
        c.flatness[i] = limit(kFlatness[i].key, kFlatness[i].fallback);
    }
    static constexpr LimitKey kLeakage[4] = {{"Max carrier leakage  10dBm (dBc)", -28.0},
                                             {"Max carrier leakage   0dBm (dBc)", -25.0},
                                             {"Max carrier leakage -30dBm (dBc)", -20.0},
                                             {"Max carrier leakage -40dBm (dBc)", -10.0}};
    for (size_t i = 0; i < 4; ++i) {
        c.carrierLeakageMax[i] = limit(kLeakage[i].key, kLeakage[i].fallback);
    }
}

void CNrNsftDelegatorClass::ParseRxCheckCriteria(NrNsftRxCheckCriteria& c) {
    static constexpr char kName[] = "ParseRxCheckCriteria";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    ConfigReader reader = Reader(kName);
    const auto limit = [&](const char* key, double fallback) {
        return reader.Real(WithKey(rows::kLimit, key), nullptr, fallback);
    };
    c.enabled = 1;
    c.separateRxmRxdBer = static_cast<uint8_t>(reader.Flag(rows::kSeparateRxmRxdBer));
    c.berLimit = reader.Real(rows::kBerLimit);
    c.drxBerLimit = reader.Real(rows::kDrxBerLimit, nullptr, c.berLimit);
    c.berTestBlocks = reader.Integer(rows::kBerTestBlocks);
    const auto has = [&](const char* key) {
        return Cfg() != nullptr && Cfg()->KeyExists(rows::kCommonSection, key);
    };
    if (has("RSSI Delta Range (dBm)") || has("DRX RSSI Delta Range (dBm)")) {
        c.rssiDeltaHigh = c.rssiDeltaLow = limit("RSSI Delta Range (dBm)", 3.0);
        c.drxRssiDeltaHigh = limit("DRX RSSI Delta Range (dBm)", c.rssiDeltaHigh);
        c.drxRssiDeltaLow = limit("DRX RSSI Delta Range (dBm)", c.rssiDeltaLow);
    } else {
        c.rssiDeltaHigh = limit("RSSI Delta High Range (dBm)", 3.0);
        c.rssiDeltaLow = limit("RSSI Delta Low Range (dBm)", 3.0);
        c.drxRssiDeltaHigh = limit("DRX RSSI Delta High Range (dBm)", c.rssiDeltaHigh);
        c.drxRssiDeltaLow = limit("DRX RSSI Delta Low Range (dBm)", c.rssiDeltaLow);
    }
    c.rxMeasurementCount = static_cast<uint32_t>(reader.Integer(rows::kRxMeasurementCount));
    c.sensitivityMax = limit("MAX Sensitivity Level (dBm)", 1000.0);
    c.sensitivityMin = limit("MIN Sensitivity Level (dBm)", -9999.9);
    c.drxSensitivityMax = limit("DRX MAX Sensitivity Level (dBm)", c.sensitivityMax);
    c.drxSensitivityMin = limit("DRX MIN Sensitivity Level (dBm)", c.sensitivityMin);
    c.sensitivityCheckEnabled = 0;
}

void CNrNsftDelegatorClass::ParseBypassCarkits(std::vector<uint8_t>& carkits) {
    static constexpr char kName[] = "ParseBypassCarkits";
    Log(m_handleId, "%s()", Qualified(kName).c_str());
    carkits.clear();
    ConfigReader reader = Reader(kName);
    const std::string text = reader.Text(rows::kBypassCarkits);
    const std::vector<double> values = Values(reader, rows::kBypassCarkit, text, kMaxBypassCarkits);
    for (const double carkit : values) {
        carkits.push_back(static_cast<uint8_t>(carkit));
    }
    if (m_handle != nullptr) {
        S_MMRF_UE_CAPABILITY mmrf{};
        m_handle->GetMmrfUeCapability(&mmrf);
        if ((mmrf.items[kMmrfSingleRxCarkitItem] & 1u) != 0) {
            carkits.push_back(kSingleRxCarkit);
        }
    }
    Log(m_handleId, "Bypass Setting: count: %d, BypassCarkitNumber: %s",
        static_cast<int>(values.size()), text.c_str());
}

bool CNrNsftDelegatorClass::GetRxToTxPseudoTRxRoute(std::map<uint16_t, uint16_t>& pairs) {
    if (!RouteAgent("GetRxToTxPseudoTRxRoute").GetRxToTxPseudoTRxRoute(&pairs)) {
        LogError(m_handleId, "%s [Fail Cause] Get RX to TX pseudo TRX route fail",
                 "QUORCalibrationLibrary::CNrNsftDelegatorClass::GetRxToTxPseudoTRxRoute");
        return false;
    }
    return true;
}

bool CNrNsftDelegatorClass::GetTxTestSyncRxBand(uint32_t rxRoute, uint16_t* band) {
    static constexpr char kName[] = "GetTxTestSyncRxBand";
    if (m_modemGeneration != MODEM_GEN_TYPE_DORN && m_modemGeneration != MODEM_GEN_TYPE_ELVA) {
        return false;
    }
    uint16_t found = 0;
    if (!RouteAgent(kName).GetRxTestPathAttribute(static_cast<uint16_t>(rxRoute),
                                                  std::map<int32_t, uint16_t*>{{0, &found}})) {
        LogError(m_handleId, "%s [Fail Cause] Illegal RX verify index cause get attribute fail",
                 Qualified(kName).c_str());
        found = 0;  // the caller refuses band 0
    }
    *band = found;
    return true;
}

std::string CNrNsftDelegatorClass::DescribeTestPath16(const std::map<int32_t, uint16_t*>& request) {
    return lte_nr::DescribeTestPath(request, "Is default path:(");
}

std::string CNrNsftDelegatorClass::DescribeTestPath32(const std::map<int32_t, uint32_t*>& request) {
    return lte_nr::DescribeTestPath(request, "Is default path:(");
}

void CNrNsftDelegatorClass::SetReportPathProperties16(const std::map<int32_t, uint16_t*>& request) {
    SetPathProperties(m_report, request);
}

void CNrNsftDelegatorClass::SetReportPathProperties32(const std::map<int32_t, uint32_t*>& request) {
    SetPathProperties(m_report, request);
}

uint8_t CNrNsftDelegatorClass::GetBandIndex(const std::vector<uint16_t>& capabilityBands,
                                            uint16_t band) const {
    switch (m_modemGeneration) {
        case MODEM_GEN_TYPE_CORM:
            for (size_t i = 0; i < capabilityBands.size() && i < 255; ++i) {
                if (capabilityBands[i] == band) {
                    return static_cast<uint8_t>(i);
                }
            }
            return 255;
        case MODEM_GEN_TYPE_DORN:
        case MODEM_GEN_TYPE_ELVA:
            // A band index is one byte: band 256 and above (or 0) has none.
            return band >= 1 && band <= 255 ? static_cast<uint8_t>(band - 1) : 255;
        default:
            return 255;
    }
}

void CNrNsftDelegatorClass::PrintTestCase(const NrNsftTestCase& testCase) const {
    Log(m_handleId, "===== NR Test Case_%d =====", testCase.testCaseNo);
    Log(m_handleId, "testcaseSegmentIndex %d", testCase.testcaseSegmentIndex);
    Log(m_handleId, "bandIndex %d", testCase.bandIndex);
    Log(m_handleId, "bandNo %d", testCase.bandNo);
    Log(m_handleId, "duplexMode %d (0:TDD, 1:FDD)", testCase.duplexMode);
    Log(m_handleId, "TX step counts = %d", testCase.tx.txStepCount);
    size_t printed = 0;
    for (size_t path = 0; path < kNrRxPaths; ++path) {
        const NrNsftRxPathPowerList& p = testCase.rx.paths[path];
        const std::pair<const char*, const std::vector<float>*> lists[] = {
            {"RSSI power [ANT %d] = %f", &p.rssiPowers},
            {"BER power [ANT %d] = %f", &p.berPowers},
            {"MIX power [ANT %d] = %f", &p.bothPowers}};
        for (const auto& [line, powers] : lists) {
            for (const float power : *powers) {
                Log(m_handleId, line, static_cast<int>(path), static_cast<double>(power));
                ++printed;
            }
        }
    }
    Log(m_handleId, "RX Total step counts = %d", static_cast<int>(printed));
}

}  // namespace QUORCalibrationLibrary
