#pragma once
// The value rules of the NR SRS test, apart from its sequence: the test-case record, the RB
// allocation held to the channel, the phone's TAS verify list without repeats, which entries a
// multi-port bench cannot connect, and the phone's and the instrument's records of one entry.

#include <cstdint>
#include <set>
#include <vector>

#include "platform/instrument_nr_nsft_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "platform/quor_core_nr_srs_records.h"

namespace QUORCalibrationLibrary {

// Car kits 14 and above name no connection.
inline constexpr uint8_t kSrsCarkitLimit = 14;

struct NrSrsResult {
    uint32_t verifyIndex = 0;
    double txPowerDbm = 0.0;
};

struct NrSrsTestCase {
    uint32_t ulFrequencyKhz = 0;
    uint32_t dlFrequencyKhz = 0;
    uint16_t band = 1;
    uint8_t caseIndex = 0;  // 0-based; printed + 1
    uint8_t bandwidthMhz = 100;
    int8_t powerDbm = 23;
    // Kept in 16 bits: at 100 MHz and 30 kHz the channel holds 273 blocks, more than a byte.
    uint16_t rbOffset = 0;
    uint16_t rbLength = 1;
    uint8_t mcs = 0;
    uint16_t scsKhz = 0;
    int8_t dlPowerDbm = -70;
    double maxTxPowerDbm = 28.0;
    double minTxPowerDbm = 18.0;
    double maxRxRssiDbm = -67.0;
    double minRxRssiDbm = -73.0;
    std::vector<uint32_t> verifyIndexes;  // into the TAS verify list, of this band
    std::vector<NrSrsResult> results;
};

// An allocation held inside a channel of `maxRbs` blocks: the offset to the last block, then
// the length to what is left after the offset. The flags say which was changed.
struct SrsAllocation {
    uint16_t rbOffset = 0;
    uint16_t rbLength = 0;
    bool offsetChanged = false;
    bool lengthChanged = false;
};
SrsAllocation ClampSrsAllocation(uint16_t rbOffset, uint16_t rbLength, uint32_t maxRbs);

// Appends the entry unless one of the same band, Tx route and Tx car kit is listed already
// (another TAS state of the same path is not tested again); true when appended.
bool AppendUniqueVerifyEntry(std::vector<NrTasVerifyEntry>& list, const NrTasVerifyEntry& entry);
// The positions of the band's entries, in list order.
std::vector<uint32_t> VerifyIndexesOfBand(const std::vector<NrTasVerifyEntry>& list, uint16_t band);

// How a multi-port bench connects an entry: skipped when its Tx car kit is bypassed or
// neither Rx car kit is a usable one; otherwise synchronised through the main car kit when
// usable, else the diversity one. A single-port bench connects every entry.
enum class SrsSyncPath : uint8_t { kMain, kDiversity, kBypassTx, kBypassRx };
SrsSyncPath SrsEntryConnection(bool multiPort, const std::set<uint16_t>& bypassedCarkits,
                               const NrTasVerifyEntry& entry);

// The phone's PUSCH of a case on a Tx route (the channel bandwidth in kHz at the case's spacing).
NrPuschNsftRequest FillSrsDutTxParams(const NrSrsTestCase& testCase, uint16_t txRoute,
                                      bool syncFreePusch, uint32_t channelKhz);
// The instrument's Tx power measurement of a case with its sync downlink.
NrTradNsftTxMeasure FillSrsInstTxParams(const NrSrsTestCase& testCase, uint32_t dlSyncKhz,
                                        double dlSyncPowerDbm);

}  // namespace QUORCalibrationLibrary
