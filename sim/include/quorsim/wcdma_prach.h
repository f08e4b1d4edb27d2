#pragma once
// The WCDMA PRACH Tx temperature compensation records of a simulated phone: one record
// "NVRAM_EF_UL1_TXPRACHTMCOMP_BAND<n>_LID" per WCDMA band it has, of kPrachRecordLength
// bytes: a u32 of the phone's own at 0, the band's 96-byte table (platform
// WcdmaPrachTempCompTable) from kPrachTableOffset, and the phone's own bytes after it. The
// compose service fills only the table part of the caller's image; decompose reads it back.

#include <cstddef>

namespace quorsim {

inline constexpr std::size_t kPrachTableOffset = 4;
inline constexpr std::size_t kPrachRecordLength = 128;

}  // namespace quorsim
