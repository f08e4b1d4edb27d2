#include "nsft/lte_nr/lte_nr_delegator_support.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace lte_nr {

CQuorErrorStatus& DelegatorFailure::Status(const char* method) const {
    if (*status == nullptr) {
        // No status to carry the failure: a fresh one carries it to the caller.
        CQuorErrorStatus fresh;
        fresh.SetError(3000, ErrorDetailNullPointer("m_errorStatus").c_str());
        LogError(logId, "%s%s() %s", qualifier, method, fresh.GetStatusText());
        throw fresh;
    }
    return **status;
}

void DelegatorFailure::Fail(const char* method, int32_t code, const std::string& detail) const {
    CQuorErrorStatus& s = Status(method);
    s.SetError(code, detail.c_str());
    LogError(logId, "%s%s() %s", qualifier, method, s.GetStatusText());
    throw s;
}

void DelegatorFailure::FailNull(const char* method, const char* member) const {
    Fail(method, 3000, ErrorDetailNullPointer(member));
}

void ApplyReportLogType(ReportManager& report, int32_t logType) {
    // Outputs per type: the log, the report files, the caller's callback.
    static constexpr bool kOutputs[4][3] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {false, true, true}};
    if (logType >= 0 && logType < 4) {
        report.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, kOutputs[logType][0]);
        report.SetReportTypeEnable(REPORT_TYPE_REPORT, kOutputs[logType][1]);
        report.SetReportTypeEnable(REPORT_TYPE_EXT_CB, kOutputs[logType][2]);
    }
    report.PrintReportTypeInformation();
}

void ReadAclrLimits(const std::function<double(const std::string&, double)>& limit,
                    const char* mainChannel, std::array<double, 24>& values) {
    const std::string channels[3] = {mainChannel, "Utra1", "Utra2"};
    static constexpr double kClass2Max[3] = {-31.0, -33.0, -36.0};
    for (int powerClass = 0; powerClass < 2; ++powerClass) {
        const char* suffix = powerClass == 0 ? "" : " - power class2";
        for (int k = 0; k < 6; ++k) {
            const std::string tail = std::string(k % 2 == 0 ? "Lower" : "Upper") + " Offset " +
                                     channels[k / 2] + " - relative power" + suffix;
            const size_t at = static_cast<size_t>(powerClass * 12 + k * 2);
            values[at] = limit("MAX " + tail, powerClass == 0 ? -30.0 : kClass2Max[k / 2]);
            values[at + 1] = limit("MIN " + tail, -500.0);
        }
    }
}

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
