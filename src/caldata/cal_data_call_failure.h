#pragma once
// How a calibration-data handler's phone command fails: the command's own failure line with
// the result and the target's text (and the confirm's status text where it has one), then
// the code (4001, or the command's own) with the command detail and its suffix, stored in the
// handler's error status and thrown.

#include <cstdint>
#include <string>
#include <utility>

#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

class CalDataCallFailure final : public StatusBoundCallFailure {
  public:
    // `cnfStatus`, when given, is read at the failure: "<line>, cnf status: <text>".
    CalDataCallFailure(uint32_t handleId, CQuorErrorStatus& status, int32_t code = 4001,
                       std::string detailSuffix = "", const char (*cnfStatus)[128] = nullptr)
        : StatusBoundCallFailure(handleId, status),
          m_code(code),
          m_detailSuffix(std::move(detailSuffix)),
          m_cnfStatus(cnfStatus) {}
    // A command whose failure has a line of its own logs that line instead of the shared one.
    CalDataCallFailure& WithFailureLine(std::string line) {
        m_failureLine = std::move(line);
        return *this;
    }
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override;

  private:
    std::string m_failureLine;
    int32_t m_code;
    std::string m_detailSuffix;
    const char (*m_cnfStatus)[128];
};

}  // namespace QUORCalibrationLibrary
