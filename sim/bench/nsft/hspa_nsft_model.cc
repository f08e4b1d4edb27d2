/*
 * Runs the HSDPA/HSUPA maximum-power test on top of the R99 test. The instrument is given a
 * pre-setting and then a case, the phone is started, and the measurement compares both sides
 * before it takes R99 results with the HSPA back-off applied. This layer stores only what HSPA
 * adds, per handle; the downlink, the synchronisation and the power reading belong to the R99
 * functions it calls. A pre-setting has to come before its case, because the case takes its
 * downlink level from it.
 */
#include "bench/nsft/hspa_nsft_model.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "bench/wcdma/wcdma_bands.h"
#include "quorsim/wcdma_hspa.h"

namespace quorsim {

using QUORCalibrationLibrary::WcdmaHspaPreSetting;
using QUORCalibrationLibrary::WcdmaHspaResult;
using QUORCalibrationLibrary::WcdmaHspaStartRequest;
using QUORCalibrationLibrary::WcdmaHspaTestCase;
using QUORCalibrationLibrary::WcdmaNsftMaxPowerResult;
using QUORCalibrationLibrary::WcdmaNsftTestCase;

namespace {

// Where in each SEM area the emission peaks: its inner edge, offset from the carrier (MHz).
constexpr std::array<double, 4> kSemAreaEdgeMHz = {2.515, 3.515, 7.515, 8.515};

struct HspaPhone {
    std::optional<HspaKind> kind;  // in an HSPA mode
    std::uint16_t uplinkUarfcn = 0;
    unsigned subTest = 0;
    unsigned betaC = 0;
    unsigned betaD = 0;
    WcdmaHspaTruth truth;
};

// The kind is kept twice because the pre-setting and the case are separate steps: preset admits a
// case of that kind, and caseKind admits a measurement.
struct HspaInstrument {
    std::optional<HspaKind> preset;
    std::optional<HspaKind> caseKind;
    WcdmaHspaTestCase testCase{};
};

PerHandleStore<HspaPhone>& Phones() {
    static auto* store = new PerHandleStore<HspaPhone>;
    return *store;
}

PerHandleStore<HspaInstrument>& Instruments() {
    static auto* store = new PerHandleStore<HspaInstrument>;
    return *store;
}

// The digital back-off the phone takes at its maximum for its sub-test.
double BackOffDb(const HspaPhone& phone) {
    const double* table =
        phone.kind == HspaKind::kHsdpa ? phone.truth.hsdpaBackOffDb : phone.truth.hsupaBackOffDb;
    const std::size_t rows = phone.kind == HspaKind::kHsdpa ? std::size(phone.truth.hsdpaBackOffDb)
                                                            : std::size(phone.truth.hsupaBackOffDb);
    // Sub-tests count from 1, so sub-test 3 reads table[2]. Sub-test 0 or one past the table gets
    // no back-off.
    return phone.subTest >= 1 && phone.subTest <= rows ? table[phone.subTest - 1] : 0.0;
}

}  // namespace

void ResetWcdmaHspa() {
    Phones().Reset();
    Instruments().Reset();
}

void SetWcdmaHspaPreSetting(int handle, HspaKind kind, const WcdmaHspaPreSetting& setting) {
    Instruments().Update(handle, [&](HspaInstrument& instrument) {
        instrument.preset = kind;
        // A new pre-setting drops the case's kind, so measurements return nothing until a case is
        // set again, even one of the same kind.
        instrument.caseKind.reset();
    });
    // The R99 sync-test part carries the cell search level the case's downlink starts at.
    WcdmaNsftInstruments().Update(
        handle, [&](WcdmaNsftInstrument& instrument) { instrument.preSetting = setting.r99; });
}

// Everything is checked, and the R99 case accepted, before the HSPA case is stored; a refused call
// leaves the HSPA case stored before it unchanged.
bool SetWcdmaHspaCase(Bench& bench, int handle, HspaKind kind, const WcdmaHspaTestCase& testCase) {
    const auto preSetting = WcdmaNsftInstruments().Get(handle).preSetting;
    const WcdmaBand* band = WcdmaBandOfDownlink(testCase.downlinkUarfcn);
    // An empty preset compares unequal to either kind, so this also refuses a case that comes
    // before any pre-setting.
    if (Instruments().Get(handle).preset != kind || !preSetting || band == nullptr ||
        !WcdmaUplinkMHz(band->number, testCase.uplinkUarfcn)) {
        return false;
    }
    // The HSPA case carries no downlink level, so the cell search level of the pre-setting stands
    // in for it.
    const WcdmaNsftTestCase r99{testCase.uplinkUarfcn,
                                testCase.downlinkUarfcn,
                                testCase.inputCableLossDb,
                                testCase.outputCableLossDb,
                                preSetting->cellSearchDbm,
                                0,
                                {}};
    if (!SetWcdmaNsftCase(bench, handle, r99)) {
        return false;
    }
    Instruments().Update(handle, [&](HspaInstrument& instrument) {
        instrument.caseKind = kind;
        instrument.testCase = testCase;
    });
    return true;
}

// Leaves any HSPA mode first, so a start that fails leaves the phone in none and a later
// measurement cannot use the old gains.
int StartWcdmaHspa(Bench& bench, int handle, HspaKind kind, const WcdmaHspaStartRequest& request) {
    StopWcdmaHspa(handle);
    // Checked before the casts below, which would turn -1 into channel 65535.
    if (request.r99.downlinkUarfcn < 0 || request.r99.uplinkUarfcn < 0) {
        return kQuorInvalidArgument;
    }
    const int answer =
        StartWcdmaNsft(bench, handle, static_cast<std::uint16_t>(request.r99.downlinkUarfcn),
                       static_cast<std::uint16_t>(request.r99.uplinkUarfcn));
    if (answer != kQuorOk) {
        return answer;
    }
    // Stored only once the R99 start has succeeded. These are the values MeasureWcdmaHspa compares
    // with the case.
    Phones().Update(handle, [&](HspaPhone& phone) {
        phone.kind = kind;
        phone.uplinkUarfcn = static_cast<std::uint16_t>(request.r99.uplinkUarfcn);
        phone.subTest = request.subTest;
        phone.betaC = request.r99.dpcchPower;
        phone.betaD = request.r99.dpdchPower;
    });
    return kQuorOk;
}

void StopWcdmaHspa(int handle) {
    // Only the kind is cleared: the measurement checks it, so the old gains left behind have no
    // effect, and the truth set for the phone survives.
    Phones().Update(handle, [](HspaPhone& phone) { phone.kind.reset(); });
}

std::optional<WcdmaHspaResult> MeasureWcdmaHspa(Bench& bench, int handle, HspaKind kind) {
    const HspaPhone phone = Phones().Get(handle);
    const HspaInstrument instrument = Instruments().Get(handle);
    const WcdmaHspaTestCase& testCase = instrument.testCase;
    const auto row = KpiRowOf(SimRat::kWcdma);
    // The kind, uplink channel and both gain factors must agree between case and phone. Empty
    // kinds fail here too, so a missing case or a stopped phone ends the same way.
    if (instrument.caseKind != kind || phone.kind != kind || !row ||
        phone.uplinkUarfcn != testCase.uplinkUarfcn || phone.betaC != testCase.betaC ||
        phone.betaD != testCase.betaD) {
        return std::nullopt;
    }
    WcdmaNsftMaxPowerResult r99{};
    const WcdmaBand* band = WcdmaBandOfDownlink(testCase.downlinkUarfcn);
    const auto uplink = band ? WcdmaUplinkMHz(band->number, testCase.uplinkUarfcn) : std::nullopt;
    // The back-off of the phone's sub-test goes into the R99 measurement, so power, emission
    // margins and ACLR are all taken from the same measurement.
    if (!uplink || !MeasureWcdmaNsftMaxPower(bench, handle, &r99, BackOffDb(phone))) {
        return std::nullopt;
    }
    WcdmaHspaResult result{};
    result.maxPowerDbm = r99.maxPowerDbm;
    result.semPassed = r99.semPassed;
    for (std::size_t k = 0; k < 4; ++k) {
        result.semMarginDb[k] = r99.semMarginDb[k];
        // Limit less margin is the emission in dBm, and taking off the carrier power makes it
        // relative. A limit of -20 dBm, a margin of 10 dB and a power of 22 dBm give -52 dBc.
        result.semLevelDbc[k] = row->semLimitDbm[k] - r99.semMarginDb[k] - r99.maxPowerDbm;
        // An uplink at 1950 MHz places the first area's peak at 1952.515 MHz.
        result.semFrequencyMHz[k] = *uplink + kSemAreaEdgeMHz[k];
        result.aclrDb[k] = r99.aclrDb[k];
    }
    return result;
}

namespace wcdma_hspa {

void SetTruth(int handle, const WcdmaHspaTruth& truth) {
    // The truth shares the phone's entry with its mode, so it can be set before or after a start
    // and stays until a reset.
    Phones().Update(handle, [&](HspaPhone& phone) { phone.truth = truth; });
}

WcdmaHspaTruth Truth(int handle) {
    return Phones().Get(handle).truth;
}

}  // namespace wcdma_hspa
}  // namespace quorsim
