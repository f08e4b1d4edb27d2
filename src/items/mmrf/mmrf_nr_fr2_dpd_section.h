#pragma once
// The data of one NR FR2 DPD section (one bandwidth, antenna head and antenna): eleven lists
// of one value per sub-band, and how they are named, read and written in the INI and
// calibration-data files ("NR FR2 BW%d Head%d Ant%d DPD", comma-separated decimal lists).
// The phone's records carry at most 2 paths, 3 gains, 5 RB positions and 9 taps; a shape is
// the phone's counts clipped to those, and the family lists exist for the shape only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/quor_core_records.h"

class TIniFile;

namespace QUORCalibrationLibrary {

struct ConfigRow;

struct Fr2DpdShape {
    uint8_t paths = 0, gains = 0, rbs = 0, taps = 0;
    static Fr2DpdShape Of(const Fr2DpdCapability& capability);
};

struct Fr2DpdSectionData {
    // The sub-bands the section holds; 16 bits, so a phone of more than 255 sub-bands is kept.
    uint16_t subBandCount = 0;
    uint8_t head = 0, bandwidth = 0, antenna = 0;
    std::vector<uint8_t> calDone, subBandValue;
    std::vector<uint16_t> band;
    std::vector<uint32_t> verno, frequencyKhz;
    std::vector<int16_t> normAdj[kFr2DpdPaths][kFr2DpdGains][kFr2DpdRbs];
    std::vector<int16_t> norm[kFr2DpdPaths][kFr2DpdGains][kFr2DpdRbs];
    std::vector<int16_t> param[kFr2DpdPaths][kFr2DpdGains][kFr2DpdRbs];
    std::vector<uint32_t> lutP[kFr2DpdPaths][kFr2DpdGains][kFr2DpdTaps];
    std::vector<uint32_t> lutI[kFr2DpdPaths][kFr2DpdGains][kFr2DpdTaps];
    std::vector<uint32_t> lutQ[kFr2DpdPaths][kFr2DpdGains][kFr2DpdTaps];

    // Empties every list.
    void Clear();
};

std::string Fr2DpdSectionName(unsigned bandwidth, unsigned head, unsigned antenna);
std::string Fr2DpdRbKey(const char* family, unsigned path, unsigned gain, unsigned rb);
std::string Fr2DpdLutKey(unsigned path, unsigned gain, unsigned tap, char part);

// The order in which a section's keys are written. The calibration writes each RB position's
// "Norm", "Param", "Norm adj"; the calibration-data export "Norm adj", "Norm", "Param".
enum class Fr2DpdKeyOrder { kCalibration, kExport };
void WriteFr2DpdSection(TIniFile& file, const std::string& section, const Fr2DpdSectionData& data,
                        const Fr2DpdShape& shape, Fr2DpdKeyOrder order);

// A list of the file read through its row (the row's default for a missing key): the values
// in order, or none when one is no whole number in the row's range. `text` gets the text read.
std::optional<std::vector<int64_t>> ReadFr2DpdList(TIniFile& file, const std::string& section,
                                                   const ConfigRow& row, const std::string& key,
                                                   std::string* text = nullptr);

// `values` cut or filled with 0 to `count` entries, narrowed to T (the row bounds them).
template <typename T>
std::vector<T> Fr2DpdFitted(const std::vector<int64_t>& values, size_t count) {
    std::vector<T> out(count, T{0});
    for (size_t i = 0; i < count && i < values.size(); ++i) {
        out[i] = static_cast<T>(values[i]);
    }
    return out;
}

}  // namespace QUORCalibrationLibrary
