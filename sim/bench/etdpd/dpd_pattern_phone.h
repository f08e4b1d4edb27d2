#pragma once
// The phone's waveform-pattern download (quorsim/etdpd.h has the rule), for the chunk commands
// of both generations. The callers have checked the pointers and the chunk size.

#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"

namespace quorsim {
namespace etdpd {

// Takes one chunk of `bytes` for (rat, set); `last` is the chunk's last flag (-1 for the
// eighth generation's request, which has none). The confirm's set_status and text say whether
// the phone took it.
void TakePatternChunk(int handle, std::uint32_t bytes, std::uint16_t rat, std::uint32_t set,
                      int last, const unsigned char* chunk,
                      QUORCalibrationLibrary::MmrfDpdPatternCnf* confirm);

}  // namespace etdpd
}  // namespace quorsim
