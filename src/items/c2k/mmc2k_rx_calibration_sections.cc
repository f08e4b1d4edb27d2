#include "items/c2k/mmc2k_rx_calibration_sections.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_channel_tables.h"
#include "items/base/c2k/mmc2k_rx_config_rows.h"
#include "items/base/common_interface.h"
#include "items/c2k/mmc2k_subband_channels.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kPathSuffix[kMmC2kRxPathCount] = {"", " DIV", " SECOND"};
constexpr const char* kPowerModeNames[kMmC2kPowerModeCount] = {"High Power", "Low Power"};
constexpr int kInvalidValue = 2002;
constexpr int kMissingSection = 2000;
constexpr int kLossDecimals = 5;

std::string LossKeyName(uint32_t temperature, uint32_t lna) {
    return std::to_string(temperature) + " RX loss mode" + std::to_string(lna);
}

void RequireKey(uint32_t handleId, TIniFile& file, const std::string& section, const char* key,
                CQuorErrorStatus& status) {
    RequireMmC2kKey(handleId, file, section, key, kMissingSection, status);
}

}  // namespace

std::string MmC2kRxSectionName(uint32_t bandClass, uint32_t path, uint32_t powerMode) {
    return "C2K BC" + std::to_string(bandClass) + " RX" + kPathSuffix[path % kMmC2kRxPathCount] +
           " " + kPowerModeNames[powerMode % kMmC2kPowerModeCount];
}

void ReadMmC2kRxSections(uint32_t handleId, TIniFile& file, uint32_t bandClass, uint32_t path,
                         CQuorErrorStatus& status, MmC2kRxCalibrationData* record) {
    ConfigReader reader(&file, status);
    uint16_t highList[kMmC2kSubbandCount] = {};
    std::string highSection;
    for (uint32_t mode = 0; mode < kMmC2kPowerModeCount; ++mode) {
        const std::string section = MmC2kRxSectionName(bandClass, path, mode);
        const char* name = section.c_str();
        uint16_t channels[kMmC2kSubbandCount];
        // The Low Power list must be the High Power one, channel by channel.
        ReadMmC2kSubbandChannels(handleId, file, section, bandClass, kMissingSection, status,
                                 channels, ChannelRefusalDetail::kSectionKeywordChannel,
                                 mode == 1 ? highList : nullptr, highSection);
        if (mode == 0) {
            std::copy(std::begin(channels), std::end(channels), highList);
            highSection = section;
        }
        std::copy(std::begin(channels), std::end(channels), record->channel);
        RequireKey(handleId, file, section, mmc2k_rx_rows::kTemperatures.key, status);
        const std::vector<int32_t> temperatures = reader.IntegerList(
            InSection(mmc2k_rx_rows::kTemperatures, name), nullptr, kMmC2kTemperatureCount);
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            record->temperatureC[t] =
                static_cast<int8_t>(t < temperatures.size() ? temperatures[t] : 0);
        }
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            for (uint32_t lna = 0; lna < kMmC2kLnaModeCount; ++lna) {
                const std::string keyName = LossKeyName(t, lna);
                const ConfigRow row = InSection(mmc2k_rx_rows::kLoss, name);
                RequireKey(handleId, file, section, ConfigKeyName(row, keyName.c_str()).c_str(),
                           status);
                const std::vector<double> losses =
                    reader.RealList(row, keyName.c_str(), kMmC2kSubbandCount);
                for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
                    record->loss[mode][lna][t][k] = k < losses.size() ? losses[k] : 0.0;
                }
            }
        }
    }
}

void WriteMmC2kRxSections(uint32_t handleId, TIniFile& file, uint32_t bandClass, uint32_t path,
                          const MmC2kRxCalibrationData& record) {
    for (uint32_t mode = 0; mode < kMmC2kPowerModeCount; ++mode) {
        const std::string section = MmC2kRxSectionName(bandClass, path, mode);
        const char* name = section.c_str();
        char* text = nullptr;
        file.UShortArrayToString(&text, record.channel, kMmC2kSubbandCount, ',');
        CheckCalibrationDataWritten(
            handleId, file.WriteString(name, mmc2k_rx_rows::kSubbandChannels.key, text), name);
        file.CharArrayToString(&text, record.temperatureC, kMmC2kTemperatureCount, ',');
        CheckCalibrationDataWritten(
            handleId, file.WriteString(name, mmc2k_rx_rows::kTemperatures.key, text), name);
        for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
            for (uint32_t lna = 0; lna < kMmC2kLnaModeCount; ++lna) {
                const std::string key =
                    ConfigKeyName(mmc2k_rx_rows::kLoss, LossKeyName(t, lna).c_str());
                file.DoubleArrayToString(&text, record.loss[mode][lna][t], kMmC2kSubbandCount, ',',
                                         kLossDecimals);
                CheckCalibrationDataWritten(handleId, file.WriteString(name, key.c_str(), text),
                                            name);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
