#pragma once
// The rules of the staged ET lab tuning that need no phone: channel bandwidth and subcarrier
// indices, the maximum RB counts, the MPR of LTE and NR, the band tree built from the phone's
// ET capability, the names of the ET sections and per-band report files, and the supply-target
// correction of the initial group-delay search.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/et_lab/et_lab_tuning_v7_types.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {
namespace et_tuning {

// A value within 1e-6 of a channel bandwidth of the RAT (MHz).
bool IsLteBandwidth(double mhz);
bool IsNrBandwidth(double mhz);
// The index of the bandwidth (LTE 1.4 to 20 MHz: 0 to 5; NR 5 to 100 MHz by whole MHz: 0 to
// 11); nullopt for any other value.
std::optional<uint8_t> LteBandwidthIndex(double mhz);
std::optional<uint8_t> NrBandwidthIndex(double mhz);
// 15, 30, 60, 120, 240 kHz: 0 to 4.
std::optional<uint32_t> ScsIndex(uint16_t khz);
// The maximum RB count of an LTE bandwidth index (0 to 5), and of an NR SCS index (0 to 2)
// and bandwidth index (0 to 11): 0 where the bandwidth has no allocation.
uint16_t LteMaxRb(uint8_t bwIndex);
uint16_t NrMaxRb(uint32_t scsIndex, uint8_t bwIndex);

// The maximum power reductions (dB); an invalid argument gives 0.
// Whether the MPR tables hold the parameters; outside them the MPR is 0 dB.
bool IsLteMprBandwidthIndex(uint16_t bandwidthIndex);
bool AreNrMprParameters(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex);
double LteCalculateMpr(uint8_t modulation, uint16_t bandwidthIndex, uint16_t rbCount);
double NrCalculateMpr(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex, uint16_t rbLength,
                      uint16_t rbStart, uint8_t powerClass);

// The bands, routes and bandwidth segments under tuning: each capability entry of a configured
// band takes the band's next route number; its segments that the phone switches on and whose
// route list holds the route become bandwidth entries (blocks zero-filled). A band enters the
// tree with its first usable entry.
struct EtCapabilityEntryView {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t bwSegment = 0;
    uint16_t blkNum[4] = {};
    uint32_t aggBwKhz[4] = {};
    uint32_t etSwitchOn[4] = {};
};
std::vector<EtLabBandInfo> BuildBandTree(const std::vector<uint16_t>& bands,
                                         const std::vector<uint16_t> (&routeLists)[4],
                                         const std::vector<EtCapabilityEntryView>& entries);

// "LTE BAND1 BW0 ET" for route number 0, "LTE BAND1 CA0 BW0 ET" with the route number less
// one otherwise.
std::string EtSectionName(const char* ratName, const char* bandPrefix, uint16_t band,
                          uint16_t routeIdx, uint16_t bwIdx);

// "<folder><sep><name>_<RAT>_band_<band>.csv", name the result path's last component without
// its extension (at most 259 characters); nullopt when the path would reach 260 characters.
std::optional<std::wstring> BandReportPath(const std::wstring& resultFolder,
                                           const std::wstring& calResultPath, const char* ratName,
                                           uint16_t band, wchar_t separator);

// A supply target (tenths of a volt) moved by a correction whose low byte is the signed tenths
// (0.2 V is 2, -0.1 V is 255); the sum stays within 0 to 25.5 V.
uint8_t AddSupplyDelta(uint8_t target, uint8_t delta);

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
