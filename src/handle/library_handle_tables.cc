// The handle's temperature and frequency tables that items share during a run.

#include "foundation/status/error_detail.h"
#include "handle/library_handle.h"

namespace QUORCalibrationLibrary {

namespace {

// An index past the table is refused before it touches memory.
void CheckTableIndex(uint32_t handleId, uint8_t index, const char* what) {
    // Valid indexes run from 0 to kMeasurementTableSize - 1. The type is unsigned, so one
    // comparison covers both ends.
    if (index < kMeasurementTableSize) {
        return;
    }
    const CQuorErrorStatus status(3000, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                                  ErrorDetailIndexOutOfRange(what).c_str());
    // The handle id is a parameter because this is a free function with no handle of its own to
    // log under.
    LogError(handleId, "%s() %s",
             "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
             "CheckTableIndex",
             status.GetStatusText());
    throw status;
}

}  // namespace

// The check throws before the read, so a bad index never yields a default value.
float QUORCalibrationLibrary_HANDLE::GetTemperatureValue(uint8_t index) {
    CheckTableIndex(m_handleId, index, "temperature index");
    return m_temperatureValues[index];
}

// A refused index leaves the table unchanged, because the check throws before the store.
void QUORCalibrationLibrary_HANDLE::SetTemperatureValue(uint8_t index, float value) {
    CheckTableIndex(m_handleId, index, "temperature index");
    m_temperatureValues[index] = value;
}

// The frequency table is checked against the same size constant as the temperature table, so
// neither array may become shorter than that constant.
float QUORCalibrationLibrary_HANDLE::GetFrequencyValue(uint8_t index) {
    CheckTableIndex(m_handleId, index, "frequency index");
    return m_frequencyValues[index];
}

void QUORCalibrationLibrary_HANDLE::SetFrequencyValue(uint8_t index, float value) {
    CheckTableIndex(m_handleId, index, "frequency index");
    m_frequencyValues[index] = value;
}

}  // namespace QUORCalibrationLibrary
