#pragma once
// The GSM/GPRS/EDGE list mode on the bench (sim/bench/nsft/README.md, GSM/EDGE list mode): the
// phone runs its plan on its own while the instrument runs its armed plan beside it, each
// test-case entry and PCL with the step test's hearing and measurement (quorsim/gsm_nsft.h).
//
// The phone synchronises on its sync entry's cell only when the instrument's plan opens with a
// sync entry on the same band and ARFCN (kQuorNoDownlink otherwise, nothing confirmed); the
// instrument follows the phone's entries only once its trigger entry (same band, ARFCN, TSC and
// modulation) heard the phone's trigger burst. Entry e of the phone then meets entry e of the
// instrument: the instrument sends that entry's downlink power on its ARFCN, and measures PCL
// position k where both plans start it after as many repeated bursts (each PCL lasts its
// repeat count, at least one burst); what the phone sends there is read through the Tx link,
// in the instrument entry's modulation record (GMSK or EPSK). After its PCLs the phone reports
// the entry's RXLEV of the paths it listens on (the V5 plan's byte 1; both in the plain form)
// and its bit errors over the entry's bursts: count = the bursts, errors = round(BER % x
// count x 1000). A slot the instrument found nothing in reads NaN and fails the fetch with the
// last-error record.

namespace quorsim {

struct GgeListInstrumentFaults {
    unsigned int entriesUnmeasured = 0;  // the plan's last test-case entries measure nothing
};

namespace gsm_list {

void SetInstrumentFaults(int handle, const GgeListInstrumentFaults& faults);

}  // namespace gsm_list
}  // namespace quorsim
