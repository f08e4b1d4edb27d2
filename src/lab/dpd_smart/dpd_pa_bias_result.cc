// The eighth generation's PA-bias result exchange: the request of the decisions and the lines
// of the phone's answer.

#include "lab/dpd_smart/dpd_pa_bias_result.h"

#include "lab/dpd_smart/dpd_smart_settings.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

std::optional<DpdRuleFailure> PlanPaBiasRequest(const DpdOptMap& opt, DpdPaBiasRequest* out) {
    *out = DpdPaBiasRequest{};
    for (const auto& [subGroup, decisions] : opt) {
        if (out->entries.size() >= kPaBiasResultEntries) {
            return DpdRuleFailure{3000, Format("pa_update_input[] exceeds max size(%d)",
                                               static_cast<int>(kPaBiasResultEntries))};
        }
        DpdPaBiasRequestEntry entry;
        const int n = static_cast<int>(out->entries.size());
        for (const DpdOptResult& o : decisions) {
            if (o.candidate == kNoCandidate) {
                continue;
            }
            if (entry.validCnt >= kPaBiasResultGroups) {
                return DpdRuleFailure{3000, Format("valid_cnt exceeds max size(%d)",
                                                   static_cast<int>(kPaBiasResultGroups))};
            }
            entry.candidate[entry.validCnt] = static_cast<uint16_t>(o.candidate);
            entry.groupIdx[entry.validCnt] = o.groupIdx;
            ++entry.validCnt;
            out->logs.push_back(
                Format("pa_update_input[%d]: SubGroupIdx=0x%X, GroupIdx=0x%X, Candidate=%d", n,
                       subGroup, o.groupIdx, o.candidate));
        }
        if (entry.validCnt > 0) {
            out->entries.push_back(entry);
        }
    }
    out->logs.push_back(
        Format("setReqLocal.pa_data_num = %d", static_cast<int>(out->entries.size())));
    return std::nullopt;
}

std::optional<DpdRuleFailure> ReadPaBiasAnswer(const DpdOptMap& opt,
                                               const DpdPaBiasRequest& request,
                                               const std::vector<DpdPaBiasAnswerEntry>& answer,
                                               uint16_t answered, bool bypassVpaJointSearch,
                                               DpdPaBiasOutcome* out) {
    *out = DpdPaBiasOutcome{};
    size_t n = 0;
    for (const auto& [subGroup, decisions] : opt) {
        size_t i = 0;
        for (const DpdOptResult& o : decisions) {
            const uint8_t lut = o.routeKey[2];
            if (o.candidate == kNoCandidate) {
                out->lines.push_back(
                    Format("FAIL, 0x%X, 0x%X, -, -, %d, -, -, -, -, -, -, -, -, -, -, -, -",
                           subGroup, o.groupIdx, lut));
                out->result = false;
                continue;
            }
            if (n >= answered || n >= answer.size() || n >= request.entries.size() ||
                i >= request.entries[n].validCnt) {
                return DpdRuleFailure{
                    3000,
                    Format("pa_update_output[] exceeds setCnfLocal.pa_data_num(%d)", answered)};
            }
            if (lut >= kPaBiasResultLuts) {
                return DpdRuleFailure{
                    3000, Format("pa_update_output[%d]: LUT %d of GroupIdx=0x%X is past its %d",
                                 static_cast<int>(n), lut, o.groupIdx,
                                 static_cast<int>(kPaBiasResultLuts))};
            }
            const DpdPaBiasRequestEntry& in = request.entries[n];
            const DpdPaBiasAnswerEntry& a = answer[n];
            std::string vpa = "NA";
            if (!bypassVpaJointSearch) {
                out->vpas.push_back(DpdGroupVpa{o.groupIdx, lut, o.vpa});
                vpa = Format("%.1fV", o.vpa / 10.0);
            }
            const uint16_t(&ad)[kPaBiasResultWords] = a.address[lut];
            const uint16_t(&cw)[kPaBiasResultWords] = a.codeWord[lut];
            out->lines.push_back(Format(
                "PASS, 0x%X, 0x%X, %d, %s, %d, %d, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, "
                "0x%X, 0x%X, 0x%X",
                subGroup, in.groupIdx[i], in.candidate[i], vpa.c_str(), lut, a.paBlockIdx,
                a.paDataIdx, ad[0], ad[1], ad[2], ad[3], ad[4], cw[0], cw[1], cw[2], cw[3], cw[4]));
            ++i;
        }
        if (i > 0) {
            ++n;
        }
    }
    return std::nullopt;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
