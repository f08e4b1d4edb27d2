#pragma once
// Fixture of the RF port tests: a fresh simulated bench, a captured log, and 32 stand-in
// owners whose carkit-switch handler records every routing request it is handed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "captured_log.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/thrown_status.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace testing_support {

struct HandlerCall {
    uint32_t handle;  // whose handler was called
    S_CalibrationLibraryCarkitCallBackParam_T entry;
    size_t switchesBefore;  // instrument switch calls made before this request
};

class FakeOwner : public IRfPortOwner {
  public:
    uint8_t GetModemGenerationByLteCapability() override { return lteGeneration; }
    uint8_t GetModemGenerationByNrCapability() override { return nrGeneration; }
    uint32_t GetHandleId() const override { return id; }
    void GetCarkitSwitchHandler(void** context,
                                QUORCalibrationLibrary_SwitchCarkitHandler* handler) override;

    uint32_t id = 0;
    uint8_t lteGeneration = 7;
    uint8_t nrGeneration = 3;
    bool withHandler = true;
};

class RfPortTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An object for the RAT on handle 0 (or another handle), with that handle's owner.
    CRfPortHandleClass Make(E_RAT_INDEX_T rat, uint32_t handle = 0);

    static std::vector<HandlerCall>& Calls();
    // The nth handler call (1-based) returns `result`; 0 for none.
    static void FailHandlerCall(size_t nth, int32_t result);
    static FakeOwner& Owner(uint32_t handle);

    CapturedLog log;
    CQuorErrorStatus status;

  private:
    RfPortOwnerResolver m_previous = nullptr;
};

// The family prefix of a RAT's instrument calls ("GGE", "LTE", ...) and its bench RAT.
std::string Family(E_RAT_INDEX_T rat);
quorsim::SimRat SimOf(E_RAT_INDEX_T rat);
// "VANTIX_<family>_<call>".
std::string Call(E_RAT_INDEX_T rat, const char* call);
// The fields of the journal's nth (0-based) entry of a function; empty when there is none.
std::string FieldsOf(const std::string& function, size_t nth = 0);
// The next call of the instrument function returns `result` and does nothing else.
void FailNextCall(const std::string& function, int result);
// Instrument switch calls so far (single and multi-port).
size_t SwitchCount();

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
