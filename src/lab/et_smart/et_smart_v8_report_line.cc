/*
 * Builds the comma-separated title line and value line of an RF KPI measurement. RfKpiHeader and
 * RfKpiReportLine choose their leading columns by the same stage test, so a change to one needs
 * the matching change to the other. The sub-case's bit maps then decide block by block whether
 * values or NA are written, and NA fills as many columns as the values would, so later columns
 * keep their place. The verdict marks close the line in the order of the value blocks.
 */
#include "lab/et_smart/et_smart_v8_report_line.h"

#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/smart/smart_char_report_columns.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

namespace {

// The comparison with it is strict: a 3 MHz carrier prints the shortened blocks, one of exactly 5
// MHz the full ones.
constexpr double kSmallBandwidthMhz = 5.0;
// As many columns as the ACLR block (six levels, two E-UTRA and UTRA1 margins, one UTRA2 margin)
// or the SEM block (four left/right pairs, one margin).
constexpr const char kNineNa[] = "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";

// A KPI that was not asked for reads NA whatever its flag holds. A pass leaves the cell blank, so
// only failures show an X.
const char* Mark(uint8_t bit, uint8_t pass) {
    return bit == 0 ? "NA," : (pass != 0 ? " ," : "X,");
}

}  // namespace

std::string RfKpiHeader(uint32_t stage) {
    return std::string("Candidate, ") + (stage == kStageGc ? "GC, " : kSmartCodeWordColumns) +
           "lutIdx, " + kSmartRfKpiColumns;
}

std::string RfKpiReportLine(const RfKpiLineContext& context, const EtTestCase& testCase,
                            uint16_t subCase, const et_tuning::EtLabKpiResult& r) {
    const SmartCharTestCase& t = testCase.base;
    const SmartCharSubCase& s = t.subCases.at(subCase);
    // A carrier below 5 MHz has no second UTRA and no fourth SEM segment.
    const bool small = t.ulBandwidth[0] < kSmallBandwidthMhz;
    // A GC code counts sixteenths of a dB, so code 24 prints as 1.500000. The register text is
    // appended as it stands and has to end with its own comma.
    std::string line = context.stage == kStageGc
                           ? Format("%d,%f,", r.candidateIdx, r.gcCode * 0.0625)
                           : Format("%d,", r.candidateIdx) + context.registers;
    line += Format("%d,0x%X,0x%X,%d,%d,%d,%d, ", context.lut, r.groupIdx, r.subGroupIdx,
                   testCase.number, t.band, r.compRoute, testCase.feBw);
    // Both carriers share the printed SCS and RB offset; bandwidth, frequency and RB length are
    // printed per carrier.
    if (t.caFlag != 0) {
        line +=
            Format("2,%.1f,%.1f,%d,%d,%d,%d, %f,%f,%f,%f,%.1f,%d,%d,%d,%d,%d, ", t.ulBandwidth[0],
                   t.ulBandwidth[1], t.ulScs, t.ulScs, static_cast<int>(t.ulFrequency[0]),
                   static_cast<int>(t.ulFrequency[1]), r.prf, s.ulPower[1], r.targetPower,
                   r.expectedPower, r.mpr, s.rbOffset, s.rbLength[0], s.rbOffset, s.rbLength[1],
                   static_cast<int>(context.modulationOrder));
    } else {
        // NA stands in each second-carrier column, which keeps this form at the 17 columns of the
        // two-carrier form.
        line += Format("1,%.1f,NA,%d,NA,%d,NA, %f,NA,%f,%f,%.1f,%d,%d,NA,NA,%d, ", t.ulBandwidth[0],
                       t.ulScs, static_cast<int>(t.ulFrequency[0]), r.prf, r.targetPower,
                       r.expectedPower, r.mpr, s.rbOffset, s.rbLength[0],
                       static_cast<int>(context.modulationOrder));
    }
    line += s.txPowerBitMap != 0 ? Format("%f,", r.txPower) : std::string("NA,");
    if (s.aclrBitMap == 0) {
        line += kNineNa;
    } else if (small) {
        line += Format("%f,%f,%f,%f,NA,NA,%f,%f,NA, ", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
                       r.eutraMargin, r.utra1Margin);
    } else {
        line += Format("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
                       r.aclr[4], r.aclr[5], r.eutraMargin, r.utra1Margin, r.utra2Margin);
    }
    if (s.semBitMap == 0) {
        line += kNineNa;
    } else if (small) {
        line += Format("%f,%f,%f,%f,%f,%f,NA,NA,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
                       r.semRight[1], r.semLeft[2], r.semRight[2], r.semMargin);
    } else {
        line += Format("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", r.semLeft[0], r.semRight[0], r.semLeft[1],
                       r.semRight[1], r.semLeft[2], r.semRight[2], r.semLeft[3], r.semRight[3],
                       r.semMargin);
    }
    line += s.spurBitMap != 0 ? Format("%f,%f,%f, ", r.spurLeft, r.spurRight, r.spurMargin)
                              : std::string("NA,NA,NA, ");
    line += s.evmBitMap != 0 ? Format("%f,", r.evm) : std::string("NA,");
    line += s.currentBitMap != 0 ? Format("%f,", r.current) : std::string("NA,");
    // The value block and the last mark both use this flag, so they cannot disagree.
    const bool desense = s.desenseBitMap != 0 && !context.desenseOptimize;
    line += desense ? Format("%d,%f,%f,%f,%f,%f, ", static_cast<int>(t.dlFrequency), r.refSense[0],
                             r.refSenseBer[0], r.refSense[1], r.refSenseBer[1], r.desense)
                    : Format("%d,NA,NA,NA,NA,NA, ", static_cast<int>(t.dlFrequency));
    line += Mark(s.txPowerBitMap, r.powerPass);
    line += Mark(s.aclrBitMap, r.aclrPass);
    line += Mark(s.semBitMap, r.semPass);
    line += Mark(s.spurBitMap, r.spurPass);
    line += Mark(s.evmBitMap, r.evmPass);
    line += Mark(s.currentBitMap, r.currentPass);
    line += desense ? (r.desensePass != 0 ? " " : "X") : "NA";
    return line;
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
