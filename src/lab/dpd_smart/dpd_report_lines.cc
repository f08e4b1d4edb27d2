#include "lab/dpd_smart/dpd_report_lines.h"

#include <cstddef>

#include "lab/dpd_smart/dpd_smart_settings.h"
#include "lab/smart/smart_char_report_columns.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

namespace {

// Bandwidths below 5 MHz have no second UTRA channel and no fourth emission segment.
constexpr double kSmallBandwidthMhz = 5.0;

const char* Mark(uint8_t bit, uint8_t pass) {
    return bit == 0 ? "NA," : (pass != 0 ? " ," : "X,");
}

std::string Carriers(const SmartCharTestCase& tc, const SmartCharSubCase& step,
                     const DpdRfKpiResult& r, uint32_t modulationOrder) {
    if (tc.caFlag == 0) {
        return Format("1,%.1f,NA,%d,NA,%d,NA, %f,NA,%f,%f,%.1f,%d,%d,NA,NA,%d, ", tc.ulBandwidth[0],
                      tc.ulScs, tc.ulFrequency[0], r.prf, r.puschTxPower, r.checkPower, r.mpr,
                      step.rbOffset, step.rbLength[0], modulationOrder);
    }
    return Format("2,%.1f,%.1f,%d,%d,%d,%d, %f,%f,%f,%f,%.1f,%d,%d,%d,%d,%d, ", tc.ulBandwidth[0],
                  tc.ulBandwidth[1], tc.ulScs, tc.ulScs, tc.ulFrequency[0], tc.ulFrequency[1],
                  r.prf, step.ulPower[1], r.puschTxPower, r.checkPower, r.mpr, step.rbOffset,
                  step.rbLength[0], step.rbOffset, step.rbLength[1], modulationOrder);
}

std::string Aclr(uint8_t bit, bool small, const DpdRfKpiResult& r) {
    if (bit == 0)
        return "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    if (small) {
        return Format("%f,%f,%f,%f,NA,NA,%f,%f,NA, ", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
                      r.eutraMargin, r.utra1Margin);
    }
    return Format("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
                  r.aclr[4], r.aclr[5], r.eutraMargin, r.utra1Margin, r.utra2Margin);
}

std::string Sem(uint8_t bit, bool small, const DpdRfKpiResult& r) {
    if (bit == 0)
        return "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    if (small) {
        return Format("%f,%f,%f,%f,%f,%f,NA,NA,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
                      r.semRight[1], r.semLeft[2], r.semRight[2], r.semMargin);
    }
    return Format("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
                  r.semRight[1], r.semLeft[2], r.semRight[2], r.semLeft[3], r.semRight[3],
                  r.semMargin);
}

}  // namespace

std::string KpiHeader() {
    return std::string("Candidate, VPA, ") + kSmartCodeWordColumns + "lutIdx, " +
           kSmartRfKpiColumns;
}

std::string KpiLine(const DpdKpiLineContext& context, const SmartCharTestCase& tc,
                    const SmartCharSubCase& step, const DpdRfKpiResult& r) {
    const bool small = tc.ulBandwidth[0] < kSmallBandwidthMhz;
    std::string line = Format("%d,%.1f,", r.candidate, r.vpa / 10.0);
    line += context.codeWords;
    line += Format(context.v8 ? "%d,0x%X,0x%X,%d,%d,%d,%d, " : "%d,0x%08X,0x%08X,%d,%d,%d,%d, ",
                   context.blankLut, r.groupIdx, r.subGroupIdx, tc.testCaseIndex, tc.band,
                   r.compRoute, tc.ownerWord);
    line += Carriers(tc, step, r, context.modulationOrder);
    line += step.txPowerBitMap != 0 ? Format("%f,", r.pwr) : std::string("NA,");
    line += Aclr(step.aclrBitMap, small, r);
    line += Sem(step.semBitMap, small, r);
    line += step.spurBitMap != 0 ? Format("%f,%f,%f, ", r.spurLeft, r.spurRight, r.spurMargin)
                                 : std::string("NA,NA,NA, ");
    line += step.evmBitMap != 0 ? Format("%f,", r.evm) : std::string("NA,");
    line += step.currentBitMap != 0 ? Format("%f,", r.current) : std::string("NA,");
    line += step.desenseBitMap != 0
                ? Format("%d,%f,%f,%f,%f,%f, ", tc.dlFrequency, r.refSense[0], r.senseBler[0],
                         r.refSense[1], r.senseBler[1], r.desense)
                : Format("%d,NA,NA,NA,NA,NA, ", tc.dlFrequency);
    line += Mark(step.txPowerBitMap, r.pwrPass);
    line += Mark(step.aclrBitMap, r.aclrPass);
    line += Mark(step.semBitMap, r.semPass);
    line += Mark(step.spurBitMap, r.spurPass);
    line += Mark(step.evmBitMap, r.evmPass);
    line += Mark(step.currentBitMap, r.currentPass);
    line += step.desenseBitMap == 0 ? "NA" : (r.desensePass != 0 ? " " : "X");
    return line;
}

std::optional<std::string> ItemKpiLine(const DpdKpiLineSource& source,
                                       const SmartCharTestCase& testCase, uint16_t powerStepIdx,
                                       const DpdRfKpiResult& result) {
    if (powerStepIdx >= testCase.subCases.size() || result.blankIdx >= source.blanks) {
        return std::nullopt;
    }
    const SmartCharSubCase& step = testCase.subCases[powerStepIdx];
    DpdKpiLineContext context;
    context.v8 = source.v8;
    context.blankLut = source.blankLut(result.blankIdx);
    context.codeWords = source.codeWords(result);
    context.modulationOrder = source.modulationOrder(step.mcsMode);
    return KpiLine(context, testCase, step, result);
}

std::string RfKpiStatusText(const char* rat, const char* stage, uint16_t band, uint16_t candidate,
                            uint16_t maxCandidate, uint16_t cid, const SmartCharTestCase& t,
                            uint16_t step) {
    return Format(
        "%s %s RF KPI Band: %d, Candidate: %d/%d, Comp Route: %d, Test Case: %d, SubCaseIdx: "
        "%d %s",
        rat, stage, band, candidate, maxCandidate, cid, t.testCaseIndex, step,
        t.caFlag ? "CCA" : "");
}

std::vector<std::string> DesenseLines(const DpdDesenseSearch& s) {
    const size_t steps =
        s.sweep[0].size() > s.sweep[1].size() ? s.sweep[0].size() : s.sweep[1].size();
    const bool hasZeroPoint = s.sensePoint[0] >= 0 &&
                              static_cast<size_t>(s.sensePoint[0]) < s.sweep[0].size() &&
                              s.sweep[0][static_cast<size_t>(s.sensePoint[0])].valid;
    std::vector<std::string> lines;
    for (size_t i = 0; i < steps; ++i) {
        std::string line = Format("%d, %d, %d, %d, %d, %d, %d", s.candidate, s.testCaseNumber,
                                  s.band, s.compRoute, s.febwIdx, s.modulationOrder, s.dlFrequency);
        const DpdDesensePoint zero = i < s.sweep[0].size() ? s.sweep[0][i] : DpdDesensePoint{};
        const DpdDesensePoint loaded = i < s.sweep[1].size() ? s.sweep[1][i] : DpdDesensePoint{};
        if (zero.valid) {
            line += Format(", %f, %f, %s", zero.dlPower, zero.bler,
                           static_cast<int>(i) == s.sensePoint[0] ? "V" : "");
        } else {
            line += ", -, -, -";
        }
        if (!loaded.valid) {
            line += ", -, -, -, -";
        } else if (static_cast<int>(i) != s.sensePoint[1]) {
            line += Format(", %f, %f, , ", loaded.dlPower, loaded.bler);
        } else if (hasZeroPoint) {
            const double desense =
                loaded.dlPower - s.sweep[0][static_cast<size_t>(s.sensePoint[0])].dlPower;
            line += Format(", %f, %f, V, %f, %s", loaded.dlPower, loaded.bler, desense,
                           desense < s.desenseSpec ? "" : "X");
        } else {
            // Without a sensitivity point at 0 dBm there is nothing to compare with: no
            // de-sense, and the step is marked failed rather than passed.
            line += Format(", %f, %f, V, -, X", loaded.dlPower, loaded.bler);
        }
        lines.push_back(line);
    }
    lines.emplace_back();
    return lines;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
