#include "lab/wcdma_tput/wcdma_tput_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace wcdma_tput {

namespace {
constexpr int kCaptureHalfWidth = 25;
constexpr int kFirstSubbandReach = 12;
constexpr int kSecondSubbandReach = 37;
}  // namespace

uint16_t TestUarfcn(uint16_t uarfcn, uint16_t top) {
    return uarfcn + kCaptureHalfWidth > top ? static_cast<uint16_t>(uarfcn - kCaptureHalfWidth)
                                            : uarfcn;
}

uint16_t SubbandMaxUarfcn(uint16_t testUarfcn, uint16_t top, int half) {
    const int reach = half == 0 ? kFirstSubbandReach : kSecondSubbandReach;
    return static_cast<uint16_t>(std::min<int>(testUarfcn + reach, top));
}

uint16_t CellPowerIndexOf(int32_t configured) {
    return configured >= 0 && configured < 3 ? static_cast<uint16_t>(configured) : 0;
}

double CellPowerOf(uint16_t cellPowerIndex) {
    const double dbm = cellPowerIndex == 2 ? -50.0 : cellPowerIndex == 1 ? -56.0 : -68.0;
    return static_cast<double>(static_cast<int>(dbm * 32.0));
}

const CalInfoLayout kCalInfoV3{104, 5, 16, 27, 82, -1, 4, 5};
const CalInfoLayout kCalInfoV5{190, 8, 19, 33, 104, 188, 8, 6};

uint8_t RxCalSequence(const CalInfoLayout& layout, uint32_t capabilityWord,
                      uint16_t cellPowerIndex) {
    return (capabilityWord & ~3u) == layout.sequenceWord && cellPowerIndex == 2
               ? 4
               : layout.defaultSequence;
}

CalInfoFields FieldsOf(const CalInfoLayout& layout, const uint8_t* entry, uint8_t sequence) {
    CalInfoFields fields;
    fields.rxElnaMode = entry[1];
    fields.rxdElnaMode = entry[2];
    fields.rxElnaBypass = entry[layout.rxBypass + sequence];
    fields.rxdElnaBypass = entry[layout.rxdBypass + sequence];
    std::memcpy(&fields.rxDownlinkPower, entry + layout.rxPower + 2u * sequence,
                sizeof fields.rxDownlinkPower);
    if (layout.gainTables >= 0) {
        fields.rxGainTable = entry[layout.gainTables];
        fields.rxdGainTable = entry[layout.gainTables + 1];
    }
    return fields;
}

std::vector<WcdmaRfEqSubbandRequest> RfEqRequests(const std::vector<WcdmaRfEqResultPair>& pairs) {
    std::vector<WcdmaRfEqSubbandRequest> requests;
    for (const WcdmaRfEqResultPair& pair : pairs) {
        for (const WcdmaRfEqSubbandResult& result : pair.result) {
            if (requests.empty() || requests.back().count == kWcdmaRfEqRequestEntries) {
                requests.emplace_back();
                std::memset(&requests.back(), 0, sizeof requests.back());
            }
            WcdmaRfEqSubbandRequest& request = requests.back();
            WcdmaRfEqSubbandEntry& entry = request.entries[request.count++];
            entry.band = result.band;
            entry.subbandIndex = result.subbandIndex;
            entry.maxUarfcn = result.maxUarfcn;
            entry.antennaPath = result.antennaPath;
            entry.enabled = 1;
            std::memcpy(entry.real, result.rows[0].real, sizeof entry.real);
            std::memcpy(entry.imaginary, result.rows[0].imaginary, sizeof entry.imaginary);
        }
    }
    return requests;
}

std::string RfEqFileName(const std::string& folder, const WcdmaRfEqSubbandResult& result,
                         unsigned row) {
    char name[96];
    std::snprintf(name, sizeof name, "RFEQ_Band%u_Subband%02u_AntPath%u_%02u.cal",
                  static_cast<unsigned>(result.band), result.subbandIndex + 1u,
                  static_cast<unsigned>(result.antennaPath), row);
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

std::string RfEqSection(const WcdmaRfEqSubbandResult& result) {
    char section[64];
    std::snprintf(section, sizeof section, "RFEQ Band%u Subband%u AntPath%u",
                  static_cast<unsigned>(result.band), result.subbandIndex + 1u,
                  static_cast<unsigned>(result.antennaPath));
    return section;
}

}  // namespace wcdma_tput
}  // namespace QUORCalibrationLibrary
