// QuorCore stand-in: the temperature ADC table composed into a GSM, TD-SCDMA or WCDMA
// temperature record image. The table goes to the front of the image as eight little-endian 16-bit
// values; the rest of the image, the phone's own fields, is kept.

#include <cstdint>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

using quorsim::Bench;
using quorsim::PhoneNeed;

QUOR_RESULT ComposeTemperatureAdc(const char* function, int handleId,
                                  const TemperatureAdcTable* table, unsigned char* buffer,
                                  unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, sizeof(TemperatureAdcTable));
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (table == nullptr || buffer == nullptr || length < sizeof(TemperatureAdcTable)) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        buffer[2 * i] = static_cast<unsigned char>(table->adc[i] & 0xFF);
        buffer[2 * i + 1] = static_cast<unsigned char>(table->adc[i] >> 8);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_NVRAM_Compose_temperatureADC_r(int handleId, const TemperatureAdcTable* table,
                                                unsigned char* buffer, unsigned int length) {
    return ComposeTemperatureAdc(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Compose_TD_A_TempADC_r(int handleId, const TemperatureAdcTable* table,
                                              unsigned char* buffer, unsigned int length) {
    return ComposeTemperatureAdc(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_3G_Compose_tempdacData_r(int handleId, const TemperatureAdcTable* table,
                                                unsigned char* buffer, unsigned int length) {
    return ComposeTemperatureAdc(__func__, handleId, table, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
