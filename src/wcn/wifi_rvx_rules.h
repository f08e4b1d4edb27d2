#pragma once
// The rules of the RVX step-mode WiFi test apart from the phone and the instrument: what the
// chip's capability record says, the band table row of a band, the instrument's frequency type
// of a channel, the band and bandwidth check of one test case, the antenna and car kit of one
// channel attempt, the trigger-based resource-unit block and the instrument's Tx record.

#include <array>
#include <cstdint>
#include <string>

#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"
#include "wcn/wifi_rvx_case_checks.h"
#include "wcn/wifi_test_cases.h"

namespace QUORCalibrationLibrary {
namespace wifi {

// The values the test takes from the chip's capability record.
struct RvxChipFacts {
    uint32_t version = 0;
    uint32_t antSwap = 0;
    uint32_t hwTx = 0;
    uint32_t architecture = 0;  // 4: the newer architecture with dual-band concurrency
    uint32_t bandBandwidth = 0;
    bool dbdcEnable = false;
    // The per-band capability table is asked only of a version-6 chip of the newer
    // architecture; that chip also keeps antenna path 0 when both antennas transmit.
    bool BandTableChip() const { return version >= 6 && architecture == 4; }
};
RvxChipFacts DeriveRvxChip(const WifiChipCapability& capability);

inline constexpr uint32_t kRvxBandCount = 4;
struct RvxBandModeEntry {
    uint32_t band = 0;
    uint32_t supportBand = 0;  // bit n: channel type n allowed
    uint32_t supportBW = 0;    // bit n: bandwidth bit n allowed
};
using RvxBandTable = std::array<RvxBandModeEntry, kRvxBandCount>;
// A band's row: its channel types as the phone answers them, its bandwidths from the byte of
// the capability's band-bandwidth word.
RvxBandModeEntry RvxBandRow(uint32_t band, uint32_t supportBand, uint32_t bandBandwidth);

// The instrument's frequency type of a channel; a channel outside every range keeps `current`.
inline constexpr uint32_t kRvxUnknownFreqType = 14;
uint32_t RvxFreqType(uint32_t channel, uint32_t channelType, uint32_t current);

// The bit of a data-bandwidth code in a band's bandwidth mask (unknown codes give bit 0).
uint32_t RvxBandwidthBit(int32_t dbw);

// The band check of one case: the band it runs on, its bandwidth bit, and when refused the
// logged error line (may be empty) and the detail of the CFG status.
struct RvxCaseBand {
    uint32_t dbdcBand = 0;
    uint32_t bandwidthBit = 0;
    // The newer chip's rules reached the bandwidth (the channel type was not refused first).
    bool bandwidthReached = false;
    bool passed = true;
    std::string message;
    std::string detail;
};
RvxCaseBand CheckRvxCaseBand(const RvxChipFacts& chip, const RvxBandTable& table, int32_t caseBand,
                             int32_t channelType, int32_t dbw);

// The car kit of each band (0 2.4 GHz, else 5 GHz, also for 6 GHz) and antenna.
struct RvxCarkits {
    int32_t g24Core0 = 1, g24Core1 = 2, g5Core0 = 3, g5Core1 = 4;
};
// The antenna of one channel attempt. An attempt on both antennas keeps the car kit of the
// attempt before (0 in the test's first); an unknown ANT keeps everything but the swap.
struct RvxAntennaChoice {
    uint32_t antMimo = 0;
    uint32_t path = 0;
    uint32_t nssSwap = 0;
    int32_t carkit = 0;
};
RvxAntennaChoice ChooseRvxAntenna(int32_t ant, int32_t channelType, const RvxChipFacts& chip,
                                  const RvxCarkits& carkits, const RvxAntennaChoice& previous);
// The path mask the phone's path and power commands take.
uint32_t RvxPathMask(const RvxChipFacts& chip, uint32_t path);

// The phone's resource-unit block of a trigger-based case, in the phone's field order.
using RvxTbRuBlock = std::array<uint32_t, 11>;
RvxTbRuBlock MakeRvxTbRuBlock(const WifiTxTestCase& c);

// Which trigger-based set-up a case needs.
enum class RvxTriggerKind { None, HeTb, EhtTb };
RvxTriggerKind RvxTrigger(int32_t testCondition, int32_t preamble);

// The report's item name of a case: "WIFI_TX_" or "WIFI_RX_", the band ("2.4G", "5G"; for
// 6 GHz none in step mode, "6G" in list mode), the standard's name, and the configured rate and
// bandwidth texts. A step-mode name longer than 63 characters is left empty; a list-mode name
// is cut to 63.
std::string RvxReportItemName(CaseDirection direction, int32_t channelType, int32_t testCondition,
                              const std::string& rateName, const std::string& bwName,
                              WifiDialect dialect = WifiDialect::RvxStep);

// The instrument's Tx set-up of a case's channel at `index`.
WifiTxInstPara RvxTxInstPara(const WifiTxTestCase& c, size_t index, uint32_t rfPort);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
