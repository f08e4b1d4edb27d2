#pragma once
// The test half of a calibrate-then-test run: the rows a DUT's report holds of its
// non-signalling test, each judged against the run's CFG and the bench's truth. Every test row
// must pass; each Tx power row must read the level's wanted power within the calibration's
// tolerance and the power the phone truly sent; each BER (or FER) row's verdict must agree
// with the receiver's sensitivity truth at the CFG's cell level: a pass when the cell reaches
// the phone above its sensitivity. The sample CFGs keep the cell a few dB clear of it on
// either side, where the verdict is unambiguous.

#include <optional>
#include <string>
#include <vector>

#include "ini_text.h"
#include "tally.h"
#include "truth_checks.h"

namespace quorcal_check {

// One judged row of a report: "<name> <value> [<low>, <high>]<unit> <status>".
struct ReportRow {
    std::string name;
    std::string value;
    std::string status;  // PASS, FAIL or NoCheck
};
// The judged rows of a report text, in their order; other lines are skipped.
std::vector<ReportRow> ReportRows(const std::string& text);

// The GSM/EDGE test of a DUT that passed. `bench` is the bench file the run used (its noise
// widens the tolerances by the readings' scatter).
void CheckGsmTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                      const IniText& bench, Tally& tally);

// The WCDMA test of a DUT that passed: its maximum power against the top PA control level.
void CheckWcdmaTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                        const IniText& bench, Tally& tally);

// The C2K test of a DUT that passed: its maximum power against the CFG's target, its FER
// against the main path's sensitivity.
void CheckC2kTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                      const IniText& bench, Tally& tally);

// The LTE test of a DUT that passed: each Tx step's power against its test case's uplink
// power, each Rx step's RSSI against what its path heard and its BER against the paths'
// sensitivity.
void CheckLteTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                      const IniText& bench, Tally& tally);
// The NR test of a DUT that passed: each Tx step's power against its test case's uplink
// power, each Rx step's RSSI against what its path heard and its BER against the paths'
// sensitivity.
void CheckNrTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                     const IniText& bench, Tally& tally);
// The TD-SCDMA test of a DUT that passed: its maximum power against the tester's target, its
// minimum against the case's limit, each BER against the main path's sensitivity.
void CheckTdscdmaTestRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                          const IniText& bench, Tally& tally);

// The LTE TAS test of a DUT that passed, from its report text: each Tx line against its test
// case's uplink power and the phone's true output, each RSSI line against what its route's
// path heard of the case's cell.
void CheckLteTasRows(const DutTexts& texts, const std::string& report, const IniText& bench,
                     Tally& tally);
// The NR TAS test alike, within the NR Tx power item's tolerance.
void CheckNrTasRows(const DutTexts& texts, const std::string& report, const IniText& bench,
                    Tally& tally);

// The LTE transceiver power test of a DUT that passed: each step's target the case's uplink
// power, its antenna and transceiver outputs the phone's truth (the antenna output within the
// calibration's tolerance of the target), each verdict the case's upper range. A report
// without its rows is not judged.
void CheckLteTransceiverRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                             Tally& tally);
// The NR transceiver power test alike, within the NR Tx power item's tolerance.
void CheckNrTransceiverRows(const DutTexts& texts, const std::vector<ReportRow>& rows,
                            Tally& tally);

// A failed DUT's report must hold a row whose name has `name` in it, judged FAIL.
void CheckFailedRow(const std::vector<ReportRow>& rows, const std::string& name, Tally& tally);

}  // namespace quorcal_check
