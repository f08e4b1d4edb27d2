// The RF KPI test cases of the staged ET lab tuning: one CFG section per test case, its
// sub-cases (Tx power points) with their allocation, modulation and the KPIs to measure, checked
// while read and linked to the bandwidth segments their uplink bandwidth falls into.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/bands/band_tables.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"
#include "lab/et_lab/et_lab_tuning_v7_rows.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_tuning_rows;

constexpr int kMostTestCases = 256;
constexpr int kMostCcaTestCases = 32;
constexpr size_t kPowerTokenChars = 9;
constexpr float kMaxPowerToken = 23.0F;

// The power tokens of a list: numbers separated by anything that is no part of one, "max"
// among them.
std::vector<std::string> PowerTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string current;
    const auto flush = [&]() {
        if (!current.empty()) {
            tokens.push_back(current);
            current.clear();
        }
    };
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '+') {
            current += c;
        } else {
            flush();
        }
    }
    flush();
    return tokens;
}

bool ParsePowerToken(const std::string& token, float* power) {
    if (token == "max") {
        *power = kMaxPowerToken;
        return true;
    }
    double value = 0.0;
    if (!ParseConfigReal(token, &value)) {
        return false;
    }
    *power = static_cast<float>(value);
    return true;
}

}  // namespace

void CMmrfEtLabTuningV7::ParseTestCaseConfig() {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::ParseTestCaseConfig()");
    TIniFile* cfg = Owner().GetCfg();
    if (cfg == nullptr) {
        return;
    }
    for (int n = 1; n <= kMostTestCases; ++n) {
        char section[128];
        std::snprintf(section, sizeof section, "%s ET Lab Tool RF KPI Meas NSFT Test Case_%d",
                      m_ratName.c_str(), n);
        if (cfg->SectionExists(section)) {
            ParseTestCaseSection(cfg, section, static_cast<uint16_t>(n), 0);
        }
    }
    if (m_ratSel != 0) {
        return;
    }
    ConfigReader reader(cfg, ErrorStatus());
    const std::string common = Section("ET Lab Tool RF KPI Meas NSFT Common Settings");
    if (reader.Integer(InSection(rows::kCcaSwitch, common.c_str())) == 0) {
        return;
    }
    for (int n = 1; n <= kMostCcaTestCases; ++n) {
        char section[128];
        std::snprintf(section, sizeof section, "%s ET Lab Tool RF KPI Meas NSFT CCA Test Case_%d",
                      m_ratName.c_str(), n);
        if (cfg->SectionExists(section)) {
            ParseTestCaseSection(cfg, section, static_cast<uint16_t>(n), 1);
        }
    }
}

void CMmrfEtLabTuningV7::ParseTestCaseSection(TIniFile* cfg, const char* section,
                                              uint16_t testCaseNo, uint32_t cca) {
    const uint32_t id = GetHandleId();
    const bool lte = m_ratSel == 0;
    const bool isCca = cca != 0;
    Log(id, "CMmrfEtLabTuningV7::ParseTestCaseSection() Test Case: %d, CCA: %d", testCaseNo,
        static_cast<int>(cca));
    ConfigReader reader(cfg, ErrorStatus());
    const auto row = [&](const ConfigRow& base, const char* key) {
        return InSection(WithKey(base, key), section);
    };
    const auto detail = [&](const char* key) {
        return ErrorDetailSectionKeywordValue(
            section, key, reader.Raw(row(rows::kCaseText, key), nullptr).c_str());
    };
    EtLabKpiTestCase tc{};
    tc.cca = isCca ? 1 : 0;
    tc.testCaseNo = testCaseNo;

    // The band: "BAND1" or "n78".
    const char* bandKey = "BAND Indicator";
    const std::string bandText = reader.Text(row(rows::kCaseText, bandKey));
    const size_t prefix = m_bandPrefix.size();
    int64_t bandNumber = 0;
    if (bandText.size() < prefix + 1 || bandText.compare(0, prefix, m_bandPrefix) != 0 ||
        !ParseConfigInteger(bandText.substr(prefix), &bandNumber) || bandNumber < 0 ||
        bandNumber > 65535) {
        FailLogged(1002, detail(bandKey),
                   lte ? "cfg [%s] %s(%s) value invalid, should be like %s = BAND1"
                       : "cfg [%s] %s(%s) value invalid, should be like %s = n1",
                   section, bandKey, bandText.c_str(), bandKey);
    }
    tc.band = static_cast<uint16_t>(bandNumber);
    const auto bandEntry = std::find_if(m_bandInfo.begin(), m_bandInfo.end(),
                                        [&](const EtLabBandInfo& b) { return b.band == tc.band; });
    if (bandEntry == m_bandInfo.end()) {
        Log(id, "Band(%d) skip", tc.band);
        return;
    }

    tc.dlPower = reader.Real(row(rows::kCaseReal, "Downlink Power(dBm)"), nullptr, -70.0);
    tc.dlScs = static_cast<uint16_t>(reader.Integer(row(rows::kCaseScs, "Downlink SCS(Khz)")));
    tc.ulScs =
        static_cast<uint16_t>(reader.Integer(row(rows::kCaseScs, "Uplink SCS(KHz)"), nullptr, 15));
    tc.dlBw = reader.Real(row(rows::kCaseReal, "Downlink Bandwidth(MHz)"));

    const auto checkBandwidth = [&](const char* key, double mhz, bool asLte) {
        if (!(asLte ? et_tuning::IsLteBandwidth(mhz) : et_tuning::IsNrBandwidth(mhz))) {
            FailLogged(1002, detail(key), "cfg [%s] %s(%f) is invalid", section, key, mhz);
        }
    };
    const char* ulBwKeys[2] = {"Uplink Bandwidth PCC(MHz)", "Uplink Bandwidth SCC(MHz)"};
    if (!isCca) {
        checkBandwidth("Downlink Bandwidth(MHz)", tc.dlBw, lte);
        const char* key = "Uplink Bandwidth(MHz)";
        if (lte) {
            const bool present = cfg->KeyExists(section, key);
            tc.ulBw[0] = present ? reader.Real(row(rows::kCaseReal, key)) : tc.dlBw;
            if (present) {
                checkBandwidth(key, tc.ulBw[0], true);
            }
            tc.dlFreq = static_cast<uint32_t>(
                reader.Integer(row(rows::kCaseFrequency, "Downlink Frequency(100KHz)")));
        } else {
            tc.ulBw[0] = reader.Integer(row(rows::kCaseInteger, key));
            checkBandwidth(key, tc.ulBw[0], false);
            tc.dlFreq = static_cast<uint32_t>(
                reader.Integer(row(rows::kCaseFrequency, "Downlink Frequency(KHz)")));
        }
    } else {
        for (int c = 0; c < 2; ++c) {
            tc.ulBw[c] = reader.Integer(row(rows::kCaseInteger, ulBwKeys[c]));
            checkBandwidth(ulBwKeys[c], tc.ulBw[c], true);
        }
    }

    // A frequency inside the band's range (LTE in 100 kHz against the table's MHz times 10).
    const auto checkFrequency = [&](const char* key, uint32_t value, bool uplink) {
        if (lte) {
            double low = 0.0;
            double high = 0.0;
            double centre = 0.0;
            const bool known = uplink ? m_lteBands.GetUlFreqRange(tc.band, &low, &high, &centre)
                                      : m_lteBands.GetDlFreqRange(tc.band, &low, &high, &centre);
            const auto lo = static_cast<int64_t>(low * 10);
            const auto hi = static_cast<int64_t>(high * 10);
            if (known && (value < lo || value > hi)) {
                FailLogged(1002, detail(key), "cfg [%s] %s(%d) value invalid, should be (%d ~ %d)",
                           section, key, static_cast<int>(value), static_cast<int>(lo),
                           static_cast<int>(hi));
            }
            return;
        }
        const double mhz = value / 1000.0;
        const bool valid = uplink ? m_nrUtility.IsUplinkFrequencyValid(id, tc.band, mhz)
                                  : m_nrUtility.IsDownlinkFrequencyValid(id, tc.band, mhz);
        if (!valid) {
            FailLogged(1002, detail(key), "cfg [%s] %s(%d) value invalid", section, key,
                       static_cast<int>(value));
        }
    };
    if (!isCca) {
        checkFrequency(lte ? "Downlink Frequency(100KHz)" : "Downlink Frequency(KHz)", tc.dlFreq,
                       false);
    }

    // Per carrier: frequency, powers (the count makes the sub-cases) and RB lengths.
    const int carriers = isCca ? 2 : 1;
    const char* freqKeys[2] = {isCca ? "Uplink Frequency PCC(100KHz)"
                                     : (lte ? "Uplink Frequency(100KHz)" : "Uplink Frequency(KHz)"),
                               "Uplink Frequency SCC(100KHz)"};
    const char* powerKeys[2] = {
        isCca ? "Uplink Power PCC(dBm)" : "Uplink Power with Max Power(dBm)",
        "Uplink Power SCC(dBm)"};
    const char* rbLengthKeys[2] = {isCca ? "RB Length PCC" : "RB Length", "RB Length SCC"};
    size_t counts[2] = {};
    for (int c = 0; c < carriers; ++c) {
        tc.ulFreq[c] =
            static_cast<uint32_t>(reader.Integer(row(rows::kCaseFrequency, freqKeys[c])));
        checkFrequency(freqKeys[c], tc.ulFreq[c], true);
        const std::string powerText = reader.Text(row(rows::kCasePowers, powerKeys[c]));
        std::vector<std::string> tokens = PowerTokens(powerText);
        if (tokens.size() > kEtLabSubCases) {
            tokens.resize(kEtLabSubCases);
        }
        if (tokens.empty()) {
            FailNeed(1002, "Cfg's", section, powerKeys[c], kEtLabSubCases, powerText);
        }
        for (size_t j = 0; j < kEtLabSubCases; ++j) {
            EtLabKpiSubCase& sub = tc.subCases[j];
            sub.valid = j < tokens.size() ? 1 : 0;
            if (j >= tokens.size()) {
                continue;
            }
            // A token longer than its field, or one that is no number, names no power.
            if (tokens[j].size() > kPowerTokenChars || !ParsePowerToken(tokens[j], &sub.power[c])) {
                FailNeed(1002, "Cfg's", section, powerKeys[c], tokens.size(), powerText);
            }
        }
        counts[c] = tokens.size();
        const std::vector<int32_t> lengths =
            reader.IntegerList(row(rows::kCaseRbList, rbLengthKeys[c]), nullptr, kEtLabSubCases);
        if (lengths.size() < counts[c]) {
            FailNeed(1002, "Cfg's", section, rbLengthKeys[c], counts[c],
                     reader.Raw(row(rows::kCaseRbList, rbLengthKeys[c]), nullptr));
        }
        for (size_t j = 0; j < lengths.size(); ++j) {
            tc.subCases[j].rbLength[c] = static_cast<uint16_t>(lengths[j]);
        }
    }
    // Two carriers share their sub-cases, as many as the SCC powers: a PCC list shorter than
    // the SCC list would leave a sub-case without a PCC power, a longer one would lose its
    // powers unread; both lists hold as many (mends a sub-case sent at 0 dBm or dropped).
    if (isCca && counts[0] != counts[1]) {
        const int shorter = counts[0] < counts[1] ? 0 : 1;
        FailNeed(1002, "Cfg's", section, powerKeys[shorter], counts[1 - shorter],
                 reader.Text(row(rows::kCasePowers, powerKeys[shorter])));
    }
    const size_t n = counts[carriers - 1];

    // Modulation.
    const auto lteModulation = [](int32_t value, uint8_t* out) {
        switch (value) {
            case 4:
                *out = 0;
                return true;
            case 16:
                *out = 1;
                return true;
            case 64:
                *out = 2;
                return true;
            case 256:
                *out = 3;
                return true;
            default:
                return false;
        }
    };
    const char* mcsKey = "Uplink MCS";
    if (lte && cfg->KeyExists(section, mcsKey)) {
        const std::vector<int32_t> mcs =
            reader.IntegerList(row(rows::kCaseCodeList, mcsKey), nullptr, kEtLabSubCases);
        if (mcs.size() < n) {
            FailNeed(1002, "Cfg's", section, mcsKey, n,
                     reader.Raw(row(rows::kCaseCodeList, mcsKey), nullptr));
        }
        for (size_t j = 0; j < n; ++j) {
            if (tc.subCases[j].valid != 0 && !lteModulation(mcs[j], &tc.subCases[j].modulation)) {
                FailLogged(1002, detail(mcsKey),
                           "cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]", section,
                           mcsKey, static_cast<int>(mcs[j]));
            }
        }
    } else if (lte) {
        const char* modeKey = "MCS Mode";
        const int32_t mode = reader.Integer(row(rows::kCaseInteger, modeKey));
        uint8_t modulation = 0;
        if (!lteModulation(mode, &modulation)) {
            FailLogged(1002, detail(modeKey),
                       "cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]", section, modeKey,
                       static_cast<int>(mode));
        }
        for (EtLabKpiSubCase& sub : tc.subCases) {
            sub.modulation = modulation;
        }
    } else {
        const std::vector<int32_t> mcs =
            reader.IntegerList(row(rows::kCaseCodeList, mcsKey), nullptr, kEtLabSubCases);
        if (mcs.size() < n) {
            FailNeed(1002, "Cfg's", section, mcsKey, n,
                     reader.Raw(row(rows::kCaseCodeList, mcsKey), nullptr));
        }
        for (size_t j = 0; j < mcs.size(); ++j) {
            if (j < n && (mcs[j] < 0 || mcs[j] > 8)) {
                FailLogged(1002, detail(mcsKey), "cfg [%s] %s(%d) is invalid, should be [0 - 8]",
                           section, mcsKey, static_cast<int>(mcs[j]));
            }
            tc.subCases[j].modulation = static_cast<uint8_t>(j < n ? mcs[j] : 0);
        }
        const char* slotKey = "Slot Format";
        const int32_t slot = reader.Integer(row(rows::kCaseInteger, slotKey), nullptr, 1);
        if (slot < 0 || slot > 45) {
            FailLogged(1002, detail(slotKey), "cfg [%s] %s(%d) is invalid, should be [0 - 45]",
                       section, slotKey, static_cast<int>(slot));
        }
        tc.slotFormat = static_cast<uint8_t>(slot);
    }

    // RB offsets, KPI bits and de-sense lists.
    const char* offsetKey = "RB offset";
    const std::vector<int32_t> offsets =
        reader.IntegerList(row(rows::kCaseRbList, offsetKey), nullptr, kEtLabSubCases);
    if (offsets.size() < n) {
        FailNeed(1002, "Cfg's", section, offsetKey, n,
                 reader.Raw(row(rows::kCaseRbList, offsetKey), nullptr));
    }
    for (size_t j = 0; j < offsets.size(); ++j) {
        tc.subCases[j].rbOffset = static_cast<uint16_t>(offsets[j]);
    }
    struct Bits {
        const char* key;
        uint8_t EtLabKpiSubCase::*field;
    };
    const Bits bits[] = {{"Tx Power Test Bit Map", &EtLabKpiSubCase::txPowerTest},
                         {"EVM Test Bit Map", &EtLabKpiSubCase::evmTest},
                         {"ACLR Test Bit Map", &EtLabKpiSubCase::aclrTest},
                         {"SEM Test Bit Map", &EtLabKpiSubCase::semTest},
                         {"Spur Test Bit Map", &EtLabKpiSubCase::spurTest},
                         {"Current Test Bit Map", &EtLabKpiSubCase::currentTest},
                         {"De-sense Test Bit Map", &EtLabKpiSubCase::desenseTest}};
    for (const Bits& b : bits) {
        const std::vector<int32_t> values =
            reader.IntegerList(row(rows::kCaseBits, b.key), nullptr, kEtLabSubCases);
        for (size_t j = 0; j < values.size(); ++j) {
            tc.subCases[j].*b.field = static_cast<uint8_t>(values[j]);
        }
    }
    const std::vector<double> initial = reader.RealList(
        row(rows::kCaseRealList, "De-sense Search DL Power Initial"), nullptr, kEtLabSubCases);
    const std::vector<double> step = reader.RealList(
        row(rows::kCaseRealList, "De-sense Search DL Power Step"), nullptr, kEtLabSubCases);
    const std::vector<int32_t> searches = reader.IntegerList(
        row(rows::kCaseSearchCount, "De-sense Search Count"), nullptr, kEtLabSubCases);
    for (size_t j = 0; j < kEtLabSubCases; ++j) {
        tc.subCases[j].desenseDlPowerInitial = j < initial.size() ? initial[j] : 0.0;
        tc.subCases[j].desenseDlPowerStep = j < step.size() ? step[j] : 0.0;
        tc.subCases[j].desenseSearchCount =
            static_cast<uint16_t>(j < searches.size() ? searches[j] : 0);
    }

    // The largest allocation of each carrier.
    uint16_t maxRb[2] = {};
    for (int c = 0; c < carriers; ++c) {
        if (lte) {
            maxRb[c] = et_tuning::LteMaxRb(et_tuning::LteBandwidthIndex(tc.ulBw[c]).value_or(0xFF));
            continue;
        }
        const std::optional<uint32_t> scs = et_tuning::ScsIndex(tc.ulScs);
        if (!scs) {
            LogError(id, "Invalid SCS(KHz) (%d)", tc.ulScs);
            Fail(3000, "");
        }
        maxRb[c] = et_tuning::NrMaxRb(*scs, et_tuning::NrBandwidthIndex(tc.ulBw[0]).value_or(0xFF));
        if (maxRb[c] == 0) {
            FailLogged(1002, detail("Uplink Bandwidth(MHz)"),
                       "cfg [%s] %s(%d) %s(%d) value invalid", section, "Uplink Bandwidth(MHz)",
                       static_cast<int>(tc.ulBw[0]), "Uplink SCS(KHz)", tc.ulScs);
        }
    }
    for (EtLabKpiSubCase& sub : tc.subCases) {
        if (sub.valid == 0) {
            continue;
        }
        if (sub.txPowerTest == 0 && sub.aclrTest == 0 && sub.semTest == 0 && sub.evmTest == 0 &&
            sub.spurTest == 0) {
            sub.valid = 0;
            continue;
        }
        for (int c = 0; c < carriers; ++c) {
            if (sub.rbLength[c] < 1 || sub.rbLength[c] > maxRb[c]) {
                FailLogged(1002, detail(rbLengthKeys[c]),
                           "cfg [%s] (%s) value invalid, should be 1 ~ %d", section,
                           rbLengthKeys[c], maxRb[c]);
            }
            if (sub.rbOffset + sub.rbLength[c] > maxRb[c]) {
                FailLogged(1002, detail(offsetKey),
                           "cfg [%s] (%s + %s) value invalid, should be 1 ~ %d", section, offsetKey,
                           rbLengthKeys[c], maxRb[c]);
            }
        }
    }
    if (!PowerSupplySelected()) {
        for (const EtLabKpiSubCase& sub : tc.subCases) {
            if (sub.valid != 0 && sub.currentTest != 0) {
                FailLogged(1002, detail("Current Test Bit Map"),
                           "cfg [Current Test Bit Map=] is set but no power supply is selected");
            }
        }
    }

    const uint16_t caseIndex = static_cast<uint16_t>(m_kpiTestCases.size());
    m_kpiTestCases.push_back(tc);

    // Linking: per route, the first segment whose bandwidth range holds the uplink bandwidth.
    const auto ulBwKhz = static_cast<uint32_t>(tc.ulBw[0] * 1000);
    for (EtLabBandRouteInfo& route : bandEntry->routes) {
        for (size_t i = 0; i < route.bwInfos.size(); ++i) {
            EtLabBwInfo& bw = route.bwInfos[i];
            if (bw.prevAggBwKhz < ulBwKhz && ulBwKhz <= bw.aggBwKhz) {
                EtLabKpiCaseRef ref;
                ref.caseIndex = caseIndex;
                bw.kpiCaseRefs.push_back(ref);
                m_kpiTestCases[caseIndex].febw = bw.bwIdx;
                Log(id, "Test Case: %d => band: %d, comp_route: %d, FEBW: %d, UL_BW(MHz): %.1f",
                    testCaseNo, tc.band, route.compRoute, static_cast<int>(i), tc.ulBw[0]);
                break;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
