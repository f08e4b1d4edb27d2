#include "items/c2k/mmc2k_subband_channels.h"

#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_channel_tables.h"
#include "items/base/c2k/mmc2k_rx_config_rows.h"
#include "platform/quor_core_mmc2k_rx_records.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr int32_t kInvalidValue = 2002;
}

void RequireMmC2kKey(uint32_t handleId, TIniFile& file, const std::string& section,
                     const std::string& key, int32_t missingCode, CQuorErrorStatus& status) {
    if (file.KeyExists(section.c_str(), key.c_str())) {
        return;
    }
    LogError(handleId, "INI's [%s] <%s> is not exist.", section.c_str(), key.c_str());
    status.SetError(missingCode, ErrorDetailSectionKeyword(section.c_str(), key.c_str()).c_str());
    throw status;
}

void RefuseMmC2kChannel(uint32_t handleId, const std::string& line, const std::string& section,
                        const char* key, uint16_t channel, CQuorErrorStatus& status,
                        ChannelRefusalDetail detail) {
    LogError(handleId, "%s", line.c_str());
    status.SetError(kInvalidValue,
                    (detail == ChannelRefusalDetail::kSectionKeywordChannel
                         ? ErrorDetailSectionKeywordValue(section.c_str(), key, channel)
                         : ErrorDetailSectionKeyword(section.c_str(), key))
                        .c_str());
    throw status;
}

namespace {

void CheckSubbandChannels(uint32_t handleId, const std::string& section, const char* key,
                          const std::string& prefix, uint32_t bandClass, CQuorErrorStatus& status,
                          const uint16_t* channels, ChannelRefusalDetail detail,
                          const uint16_t* sameAs = nullptr,
                          const std::string& sameAsSection = std::string()) {
    for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
        const uint16_t channel = channels[k];
        if (channel != kMmC2kNoChannel && !IsValidC2kChannel(bandClass, &channel)) {
            RefuseMmC2kChannel(handleId,
                               prefix + "channel(" + std::to_string(channel) + ") is invalid.",
                               section, key, channel, status, detail);
        }
        if (k + 1 < kMmC2kSubbandCount && channel > channels[k + 1]) {
            RefuseMmC2kChannel(handleId, prefix + "channel number list must be from small to big.",
                               section, key, channel, status, detail);
        }
        if (sameAs != nullptr && channel != sameAs[k]) {
            RefuseMmC2kChannel(handleId,
                               std::string("INI's <") + key + "> value of section [" + section +
                                   "] and [" + sameAsSection + "] must be identical.",
                               section, key, channel, status, detail);
        }
    }
}

void ReadChannels(TIniFile& file, const ConfigRow& row, CQuorErrorStatus& status,
                  uint16_t* channels) {
    ConfigReader reader(&file, status);
    const std::vector<int32_t> read = reader.IntegerList(row, nullptr, kMmC2kSubbandCount);
    for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
        channels[k] = k < read.size() ? static_cast<uint16_t>(read[k]) : kMmC2kNoChannel;
    }
}

}  // namespace

void ReadC2kQuassaSubbandChannels(uint32_t handleId, TIniFile& file, const std::string& section,
                                  uint32_t bandClass, CQuorErrorStatus& status, uint16_t* channels,
                                  ChannelRefusalDetail detail) {
    const ConfigRow row = InSection(mmc2k_rx_rows::kSubbandChannels, section.c_str());
    ReadChannels(file, row, status, channels);
    CheckSubbandChannels(handleId, section, row.key, "INI's [" + section + "] " + row.key + ", ",
                         bandClass, status, channels, detail);
}

void ReadMmC2kSubbandChannels(uint32_t handleId, TIniFile& file, const std::string& section,
                              uint32_t bandClass, int32_t missingCode, CQuorErrorStatus& status,
                              uint16_t* channels, ChannelRefusalDetail detail,
                              const uint16_t* sameAs, const std::string& sameAsSection) {
    const ConfigRow row = InSection(mmc2k_rx_rows::kSubbandChannels, section.c_str());
    RequireMmC2kKey(handleId, file, section, row.key, missingCode, status);
    ReadChannels(file, row, status, channels);
    CheckSubbandChannels(handleId, section, row.key, "INI's [" + section + "] <" + row.key + ">, ",
                         bandClass, status, channels, detail, sameAs, sameAsSection);
}

}  // namespace QUORCalibrationLibrary
