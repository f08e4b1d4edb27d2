#include "nsft/lte/lte_nsft_base_tx.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_base {
namespace {

constexpr size_t kLastPart = kLteNsftArrangeParts - 1;

struct DuplexRow {
    uint16_t band;
    int32_t distance;
};
// The FDD bands of the phones that run this test, then the later FDD bands a phone may name.
constexpr DuplexRow kDuplexDistances[] = {
    {1, 1900}, {2, 800},   {3, 950},  {4, 4000},  {5, 450},   {6, 450},    {7, 1200},  {8, 450},
    {9, 950},  {10, 4000}, {11, 480}, {12, 300},  {13, -310}, {14, -300},  {17, 300},  {18, 450},
    {19, 450}, {20, -410}, {21, 480}, {22, 1000}, {23, 1800}, {24, -1015}, {25, 800},  {26, 450},
    {27, 450}, {28, 550},  {30, 450}, {31, 100},  {65, 1900}, {66, 4000},  {71, -460},
};

// The two allocations of a sweep, the phone's and the instrument's alike.
template <typename Sweep>
void CopySweepAllocation(const LteNsftBaseTxPart& tx, Sweep& sweep) {
    sweep.stepCount = tx.stepCount;
    sweep.rbOffset1 = tx.rbOffset1;
    sweep.rbLength1 = tx.rbLength1;
    sweep.rbOffset2 = tx.rbOffset2;
    sweep.rbLength2 = tx.rbLength2;
    sweep.rbChangeStep = tx.rbChangeStep;
}

void MarkPart(LteNsftArrangeHeader& header, bool fdd, uint8_t part) {
    uint8_t& first = fdd ? header.firstFddPart : header.firstTddPart;
    uint8_t& last = fdd ? header.lastFddPart : header.lastTddPart;
    if (first == kNoPart) {
        first = part;
    }
    last = part;
}

bool FillPhoneEntry(const LteNsftBaseTestCase& c, uint8_t bandwidth, LteNsftArrangeEntry& out) {
    LteNsftTxEntry& e = out.entry;
    e.ulFrequency = c.uplinkFrequency;
    e.bandwidth = bandwidth;
    e.mcs = c.mcs;
    e.requestOption = c.requestOption;
    out.signalPath = c.signalPath;
    const LteNsftBaseTxPart& tx = c.tx;
    if (c.requestOption == kLteNsftRequestSweep) {
        const std::optional<int16_t> start = PowerQ8(tx.start);
        const std::optional<int16_t> step = PowerQ8(tx.step);
        if (!start || !step) {
            return false;
        }
        e.sweep.startQ8 = *start;
        e.sweep.stepQ8 = *step;
        CopySweepAllocation(tx, e.sweep);
        return true;
    }
    const uint8_t fullAllocation = static_cast<uint8_t>(LteBandwidthIndexToRbCount(bandwidth));
    e.list.stepCount = tx.stepCount;
    for (size_t s = 0; s < tx.stepCount && s < kLteNsftArrangeSteps; ++s) {
        const std::optional<int16_t> power = PowerQ8(tx.uplinkPower[s]);
        if (!power) {
            return false;
        }
        e.list.powerQ8[s] = *power;
        e.list.rbOffset[s] = tx.rbOffset[s];
        e.list.rbLength[s] = tx.rbLength[s] == 255 ? fullAllocation : tx.rbLength[s];
    }
    return true;
}

}  // namespace

std::optional<int16_t> PowerQ8(double dbm) {
    const double q8 = std::trunc(dbm * 256.0);
    if (!std::isfinite(q8) || q8 < std::numeric_limits<int16_t>::min() ||
        q8 > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(q8);
}

std::optional<int32_t> FddDuplexDistance100Khz(uint16_t band) {
    for (const DuplexRow& row : kDuplexDistances) {
        if (row.band == band) {
            return row.distance;
        }
    }
    return std::nullopt;
}

LteNsftTxPacker::LteNsftTxPacker(uint8_t bandwidthIndex, uint8_t fddStepWidth, uint8_t tddStepWidth)
    : m_bandwidth(bandwidthIndex),
      m_fddStepWidth(fddStepWidth),
      m_tddStepWidth(tddStepWidth),
      m_arrangement(std::make_unique<LteNsftArrangement>()),
      m_plan(std::make_unique<LteNsftTxPlan>()) {
    Reset();
}

void LteNsftTxPacker::Reset() {
    std::memset(m_arrangement.get(), 0, sizeof(LteNsftArrangement));
    std::memset(m_plan.get(), 0, sizeof(LteNsftTxPlan));
    LteNsftArrangeHeader& h = m_arrangement->header;
    h.firstFddPart = h.lastFddPart = h.firstTddPart = h.lastTddPart = kNoPart;
    m_part = 0;
    m_entry = 0;
}

LteNsftTxPacker::Placed LteNsftTxPacker::Place(const LteNsftBaseTestCase& c,
                                               const TxBandFacts& band) {
    uint8_t part = m_part;
    uint8_t entry = m_entry;
    const uint8_t bandByte = static_cast<uint8_t>(band.bandNumber & 0xFF);
    const auto& current = m_arrangement->parts[part];
    if ((current.entryCount > 0 && current.band != bandByte) || entry >= kLteNsftArrangeEntries) {
        if (part >= kLastPart) {
            return Placed::kFull;
        }
        ++part;
        entry = 0;
    }
    LteNsftArrangeEntry phoneEntry{};
    if (!FillPhoneEntry(c, m_bandwidth, phoneEntry)) {
        return Placed::kPowerOutOfRange;
    }
    LteNsftPlanEntry instrumentEntry{};
    const bool knownOption = FillInstrumentTxEntry(c, instrumentEntry);
    instrumentEntry.mcs = c.mcs;

    LteNsftArrangeHeader& h = m_arrangement->header;
    h.fddStepWidthMs = m_fddStepWidth;
    h.tddStepWidthMs = m_tddStepWidth;
    m_arrangement->trailer.zero = 0;
    m_arrangement->trailer.value4096 = 4096;
    auto& phonePart = m_arrangement->parts[part];
    phonePart.band = bandByte;
    phonePart.centreUlFrequency = band.centreUplink100Khz;
    phonePart.entries[entry] = phoneEntry;
    LteNsftPlanPart& planPart = m_plan->parts[part];
    planPart.band = bandByte;
    planPart.duplexMode = band.fdd ? 1 : 0;
    planPart.centreUlFrequency = band.centreUplink100Khz;
    planPart.entries[entry] = instrumentEntry;

    m_lastPart = part;
    m_lastEntry = entry;
    m_lastOptionDefaulted = !knownOption;
    ++entry;
    phonePart.entryCount = entry;
    planPart.entryCount = entry;
    h.partCount = static_cast<uint8_t>(part + 1);
    m_plan->partCount = h.partCount;
    MarkPart(h, band.fdd, part);
    m_part = part;
    m_entry = entry;
    return Placed::kPlaced;
}

bool FillInstrumentTxEntry(const LteNsftBaseTestCase& c, LteNsftPlanEntry& entry) {
    const LteNsftBaseTxPart& tx = c.tx;
    entry.ulFrequency = c.uplinkFrequency;
    entry.requestOption = c.requestOption;
    entry.mcs = c.mcs;
    if (c.requestOption == kLteNsftRequestSweep) {
        entry.sweep.powerMap = tx.maps[0][0];
        CopySweepAllocation(tx, entry.sweep);
        entry.sweep.startDbm = tx.start;
        entry.sweep.stepDb = tx.step;
        entry.sweep.endDbm = tx.end;
        return true;
    }
    LteNsftPlanStepList& list = entry.list;
    list.stepCount = tx.stepCount;
    for (size_t s = 0; s < kLteNsftPlanSteps; ++s) {
        list.powerMap[s] = tx.maps[0][s];
        list.evmMap[s] = tx.maps[1][s];
        list.aclrMap[s] = tx.maps[2][s];
        list.semMap[s] = tx.maps[3][s];
        list.flatnessMap[s] = tx.maps[4][s];
        list.gainErrorMap[s] = tx.maps[5][s];
        list.rbOffset[s] = tx.rbOffset[s];
        list.rbLength[s] = tx.rbLength[s];
        list.powerDbm[s] = tx.uplinkPower[s];
    }
    return c.requestOption == kLteNsftRequestStepList;
}

void PackRequestWithoutSignalPath(const LteNsftArrangement& arrangement,
                                  LteNsftTxRequest& request) {
    std::memset(&request, 0, sizeof request);
    request.header = arrangement.header;
    for (size_t p = 0; p < kLteNsftArrangeParts; ++p) {
        request.parts[p].band = arrangement.parts[p].band;
        request.parts[p].entryCount = arrangement.parts[p].entryCount;
        request.parts[p].centreUlFrequency = arrangement.parts[p].centreUlFrequency;
        for (size_t e = 0; e < kLteNsftArrangeEntries; ++e) {
            request.parts[p].entries[e] = arrangement.parts[p].entries[e].entry;
        }
    }
    request.trailer = arrangement.trailer;
}

std::optional<PlanPosition> FirstMixedMcs(const LteNsftTxPlan& plan) {
    for (uint8_t p = 0; p < plan.partCount && p < kLteNsftPlanParts; ++p) {
        const LteNsftPlanPart& part = plan.parts[p];
        for (uint8_t e = 1; e < part.entryCount && e < kLteNsftPlanEntries; ++e) {
            if (part.entries[e].mcs != part.entries[0].mcs) {
                return PlanPosition{p, e};
            }
        }
    }
    return std::nullopt;
}

LteNsftTxMeasureConfig TraditionalTesterRequest(const LteNsftBaseTestCase& c, uint8_t s,
                                                uint16_t downlink100Khz, double syncPowerDbm) {
    LteNsftTxMeasureConfig r{};
    const auto& maps = c.tx.maps;
    r.powerMap = maps[0][s];
    r.evmMap = maps[1][s];
    r.aclrMap = maps[2][s];
    r.semMap = maps[3][s];
    r.flatnessMap = maps[4][s];
    r.gainErrorMap = maps[5][s];
    r.phaseErrorMap = maps[6][s];
    r.rbOffset = c.tx.rbOffset[s];
    r.rbLength = c.tx.rbLength[s];
    r.ulPowerDbm = c.tx.uplinkPower[s];
    r.band = c.bandNumber;
    r.ulFrequency = c.uplinkFrequency;
    r.dlFrequency = downlink100Khz;
    r.duplexMode = c.fdd ? 1 : 0;
    r.dlSyncPowerDbm = static_cast<float>(syncPowerDbm);
    return r;
}

std::optional<LteTraditionalTxNsftRequest> TraditionalPhoneRequest(const LteNsftBaseTestCase& c,
                                                                   uint8_t s,
                                                                   uint16_t downlink100Khz,
                                                                   int16_t afcDac,
                                                                   uint8_t uplinkBandwidth) {
    // Mends the whole-dBm power: 23.5 dBm goes out as 23.5, as the tester measures it.
    const std::optional<int16_t> power = PowerQ8(c.tx.uplinkPower[s]);
    if (!power) {
        return std::nullopt;
    }
    LteTraditionalTxNsftRequest r{};
    r.band = static_cast<uint8_t>(c.bandNumber & 0xFF);
    r.duplexMode = c.fdd ? 1 : 0;
    r.tddConfig = c.fdd ? 0 : 2;
    r.tddSpecialSubframeConfig = c.fdd ? 0 : 7;
    r.ulFrequency = c.uplinkFrequency;
    r.cellId = 0;
    r.afcDac = afcDac;
    r.ulBandwidth = uplinkBandwidth;
    r.rbOffset = c.tx.rbOffset[s];
    r.rbLength = c.tx.rbLength[s];
    r.mcs = 0;
    r.txPower = *power;
    r.txPowerMode = 0;
    r.enableCsr = 1;
    r.dlFrequency = downlink100Khz;
    return r;
}

void StoreTraditionalStep(const LteNsftTxFetch& fetch, uint8_t s, LteNsftTxResultRecord& record) {
    record.powerDbm[s] = fetch.powerDbm;
    record.modulation[s] = fetch.modulation;
    record.flatness[s] = fetch.flatness;
    record.aclr[s] = fetch.aclr;
    record.sem[s] = fetch.sem;
}

}  // namespace lte_nsft_base
}  // namespace QUORCalibrationLibrary
