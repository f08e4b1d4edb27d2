#pragma once
// The TD-SCDMA non-signalling model on the bench (formulas in quorsim/tdscdma_nsft.h): the
// instrument's test case and downlink, the phone's test mode, its power-controlled
// transmission through its held Tx DAC record and what the instrument measures of it, the
// RSCP report and the bit error counters.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_records.h"
#include "quorsim/tdscdma_nsft.h"

namespace quorsim {

class Bench;

struct TdscdmaNsftPhone {
    std::optional<std::uint16_t> uarfcn;  // in the test mode
    std::uint32_t bits = 0;
    std::uint32_t errors = 0;
    TdscdmaNsftFaults faults;
    // What the phone truly sent at its maximum and its minimum, by the UARFCN measured last.
    std::map<std::uint16_t, std::pair<double, double>> trueMaxMinDbm;
};

// The instrument's list: armed after its pre-setting, and what it measured of the phone's run.
struct TdscdmaListTester {
    bool preset = false;
    bool testerCountsBer = false;  // the pre-setting's BER mode 1
    std::optional<QUORCalibrationLibrary::TdscdmaListTesterPlan> plan;
    std::optional<QUORCalibrationLibrary::TdscdmaListTesterResult> result;
};

struct TdscdmaNsftInstrument {
    std::optional<QUORCalibrationLibrary::TdscdmaNsftTestCase> testCase;
    std::optional<QUORCalibrationLibrary::TdscdmaNsftPreSetting> preSetting;
    std::uint32_t berCount = 0;
    TdscdmaListTester list;
};

PerHandleStore<TdscdmaNsftPhone>& TdscdmaNsftPhones();
PerHandleStore<TdscdmaNsftInstrument>& TdscdmaNsftInstruments();

inline constexpr double kTdscdmaNsftMaxTargetDbm = 24.0;
inline constexpr double kTdscdmaNsftMinTargetDbm = -50.0;

void SetTdscdmaNsftCase(Bench& bench, int handle,
                        const QUORCalibrationLibrary::TdscdmaNsftTestCase& testCase);
// The downlink of an RSCP or BER step; false without a test case.
bool SetTdscdmaNsftDownlink(Bench& bench, int handle, double downlinkDbm);

// The phone enters the test mode on a UARFCN: kQuorOk, kQuorNoDownlink or kQuorInvalidArgument.
int StartTdscdmaNsft(Bench& bench, int handle, std::uint16_t uarfcn);
void StopTdscdmaNsft(Bench& bench, int handle);

// The instrument's Tx measurement into the result; false when the phone sends nothing on the
// case's carrier.
bool MeasureTdscdmaNsftTx(Bench& bench, int handle,
                          QUORCalibrationLibrary::TdscdmaNsftResult* result);
// The phone's RSCP (dBm) and the BER of its receiver (%, noise averaged over `samples`);
// nothing outside the test mode.
std::optional<double> TdscdmaNsftRscpDbm(Bench& bench, int handle);
std::optional<double> TdscdmaNsftBerPct(Bench& bench, int handle, std::uint32_t samples);

// The list mode (quorsim/tdscdma_nsft.h): why a plan is refused, the plan armed, and the
// phone's plan run against it frequency by frequency.
std::optional<std::string> TdscdmaListPlanFault(
    const QUORCalibrationLibrary::TdscdmaListTesterPlan& plan);
void ArmTdscdmaList(Bench& bench, int handle,
                    const QUORCalibrationLibrary::TdscdmaListTesterPlan& plan);
QUORCalibrationLibrary::TdscdmaListConfirm RunTdscdmaList(
    Bench& bench, int handle, const QUORCalibrationLibrary::TdscdmaListDutPlan& plan);
// Every figure of the Tx part of a result NaN, the pass flags 0; the BER figures kept.
void ClearTdscdmaNsftTx(QUORCalibrationLibrary::TdscdmaNsftResult* result);

}  // namespace quorsim
