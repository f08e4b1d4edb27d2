#pragma once
// The bench description file: an INI text that shapes the bench at start. Sections:
//   [Bench]      Seed, Latency (on/off), PowerNoiseDb, FrequencyNoiseHz, RxLevelNoiseDb,
//                IqNoiseDb, MultiDutTestMode, LockTimeoutMs (how long a DUT waits for the
//                tester's lock; by default no time-out), Profile (a named phone profile for every
//                phone, after the seed)
//   [Phone <h>]  Seed (applied first), Profile (a named phone profile, next), the faults
//                PaSaturationDbm, FoldbackFromCode, StuckTxDbm, NoDiversityPath,
//                CrystalOutOfRange, EtStartStatus (the status the phone's first LTE ET start
//                answers: its ET calibration failing), FailingCommands (a comma list of calls that
//                then fail on every call of this handle), and truth overrides: ChamberC,
//                SelfHeatingC, Crystal.<field>, Tx.<band>.<field>,
//                Rx.<band>.<Main|Diversity>.<field> (GSM bands by name)
//   [DUT <h>]    Loss.Port<p>.<Tx|Rx|RxDiversity> = dB, or frequency:dB pairs (100 kHz): the
//                true loss of the connection at an instrument port;
//                CableLoss.<what>[.Carkit<k>].<Tx|Rx|RxDiversity> = the same forms: the cable
//                loss the instrument library knows of this DUT's connection, which the
//                instrument compensates once the library configures the band; <what> is a
//                GSM band by name or GSM (all four), a RAT (WCDMA, TDSCDMA, C2K, LTE, NR:
//                every band of it) or a RAT and the instrument's band number (LTE3); without
//                a carkit the table serves every carkit. A true loss without its cable loss
//                goes uncompensated.
//   [DUT *]      the same keys for every DUT (a DUT's own section after it goes ahead).
// Every number is finite, a whole-number field takes only a whole number it holds, and a
// quantity (a level, loss, frequency error, temperature or noise) lies within a million of its
// unit. Lines starting with ';' or '#' are comments.

#include <string>

namespace quorsim {

class Bench;

// Applies the file to the bench; false and the first problem in `error` (the file's keys
// before it stay applied).
bool ApplyBenchFile(Bench& bench, const std::string& path, std::string* error);

}  // namespace quorsim
