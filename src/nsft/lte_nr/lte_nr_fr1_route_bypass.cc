// The route half of the LTE/NR FR1 loader: the bypassed car kits, the test paths removed by
// FE rules, the band check and the test paths each case is given.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_nr/lte_nr_route_rules.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kFailLevel = 5;
constexpr int32_t kInfoLevel = 2;
constexpr size_t kMaxBypassedCarkits = 14;
constexpr uint8_t kSingleRxCarkit = 254;
constexpr uint32_t kSxAttributeBit = 1u << 3;
constexpr uint32_t kLayoutGroupAttributeBit = 1u << 5;
constexpr int32_t kAttributeFe = 2;
constexpr int32_t kAttributeSx = 3;
constexpr int32_t kAttributeRfRoute = 4;
constexpr int32_t kAttributeLayoutGroup = 5;
constexpr int32_t kAttributeDefaultPath = 10;
constexpr uint32_t kLayoutTokenText = 2048;
constexpr char kSxMethod[] = "QUORCalibrationLibrary::LteNrFr1SettingLoader::BypassTestPathWithSx";
constexpr char kLayoutMethod[] =
    "QUORCalibrationLibrary::LteNrFr1SettingLoader::BypassTestPathWithLayoutGroup";

// The per-RAT names of the route keys: rows, one per RAT.
struct RouteKeyRow {
    const char* section;
    const char* txBypass;
    const char* rxBypass;
    const char* txSxOnly;
    const char* rxSxOnly;
};
constexpr RouteKeyRow kRouteKeys[2] = {
    {"LTE NSFT Common Settings", "LTE_TX_BYPASS_FE_BAND%u", "LTE_RX_BYPASS_FE_BAND%u",
     "LTE_TX_TEST_DEFAULT_SX_ONLY", "LTE_RX_TEST_DEFAULT_SX_ONLY"},
    {"NR NSFT Common Settings", "NR_TX_BYPASS_FE_n%u", "NR_RX_BYPASS_FE_n%u",
     "NR_TX_TEST_DEFAULT_SX_ONLY", "NR_RX_TEST_DEFAULT_SX_ONLY"},
};

std::string BandKey(const char* pattern, uint16_t band) {
    char key[64] = {};
    std::snprintf(key, sizeof key, pattern, static_cast<unsigned>(band));
    return key;
}

void FailAttribute(TestSettings& settings, bool isTx) {
    settings.nsftErrorStatus->SetError(
        4005, isTx ? "Get Tx test path attribute failed" : "Get Rx test path attribute failed");
}

std::string PathText(TestSettings& settings, uint16_t path, bool isTx) {
    return lte_nr::GetTestPathText(settings, path, isTx ? kStepDirectionTx : kStepDirectionRx);
}

}  // namespace

void LteNrFr1SettingLoader::ParseBypassCarkit(TIniFile* cfg, CommonTestInfo& info,
                                              TestSettings& settings) {
    info.bypassedCarkits.clear();
    const std::string text =
        cfg != nullptr ? cfg->ReadString("Bypass Setting", "BypassCarkitNumber", "") : "";
    int read = 0;
    if (cfg != nullptr) {
        for (const double value : lte_nr::NumberTokens(*cfg, text, kMaxBypassedCarkits)) {
            ++read;
            // A car kit is a byte: a larger number names none rather than another car kit.
            if (value < 0 || value > 255) {
                m_logger->Log(kFailLevel, "[ParseBypassCarkit] Carkit:(%g) is no car kit, ignored",
                              value);
                continue;
            }
            info.bypassedCarkits.push_back(static_cast<uint8_t>(value));
        }
    }
    if (settings.bypassCarkit254 != 0) {
        info.bypassedCarkits.push_back(kSingleRxCarkit);
    }
    m_logger->Log(kInfoLevel, "[ParseBypassCarkit] Count:(%d), Bypass Carkits:(%s)", read,
                  text.c_str());
}

uint32_t LteNrFr1SettingLoader::ParseAndBypassRoute(TIniFile* cfg, uint32_t rat, bool isTx,
                                                    TestSettings& settings) {
    const RouteKeyRow& keys = kRouteKeys[rat == 0 ? 0 : 1];
    const char* pattern = isTx ? keys.txBypass : keys.rxBypass;
    bool done = false;
    if ((settings.testPathAttributeSupport & kSxAttributeBit) != 0) {
        done = BypassTestPathWithSx(cfg, keys.section, pattern,
                                    isTx ? keys.txSxOnly : keys.rxSxOnly, isTx, settings);
    } else if ((settings.testPathAttributeSupport & kLayoutGroupAttributeBit) != 0) {
        done = BypassTestPathWithLayoutGroup(cfg, keys.section, pattern, isTx, settings);
    } else {
        settings.nsftErrorStatus->SetError(3000, "No way to bypass test path");
        m_logger->Log(kFailLevel, "[ParseAndBypassRoute] %s",
                      settings.nsftErrorStatus->GetStatusText());
    }
    return done ? 0 : 1;
}

bool LteNrFr1SettingLoader::BypassTestPathWithSx(TIniFile* cfg, const char* section,
                                                 const char* keyPattern, const char* sxOnlyKey,
                                                 bool isTx, TestSettings& settings) {
    const bool sxOnly = cfg != nullptr && cfg->ReadInteger(section, sxOnlyKey, 0) == 1;
    const char* side = isTx ? "[Tx]" : "[Rx]";
    for (RouteTableEntry& entry : isTx ? settings.txRouteTable : settings.rxRouteTable) {
        const std::string key = BandKey(keyPattern, entry.band);
        const std::string text = cfg != nullptr ? cfg->ReadString(section, key.c_str(), "") : "";
        if (!sxOnly && text.empty()) {
            continue;
        }
        std::vector<int32_t> fes(kLayoutTokenText);
        const int count = cfg != nullptr ? cfg->StringToIntArray(text.c_str(), fes.data(),
                                                                 static_cast<int>(fes.size()))
                                         : 0;
        fes.resize(static_cast<size_t>(std::max(count, 0)));
        m_logger->Log(kInfoLevel, "[%s] %s Test Default SX Only:(%d), Band:(%u), Bypass FE:(%s)",
                      kSxMethod, side, sxOnly ? 1 : 0, static_cast<unsigned>(entry.band),
                      text.c_str());
        for (size_t i = 0; i < entry.testPaths.size();) {
            const uint16_t path = entry.testPaths[i];
            uint16_t fe = 0, sx = 0, isDefault = 0;
            if (!lte_nr::AskTestPath(
                    settings, path, !isTx,
                    std::map<int32_t, uint16_t*>{{kAttributeFe, &fe},
                                                 {kAttributeSx, &sx},
                                                 {kAttributeDefaultPath, &isDefault}})) {
                FailAttribute(settings, isTx);
                m_logger->Log(kFailLevel, "[BypassTestPathWithSx] %s",
                              settings.nsftErrorStatus->GetStatusText());
                return false;
            }
            if (!lte_nr::BypassedBySx(sxOnly, isDefault != 0, fe, fes)) {
                ++i;
                continue;
            }
            m_logger->Log(kInfoLevel, "[%s] %s Bypass %s, DefaultPath:(%u)", kSxMethod, side,
                          PathText(settings, path, isTx).c_str(), static_cast<unsigned>(isDefault));
            entry.testPaths.erase(entry.testPaths.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

bool LteNrFr1SettingLoader::BypassTestPathWithLayoutGroup(TIniFile* cfg, const char* section,
                                                          const char* keyPattern, bool isTx,
                                                          TestSettings& settings) {
    const char* side = isTx ? "[Tx]" : "[Rx]";
    for (RouteTableEntry& entry : isTx ? settings.txRouteTable : settings.rxRouteTable) {
        const std::string key = BandKey(keyPattern, entry.band);
        const std::string text = cfg != nullptr ? cfg->ReadString(section, key.c_str(), "") : "";
        if (text.empty()) {
            continue;
        }
        std::vector<char> tokens(kLayoutTokenText + 1, '\0');
        std::vector<uint16_t> offsets(kLayoutTokenText / sizeof(uint16_t), 0);
        const int count =
            cfg->SplitNumbers(tokens.data(), offsets.data(), text.c_str(), kLayoutTokenText);
        m_logger->Log(kInfoLevel, "[%s] %s Band:(%u), Bypass string:(%s)", kLayoutMethod, side,
                      static_cast<unsigned>(entry.band), text.c_str());
        // Only the tokens whose text lies inside the part that was copied out are read.
        const size_t usable = std::min(static_cast<size_t>(std::max(count, 0)), offsets.size());
        for (size_t t = 0; t < usable && offsets[t] < kLayoutTokenText; ++t) {
            const lte_nr::FeLayoutToken token =
                lte_nr::ParseFeLayoutToken(std::string(tokens.data() + offsets[t]));
            for (size_t i = 0; i < entry.testPaths.size();) {
                const uint16_t path = entry.testPaths[i];
                uint16_t fe = 0, group = 0;
                uint32_t rfRoute = 0;
                if (!lte_nr::AskTestPath(
                        settings, path, !isTx,
                        std::map<int32_t, uint16_t*>{{kAttributeFe, &fe},
                                                     {kAttributeLayoutGroup, &group}}) ||
                    !lte_nr::AskTestPath(
                        settings, path, !isTx,
                        std::map<int32_t, uint32_t*>{{kAttributeRfRoute, &rfRoute}})) {
                    FailAttribute(settings, isTx);
                    m_logger->Log(kFailLevel, "%s() %s", kLayoutMethod,
                                  settings.nsftErrorStatus->GetStatusText());
                    return false;
                }
                if (fe != token.fe || (token.layoutGroup != 0 && token.layoutGroup != group)) {
                    ++i;
                    continue;
                }
                m_logger->Log(kInfoLevel, "[%s] %s %s", kLayoutMethod, isTx ? "TX" : "RX",
                              PathText(settings, path, isTx).c_str());
                entry.testPaths.erase(entry.testPaths.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    return true;
}

uint32_t LteNrFr1SettingLoader::ValidateTestcaseBand(TestSettings& settings, TxTestcases& tx,
                                                     RxTestcases& rx) {
    auto validate = [&](TestcaseHead& testcase) {
        const auto found = std::find(settings.supportedBands.begin(), settings.supportedBands.end(),
                                     testcase.bandNo);
        if (found != settings.supportedBands.end()) {
            testcase.bandIndex = static_cast<uint16_t>(found - settings.supportedBands.begin());
            return true;
        }
        char detail[50] = {};
        std::snprintf(detail, sizeof detail, "Band %u not support",
                      static_cast<unsigned>(testcase.bandNo));
        settings.nsftErrorStatus->SetError(4005, detail);
        m_logger->Log(kFailLevel, "[ValidateTestcaseBand] %s",
                      settings.nsftErrorStatus->GetStatusText());
        return false;
    };
    for (TxTestcase& testcase : tx) {
        if (!validate(testcase)) {
            return 1;
        }
    }
    for (RxTestcase& testcase : rx) {
        if (!validate(testcase)) {
            return 1;
        }
    }
    return 0;
}

namespace {
template <class Testcase>
void AttachRoutes(std::vector<Testcase>& cases, const std::vector<RouteTableEntry>& table,
                  std::vector<uint16_t> Testcase::*routes) {
    for (Testcase& testcase : cases) {
        const auto entry = std::find_if(table.begin(), table.end(), [&](const RouteTableEntry& e) {
            return e.band == testcase.bandNo;
        });
        if (entry != table.end()) {
            (testcase.*routes)
                .insert((testcase.*routes).end(), entry->testPaths.begin(), entry->testPaths.end());
        }
    }
}
}  // namespace

void LteNrFr1SettingLoader::SetTestcaseTxRoute(TxTestcases& tx,
                                               std::vector<RouteTableEntry> table) {
    AttachRoutes(tx, table, &TxTestcase::testTxRouteVec);
}

void LteNrFr1SettingLoader::SetTestcaseRxRoute(RxTestcases& rx,
                                               std::vector<RouteTableEntry> table) {
    AttachRoutes(rx, table, &RxTestcase::testRxRouteVec);
}

}  // namespace QUORCalibrationLibrary
