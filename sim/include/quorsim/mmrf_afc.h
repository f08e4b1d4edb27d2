#pragma once
// The multi-mode RF AFC of the simulated phones and the shared instrument commands, for tests.
//
// The phone's single tone (QUOR_MMRf_AfcSingleToneTx_r) runs its one crystal at the tone's AFC
// DAC and CAP ID (the CAP ID stays in force); the instrument's NR AFC set-up, initiation and
// fetch give the tone's error in Hz when the phone sends on the set-up's frequency (within the
// set-up's offset in kHz, or 100 kHz).
//
// The phone's Rx AFC (QUOR_MMRf_RxAfcCal_r) measures the instrument's CW tone, which must reach
// the phone 600 kHz above the request's downlink frequency at -110 dBm or more (status 2, FOE
// invalid, otherwise). From its crystal truth it answers, at the truth's centre DAC, the CAP ID
// of the smallest error (0 to the largest CAP ID, the lowest on ties), then at that CAP ID the
// DAC of the smallest error, the slope step (Hz per DAC step at 900 MHz, rounded), the cload (the
// error at CAP ID 255 and that DAC in Hz at 900 MHz, truncated; 0 when the request's cload limits
// are both 0) and the truth's AAC code. A value outside the request's limits gives its status:
// AAC 1, CAP ID 3, DAC 4, cload 5. With status 0 it stores the five values as its AFC setting
// and puts the CAP ID in force.
//
// A shared command frame (VANTIX_Common_BeginSharedCommand_r ... EndSharedCommand_r) is per
// group: each DUT's nth frame of a group joins the group's nth round. Begin waits until every
// connected DUT has come to the round (up to the time-out); the first DUT that came performs
// it (Begin answers 1) and reports Done or Failed; End answers 1 to every DUT of the round when
// it was Done. A DUT that did not perform waits in End for the outcome, up
// to the time-out (then 0); the performer's End without a report counts as Failed. A CW tone
// configured in multi-DUT test mode 3 reaches every connected DUT.

#include <cstdint>

namespace quorsim {
namespace mmrf_afc {

// The Rx AFC's status whatever the crystal gives (0 = as the crystal gives).
void SetRxAfcStatus(int handle, std::uint32_t status);
// The Rx AFC's slope step whatever the crystal gives (-1 = as the crystal gives).
void SetRxAfcSlopeStep(int handle, int step);
// How long a DUT waits in End for the performer's outcome, real milliseconds; 60,000 by
// default.
void SetSharedCommandTimeoutMs(std::uint32_t milliseconds);
// The rounds of the group that the DUT performed.
unsigned int SharedCommandsPerformed(int handle, unsigned int group);

}  // namespace mmrf_afc
}  // namespace quorsim
