#pragma once
// The value rules of the APT and DPD PA-bias lab tuning: the hexadecimal register lists of the
// configuration, the VPA trials, the judgement of one point against the limits and its report
// line. No phone, no instrument.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace apt_lab_bias_v2 {

inline constexpr int kLevels = 8;
inline constexpr int kRegisters = 3;
inline constexpr int kMaxCandidates = 50;
inline constexpr int kSemOffsets = 4;
// The text of a register key that gives no setting: its level's registers end there.
inline constexpr const char* kNoRegisterList = "0,0,0,0,0,0,0,0,0,0";

// A register list: comma-separated hexadecimal values ("0x" optional); an empty token after a
// trailing comma is ignored, one elsewhere reads 0. nullopt for a token that is no hexadecimal
// number or a value beyond 16 bits.
std::optional<std::vector<uint16_t>> ParseRegisterList(const std::string& text);

// The supply of trial v of a level: v x delta + initial, in double from the single-precision
// settings; and its value in the phone's 0.1 V units, cut toward zero.
double VpaOfTrial(int trial, double initial, double delta);
int VpaTenths(double vpa);

// What the instrument read at one point.
struct PointReading {
    double aclrDbc = 0.0;  // the worse of the two sides
    bool semFlag = false;  // the instrument's own emission-mask failure flag
    double lowerMarginDb[kSemOffsets] = {};
    double upperMarginDb[kSemOffsets] = {};
    bool currentMeasured = false;
    double currentA = 0.0;
};

// The limits of the determination settings (held as single precision).
struct Limits {
    float aclr = -10.0f;
    float semMargin = -10.0f;
    float current = 1.0f;
};

struct Judgement {
    bool aclr = false;
    bool sem = false;
    bool current = true;
    std::vector<int> failedOffsets;  // the SEM offsets that failed
};

// ACLR and current pass strictly below their limits; an offset fails when 0 - a margin is
// below the SEM limit (a margin of exactly 0 - limit passes); one carrier is judged on offsets
// 0-2, two on 0-3. The current passes when it was not measured.
Judgement Judge(const PointReading& reading, const Limits& limits, int carriers);

// One report line's values in the report's column order.
struct PointLine {
    uint16_t band = 0;
    uint16_t route = 0;
    uint16_t path = 0;
    uint16_t frequency = 0;
    double bandwidthMhz[2] = {};
    int rbCase = 0;
    int powerDbm[2] = {};  // the second 0 for one carrier
    uint16_t registers[kRegisters] = {};
    int vpaTenths = 0;
    int carriers = 1;
    PointReading reading;
    Judgement judgement;
};

std::string HeaderLine(const Limits& limits);
// Offset 3's margins read "-" for one carrier, the current "-" when it was not measured; both
// otherwise in the default stream formatting of a double.
std::string FormatPointLine(const PointLine& line);

}  // namespace apt_lab_bias_v2
}  // namespace QUORCalibrationLibrary
