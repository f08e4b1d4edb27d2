#include "nsft/lte_nr/lte_nr_test_path_bypass.h"

#include <algorithm>
#include <vector>

#include "foundation/log/quor_log.h"
#include "nsft/lte_nr/lte_nr_test_case_rules.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {
namespace lte_nr {
namespace {

constexpr uint32_t kBypassTokenText = 2048;

template <class T>
std::string Describe(const std::map<int32_t, T*>& request, const char* defaultLabel) {
    std::string text;
    for (const auto& [key, place] : request) {  // a map: ascending key order
        const char* label = key == kTestPathFe            ? "FE:("
                            : key == kTestPathSx          ? "SX:("
                            : key == kTestPathRfRoute     ? "RF route:("
                            : key == kTestPathLayoutGroup ? "FE layout group:("
                            : key == kTestPathIsDefault   ? defaultLabel
                                                          : nullptr;
        if (label != nullptr && place != nullptr) {
            text += label + std::to_string(*place) + ") ";
        }
    }
    return text;
}

}  // namespace

std::string DescribeTestPath(const std::map<int32_t, uint16_t*>& request,
                             const char* defaultLabel) {
    return Describe(request, defaultLabel);
}
std::string DescribeTestPath(const std::map<int32_t, uint32_t*>& request,
                             const char* defaultLabel) {
    return Describe(request, defaultLabel);
}

void TestPathBypass::BySx(bool isRx, MmrfCompensationRouteList& list) {
    const bool defaultSxOnly = reader.Flag(isRx ? rows.rxDefaultSxOnly : rows.txDefaultSxOnly);
    for (MmrfCompensationRouteEntry& entry : list) {
        const std::string text = reader.Text(isRx ? rows.rxBypassFe : rows.txBypassFe,
                                             std::to_string(entry.band).c_str());
        if (!defaultSxOnly && text.empty()) {
            continue;
        }
        std::vector<int32_t> fes(kBypassTokenText);
        const int count =
            cfg.StringToIntArray(text.c_str(), fes.data(), static_cast<int>(fes.size()));
        fes.resize(static_cast<size_t>(std::max(count, 0)));
        Log(logId,
            "=== Parse Bypass Config, Test Default SX Only:(%d), Band:(%u), Bypass FE:(%s) ===",
            defaultSxOnly ? 1 : 0, entry.band, text.c_str());
        for (size_t i = 0; i < entry.routes.size();) {
            const uint16_t path = entry.routes[i];
            uint16_t fe = 0, sx = 0, isDefault = 0;
            const std::map<int32_t, uint16_t*> request{
                {kTestPathFe, &fe}, {kTestPathSx, &sx}, {kTestPathIsDefault, &isDefault}};
            if (!agent.GetTestPathAttribute(path, request, isRx)) {
                failed(isRx, path);
                return;
            }
            if (!BypassedBySx(defaultSxOnly, isDefault != 0, fe, fes)) {
                ++i;
                continue;
            }
            Log(logId, "[Bypass][%s] Band:(%2u), Verify Index:(%3u), %s", isRx ? "RX Type 1" : "TX",
                entry.band, path, DescribeTestPath(request, rows.defaultLabel).c_str());
            entry.routes.erase(entry.routes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void TestPathBypass::ByLayoutGroup(bool isRx, MmrfCompensationRouteList& list) {
    for (MmrfCompensationRouteEntry& entry : list) {
        const std::string text = reader.Text(isRx ? rows.rxBypassFe : rows.txBypassFe,
                                             std::to_string(entry.band).c_str());
        if (text.empty()) {
            continue;
        }
        // The tokens keep their points: "2.1" is FE 2 in layout group 1.
        const uint32_t size = rows.tokenText;
        std::vector<char> tokens(size + 1, '\0');
        std::vector<uint16_t> offsets(size / sizeof(uint16_t), 0);
        const int count = cfg.SplitNumbers(tokens.data(), offsets.data(), text.c_str(), size);
        // Only the tokens whose text lies inside the part that was copied out are read.
        const size_t usable = std::min(static_cast<size_t>(std::max(count, 0)), offsets.size());
        for (size_t t = 0; t < usable && offsets[t] < size; ++t) {
            const FeLayoutToken token = ParseFeLayoutToken(std::string(tokens.data() + offsets[t]));
            for (size_t i = 0; i < entry.routes.size();) {
                const uint16_t path = entry.routes[i];
                uint16_t fe = 0, group = 0;
                uint32_t rfRoute = 0;
                const std::map<int32_t, uint16_t*> request{{kTestPathFe, &fe},
                                                           {kTestPathLayoutGroup, &group}};
                const std::map<int32_t, uint32_t*> routeRequest{{kTestPathRfRoute, &rfRoute}};
                if (!agent.GetTestPathAttribute(path, request, isRx) ||
                    !agent.GetTestPathAttribute(path, routeRequest, isRx)) {
                    failed(isRx, path);
                    return;
                }
                if (fe != token.fe || (token.layoutGroup != 0 && token.layoutGroup != group)) {
                    ++i;
                    continue;
                }
                Log(logId, rows.layoutLine, isRx ? "RX" : "TX", path, entry.band,
                    (DescribeTestPath(request, rows.defaultLabel) +
                     DescribeTestPath(routeRequest, rows.defaultLabel))
                        .c_str());
                entry.routes.erase(entry.routes.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
