#pragma once
// INsftInterface: the base of every non-signalling final test that runs its own step loop,
// and its driver. Run parses the test configuration once, then per attempt marks the sync
// phase, takes the shared instrument, runs the test, an optional retry and the check,
// releases the instrument and waits for the other DUTs. A mask of RATs lets a failed
// performance check of those RATs pass. Every failure is reported and gives 1.

#include <cstdint>
#include <vector>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

// Bits of the check-bypass mask, one per RAT.
enum E_NSFT_BYPASS_BIT : int32_t {
    kNsftBypassGsm = 0x01,
    kNsftBypassTdscdma = 0x02,
    kNsftBypassC2k = 0x04,
    kNsftBypassWcdma = 0x08,
    kNsftBypassLte = 0x10,
    kNsftBypassNr = 0x20,
};

// The bypass bit whose set state lets the status code pass; 0 for a code no bit covers.
int32_t NsftBypassBitOfStatusCode(uint32_t statusCode);
// The bypass bit of a RAT index; 0 for a RAT without one.
int32_t NsftBypassBitOfRat(E_RAT_INDEX_T rat);

class INsftInterface : public ITestInterface {
  public:
    INsftInterface(IItemHandle* owner, uint32_t handleId) : ITestInterface(owner, handleId) {}

    // 0 when the test passed or its failure was bypassed; 1 when it failed (reported).
    uint32_t Run() override;
    virtual void StartTest() = 0;
    virtual void StartRetry();
    virtual void ParseNsftConfig() = 0;
    // Step "NSFT Procedure": StartTest, then 0.
    virtual uint32_t StartTestWithTimeSpan();
    // Step "Retry Procedure": 0 after a normal retry; a status code the retry throws; 30 after
    // an error status (kept as the item's) or anything else (3000).
    virtual uint32_t StartRetryWithTimeSpan();

    void ParseNsftConfigWithTimeSpan();
    // Leaves `result` unchanged when the mask lets the code pass; else stores the code.
    void BypassCheckByErrorCode(int32_t statusCode, uint32_t* result, int32_t mask);
    // True when the status is a failed performance check (4000) of a masked RAT.
    void BypassCheckByErrorStatus(CQuorErrorStatus* status, bool* bypassed, int32_t mask);
    // The configured bypass carkits (at most 14), then 254 when the phone supports the
    // specific-route single-Rx connection.
    void ParseBypassSetting(std::vector<uint8_t>* carkits);

  protected:
    // Runs a step as a timed step and turns what it throws into the step's result: a status
    // code is the result; an error status is kept as the item's and gives 30; anything else
    // gives 30 with error 3000 and `detail`.
    uint32_t RunGuardedTimedStep(const char* label, const char* method, const char* detail,
                                 void (INsftInterface::*step)());
};

}  // namespace QUORCalibrationLibrary
