/*
 * Judges GPS measurements against the common settings, in the CW and CNR test modes. AttemptPassed
 * gives a plain yes or no for one attempt, while CheckGpsCase builds the report of a case: header,
 * text lines, value rows and the failed flag. Both take their CNR limits from the same two
 * helpers, but in CW mode the case check is stricter, adding a CNR floor and, for some cases, a
 * clock drift check.
 */
#include "wcn/gps_judgement.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace QUORCalibrationLibrary {
namespace gps {
namespace {

// The CW CNR a case's check counts: above this only.
constexpr double kCwCnrFloor = 40.0;

// One formatted report line.
template <typename... Args>
std::string Text(const char* format, Args... args) {
    // Longer text is cut at 511 characters. The arguments go straight to snprintf, so a
    // std::string must be passed as c_str().
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Both ends are included. A NaN compares false and so fails.
bool Within(double value, double low, double high) {
    return low <= value && value <= high;
}

const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

std::string DriftLine(double drift, double limit, bool pass) {
    return Text("Clock Drift : %.4f ,spec: <MIN, MAX>(%.4f, %.4f), Check Result: %s", drift, -limit,
                limit, Verdict(pass));
}

}  // namespace

// A nominal CNR of 45 with a variation of 3 gives 42 to 48.
GpsLimits CwCnrLimits(const GpsCommonSettings& s) {
    return {s.cwCnr - s.cwCnrVariation, s.cwCnr + s.cwCnrVariation};
}

GpsLimits CnrModeLimits(const GpsCommonSettings& s) {
    return {s.cnrModeCnr - s.cnrModeCnrVariation, s.cnrModeCnr + s.cnrModeCnrVariation};
}

bool AttemptPassed(int32_t mode, const GpsCommonSettings& s, const GpsTestResult& r) {
    if (mode == kModeCw) {
        const GpsLimits limits = CwCnrLimits(s);
        // Neither the 40 floor nor the drift is looked at here, so an attempt can pass with a CNR
        // that CheckGpsCase then fails.
        return Within(r.cwCnr, limits.low, limits.high);
    }
    if (mode == kModeCnr) {
        const GpsLimits limits = CnrModeLimits(s);
        return Within(static_cast<double>(r.cnr[kSlotGps]), limits.low, limits.high) &&
               std::fabs(r.cnrClockDrift) <= s.cnrClockDrift;
    }
    // A mode that is neither CW nor CNR has no limits to meet and does not pass.
    return false;
}

GpsCaseCheck CheckGpsCase(const GpsTestCase& c, const GpsCommonSettings& s,
                          const GpsTestResult& r) {
    GpsCaseCheck check;
    if (c.mode == kModeCw) {
        check.header =
            Text("GPS Test case: %d ,Test Name: %s, Test type: %s, Test Mode : CW Test Mode",
                 c.caseIndex, c.nameText.c_str(), c.typeText.c_str());
        const GpsLimits limits = CwCnrLimits(s);
        const double cnr = r.cwCnr;
        // Strictly above: exactly 40.0 is not counted, nor is a NaN. The text line then shows NA
        // and FAIL, even if the value lies within the limits.
        const bool counted = cnr > kCwCnrFloor;
        const bool pass = counted && Within(cnr, limits.low, limits.high);
        check.lines.push_back(
            counted ? Text("CNR : %.2f ,spec: <MIN, MAX>(%.2f, %.2f), Check Result: %s", cnr,
                           limits.low, limits.high, Verdict(pass))
                    : Text("CNR : NA ,spec: <MIN, MAX>(%.2f, %.2f), Check Result: FAIL", limits.low,
                           limits.high));
        // The next double above 40 turns the strict floor into a low limit that can be read as
        // inclusive. With limits 38 to 44 the row's low end is just above 40; with 42 to 48 it
        // stays 42.
        const double floor = std::nextafter(kCwCnrFloor, std::numeric_limits<double>::infinity());
        check.rows.push_back({"CNR", cnr, limits.high, std::fmax(limits.low, floor)});
        check.failed = !pass;
        // The drift counts only when the switch for the case's own type is 1, one switch for L1
        // and another for L5. Otherwise it gets no line and cannot fail the case.
        const bool driftChecked = (s.floatingCnrClockDrift == 1 && c.type == kTypeL1) ||
                                  (s.carL5 == 1 && c.type == kTypeL5);
        if (driftChecked) {
            // In CW mode the drift is held against the TCXO limit and adds a text line but no row,
            // unlike in CNR mode.
            const bool driftPass = std::fabs(r.cwClockDrift) <= s.tcxoClockDrift;
            check.lines.push_back(DriftLine(r.cwClockDrift, s.tcxoClockDrift, driftPass));
            check.failed = check.failed || !driftPass;
        }
    } else if (c.mode == kModeCnr) {
        check.header =
            Text("GPS Test case: %d ,Test Name: %s, Test type: %s, Test Mode : CNR Test Mode",
                 c.caseIndex, c.nameText.c_str(), c.typeText.c_str());
        const GpsLimits limits = CnrModeLimits(s);
        const double cnr = static_cast<double>(r.cnr[kSlotGps]);
        const bool pass = Within(cnr, limits.low, limits.high);
        check.rows.push_back({"CNR", cnr, limits.high, limits.low});
        check.lines.push_back(Text("CNR : %.2f ,spec: <MIN, MAX>(%.2f, %.2f), Check Result: %s",
                                   cnr, limits.low, limits.high, Verdict(pass)));
        const double limit = s.cnrClockDrift;
        // Same range as the fabs test in AttemptPassed: a limit of 0.5 accepts -0.5 to 0.5, ends
        // included.
        const bool driftPass = Within(r.cnrClockDrift, -limit, limit);
        check.rows.push_back({"ClockDrift", r.cnrClockDrift, limit, -limit});
        check.lines.push_back(DriftLine(r.cnrClockDrift, limit, driftPass));
        // Judged after both lines and rows are written, so a CNR failure does not hide the drift
        // result.
        check.failed = !pass || !driftPass;
    }
    return check;
}

}  // namespace gps
}  // namespace QUORCalibrationLibrary
