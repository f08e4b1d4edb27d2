#pragma once
// CQUORCalLibTargetCC2kUbinSetupHelper: a multi-mode C2K phone in UBIN mode for the helper's
// lifetime. A failed switch on throws 4001 (RAT C2K); the switch off at the end, also during
// exception unwinding, only logs its failure.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetCC2kUbinSetupHelper {
  public:
    explicit CQUORCalLibTargetCC2kUbinSetupHelper(uint32_t handleId);
    ~CQUORCalLibTargetCC2kUbinSetupHelper();
    CQUORCalLibTargetCC2kUbinSetupHelper(const CQUORCalLibTargetCC2kUbinSetupHelper&) = delete;
    CQUORCalLibTargetCC2kUbinSetupHelper& operator=(const CQUORCalLibTargetCC2kUbinSetupHelper&) =
        delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
