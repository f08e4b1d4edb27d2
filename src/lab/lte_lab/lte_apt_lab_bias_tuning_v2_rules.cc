/*
 * Turns register text into 16-bit values, works out each trial's supply, judges a point's readings
 * against the limits and formats the report. The functions work on their arguments alone and share
 * no state. The result of Judge travels in PointLine beside the reading it came from, so
 * FormatPointLine prints the verdicts without computing them again. The header and the point line
 * list their columns separately, so a column added to one needs the same place in the other.
 */
#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_rules.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace apt_lab_bias_v2 {

namespace {

std::string StreamText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

const char* YesNo(bool pass) {
    return pass ? "Y" : "N";
}

}  // namespace

std::optional<std::vector<uint16_t>> ParseRegisterList(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : text) {
        if (c == ',') {
            tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // No comma closes the last token, so it is added after the loop: "1A,2B" gives two tokens,
    // "1A," gives "1A" and an empty one.
    tokens.push_back(token);
    // Just one blank token is dropped, and only at the end: "1,,2," reads as 1, 0, 2 and an empty
    // text as an empty list.
    if (!tokens.empty() && tokens.back().find_first_not_of(" \t") == std::string::npos) {
        tokens.pop_back();  // the empty token after a trailing comma, or of an empty text
    }
    std::vector<uint16_t> values;
    for (const std::string& t : tokens) {
        if (t.find_first_not_of(" \t") == std::string::npos) {
            values.push_back(0);
            continue;
        }
        uint64_t value = 0;
        // The 64-bit value lets 10000 hexadecimal be seen as too large instead of wrapping to 0.
        // One bad token refuses the whole list.
        if (!ParseConfigHex(t, &value) || value > 0xFFFFu) {
            return std::nullopt;
        }
        values.push_back(static_cast<uint16_t>(value));
    }
    return values;
}

double VpaOfTrial(int trial, double initial, double delta) {
    // Taken as floats, as the phone's tables hold them; a value no float holds stays as given
    // (no supply at all, refused by the caller).
    const auto asFloat = [](double v) {
        // The comparison is false for NaN and infinity too, so they skip the cast along with
        // values too large for a float.
        return std::fabs(v) <= std::numeric_limits<float>::max()
                   ? static_cast<double>(static_cast<float>(v))
                   : v;
    };
    return trial * asFloat(delta) + asFloat(initial);
}

int VpaTenths(double vpa) {
    // 3.57 V gives 35 and -0.05 V gives 0. The value must fit an int before it comes here, because
    // converting one that doesn't is undefined.
    return static_cast<int>(std::trunc(vpa * 10.0));
}

Judgement Judge(const PointReading& reading, const Limits& limits, int carriers) {
    Judgement j;
    j.aclr = reading.aclrDbc < limits.aclr;
    const int offsets = carriers == 2 ? kSemOffsets : kSemOffsets - 1;
    for (int i = 0; i < offsets; ++i) {
        // With a limit of -10, a margin of 10.0 passes and one of 10.5 fails.
        if (0.0 - reading.lowerMarginDb[i] < limits.semMargin ||
            0.0 - reading.upperMarginDb[i] < limits.semMargin) {
            j.failedOffsets.push_back(i);
        }
    }
    // The instrument's flag alone can fail the mask, so sem may be false while failedOffsets is
    // empty.
    j.sem = !reading.semFlag && j.failedOffsets.empty();
    j.current = !reading.currentMeasured || reading.currentA < limits.current;
    return j;
}

std::string HeaderLine(const Limits& limits) {
    char line[1024];
    // The mask limit is printed negated, -10 as 10.000000, to have the sign of the margins in the
    // columns.
    std::snprintf(line, sizeof line,
                  "Band, Route, Path, Subband Frequency, BW, RB case, Power Level, PA Bias Reg0, "
                  "PA Bias Reg1, PA Bias Reg2, VPA, ACLR, Pass ACLR ( < %lf), Lower Margin 0, "
                  "Upper Margin 0, Lower Margin 1, Upper Margin 1, Lower Margin 2, Upper Margin "
                  "2, Lower Margin 3, Upper Margin 3, Pass SEM ( < %lf), Current, Pass Current "
                  "( < %lf)",
                  static_cast<double>(limits.aclr), 0.0 - static_cast<double>(limits.semMargin),
                  static_cast<double>(limits.current));
    return line;
}

std::string FormatPointLine(const PointLine& l) {
    const PointReading& r = l.reading;
    const bool pair = l.carriers == 2;
    const std::string lower3 = pair ? StreamText(r.lowerMarginDb[3]) : "-";
    const std::string upper3 = pair ? StreamText(r.upperMarginDb[3]) : "-";
    const std::string current = r.currentMeasured ? StreamText(r.currentA) : "-";
    char line[2048];
    const int written = std::snprintf(
        line, sizeof line,
        "%d, %d, %d, %d, %.1lf + %.1lf, %d, %d + %d, 0x%x, 0x%x, 0x%x, %d, %lf, %s, %lf, %lf, "
        "%lf, %lf, %lf, %lf, %s, %s, %s, %s, %s",
        l.band, l.route, l.path, l.frequency, l.bandwidthMhz[0], l.bandwidthMhz[1], l.rbCase,
        l.powerDbm[0], l.powerDbm[1], l.registers[0], l.registers[1], l.registers[2], l.vpaTenths,
        r.aclrDbc, YesNo(l.judgement.aclr), r.lowerMarginDb[0], r.upperMarginDb[0],
        r.lowerMarginDb[1], r.upperMarginDb[1], r.lowerMarginDb[2], r.upperMarginDb[2],
        lower3.c_str(), upper3.c_str(), YesNo(l.judgement.sem), current.c_str(),
        YesNo(l.judgement.current));
    // A formatting error gives an empty string; a line longer than the buffer comes back cut to
    // 2047 characters.
    return written < 0 ? std::string() : std::string(line);
}

}  // namespace apt_lab_bias_v2
}  // namespace QUORCalibrationLibrary
