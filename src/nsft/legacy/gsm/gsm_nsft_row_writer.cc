#include "nsft/legacy/gsm/gsm_nsft_row_writer.h"

#include <cstdio>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

const char* const kGsmNsftModOffsetLabels[kGsmNsftModOffsets] = {
    "-100k",  "100k",  "-200k",  "200k",  "-250k",  "250k",  "-400k",  "400k",
    "-600k",  "600k",  "-800k",  "800k",  "-1000k", "1000k", "-1200k", "1200k",
    "-1400k", "1400k", "-1600k", "1600k", "-1800k", "1800k"};
const char* const kGsmNsftSwOffsetLabels[kGsmNsftSwOffsets] = {
    "-400k", "400k", "-600k", "600k", "-1200k", "1200k", "-1800k", "1800k"};

namespace {

std::string Columns(const char* const* labels, size_t count, char separator) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%10s", labels[i]);
        line += (i == 0 ? "" : std::string(1, separator)) + cell;
    }
    return line;
}

std::string Values(const double* values, size_t count) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        char cell[48];
        std::snprintf(cell, sizeof cell, "%10f,", values[i]);
        line += cell;
    }
    return line;
}

std::string Results(const std::string* results, size_t count) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%10s,", results[i].c_str());
        line += cell;
    }
    return line;
}

std::string OffsetRow(const std::string& prefix, const char* table, const char* label) {
    return prefix + table + label + "]";
}

}  // namespace

const char* GsmNsftVerdict(bool failed) {
    return failed ? "FAIL" : "PASS";
}

bool GsmNsftRowWriter::Power(const std::string& name, double power, double wanted, double minimum,
                             double maximum, const char* separator) {
    const bool failed = !m_reports.CheckAndReport(name.c_str(), "dBm", power, maximum, minimum);
    Log(m_handleId, "Power : %f  Wanted Power = %f Min Power = %f Max Power = %f%s%s", power,
        wanted, minimum, maximum, separator, GsmNsftVerdict(failed));
    return failed;
}

bool GsmNsftRowWriter::FailFlag(const std::string& name, int flag) {
    return !m_reports.ReportFailFlag(name.c_str(), static_cast<signed char>(flag));
}

bool GsmNsftRowWriter::Upper(const std::string& name, const char* unit, double value,
                             double limit) {
    return !m_reports.CheckUpperAndReport(name.c_str(), unit, value, limit);
}

bool GsmNsftRowWriter::Symmetric(const std::string& name, const char* unit, double value,
                                 double limit) {
    return !m_reports.CheckAndReport(name.c_str(), unit, value, limit, -limit);
}

bool GsmNsftRowWriter::Switching(const std::string& prefix, const char* unit, const double* values,
                                 const GsmNsftSpectrumLimits& limits,
                                 const GsmNsftSpectrumEnables& enables, char separator) {
    Log(m_handleId, "Switching Spectrum :");
    Log(m_handleId, "%s", Columns(kGsmNsftSwOffsetLabels, kGsmNsftSwOffsets, separator).c_str());
    Log(m_handleId, "%s", Values(values, kGsmNsftSwOffsets).c_str());
    Log(m_handleId, "SPEC :");
    Log(m_handleId, "%s", Values(limits.swDbm, kGsmNsftSwOffsets).c_str());
    std::string results[kGsmNsftSwOffsets];
    bool failed = false;
    for (int k = 0; k < kGsmNsftSwOffsets; ++k) {
        if (!enables.sw[k]) {
            results[k] = "SKIP";
            continue;
        }
        const bool over = Upper(OffsetRow(prefix, "SwitchSpec[", kGsmNsftSwOffsetLabels[k]), unit,
                                values[k], limits.swDbm[k]);
        results[k] = GsmNsftVerdict(over);
        failed = failed || over;
    }
    Log(m_handleId, "%s", Results(results, kGsmNsftSwOffsets).c_str());
    return failed;
}

bool GsmNsftRowWriter::Modulation(const std::string& prefix, const double* relative,
                                  double referenceDbm, const GsmNsftSpectrumLimits& limits,
                                  const GsmNsftSpectrumEnables& enables) {
    double absolute[kGsmNsftModOffsets];
    for (int k = 0; k < kGsmNsftModOffsets; ++k) {
        absolute[k] = referenceDbm + relative[k];
    }
    const std::string header = Columns(kGsmNsftModOffsetLabels, kGsmNsftModOffsets, ',');
    Log(m_handleId, "Modulation Spectrum: (ref power: Not supported)");
    Log(m_handleId, "%s", header.c_str());
    Log(m_handleId, "%s", Values(relative, kGsmNsftModOffsets).c_str());
    Log(m_handleId, "SPEC :");
    Log(m_handleId, "%s", Values(limits.modRelDb, kGsmNsftModOffsets).c_str());
    Log(m_handleId, "Modulation Spectrum ABS:");
    Log(m_handleId, "%s", header.c_str());
    Log(m_handleId, "%s", Values(absolute, kGsmNsftModOffsets).c_str());
    Log(m_handleId, "SPEC :");
    Log(m_handleId, "%s", Values(limits.modAbsDbm, kGsmNsftModOffsets).c_str());
    std::string results[kGsmNsftModOffsets];
    bool failed = false;
    for (int k = 0; k < kGsmNsftModOffsets; ++k) {
        if (!enables.mod[k]) {
            results[k] = "SKIP";
            continue;
        }
        const std::string rel = OffsetRow(prefix, "ModSpec[", kGsmNsftModOffsetLabels[k]);
        const std::string abs = OffsetRow(prefix, "ModSpecABS[", kGsmNsftModOffsetLabels[k]);
        // Reaching a limit counts as over it; a missing measurement is over both.
        const bool relOver = !(relative[k] < limits.modRelDb[k]);
        const bool absOver = !(absolute[k] < limits.modAbsDbm[k]);
        if (relOver && absOver) {
            Upper(rel, "dB", relative[k], limits.modRelDb[k]);
            Upper(abs, "dBm", absolute[k], limits.modAbsDbm[k]);
            failed = true;
        } else if (relOver) {
            m_reports.ReportValue(rel.c_str(), "dB", relative[k]);
            Upper(abs, "dBm", absolute[k], limits.modAbsDbm[k]);
        } else {
            Upper(rel, "dB", relative[k], limits.modRelDb[k]);
            m_reports.ReportValue(abs.c_str(), "dBm", absolute[k]);
        }
        results[k] = GsmNsftVerdict(relOver && absOver);
    }
    Log(m_handleId, "%s", Results(results, kGsmNsftModOffsets).c_str());
    return failed;
}

bool GsmNsftRowWriter::BlockSpectrum(const char* qualifiedName, int band, const double* switching,
                                     const double* modulation, double referenceDbm,
                                     const GsmNsftSpectrumLimits* limits,
                                     const GsmNsftSpectrumEnables& enables, char separator) {
    if (limits == nullptr) {
        LogError(m_handleId, "%s band%d is invalid", qualifiedName, band);
        return false;
    }
    const bool switchingFailed = Switching("", "dB", switching, *limits, enables, separator);
    const bool modulationFailed = Modulation("", modulation, referenceDbm, *limits, enables);
    return switchingFailed || modulationFailed;
}

bool GsmNsftRowWriter::Level(const char* name, const char* label, int level, int expected,
                             int tolerance) {
    const int low = expected - tolerance;
    const int high = expected + tolerance;
    const bool failed = !m_reports.CheckAndReport(name, "dBm", level, high, low);
    Log(m_handleId, "%s: %d, Min: %d, Max: %d, %s", label, level, low, high,
        GsmNsftVerdict(failed));
    return failed;
}

}  // namespace QUORCalibrationLibrary
