/*
 * Turns one step of an LTE test case into the records the instrument and the phone take, and turns
 * measured blocks into report entries. The Fill functions read the same step lists by the step
 * number in the context, so the instrument's setup and the phone's command describe the same
 * transmission. A phone command is returned empty when its power does not fit the field, and the
 * caller has to test for that before sending. A step that could not be measured gets marker values
 * in its result block, which then pass through the normal report conversion. Apart from the small
 * holder of the first deferred error, the functions keep no state.
 */
#include "nsft/lte/lte_trad_nsft_v7_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7 {
namespace {

constexpr uint8_t kTdd = 0;
constexpr uint8_t kTddSpecialSubframe = 7;
constexpr uint16_t kPuschHeaderValue = 4096;
constexpr uint8_t kSyncFreeDownlinkUnits = 6;  // 600 kHz in 100 kHz units
constexpr uint8_t kUpdateFirstStep = 0x0F, kUpdateLaterStep = 0x0E;
// Marker for a value that was not measured. It lies far outside real powers and ratios, so it
// cannot be taken for a reading as 0 could.
constexpr double kNotMeasured = 999.0;
// The verdict counterpart of the 999 marker. It is the largest value an int8_t holds, so it
// survives the narrowing in TxStepReportOf.
constexpr uint8_t kVerdictNotMeasured = 127;

// dBm x 256 truncated toward zero; nothing when it leaves the field (a "max" 999 that no
// route resolved would wrap to another level).
std::optional<int16_t> Q8(double dbm) {
    // For example 23.5 dBm gives 6016, and -10.3 dBm gives -2636.8, cut to -2636. The field
    // reaches from -128 to just under 128 dBm; 999 would need 255744 and is refused.
    const double q = std::trunc(dbm * 256.0);
    // The finite test comes first because NaN compares false with both limits and would otherwise
    // reach the cast, which is undefined for it.
    if (!std::isfinite(q) || q < std::numeric_limits<int16_t>::min() ||
        q > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(q);
}

// A step beyond the end of a check list counts as switched off, so a short or empty list is
// allowed.
uint8_t Bit(const std::vector<bool>& bits, uint8_t k) {
    return k < bits.size() && bits[k] ? 1 : 0;
}

template <typename T>
T At(const std::vector<T>& list, uint8_t k) {
    // A step beyond the list reads as the type's zero value instead of past the end, so a short
    // list yields 0 for that field.
    return k < list.size() ? list[k] : T{};
}

}  // namespace

// Starts as a copy of an existing status, since it needs one to be built from, and is then emptied
// so that the copied error does not count as a deferred one.
DeferredError::DeferredError(const CQuorErrorStatus& like) : m_error(like) {
    Reset();
}

void DeferredError::Reset() {
    m_error.SetError(kNone, "");
}

void DeferredError::Keep(int32_t code, const char* detail) {
    // The first error wins: later ones are dropped until Reset, so the error raised at the end is
    // the one that started the trouble.
    if (!Holds()) {
        m_error.SetError(code, detail);
    }
}

uint32_t GetSfftDlFrequency(uint32_t downlink, uint8_t flag) {
    // Sync-free, the downlink moves up by 6 units of 100 kHz: 21400 becomes 21406, that is 2140.0
    // MHz becomes 2140.6 MHz. Any flag above 0 shifts by the same amount.
    return flag > 0 ? downlink + kSyncFreeDownlinkUnits : downlink;
}

LteNsftTxMeasureConfig FillInstTxParam(const LteNsftTestCase& c, const TxStepContext& s,
                                       const InstrumentTxSettings& settings) {
    const LteNsftTxStepCommand& step = c.tx.step;
    const uint8_t k = s.step;
    LteNsftTxMeasureConfig r{};
    // Each map holds a single step, so its value is just 0 or 1 and not a mask over the whole
    // plan.
    r.powerMap = Bit(step.txPowerCheck, k);
    r.evmMap = Bit(step.evmCheck, k);
    r.aclrMap = Bit(step.aclrCheck, k);
    r.semMap = Bit(step.semCheck, k);
    r.obwMap = Bit(step.obwCheck, k);
    r.flatnessMap = Bit(step.flatnessCheck, k);
    r.gainErrorMap = Bit(step.gainErrorCheck, k);
    r.phaseErrorMap = Bit(step.phaseErrorCheck, k);
    r.rbOffset = static_cast<uint8_t>(At(step.rbOffset, k));
    r.rbLength = At(step.rbLength, k);
    r.ulPowerDbm = s.powerDbm;
    r.band = c.band;
    r.ulFrequency = c.tx.ulFrequency;
    // The instrument gets the shifted downlink in sync-free mode, while the phone's commands below
    // carry the test case's own frequency.
    r.dlFrequency = static_cast<uint16_t>(GetSfftDlFrequency(c.rx.dlFrequency, s.syncFreeTx));
    r.duplexMode = c.duplexMode;
    r.syncFree = s.syncFreeTx ? 1 : 0;
    // Sync-free runs have their own downlink level and turn-off threshold; a synchronised run uses
    // the common level and sends 0 as threshold.
    r.dlSyncPowerDbm =
        s.syncFreeTx ? settings.sfftDownlinkSyncPowerDbm : settings.downlinkSyncPowerDbm;
    r.syncFreeDlOffThresholdDbm = s.syncFreeTx ? settings.sfftDownlinkOffThresholdDbm : 0.0f;
    r.ratCapability = settings.ratCapability;
    r.mcs = At(step.mcsMode, k);
    r.evmType = settings.evmType;
    return r;
}

std::optional<LteTxPuschV5Form> FillDutTxParam(const LteNsftTestCase& c, const TxStepContext& s,
                                               const DutTxSettings& settings) {
    // Converted before anything is filled, so a power that does not fit ends the call without a
    // half-built command.
    const std::optional<int16_t> power = Q8(s.powerDbm);
    if (!power) {
        return std::nullopt;
    }
    const LteNsftTxStepCommand& step = c.tx.step;
    LteTxPuschV5Form r{};
    r.command = 1;
    r.headerValue = kPuschHeaderValue;
    r.headerFlag = 1;
    LteTxPuschV5CarrierBlock& b = r.carriers[0];
    // The TDD fields are sent as 0 for FDD, so a configured TDD setting does not leak into an FDD
    // command.
    const bool tdd = c.duplexMode == kTdd;
    b.band = static_cast<uint8_t>(c.band);
    b.duplexMode = c.duplexMode;
    b.tddConfig = tdd ? settings.tddConfig : 0;
    b.tddSfConfig = tdd ? kTddSpecialSubframe : 0;
    b.ulFrequency = c.tx.ulFrequency;
    b.cellId = settings.cellId;
    b.bandwidth = s.bandwidth;
    // This generation's block: the first resource block at 15, the length at 16.
    b.rbCount = static_cast<uint8_t>(At(step.rbOffset, s.step));
    b.rbStart = At(step.rbLength, s.step);
    b.mcs = At(step.mcsMode, s.step);
    b.powerX256 = *power;
    b.amprEnbl = settings.mprMode;
    b.route = s.route;
    // The one field here that tells a sync-free run from a synchronised one: 2 against 1.
    b.enableCsr = s.syncFreeTx ? 2 : 1;
    b.dlFrequency = c.rx.dlFrequency;
    return r;
}

// The command for a transmission without a preceding full sync. It names the receive route and
// band to listen on itself, which is why the caller has to resolve SfftSync first.
std::optional<ErfTxSfftPuschV7Req> FillDutSfftTxParam(const LteNsftTestCase& c,
                                                      const TxStepContext& s,
                                                      const DutTxSettings& settings,
                                                      const SfftSync& sync) {
    const std::optional<int16_t> power = Q8(s.powerDbm);
    if (!power) {
        return std::nullopt;
    }
    const LteNsftTxStepCommand& step = c.tx.step;
    const bool tdd = c.duplexMode == kTdd;
    ErfTxSfftPuschV7Req r{};
    r.command = 1;
    r.carrierCount = 1;
    r.band = static_cast<uint8_t>(c.band);
    r.duplexMode = c.duplexMode;
    r.tddConfig = tdd ? settings.tddConfig : 0;
    r.tddSfConfig = tdd ? kTddSpecialSubframe : 0;
    r.ulFrequency = c.tx.ulFrequency;
    r.bandwidth = s.bandwidth;
    r.rbOffset = static_cast<uint8_t>(At(step.rbOffset, s.step));
    r.rbLength = At(step.rbLength, s.step);
    r.mcs = At(step.mcsMode, s.step);
    r.powerX256 = *power;
    r.mprMode = settings.mprMode;
    r.txRoute = s.route;
    r.syncRxRoute = sync.rxRoute;
    r.syncRxBand = static_cast<uint8_t>(sync.rxBand);
    r.dlFrequency = c.rx.dlFrequency;
    // Turns an antenna index into a bit mask: 0 gives 1, 1 gives 2, and any other value gives 3,
    // which selects both.
    r.rxAntennas = sync.antenna == 0 ? 1 : sync.antenna == 1 ? 2 : 3;
    return r;
}

// Carries only what may change while the same test case keeps transmitting: route, power, resource
// blocks and MCS. Band, frequency and bandwidth are absent, so a change in those needs one of the
// full commands.
std::optional<ErfTxCfgUpdateV7Req> FillDutTxCfgUpdateParam(const LteNsftTestCase& c,
                                                           const TxStepContext& s) {
    const std::optional<int16_t> power = Q8(s.powerDbm);
    if (!power) {
        return std::nullopt;
    }
    const LteNsftTxStepCommand& step = c.tx.step;
    ErfTxCfgUpdateV7Req r{};
    // Step 0 sends 0x0F and later steps 0x0E, so only the lowest bit differs. The route field is
    // filled in both cases.
    r.changeMask = s.step == 0 ? kUpdateFirstStep : kUpdateLaterStep;
    r.route = s.route;
    r.powerX256 = *power;
    r.rbOffset = static_cast<uint8_t>(At(step.rbOffset, s.step));
    r.rbLength = At(step.rbLength, s.step);
    r.mcs = At(step.mcsMode, s.step);
    return r;
}

bool IsTxStepEnabledForRoute(const std::map<uint16_t, std::vector<bool>>& map, uint16_t route,
                             uint8_t step) {
    const auto found = map.find(route);
    // Steps run unless a list explicitly turns them off. With {true, false} for a route, step 1 is
    // skipped, but step 2 lies past the end and runs, as does every step of a route without a
    // list.
    if (found == map.end() || found->second.empty() || step >= found->second.size()) {
        return true;
    }
    return found->second[step];
}

bool CheckTestcaseBandWidth(const std::vector<uint8_t>& bandwidths, uint8_t bandwidth) {
    // An empty list places no limit, so the test case then runs at every bandwidth asked for.
    return bandwidths.empty() ||
           std::find(bandwidths.begin(), bandwidths.end(), bandwidth) != bandwidths.end();
}

// Does not check k, unlike InvalidateTxStepResult; the caller has to keep it below
// kLteNsftPlanSteps.
LteNsftTxStepReport TxStepReportOf(const LteNsftTxResultBlock& b, uint8_t k) {
    LteNsftTxStepReport r;
    r.txPower = b.powerDbm[k];
    const LteNsftModulation& m = b.modulation[k];
    r.modulation = {m.evmPct, m.frequencyErrorPpm, m.magnitudeErrorPct, m.phaseErrorDeg,
                    m.iqOffsetDb};
    // The report's ACLR and SEM arrays are filled from index 1, and index 0 keeps its default.
    std::copy(std::begin(b.aclr[k].aclrDb), std::end(b.aclr[k].aclrDb), r.aclr.begin() + 1);
    const double* sem[4] = {b.sem[k].lowerPeakDbm, b.sem[k].upperPeakDbm, b.sem[k].lowerDeltaDb,
                            b.sem[k].upperDeltaDb};
    for (size_t part = 0; part < 4; ++part) {
        // Four groups of four follow one another in the order of the table above: entry 3 of part
        // 2, the lower delta, lands at 1 + 8 + 3 = 12.
        std::copy(sem[part], sem[part] + 4, r.sem.begin() + 1 + part * 4);
    }
    for (size_t i = 0; i < 4; ++i) {
        r.flatnessFlags[i] = static_cast<int8_t>(b.flatness[k].failed[i]);
        r.flatness[i] = b.flatness[k].rippleDb[i];
    }
    return r;
}

void InvalidateTxStepResult(LteNsftTxResultBlock& b, uint8_t k) {
    // A step outside the plan is ignored, because writing its markers would run past the block's
    // arrays.
    if (k >= kLteNsftPlanSteps) {
        return;
    }
    // Every value TxStepReportOf copies is overwritten, so no reading from an earlier measurement
    // can be reported for a failed step.
    b.powerDbm[k] = kNotMeasured;
    LteNsftModulation& m = b.modulation[k];
    m.evmPct = m.frequencyErrorPpm = m.magnitudeErrorPct = m.phaseErrorDeg = m.iqOffsetDb =
        kNotMeasured;
    std::fill(std::begin(b.flatness[k].failed), std::end(b.flatness[k].failed),
              kVerdictNotMeasured);
    std::fill(std::begin(b.flatness[k].rippleDb), std::end(b.flatness[k].rippleDb), kNotMeasured);
    b.aclr[k].unused = kNotMeasured;
    std::fill(std::begin(b.aclr[k].aclrDb), std::end(b.aclr[k].aclrDb), kNotMeasured);
    LteNsftSem& sem = b.sem[k];
    sem.failed = kVerdictNotMeasured;
    for (double* part : {sem.lowerPeakDbm, sem.upperPeakDbm, sem.lowerDeltaDb, sem.upperDeltaDb}) {
        std::fill(part, part + 4, kNotMeasured);
    }
}

// Tx that is sync-free with synchronised Rx gives "Tx SFFT + Rx Trad."; with both directions off
// the text is empty.
std::string TestModeText(bool tx, bool rx, bool syncFreeTx, bool syncFreeRx) {
    std::string text;
    if (tx) {
        text += syncFreeTx ? "Tx SFFT" : "Tx Trad.";
    }
    if (tx && rx) {
        text += " + ";
    }
    if (rx) {
        text += syncFreeRx ? "Rx SFFT" : "Rx Trad.";
    }
    return text;
}

const char* ModulationName(uint8_t code) {
    static const char* const kNames[] = {"QPSK", "16QAM", "64QAM", "256QAM"};
    // A code past the table gives an empty string, never null, so callers can print the result
    // directly.
    return code < 4 ? kNames[code] : "";
}

}  // namespace lte_trad_nsft_v7
}  // namespace QUORCalibrationLibrary
