/*
 * Renders the test units and the finished plan as log lines, returned to the caller rather than
 * written out. A small collector formats each line and marks it as normal or error, and the two
 * public printers hand over its list at the end. The plan printer rebuilds each step's detail from
 * its unit and the test cases, so plan, units and test cases must belong together. NrListFormat
 * gives other code the same formatting for single lines.
 */
#include "nsft/nr/nr_list_v7_print.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/common/text_format.h"
#include "items/base/nr/nr_utility_class.h"

namespace QUORCalibrationLibrary {

namespace {

class Lines {
  public:
    // The format attribute counts the hidden object pointer as argument 1, so the format is
    // argument 2 and its values start at 3.
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        va_list args;
        va_start(args, format);
        AddV(false, format, args);
        va_end(args);
    }
    __attribute__((format(printf, 2, 3))) void Error(const char* format, ...) {
        va_list args;
        va_start(args, format);
        AddV(true, format, args);
        va_end(args);
    }
    // Moves the lines out, so it is meant as the last call on a collector.
    NrListLogLines Take() { return std::move(m_lines); }

  private:
    // Text beyond 1023 characters is cut off, as vsnprintf keeps the last byte for the terminator.
    // The argument list is read once here, and the caller that started it ends it.
    void AddV(bool error, const char* format, va_list args) {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        m_lines.push_back({error, text});
    }
    NrListLogLines m_lines;
};

std::string Joined(const std::vector<uint16_t>& routes) {
    return JoinToString(routes, ", ");
}
std::string Joined(const std::vector<int8_t>& carkits) {
    std::vector<signed char> values(carkits.begin(), carkits.end());
    return JoinToString(values, ", ");
}
int Khz(uint8_t scs) {
    return static_cast<int>(CNrUtilityClass::ConvertScsEnumToKhz(scs));
}

// Needs a detail with its test case set, because both frequencies are read through that pointer.
// The 32-bit unsigned values are cast to match %d; the 8-bit and 16-bit ones are promoted to int
// when passed and need no cast.
void StepLines(Lines& out, const NrListPlanStep& step, const NrListModeTestUnit& unit,
               const NrListStepDetail& detail) {
    out.Add("Command position : Band[%d].freq[%d]", static_cast<int>(step.posX),
            static_cast<int>(step.posY));
    out.Add("Test case : %d", unit.testCaseIndex);
    out.Add("Segment : %d", unit.testCaseSegmentIndex);
    // An unknown type becomes an error line in place of a name lookup, and the rest of the step is
    // still printed.
    if (unit.testType >= kNrListTestTypeCount) {
        out.Error("type is >= 6");
    } else {
        out.Add("Test type : %s", NrListTestTypeName(unit.testType));
    }
    out.Add("Band : n%d", unit.bandNo);
    out.Add("DuplexMode (0:TDD, 1:FDD) : %d", unit.duplexMode);
    out.Add("Bandwidth (MHZ) : %d", unit.bandwidth);
    out.Add("SCS (KHZ) : %d", Khz(unit.scs));
    out.Add("Uplink/downlink frequency (KHZ) : %d/%d",
            static_cast<int>(detail.testCase->tx.ulFrequencyKhz),
            static_cast<int>(detail.testCase->rx.dlFrequencyKhz));
    out.Add("TX routes   : %s", Joined(unit.txRoutes).c_str());
    out.Add("TX carkits  : %s", Joined(detail.txCarkits).c_str());
    out.Add("RX routes   : %s", Joined(unit.rxRoutes).c_str());
    // Main car kits are shown for Tx tests too, matching the port planning, which switches the Rx
    // port to the main car kit for them.
    if (NrListHasTx(unit.testType) || NrListHasRxm(unit.testType)) {
        out.Add("RXM carkits : %s", Joined(detail.rxmCarkits).c_str());
    }
    if (NrListHasRxd(unit.testType)) {
        out.Add("RXD carkits : %s", Joined(detail.rxdCarkits).c_str());
    }
}

}  // namespace

// Formats into a fixed buffer like the collector, so a result holds at most 1023 characters; the
// return makes a string of its own before the buffer goes away.
std::string NrListFormat(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

NrListLogLines NrListTestUnitLines(const NrListUnits& units) {
    Lines out;
    for (size_t i = 0; i < units.size(); ++i) {
        const NrListModeTestUnit& u = units[i];
        out.Add("----- TestUnit %d -----", static_cast<int>(i));
        // The stored index is printed beside the loop position in the heading, so a difference
        // between the two would show in the log.
        out.Add("TestUnitIndex(%d)", static_cast<int>(u.testUnitIndex));
        out.Add("testCase(%d) segment(%d) bandNo(%d) testType(%s)", u.testCaseIndex,
                u.testCaseSegmentIndex, u.bandNo, NrListTestTypeName(u.testType));
        out.Add("txPowerStepCount(%d) rxPowerStepCount(%d)", static_cast<int>(u.txPowerStepCount),
                static_cast<int>(u.rxPowerStepCount));
        out.Add("duplexMode(%d) bandwidth(%dMHZ) SCS(%dKHZ)", u.duplexMode, u.bandwidth,
                Khz(u.scs));
        out.Add("txCarkit(%d) rxmCarkit(%d) rxdCarkit(%d)", u.txCarkit, u.rxmCarkit, u.rxdCarkit);
        out.Add("TX routes (count=%d) : %s", static_cast<int>(u.txRoutes.size()),
                Joined(u.txRoutes).c_str());
        out.Add("RX routes (count=%d) : %s", static_cast<int>(u.rxRoutes.size()),
                Joined(u.rxRoutes).c_str());
    }
    return out.Take();
}

// testCases is not const because the step detail keeps a pointer through which a test case can be
// changed. The lines are collected locally, so an exception on the way returns none of them.
NrListLogLines NrListPlanLines(const NrListPlan& plan, const NrListUnits& units,
                               NrNsftTestCaseList& testCases, const INrListRouteFacts& facts) {
    Lines out;
    out.Add("========== Print Plan Start ==========");
    out.Add("Plan name : %s", plan.name.c_str());
    out.Add("Plan description : ");
    // The description is passed as a value and not as the format, so a percent sign in it prints
    // as it stands.
    out.Add("%s", plan.description.c_str());
    out.Add("Execution stage count = %d", static_cast<int>(plan.stages.size()));
    for (size_t i = 0; i < plan.stages.size(); ++i) {
        const NrListPlanStage& stage = plan.stages[i];
        out.Add(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> Execution stage %d",
                static_cast<int>(i));
        out.Add("Execution step count = %d", static_cast<int>(stage.steps.size()));
        out.Add("Total TX power step count = %d", static_cast<int>(stage.cost.txPowerStepCount));
        out.Add("Total RX power step count = %d", static_cast<int>(stage.cost.rxPowerStepCount));
        out.Add("Total power step count = %d", static_cast<int>(stage.cost.totalPowerStepCount));
        out.Add("Total power step count with switch time = %d",
                static_cast<int>(stage.cost.totalPowerStepCountWithSwitchTime));
        out.Add("Total time = %d", static_cast<int>(stage.cost.totalTime));
        out.Add("Band count = %d", static_cast<int>(stage.bandCount));
        for (size_t j = 0; j < stage.steps.size(); ++j) {
            const NrListPlanStep& step = stage.steps[j];
            out.Add(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> Execution step %d", static_cast<int>(j));
            // at() throws std::out_of_range when a step names a unit outside the list, which
            // happens if the plan was built from other units.
            const NrListModeTestUnit& unit = units.at(step.testUnitIndex);
            StepLines(out, step, unit, BuildNrListStepDetail(unit, testCases, facts));
        }
    }
    out.Add("========== Print Plan End ==========");
    return out.Take();
}

}  // namespace QUORCalibrationLibrary
