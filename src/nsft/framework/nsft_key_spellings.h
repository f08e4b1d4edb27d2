#pragma once
// The NSFT power keys that configuration files write in an older and a newer spelling. The
// LTE and NR agents choose among the same candidates, so the candidates and the choice live
// here once. The older spellings come first: a file that still carries one keeps its meaning.

#include <cstddef>
#include <cstdint>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

struct NsftKeySpellings {
    const char* const* candidates;  // looked for in this order; the last is the newest
    size_t count;
};

namespace nsft_keys {
inline constexpr const char* kUplinkPowerTexts[] = {
    "Uplink Power(dBm)", "Uplink Power with Max Power (dBm)", "Uplink Power (dBm)"};
inline constexpr const char* kPowerMarginTexts[] = {"Uplink Power Margin(dB)",
                                                    "TX Power Delta Range (dBm)"};
inline constexpr const char* kUpperMarginTexts[] = {"Uplink Power Upper Margin(dB)",
                                                    "TX Power Delta High Range (dBm)"};
inline constexpr const char* kLowerMarginTexts[] = {"Uplink Power Lower Margin(dB)",
                                                    "TX Power Delta Low Range (dBm)"};
inline constexpr NsftKeySpellings kUplinkPower{kUplinkPowerTexts, 3};
inline constexpr NsftKeySpellings kPowerMargin{kPowerMarginTexts, 2};
inline constexpr NsftKeySpellings kUpperMargin{kUpperMarginTexts, 2};
inline constexpr NsftKeySpellings kLowerMargin{kLowerMarginTexts, 2};
}  // namespace nsft_keys

// Writes the first candidate present in the section, else the last, and answers whether the
// written key is present. A buffer that cannot hold the key (with its terminating zero) is
// left unwritten: 3000 "Buffer too small:keywordBuffer" goes into `status` and a copy of it
// is thrown; a null status throws 3000 "NULL pointer:m_errorStatus" instead. `method` is the
// qualified name the log lines carry.
bool ChooseNsftKeySpelling(TIniFile* cfg, uint32_t logId, CQuorErrorStatus* status,
                           const char* method, const char* section,
                           const NsftKeySpellings& spellings, char* buffer, size_t size);

// Sets the code and detail in `status`, logs "<method>() <status text>" and throws a copy;
// with a null status it throws 3000 "NULL pointer:m_errorStatus".
[[noreturn]] void FailNsftAgentCall(uint32_t logId, CQuorErrorStatus* status, const char* method,
                                    int32_t code, const char* detail);

// The owner's status, or 3000 "NULL pointer:m_errorStatus" thrown when there is none.
CQuorErrorStatus& NsftAgentStatus(uint32_t logId, CQuorErrorStatus* status, const char* method);

}  // namespace QUORCalibrationLibrary
