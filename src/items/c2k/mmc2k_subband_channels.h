#pragma once
// The keys the multi-mode C2K Rx and Tx calibration sections (and those of the legacy Quassa
// items) share: a key that must be present
// (its absence logged as "INI's [%s] <%s> is not exist." and thrown with the item's code) and
// the sub-band channels "Subband max uarfcn", each a channel of the band class or the end mark,
// never falling.

#include <cstdint>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// What the detail of a refused channel names: the Rx sections and the DPD item name the
// channel too, the Tx power sections only their section and key.
enum class ChannelRefusalDetail { kSectionKeywordChannel, kSectionKeyword };

void RequireMmC2kKey(uint32_t handleId, TIniFile& file, const std::string& section,
                     const std::string& key, int32_t missingCode, CQuorErrorStatus& status);
// Logs the line and throws 2002 with the section, key and (as `detail` says) the channel.
[[noreturn]] void RefuseMmC2kChannel(
    uint32_t handleId, const std::string& line, const std::string& section, const char* key,
    uint16_t channel, CQuorErrorStatus& status,
    ChannelRefusalDetail detail = ChannelRefusalDetail::kSectionKeywordChannel);
// The 16 channels of the section (kMmC2kNoChannel after the listed ones): a missing key throws
// `missingCode`, a channel the band class lacks or one above the next 2002. With `sameAs`
// (the list of section `sameAsSection`) each channel must also equal its entry there; the
// three tests run channel by channel, so the first channel that fails names its test.
void ReadMmC2kSubbandChannels(uint32_t handleId, TIniFile& file, const std::string& section,
                              uint32_t bandClass, int32_t missingCode, CQuorErrorStatus& status,
                              uint16_t* channels, ChannelRefusalDetail detail,
                              const uint16_t* sameAs = nullptr,
                              const std::string& sameAsSection = std::string());
// The same list in the legacy Quassa items' sections: a missing key reads as no sub-band, and
// the refusals read "INI's [%s] %s, ..." (the key without brackets).
void ReadC2kQuassaSubbandChannels(uint32_t handleId, TIniFile& file, const std::string& section,
                                  uint32_t bandClass, CQuorErrorStatus& status, uint16_t* channels,
                                  ChannelRefusalDetail detail);

}  // namespace QUORCalibrationLibrary
