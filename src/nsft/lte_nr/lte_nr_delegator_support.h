#pragma once
// What the LTE and NR non-signalling delegators share apart from their RAT: the failure path
// through the user's error status (3000 when the user set none), the report outputs of a log
// type, and the ACLR limit keys (power class 3, then 2) of a main channel.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace lte_nr {

// The user's error status as a delegator fails through it; `qualifier` prefixes the method
// names of the log lines ("QUORCalibrationLibrary::<class>::").
struct DelegatorFailure {
    uint32_t logId;
    const char* qualifier;
    CQuorErrorStatus* const* status;  // the delegator's member, as set later

    // The status; a missing one fails 3000 on a fresh status.
    CQuorErrorStatus& Status(const char* method) const;
    // Sets the code and detail on the status, logs them and throws a copy.
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail) const;
    // The collaborator, or 3000 naming the member that was not set.
    template <class T>
    T& Need(T* collaborator, const char* method, const char* member) const {
        if (collaborator == nullptr) {
            FailNull(method, member);
        }
        return *collaborator;
    }

  private:
    [[noreturn]] void FailNull(const char* method, const char* member) const;
};

// 0 log only, 1 report file, 2 report callback, 3 file and callback; another type changes no
// output. The type table is printed either way.
void ApplyReportLogType(ReportManager& report, int32_t logType);

// The 24 ACLR limits of "MAX|MIN <Lower|Upper> Offset <channel> - relative power[ - power
// class2]" for the main channel, UTRA1 and UTRA2: power class 3 first, each channel as lower
// max, lower min, upper max, upper min. `limit` reads a key with its default. The main
// channel is "NrAclr" or "EUtra".
void ReadAclrLimits(const std::function<double(const std::string&, double)>& limit,
                    const char* mainChannel, std::array<double, 24>& values);

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
