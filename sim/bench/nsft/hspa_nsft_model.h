#pragma once
// The WCDMA HSDPA/HSUPA test on the bench (quorsim/wcdma_hspa.h): the instrument's HSPA
// pre-setting and case on the R99 instrument's downlink, the phone's HSPA start on the R99
// test mode, and the maximum-power result through the R99 measurement.

#include <optional>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

enum class HspaKind { kHsdpa, kHsupa };

// Every phone's HSPA mode and truth and every DUT's HSPA case gone (a bench reset).
void ResetWcdmaHspa();

void SetWcdmaHspaPreSetting(int handle, HspaKind kind,
                            const QUORCalibrationLibrary::WcdmaHspaPreSetting& setting);
// The case on its downlink; false before a pre-setting of its kind or on a channel pair
// outside every band.
bool SetWcdmaHspaCase(Bench& bench, int handle, HspaKind kind,
                      const QUORCalibrationLibrary::WcdmaHspaTestCase& testCase);

// The phone's HSPA start: kQuorOk, kQuorNoDownlink or kQuorInvalidArgument, as the R99 start.
int StartWcdmaHspa(Bench& bench, int handle, HspaKind kind,
                   const QUORCalibrationLibrary::WcdmaHspaStartRequest& request);
// The phone leaves its HSPA mode (the WCDMA stop, or an R99 start).
void StopWcdmaHspa(int handle);

// What the instrument measures of the phone at its maximum on the case's uplink; nothing when
// it sends nothing there, runs the other kind or other gains than the case's.
std::optional<QUORCalibrationLibrary::WcdmaHspaResult> MeasureWcdmaHspa(Bench& bench, int handle,
                                                                        HspaKind kind);

}  // namespace quorsim
