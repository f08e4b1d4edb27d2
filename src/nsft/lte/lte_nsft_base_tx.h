#pragma once
// The LTE NSFT Tx test's records without the phone or the instrument: the packing of test
// cases into the phone's arrangement and the instrument's plan (ten parts of one band, thirteen
// entries a part), the request of the command without signal paths, the MCS rule of a tester
// that cannot mix MCS within a band, the power conversion to 1/256 dBm, the duplex distances of
// the traditional test, and its tester and phone requests of one step.

#include <cstdint>
#include <memory>
#include <optional>

#include "nsft/lte/lte_nsft_base_test_case.h"
#include "platform/instrument_lte_nsft_plan_records.h"
#include "platform/quor_core_lte_nsft_arrangement_records.h"
#include "platform/quor_core_lte_nsft_records.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_base {

inline constexpr uint8_t kNoPart = 255;

// A power in 1/256 dBm, truncated toward zero; none when it does not fit the 16-bit field
// (999, the marker of "max", among them): a wrapped power would send another level.
std::optional<int16_t> PowerQ8(double dbm);

// The downlink of an FDD band lies this far (100 kHz) from its uplink; none for a band outside
// the table. TDD bands use the uplink itself.
std::optional<int32_t> FddDuplexDistance100Khz(uint16_t band);

// What the packer needs of a test case's band.
struct TxBandFacts {
    uint16_t bandNumber;
    bool fdd;
    uint16_t centreUplink100Khz;  // truncated
};

// Fills one arrangement and its plan, test case by test case, for one Tx measurement
// bandwidth. Both records are zeroed at construction and by Reset, the part markers set to
// "none".
class LteNsftTxPacker {
  public:
    enum class Placed { kPlaced, kFull, kPowerOutOfRange };

    LteNsftTxPacker(uint8_t bandwidthIndex, uint8_t fddStepWidth, uint8_t tddStepWidth);

    // Places the test case as the next entry: in the current part when it holds the same band
    // and has room, else in the next part. kFull when ten parts are taken (nothing written);
    // kPowerOutOfRange when a power does not fit its field (nothing written).
    Placed Place(const LteNsftBaseTestCase& testCase, const TxBandFacts& band);
    // The part and entry of the last case placed.
    uint8_t LastPart() const { return m_lastPart; }
    uint8_t LastEntry() const { return m_lastEntry; }
    // Whether the last case placed had a request option other than 0 and 1 (its instrument
    // entry then went in as a step list); the owner logs that.
    bool LastRequestOptionDefaulted() const { return m_lastOptionDefaulted; }
    bool Empty() const { return m_arrangement->header.partCount == 0; }
    void Reset();

    LteNsftArrangement& Arrangement() { return *m_arrangement; }
    LteNsftTxPlan& Plan() { return *m_plan; }

  private:
    uint8_t m_bandwidth;
    uint8_t m_fddStepWidth;
    uint8_t m_tddStepWidth;
    uint8_t m_part = 0;
    uint8_t m_entry = 0;
    uint8_t m_lastPart = 0;
    uint8_t m_lastEntry = 0;
    bool m_lastOptionDefaulted = false;
    std::unique_ptr<LteNsftArrangement> m_arrangement;
    std::unique_ptr<LteNsftTxPlan> m_plan;
};

// The instrument entry of a test case's Tx part. A request option other than 0 and 1 is filled
// as a step list and answers false (the packer keeps that for its owner to log).
bool FillInstrumentTxEntry(const LteNsftBaseTestCase& testCase, LteNsftPlanEntry& entry);

// The arrangement for a phone without signal paths: the same parts with 40-byte entries.
void PackRequestWithoutSignalPath(const LteNsftArrangement& arrangement, LteNsftTxRequest& request);

// The first part and entry whose MCS differs from its part's first entry; none when every part
// keeps one MCS.
struct PlanPosition {
    uint8_t part;
    uint8_t entry;
};
std::optional<PlanPosition> FirstMixedMcs(const LteNsftTxPlan& plan);

// The tester's set-up of one traditional step (s below the case's step count) at the downlink
// frequency given.
LteNsftTxMeasureConfig TraditionalTesterRequest(const LteNsftBaseTestCase& testCase, uint8_t step,
                                                uint16_t downlink100Khz, double syncPowerDbm);

// The phone's request of one traditional step; none when the power does not fit its field.
// The power goes out in whole dBm, as the phone's traditional command has always taken it.
std::optional<LteTraditionalTxNsftRequest> TraditionalPhoneRequest(
    const LteNsftBaseTestCase& testCase, uint8_t step, uint16_t downlink100Khz, int16_t afcDac,
    uint8_t uplinkBandwidth);

// The records of one traditional step's fetch copied into step s of a result record.
void StoreTraditionalStep(const LteNsftTxFetch& fetch, uint8_t step, LteNsftTxResultRecord& record);

}  // namespace lte_nsft_base
}  // namespace QUORCalibrationLibrary
