#include "lab/dpd_lab/lab_pa_bias_setting.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/quor_log.h"
#include "lab/dpd_lab/dpd_lab_config_rows.h"
#include "lab/dpd_lab/dpd_lab_pa_bias_rules.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = dpd_lab_rows;

std::vector<std::string> SplitTokens(const std::string& text, size_t most) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (tokens.size() < most && at <= text.size()) {
        const size_t comma = text.find(',', at);
        std::string token =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const size_t first = token.find_first_not_of(" \t");
        const size_t last = token.find_last_not_of(" \t");
        tokens.push_back(first == std::string::npos ? "" : token.substr(first, last - first + 1));
        if (comma == std::string::npos) {
            break;
        }
        at = comma + 1;
    }
    return tokens;
}

}  // namespace

void ReadLabPaBiasSetting(ConfigReader& reader, const std::string& section, const char* ratName,
                          uint16_t routeCount, const uint16_t* routes, uint32_t handleId,
                          PaBiasSetting* setting, int routeLogRatSel) {
    const ConfigRow codes = InSection(rows::kBiasCodes, section.c_str());
    const ConfigRow steps = InSection(rows::kBiasStep, section.c_str());
    for (uint16_t r = 0; r < routeCount; ++r) {
        const int n = routes[r];
        if (routeLogRatSel >= 0) {
            Log(handleId, "m_ratSel(%d) routeIdx(%d) manualCompRoute(%d)", routeLogRatSel, r, n);
        }
        for (int b = 0; b < kLabFeBandwidths; ++b) {
            const std::string head = std::string(ratName) + "_Comp_Route" + std::to_string(n) +
                                     "_BW" + std::to_string(b);
            struct Codes {
                const char* suffix;
                uint8_t (*field)[kLabFeBandwidths][kPaBiasGroups];
                const char* line;  // logs each code
            };
            const Codes lists[] = {
                {"_PA_Bias_Start", setting->paBiasStart,
                 "paBiasSetting.paBiasStart[routeIdx:%d][febwIdx:%d][biasIdx:%d] = %x"},
                {"_PA_Bias_Stop", setting->paBiasStop,
                 "paBiasSetting.paBiasStop[routeIdx:%d][febwIdx:%d][biasIdx:%d] = %x"},
            };
            for (const Codes& list : lists) {
                const std::string key = head + list.suffix;
                const ConfigRow row = WithKey(codes, key.c_str());
                const std::vector<std::string> tokens =
                    SplitTokens(reader.Text(row), kPaBiasGroups);
                for (size_t g = 0; g < tokens.size(); ++g) {
                    uint8_t value = 0;
                    if (!dpd_lab::ParseBiasToken(tokens[g], &value)) {
                        reader.Refuse(row, nullptr, tokens[g],
                                      "not a \"0x\" hexadecimal code of 0 to 0xFF");
                    }
                    list.field[r][b][g] = value;
                    Log(handleId, list.line, r, b, static_cast<int>(g), value);
                }
            }
            const std::string stepKey = head + "_PA_Bias_Step";
            const std::vector<int32_t> values =
                reader.IntegerList(WithKey(steps, stepKey.c_str()), nullptr, kPaBiasGroups);
            for (size_t g = 0; g < values.size(); ++g) {
                setting->paBiasStep[r][b][g] = static_cast<uint8_t>(values[g]);
                Log(handleId, "paBiasSetting.paBiasStep[routeIdx:%d][febwIdx:%d][biasIdx:%d] = %d",
                    r, b, static_cast<int>(g), values[g]);
            }
        }
    }
}

namespace {

// The processor as the ET lab PA-bias item sees it.
class ProcessorCodeWords : public ILabPaBiasCodeWords {
  public:
    explicit ProcessorCodeWords(std::unique_ptr<CMmrfLabPaBiasProcessorV7> processor)
        : m_processor(std::move(processor)) {}
    uint16_t TotalCodeWords() const override { return m_processor->GetTotalPaBiasCodeWordNum(); }
    uint16_t CodeWordCount(uint32_t routeIdx, uint32_t febwIdx) const override {
        return m_processor->GetPaBiasCodeWordNum(routeIdx, febwIdx);
    }
    std::array<uint32_t, 5> CodeWord(uint32_t routeIdx, uint32_t febwIdx,
                                     uint32_t cwIdx) const override {
        std::array<uint32_t, 5> word{};
        if (cwIdx < CodeWordCount(routeIdx, febwIdx)) {
            const PaBiasCodeWord* cw = m_processor->GetPaBiasCodeWord(routeIdx, febwIdx, cwIdx);
            for (int g = 0; cw != nullptr && g < kPaBiasGroups; ++g) {
                word[g] = cw->word[g];
            }
        }
        return word;
    }
    void SetPaBias(uint8_t ratField, uint16_t cwIdx) override {
        m_processor->SetPaBias(ratField, cwIdx);
    }
    void ResetPaBias(uint32_t ratField) override { m_processor->ResetPaBias(ratField); }

  private:
    std::unique_ptr<CMmrfLabPaBiasProcessorV7> m_processor;
};

}  // namespace

LabPaBiasCodeWordsBuild MakeEtLabPaBiasCodeWords(const LabPaBiasRequest& request) {
    PaBiasSetting setting{};
    ConfigReader reader(request.handle->GetCfg(), *request.status);
    const std::string section = std::string(request.ratName) + " ET Bias Setting";
    uint16_t routes[kLabPaBiasRoutes] = {};
    const uint16_t count = std::min<uint16_t>(request.routeCount, kLabPaBiasRoutes);
    for (uint16_t r = 0; r < count; ++r) {
        routes[r] = request.routes[r];
    }
    ReadLabPaBiasSetting(reader, section, request.ratName, count, routes, request.handleId,
                         &setting, request.ratSel);
    IItemHandle* handle = request.handle;
    const uint32_t handleId = request.handleId;
    return [handle, handleId, count, routes, setting]() -> std::unique_ptr<ILabPaBiasCodeWords> {
        auto processor = std::make_unique<CMmrfLabPaBiasProcessorV7>(
            handle, handleId, kPaBiasOpModeEt, count, routes, setting);
        processor->CalculatePaBiasCodeWord();
        return std::make_unique<ProcessorCodeWords>(std::move(processor));
    };
}

}  // namespace QUORCalibrationLibrary
