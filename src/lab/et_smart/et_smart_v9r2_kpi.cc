/*
 * Judges the measured values of one RF KPI test and turns the records into report text. JudgeTx
 * repacks a KpiResult as a KpiReading, has the shared apt_smart checks compare it with the limits
 * of one LUT, and writes margins and pass bytes back into the same record.
 * FormatGcSearchRecordLine prints those fields, so a record has to be judged before it is
 * formatted. The de-sense part stands apart: RefSenseRow picks a row out of one pass, and
 * DesenseLines prints a DesenseRecord whose picked rows and TxD value are already filled in. No
 * state is kept between calls.
 */
#include "lab/et_smart/et_smart_v9r2_kpi.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <tuple>

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {
namespace {

// Uplink bandwidths from 5 MHz up, 5 itself included, print UTRA2 and the fourth SEM area; below
// that, as at 1.4 or 3 MHz, those columns read NA.
constexpr double kWideMhz = 5.0;

// The format attribute lets the compiler check the arguments against the format string, which a
// plain variadic function would not get. One call yields at most 511 characters and cuts the rest,
// so long lines are joined from several calls.
std::string Fragment(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fragment(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A fragment that cannot be formatted contributes nothing.
    return n < 0 ? std::string() : std::string(buffer);
}

// The flat aclr array holds left/right pairs, so UTRA1 right is aclr[2 + 1] and UTRA2 left is
// aclr[4 + 0]. A change to that order in KpiResult must be made here and in the record line as
// well.
apt_smart::KpiReading ReadingOf(const KpiResult& r, double checkPower) {
    apt_smart::KpiReading in;
    in.power = r.txPower;
    in.checkPower = checkPower;
    for (int side = 0; side < 2; ++side) {
        in.eutra[side] = r.aclr[side];
        in.utra1[side] = r.aclr[2 + side];
        in.utra2[side] = r.aclr[4 + side];
        in.spur[side] = r.spur[side];
    }
    for (int a = 0; a < 4; ++a) {
        in.sem[a][0] = r.semL[a];
        in.sem[a][1] = r.semR[a];
    }
    in.evm = r.evm;
    in.current = r.current;
    return in;
}

// A KPI that was not asked for prints NA whatever its pass byte says; a failed one prints X and a
// passed one a blank.
const char* PassFail(uint8_t asked, uint8_t pass) {
    return asked == 0 ? "NA," : pass == 0 ? "X," : " ,";
}

}  // namespace

// The overall result goes only to the return value and `marginal`: the record's own pass, marginal
// and txdPass bytes are not written here, although the record line prints them. `lut` must be
// below kLuts, since it selects one entry of each limit array.
bool JudgeTx(const apt_smart::KpiShape& shape, const apt_smart::KpiTests& tests,
             const KpiSettings& settings, size_t lut, const FactoryTuningCfg* factory,
             double checkPower, KpiResult* r, bool* marginal) {
    const apt_smart::KpiReading in = ReadingOf(*r, checkPower);
    const apt_smart::KpiLimits limits = apt_smart::LimitsAt(settings, lut);
    const apt_smart::KpiVerdict v = apt_smart::JudgeKpi(shape, tests, limits, in);
    r->powerPass = v.power ? 1 : 0;
    r->aclrPass = v.aclr ? 1 : 0;
    r->semPass = v.sem ? 1 : 0;
    r->spurPass = v.spur ? 1 : 0;
    r->evmPass = v.evm ? 1 : 0;
    r->currentPass = v.current ? 1 : 0;
    r->eutraMargin = v.eutraMargin;
    r->utra1Margin = v.utra1Margin;
    r->utra2Margin = v.utra2Margin;
    r->semMargin = v.semMargin;
    r->spurMargin = v.spurMargin;
    *marginal = false;
    // Without the factory tuning the marginal margins in the record keep their earlier values and
    // `marginal` stays false.
    if (factory == nullptr) {
        return v.pass;
    }
    // The marginal margins are the same margins against limits narrowed by the tolerances:
    // a KPI that fails those passes only marginally.
    apt_smart::KpiLimits narrowed = limits;
    // Upper limits get stricter by going down: an E-UTRA limit of -36 with a tolerance of 1
    // becomes -37.
    narrowed.eutra -= factory->eUtraTolerance;
    narrowed.utra1 -= factory->utra1Tolerance;
    narrowed.utra2 -= factory->utra2Tolerance;
    narrowed.spur -= factory->spurTolerance;
    // The SEM limit is a required margin, so narrowing it means adding the tolerance, the opposite
    // sign to the limits above.
    for (int a = 0; a < 4; ++a) {
        narrowed.semMargin[a] += factory->semMarginTolerance[a];
    }
    // Only the KPIs that have a tolerance are copied from the caller's tests; power, EVM and
    // current stay at the defaults of KpiTests, because their limits were not narrowed.
    apt_smart::KpiTests marginTests;
    marginTests.aclr = tests.aclr;
    marginTests.sem = tests.sem;
    marginTests.spur = tests.spur;
    const apt_smart::KpiVerdict m = apt_smart::JudgeKpi(shape, marginTests, narrowed, in);
    r->eutraMarginalMargin = m.eutraMargin;
    r->utra1MarginalMargin = m.utra1Margin;
    r->utra2MarginalMargin = m.utra2Margin;
    r->semMarginalMargin = m.semMargin;
    r->spurMarginalMargin = m.spurMargin;
    *marginal = v.pass && !m.pass;
    return v.pass;
}

// Columns follow kGcSearchRecordHeader by position. Each branch below must therefore append as
// many columns as its alternative, with NA as filler, or everything after it shifts under the
// wrong heading. A `step` outside the sub-cases makes at() throw std::out_of_range.
std::string FormatGcSearchRecordLine(const SmartCharTestCase& t, size_t step,
                                     const RecordLineContext& c, const KpiResult& r) {
    const SmartCharSubCase& s = t.subCases.at(step);
    const double bw = t.ulBandwidth[0];
    const bool wide = bw >= kWideMhz;
    std::string line;
    line += Fragment("%d, %d, %d, %d,", r.cid, t.band, static_cast<int>(c.setting), r.candidateIdx);
    // The GC code counts 1/16 dB, so a code of -24 prints as -1.500000.
    line += Fragment("%f, %d, %d, 0x%X, 0x%X, %d,", r.gcCode * 0.0625, static_cast<int>(c.lutIdx),
                     static_cast<int>(c.subbandIdx), r.groupBitmap, r.subGroupBitmap, c.feBw);
    line += t.caFlag != 0 ? "2," : "1,";
    // A record that passed but is flagged marginal prints "bypass"; the flag has no effect on a
    // failed one.
    line += r.pass == 1 ? (r.marginal != 0 ? "bypass," : "pass,") : "fail,";
    line += PassFail(s.txPowerBitMap, r.powerPass);
    line += PassFail(s.aclrBitMap, r.aclrPass);
    line += PassFail(s.semBitMap, r.semPass);
    line += PassFail(s.spurBitMap, r.spurPass);
    line += PassFail(s.evmBitMap, r.evmPass);
    line += PassFail(s.currentBitMap, r.currentPass);
    line += PassFail(s.desenseBitMap, r.txdPass);
    line += Fragment("%d,", t.testCaseIndex);
    if (s.aclrBitMap == 0) {
        line += "NA,NA,NA,";
    } else if (wide) {
        line += Fragment("%f,%f,%f,", r.eutraMargin, r.utra1Margin, r.utra2Margin);
    } else {
        line += Fragment("%f,%f,NA,", r.eutraMargin, r.utra1Margin);
    }
    // The array alternates left and right, so index / 2 + 1 is the area number: index 5, the right
    // side of the third area, gives 3. The area named is the one with the highest reading, and the
    // strict comparison keeps the first on a tie. Narrow bandwidths compare only the first six
    // values, as their fourth area is not reported.
    if (s.semBitMap != 0) {
        const double values[8] = {r.semL[0], r.semR[0], r.semL[1], r.semR[1],
                                  r.semL[2], r.semR[2], r.semL[3], r.semR[3]};
        int worst = 0;
        for (int i = 1; i < (wide ? 8 : 6); ++i) {
            worst = values[i] > values[worst] ? i : worst;
        }
        line += Fragment("%d, %f, ", worst / 2 + 1, r.semMargin);
    } else {
        line += "NA, NA, ";
    }
    line += s.spurBitMap != 0 ? Fragment("%f,", r.spurMargin) : "NA,";
    const uint32_t order = c.modulationOrder;
    // Both forms fill the same 16 columns, from UL_BW_CC0 to UL_MCS_Mode; with one carrier the CC1
    // columns read NA.
    if (t.caFlag == 0) {
        line += Fragment("%.1f,NA,%d,NA,%d,NA, %f,NA,%f,%f,%.1f,%d,%d,NA,NA,%d, ", bw, t.ulScs,
                         static_cast<int>(t.ulFrequency[0]), r.prf, r.puschTxPower, r.checkPower,
                         r.mpr, s.rbOffset, s.rbLength[0], static_cast<int>(order));
    } else {
        line += Fragment("%.1f,%.1f,%d,%d,%d,%d, %f,%f,%f,%f,%.1f,%d,%d,%d,%d,%d, ", bw,
                         t.ulBandwidth[1], t.ulScs, t.ulScs, static_cast<int>(t.ulFrequency[0]),
                         static_cast<int>(t.ulFrequency[1]), r.prf, s.ulPower[1], r.puschTxPower,
                         r.checkPower, r.mpr, s.rbOffset, s.rbLength[0], s.rbOffset, s.rbLength[1],
                         static_cast<int>(order));
    }
    line += s.txPowerBitMap != 0 ? Fragment("%f,", r.txPower) : "NA,";
    if (s.aclrBitMap == 0) {
        line += "NA,NA,NA,NA,NA,NA,";
    } else if (wide) {
        line += Fragment("%f,%f,%f,%f,%f,%f,", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3],
                         r.aclr[4], r.aclr[5]);
    } else {
        line += Fragment("%f,%f,%f,%f,NA,NA,", r.aclr[0], r.aclr[1], r.aclr[2], r.aclr[3]);
    }
    if (s.semBitMap == 0) {
        line += "NA,NA,NA,NA,NA,NA,NA,NA,";
    } else {
        line += Fragment("%f,%f,%f,%f,%f,%f,", r.semL[0], r.semR[0], r.semL[1], r.semR[1],
                         r.semL[2], r.semR[2]);
        line += wide ? Fragment("%f,%f,", r.semL[3], r.semR[3]) : "NA,NA,";
    }
    line += s.spurBitMap != 0 ? Fragment("%f,%f,", r.spur[0], r.spur[1]) : "NA,NA,";
    line += s.evmBitMap != 0 ? Fragment("%f,", r.evm) : "NA,";
    line += s.currentBitMap != 0 ? Fragment("%f,", r.current) : "NA,";
    // The downlink frequency is printed in either case; only the five measured columns depend on
    // the de-sense test having been asked for.
    if (s.desenseBitMap != 0) {
        line += Fragment("%d,%f,%f,%f,%f,%f, ", static_cast<int>(t.dlFrequency), r.refSense[0],
                         r.refSenseBer[0], r.refSense[1], r.refSenseBer[1], r.txd);
    } else {
        line += Fragment("%d,NA,NA,NA,NA,NA, ", static_cast<int>(t.dlFrequency));
    }
    return line;
}

// The tuples compare field by field, giving the strict ordering a standard sort needs; equal keys
// return false. The index is compared unsigned, so a negative one would sort after the others.
bool CompareKpiResult(const KpiResult& a, const KpiResult& b) {
    return std::make_tuple(a.subGroupBitmap, a.groupBitmap, a.candidateIdx,
                           static_cast<uint32_t>(a.index)) <
           std::make_tuple(b.subGroupBitmap, b.groupBitmap, b.candidateIdx,
                           static_cast<uint32_t>(b.index));
}

// With a criterion of 0.03, BERs of 0, 0.01 and 0.08 give row 1. The last row can never be
// returned, as it has no successor to miss the criterion. Writing the bound as k + 1 < size()
// keeps an empty list from wrapping around.
int RefSenseRow(const std::vector<SmartDesenseRow>& rows, double berCriterion) {
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
        if (rows[k].valid && rows[k].ber <= berCriterion && rows[k + 1].ber > berCriterion) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::vector<std::string> DesenseLines(const DesenseRecord& d) {
    std::vector<std::string> lines;
    // The passes may differ in length; the longer one sets the row count and the shorter one is
    // filled up with dashes.
    const size_t count = std::max(d.passes[0].size(), d.passes[1].size());
    for (size_t i = 0; i < count; ++i) {
        std::string line =
            Fragment("%d, %d, %d, %d, %d, %d, %d, %d", static_cast<int>(d.setting), d.candidate,
                     d.testCase, d.band, d.cid, d.feBw, static_cast<int>(d.modulationOrder),
                     static_cast<int>(d.dlFrequency));
        // The length test has to come before the element access, because i can run past the end of
        // this pass.
        const bool has0 = i < d.passes[0].size() && d.passes[0][i].valid;
        if (has0) {
            const SmartDesenseRow& p = d.passes[0][i];
            line += Fragment(", %f, %f, %s", p.level, p.ber,
                             d.sense[0] == static_cast<int>(i) ? "V" : "");
        } else {
            line += ", -, -, -";
        }
        const bool has1 = i < d.passes[1].size() && d.passes[1][i].valid;
        // TxD appears only on the REF_SENSE row of the second pass, with an X once it reaches the
        // spec: equal already counts as a miss. A sense of -1 matches no row, so TxD is then not
        // printed.
        if (has1 && d.sense[1] == static_cast<int>(i)) {
            const SmartDesenseRow& p = d.passes[1][i];
            line += Fragment(", %f, %f, V, %f, %s", p.level, p.ber, d.txd,
                             d.txd < d.desenseSpec ? "" : "X");
        } else if (has1) {
            line += Fragment(", %f, %f, , ", d.passes[1][i].level, d.passes[1][i].ber);
        } else {
            line += ", -, -, -, -";
        }
        lines.push_back(line);
    }
    // The blank line is added even when neither pass has rows, so the result is never empty.
    lines.emplace_back();
    return lines;
}

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
