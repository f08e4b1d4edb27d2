#pragma once
// The result rows the GSM and EDGE non-signalling tests share: a step's power window, a
// power-versus-time flag, the switching and modulation spectra against their limits (an
// enabled offset judged, a disabled one "SKIP"), and an Rx level window. Each writes its rows
// through the test's report manager and its log lines for the test's handle, and answers
// whether a row failed.

#include <cstdint>
#include <string>

#include "foundation/report/report_manager.h"

namespace QUORCalibrationLibrary {

inline constexpr int kGsmNsftModOffsets = 22;
inline constexpr int kGsmNsftSwOffsets = 8;

extern const char* const kGsmNsftModOffsetLabels[kGsmNsftModOffsets];
extern const char* const kGsmNsftSwOffsetLabels[kGsmNsftSwOffsets];

struct GsmNsftSpectrumLimits {
    double modRelDb[kGsmNsftModOffsets] = {};
    double modAbsDbm[kGsmNsftModOffsets] = {};
    double swDbm[kGsmNsftSwOffsets] = {};
};
struct GsmNsftSpectrumEnables {
    bool mod[kGsmNsftModOffsets] = {};
    bool sw[kGsmNsftSwOffsets] = {};
};

class GsmNsftRowWriter {
  public:
    GsmNsftRowWriter(ReportManager& reports, uint32_t handleId)
        : m_reports(reports), m_handleId(handleId) {}

    // The power window; the log line ends with `separator` and the verdict.
    bool Power(const std::string& name, double power, double wanted, double minimum, double maximum,
               const char* separator);
    // A fail-flag row (1 fails); the flag's log line is the caller's.
    bool FailFlag(const std::string& name, int flag);
    // An upper-limit row.
    bool Upper(const std::string& name, const char* unit, double value, double limit);
    // A window of +-limit.
    bool Symmetric(const std::string& name, const char* unit, double value, double limit);
    // The rows "<prefix>SwitchSpec[<offset>]"; the header's columns apart by `separator`.
    bool Switching(const std::string& prefix, const char* unit, const double* values,
                   const GsmNsftSpectrumLimits& limits, const GsmNsftSpectrumEnables& enables,
                   char separator);
    // The rows "<prefix>ModSpec[<offset>]" and "<prefix>ModSpecABS[<offset>]": an offset
    // fails only when both its relative value and its absolute one (reference + relative)
    // reach their limits.
    bool Modulation(const std::string& prefix, const double* relative, double referenceDbm,
                    const GsmNsftSpectrumLimits& limits, const GsmNsftSpectrumEnables& enables);
    // A list-mode block's spectrum: the switching rows "SwitchSpec[<offset>]" in dB and the
    // modulation rows; nothing (after the error line under `qualifiedName`) without limits,
    // that is for a band outside 0..4.
    bool BlockSpectrum(const char* qualifiedName, int band, const double* switching,
                       const double* modulation, double referenceDbm,
                       const GsmNsftSpectrumLimits* limits, const GsmNsftSpectrumEnables& enables,
                       char separator);
    // The window expected +- tolerance, judged as signed numbers; the line "<label>: %d,
    // Min: %d, Max: %d, <verdict>".
    bool Level(const char* name, const char* label, int level, int expected, int tolerance);

  private:
    ReportManager& m_reports;
    uint32_t m_handleId;
};

const char* GsmNsftVerdict(bool failed);

}  // namespace QUORCalibrationLibrary
