// CMmrfDpdSmartCharV8: the two stages' results. PA bias: every sub-group's chosen candidates to
// the phone, its code words into the report and the chosen supply levels into the band's tuning
// data. VPA: every complete sub-group's found levels to the phone and the levels it answers per
// sub-band into the band's tuning data. Both then go back into the calibration-data INI.

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_pa_bias_result.h"
#include "lab/dpd_smart/dpd_result_exchange.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"

namespace QUORCalibrationLibrary {

using dpd_smart::Format;

namespace {

// The level of the LUT on the sub-bands from `subBand` to `last` in the first PA-section block
// of the segment (nothing when it has none).
void WriteSectionLevel(dpd_smart::DpdTestBw& bw, size_t subBand, size_t last, uint8_t lut,
                       uint8_t level) {
    std::vector<std::vector<uint8_t>>& section = bw.blocks[1];
    if (section.empty() || lut >= dpd_smart::kV8Luts) {
        return;
    }
    MmrfDpdV8Control first{};
    std::memcpy(&first, section[0].data(), std::min(sizeof first, section[0].size()));
    for (size_t j = subBand; j <= last && j < dpd_smart::kSubBands; ++j) {
        first.dc2dcLevel[j][lut] = level;
    }
    std::memcpy(section[0].data(), &first, std::min(sizeof first, section[0].size()));
}

}  // namespace

void CMmrfDpdSmartCharV8::WriteGroupVpa(size_t bandIdx, uint32_t groupIdx, uint8_t lut,
                                        uint8_t vpa) {
    const auto group = m_vpaSearchMap.Groups().find(groupIdx);
    if (group == m_vpaSearchMap.Groups().end()) {
        return;
    }
    dpd_smart::DpdTestBand& band = m_testBands.at(bandIdx);
    for (const dpd_smart::DpdSearchItem& item : group->second.items) {
        if (item.route < band.routes.size() && item.bw < band.routes[item.route].bws.size()) {
            WriteSectionLevel(band.routes[item.route].bws[item.bw], 0, dpd_smart::kSubBands - 1,
                              lut, vpa);
        }
    }
}

bool CMmrfDpdSmartCharV8::SetPaBiasTuningResult(size_t bandIdx) {
    const uint32_t id = GetHandleId();
    if (bandIdx >= m_testBands.size()) {
        FailWith(3000, Format("Invalid parameter: bandIdx(%d)", static_cast<int>(bandIdx)));
    }
    Log(id, "CMmrfDpdSmartCharV8::SetPaBiasTuningResult() band: %d", m_testBands[bandIdx].band);
    dpd_smart::DpdPaBiasRequest request;
    if (const auto failure = dpd_smart::PlanPaBiasRequest(m_optResultMap, &request)) {
        FailWith(failure->code, failure->text);
    }
    for (const std::string& line : request.logs) {
        Log(id, "%s", line.c_str());
    }
    const auto fail = [this](int32_t code, const std::string& line) { FailWith(code, line); };
    std::vector<dpd_smart::DpdPaBiasAnswerEntry> answers;
    uint16_t answered = 0;
    dpd_smart::ExchangePaBiasResult(Calls(), id, m_ratSel, request, fail, &answers, &answered);
    if (!request.entries.empty()) {
        Log(id, "setCnfLocal.pa_data_num = %d", answered);
    }
    const std::string section = Format("[%s %s Parameter]", m_ratName, "PA Bias");
    Owner().AddReportLine(section, dpd_smart::kPaBiasResultHeaderV8);
    dpd_smart::DpdPaBiasOutcome outcome;
    const auto failure = dpd_smart::ReadPaBiasAnswer(m_optResultMap, request, answers, answered,
                                                     m_bypassVpaJointSearch, &outcome);
    // The lines reported before a refused answer stay in the report.
    for (const std::string& line : outcome.lines) {
        Owner().AddReportLine(section, line);
    }
    if (failure) {
        FailWith(failure->code, failure->text);
    }
    OutputOptResult(0, section);
    for (const dpd_smart::DpdGroupVpa& v : outcome.vpas) {
        WriteGroupVpa(bandIdx, v.groupIdx, v.lut, v.vpa);
    }
    // A lost save would leave the next band on the old levels while the stage reports a pass.
    if (!WriteVpaToIni(bandIdx)) {
        LogError(id, "%s", "SetPaBiasTuningResult(): the calibration-data INI was not saved");
        FailWith(3002, "SetPaBiasTuningResult(): the calibration-data INI was not saved");
    }
    return outcome.result;
}

bool CMmrfDpdSmartCharV8::SetVpaTuningResult(size_t bandIdx) {
    const uint32_t id = GetHandleId();
    if (bandIdx >= m_testBands.size()) {
        FailWith(3000, Format("Invalid parameter: bandIdx(%d)", static_cast<int>(bandIdx)));
    }
    dpd_smart::DpdTestBand& band = m_testBands[bandIdx];
    Log(id, "CMmrfDpdSmartCharV8::SetVpaTuningResult() band: %d", band.band);
    const dpd_smart::DpdVpaResultRule rule{true, false, dpd_smart::kV8Luts - 1};
    const auto segmentOf =
        [&](const dpd_smart::DpdOptResult& o) -> std::optional<dpd_smart::DpdVpaSegment> {
        if (o.routeKey[0] >= band.routes.size() ||
            o.routeKey[1] >= band.routes[o.routeKey[0]].bws.size()) {
            return std::nullopt;
        }
        const dpd_smart::DpdTestBw& bw = band.routes[o.routeKey[0]].bws[o.routeKey[1]];
        dpd_smart::DpdVpaSegment segment;
        segment.cid = band.routes[o.routeKey[0]].cid;
        segment.aggBwKhz = bw.aggBwKhz;
        segment.blkNum = bw.blkNum;
        return segment;
    };
    dpd_smart::DpdVpaRequest request;
    if (const auto failure = PlanVpaRequest(rule, m_optResultMap, segmentOf, &request)) {
        FailWith(failure->code, failure->text);
    }
    for (const std::string& line : request.logs) {
        Log(id, "%s", line.c_str());
    }
    const auto fail = [this](int32_t code, const std::string& line) { FailWith(code, line); };
    const std::string section = Format("[%s %s Parameter]", m_ratName, "VPA");
    // The eighth generation reports no Prf column.
    const uint16_t noPrf[dpd_smart::kLuts] = {};
    const dpd_smart::DpdVpaOutcome outcome = dpd_smart::SendAndReadVpaResult(
        Calls(), id, m_ratSel, rule, m_optResultMap, request, noPrf, segmentOf, fail,
        [&](const std::string& line) { Owner().AddReportLine(section, line); });
    OutputOptResult(1, section);
    for (const dpd_smart::DpdVpaLevel& level : outcome.levels) {
        WriteSectionLevel(band.routes.at(level.routePos).bws.at(level.bwPos), level.subBand,
                          level.subBand, level.lut, level.level);
    }
    // A lost save would leave the next band on the old levels while the stage reports a pass.
    if (!WriteVpaToIni(bandIdx)) {
        LogError(id, "%s", "SetVpaTuningResult(): the calibration-data INI was not saved");
        FailWith(3002, "SetVpaTuningResult(): the calibration-data INI was not saved");
    }
    return outcome.result;
}

}  // namespace QUORCalibrationLibrary
