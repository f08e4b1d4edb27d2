#pragma once
// The ET/DPD physics of a simulated phone: one PA-and-supply model per ET route, read by every
// ACLR, SEM, EVM, output-power and supply-current measurement at the state the phone holds.
//
// A route's truth (RouteTruth) fixes its optimum and its needs:
//   optimal delay   d*(s, l, c) = delayBase + delayPerLut l + delayPerSubBand s + delayPerCase c
//   optimal GC      GC*(s, l)   = gcBase + gcPerLut l + gcPerSubBand s
//   supply need     V_req(l, P, b) = vreqBase + vreqPerLut l + vreqPerDb (P - 20) - relief(b)
//   headroom margin M = alpha (VPA - V_req) + m0 (dB)
//   E-UTRA ACLR left (dBc) = aclrFloor + dbPerDelay2 (d - d*)^2 + dbPerGc2 (GC - GC*)^2
//                            + etmPenalty(e) + clipDbPerDb max(0, -M) + aclrPenalty(b)
//                            + floor and bias (below)
//   right = left + 0.5, UTRA1 = E-UTRA - 4, UTRA2 = E-UTRA - 8
//   EVM (%) = evmFloor + evmPerGcAbove max(0, GC - GC*) + clipEvmPerDb max(0, -M)
//   current (A) = I0(b) + gamma VPA + delta P_lin(mW) + currentAPerGcDb GC / 16 + bias (below)
//   SEM margins (dB) = semMargin + (E-UTRA - aclrFloor) / 2, failing when one is above 0
// with P the PA's output (on a two-carrier LTE PUSCH the sum of both carriers), VPA the
// supply the PA runs at P (below), s the sub-band nearest the transmission's UL frequency (of
// carrier 0), l the LUT of P (0 at 20 dBm and above, else 1), c the RB case whose RB count the
// transmission uses (0 when none matches), d the delay held for (s, l, c), GC the code held for (s,
// l), b the PA-bias candidate whose code word the route holds (none: I0 = defaultI0mA, relief 0)
// and e the ETM candidate held.
//
// What a phone holds starts at delay 0, GC gcDefault, VPA vpaDefault (both LUTs), PA-bias
// code word 0x20 and ETM candidate 0. SetEtDelayOffset sets a delay, SetPaBias the code words
// of its routes, TxPusch (V5) the transmission, and the staged tuning starts (below) the
// supply, the delays and their candidate: ETM, PA bias or GC. HoldGc, HoldVpa and HoldEtm set
// the same state without a command, for tests of the model alone.
//
// The supply: the ET LUT's VPA, until the library writes Tx tuning data
// (EN_SET_TRX_RF_TUNNING_DATA, a Tx record) for a calibration index that is one of the phone's
// routes of the request's RAT (0 LTE, 1 NR) on the record's band, with 1 to kAptGears gears
// (its PA section number). The route then runs APT: at output P the gear whose Prf (prf / 32
// dBm) is nearest P, the lower gear on a tie, and that gear's DC-DC level / 10 V. Any ET supply
// set again (a tuning start, the ET calibration-result store, HoldVpa) ends APT. A record the
// phone cannot run is kept all the same and changes nothing.
//
// A tuning start (StartEtmBiasTuning, StartEtPaBiasTuning, StartEtGcTuning) names its
// bandwidth entries by (band, route); the first block record of an entry drives the route:
// VPA of LUT u = vpaMax[u] / 10 V, and the delay of (s, u, c) = groupDelay[s][u][c] for the
// route's sub-bands s (slots 0 to 3 of the block) and RB cases c. Then the ETM start holds ETM
// candidate candidateIdx, the PA-bias start the code word of PA-bias candidate candidateIdx,
// and the GC start GC(s, u) = gcLut[entry][u] (1/16 dB) on every sub-band. The confirm's
// cal_status is 1 ("SUCCESS"); it is 0 and nothing is applied for an entry naming no route of
// the phone ("ROUTE_MISSING", one error entry per such descriptor: band, route, bandwidth),
// for block slots outside the 32 or more than 40 KPI cases ("INPUT_ERROR"), or for a
// candidate the phone does not have ("CANDIDATE_ERROR"). The GC answer echoes the descriptors
// and gives, for block slot n = startOffset + b of an entry with codes g[u]:
//   detrough[s][u] = 288 + 32 b + 4 s + 2 u + 2 g[u]   (1/32 dB)
//
// Readings carry Gaussian noise (Knobs) on the bench's own generator of the handle; the
// failure knobs make one call fail as the device would.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorsim {
namespace etdpd {

inline constexpr int kSubBands = 4;
inline constexpr int kLuts = 2;
inline constexpr int kRbCases = 3;
inline constexpr int kBiasCandidates = 6;
inline constexpr int kEtmCandidates = 3;
inline constexpr std::uint32_t kDefaultBiasCodeWord = 0x20;
inline constexpr int kPaRegisters = 5;  // the PA registers per ET LUT
inline constexpr int kAptGears = 10;    // the gears of an APT tuning record
inline constexpr int kPaLevels = 11;    // the levels of a PA blank (the ET LUTs first)

// A route is known by its RAT and its number: LTE route 1 and NR route 1 are two PAs.
enum class EtRat : std::uint8_t { kLte = 0, kNr = 1 };

// The RATs as the commands carry them: a RAT field (16 LTE, 32 NR) or a RAT select (0 LTE,
// 1 NR); nullopt for a value that names neither.
std::optional<EtRat> RatOfField(std::uint32_t field);
std::optional<EtRat> RatOfSelect(std::uint32_t select);

struct BiasCandidate {
    std::uint32_t codeWord = 0;
    double i0mA = 0.0;                // quiescent current of the PA at this bias
    double reliefV = 0.0;             // how much less supply the PA needs at this bias
    std::uint16_t tailWords[4] = {};  // code words 1 to 4 of its entry (word 0: codeWord)
    double aclrPenaltyDb = 0.0;       // how much worse the E-UTRA ACLR reads at this bias
    // How much more the PA gains at this bias: every Tx step and tone of the route (the
    // fast-hopping calibration's too) comes out this much stronger, so Tx tables calibrated at
    // another bias are off by the difference.
    double gainDb = 0.0;
};

struct RouteTruth {
    EtRat rat = EtRat::kLte;
    std::uint16_t band = 0;
    std::uint16_t compRoute = 0;
    std::uint32_t subBandKhz[kSubBands] = {};
    std::uint8_t rbCaseRbs[kRbCases] = {};  // RB count that selects each case
    int delayBase = 0, delayPerLut = 0, delayPerSubBand = 0, delayPerCase = 0;
    double aclrFloorDbc = -45.0;
    double dbPerDelay2 = 0.02;
    int gcBase = 0, gcPerLut = 0, gcPerSubBand = 0;
    double dbPerGc2 = 0.05;
    int gcDefault = 0;
    double evmFloorPct = 2.0;
    double evmPerGcAbove = 0.25;
    double vreqBase = 3.0, vreqPerLut = -0.4, vreqPerDb = 0.06;
    double alphaDbPerV = 10.0;
    double m0Db = 0.0;
    double clipDbPerDb = 2.0;
    double clipEvmPerDb = 0.5;
    double vpaDefault = 4.0;
    BiasCandidate bias[kBiasCandidates] = {};
    double defaultI0mA = 150.0;
    double gammaAPerV = 0.05;
    double deltaAPerMw = 0.002;
    // How the supply current moves with the GC the PA runs at (A per dB of GC; 0: it does not).
    double currentAPerGcDb = 0.0;
    double etmPenaltyDb[kEtmCandidates] = {};
    double semMarginDb = -8.0;
    // The registers a stored tuning result sets: the route's three ETM registers with their
    // values per ETM candidate, and its five PA registers per ET LUT.
    std::uint16_t etmRegisterAddr[3] = {};
    std::uint16_t etmRegisterValue[kEtmCandidates][3] = {};
    std::uint16_t paRegisterAddr[kLuts][5] = {};
    // What the ET lab-tuning commands see of the route: the front-end bandwidth it belongs to
    // (its record's boundary; every channel bandwidth of it has the route's sub-bands), the RB
    // case index the delay command names for each RB case, and how much worse the E-UTRA ACLR
    // reads when carrier 0's allocation does not start at RB 0 (the channel's upper edge).
    std::uint32_t bwBoundaryKhz = 20000;
    std::uint16_t delayCaseIds[kRbCases] = {0, 1, 2};
    double upperAllocationDb = 0.0;
    // The PA's levels above the ET LUTs (levels kLuts to 10 of a PA blank, where the APT gears
    // beyond the LUTs' rows sit): their five registers and the words the PA holds there until
    // a PA-blank write sets others. A level whose addresses are all 0 has no registers.
    std::uint16_t upperLevelAddr[kPaLevels - kLuts][kPaRegisters] = {};
    std::uint16_t upperLevelWords[kPaLevels - kLuts][kPaRegisters] = {};
    // How the floor of the ET supply and the PA bias move the readings (pa_bias_effect.h):
    // E-UTRA ACLR rises dbPerVBelowKnee per volt the VPA min an ET start set sits below
    // vpaMinKneeV, and aclrDbPerBiasStep per step the first PA-bias word sits away from 0x20,
    // which also changes the current by currentMaPerBiasStep per step. 0: no effect.
    double vpaMinKneeV = 1.0;
    double dbPerVBelowKnee = 0.0;
    double aclrDbPerBiasStep = 0.0;
    double currentMaPerBiasStep = 0.0;
};

struct PhoneTruth {
    std::vector<RouteTruth> routes;
};

// Noise and failure knobs of one handle; every one is a key of the bench file's [EtDpd n]
// section (the range beside it).
struct Knobs {
    double aclrNoiseDb = 0.0;         // AclrNoiseDb 0..3: ACLR, SEM and power readings
    double evmNoisePct = 0.0;         // EvmNoisePct 0..2
    double currentNoiseMa = 0.0;      // CurrentNoiseMa 0..50
    bool fetchFails = false;          // FetchFails 0/1: the ET-tuning fetch answers -1
    bool nanReading = false;          // NanReading 0/1: the fetch answers NaN ACLR and EVM
    int delayPassByte = 1;            // DelayPassByte 0..255: the delay confirm's pass byte
    int paBiasPassByte = 1;           // PaBiasPassByte 0..255: the PA-bias confirm's pass byte
    bool psuFails = false;            // PsuFails 0/1: the current reading fails
    bool psuNotConnected = false;     // PsuNotConnected 0/1: no supply on the handle
    int etmCalStatus = 1;             // EtmCalStatus 0..255: the ETM start's cal_status
    int paCalStatus = 1;              // PaCalStatus 0..255: the PA-bias start's cal_status
    int gcCalStatus = 1;              // GcCalStatus 0..255: the GC start's cal_status
    bool gcAnswerShort = false;       // GcAnswerShort 0/1: the GC answer lists one entry fewer
    bool desenseCrcZero = false;      // DesenseCrcZero 0/1: the mixed Rx report counts nothing
    bool desenseNoPath1 = false;      // DesenseNoPath1 0/1: the report's path-1 level is 0
    int smartCharEtmErrors = 0;       // SmartCharEtmErrors 0..50: the query's etm_err_cnt
    int smartCharPaErrors = 0;        // SmartCharPaErrors 0..50: its pa_err_cnt
    int smartCharGcErrors = 0;        // SmartCharGcErrors 0..50: its gc_err_cnt
    int smartCharInvalidBlank = -1;   // SmartCharInvalidBlank -1..1023: that blank's valid 0
    int smartCharBadIndex = 0;        // SmartCharBadIndex 0..5: LUT 2, sub-band 8 or block 4;
                                      // 4: the shared form's LUT (APT gear) 10; 5: its
                                      // GC bandwidth index 5
    int smartCharVpaErrors = 0;       // SmartCharVpaErrors 0..50: the shared query's vpa_err_cnt
    int smartCharAptBlank = -1;       // SmartCharAptBlank -1..599: that blank runs in APT mode
    int smartCharPaBlock = 0;         // SmartCharPaBlock 0..3: the shared query's PA-bias groups
                                      // sit in that DPD block (their index's bits 24-31)
    bool setEtFails = false;          // SetEtFails 0/1: the V9 store set answers "FAIL"
    bool getEtFails = false;          // GetEtFails 0/1: the V9 store read answers "FAIL"
    bool getEtShort = false;          // GetEtShort 0/1: the read answers one segment fewer
    int etmResultStatus = 1;          // EtmResultStatus 0..255: the ETM result store's set_status
    int paResultStatus = 1;           // PaResultStatus 0..255: the PA-bias result store's
    bool resultTableShort = false;    // ResultTableShort 0/1: the confirm counts one entry fewer
    int etResultSetPass = 1;          // EtResultSetPass 0..255: the ET result store's pass byte
    int paCwSetErrorType = 0;         // PaCwSetErrorType 0..255: the code-word set's first error
    int paCwNvramErrorType = 0;       // PaCwNvramErrorType 0..255: its first NVRAM error
    int fr2SelfCalStatus = 0;         // Fr2SelfCalStatus 0..255: the FR2 self-cal start's status
    bool fr2DataLengthShort = false;  // Fr2DataLengthShort 0/1: a data read's first length - 1
    bool fr2DpdCalFails = false;      // Fr2DpdCalFails 0/1: the FR2 DPD start's cal_status 0
    bool fr2DpdReadFails = false;     // Fr2DpdReadFails 0/1: the FR2 DPD read's status 0
    int aptPaStatus = 0;              // AptPaStatus 0..255: the APT PA setting's confirm status
                                      // (0: the phone's own answer)
    int patternRejectChunk = -1;      // PatternRejectChunk -1..63: that chunk of a download
                                      // answers set_status 0 "REJECTED" and the download restarts
};

// The transmission the phone holds: carrier 0 and, on an LTE two-carrier PUSCH, carrier 1 on
// the same band and route.
struct Transmission {
    bool on = false;
    EtRat rat = EtRat::kLte;
    std::uint16_t band = 0;
    std::uint16_t route = 0;
    std::uint32_t ulKhz = 0;
    std::uint16_t rbs = 0;
    double powerDbm = 0.0;
    std::uint8_t carriers = 1;
    std::uint32_t sccUlKhz = 0;
    std::uint16_t sccRbs = 0;
    double sccPowerDbm = 0.0;
    std::uint16_t rbStart = 0;  // carrier 0's first RB
};

// What one model evaluation gives (no noise).
struct Readings {
    double txPowerDbm = 0.0;
    double aclrDbc[6] = {};
    double evmPct = 0.0;
    double currentA = 0.0;
    double semMarginDb = 0.0;
};

// The phone of a handle: the seed draws a truth of three routes, LTE band 1 route 1, LTE band 3
// route 2 and NR band 78 route 1; another seed draws other optima, needs and currents.
PhoneTruth DrawTruth(std::uint64_t seed);
void SetTruth(int handle, const PhoneTruth& truth);
PhoneTruth Truth(int handle);
void SetKnobs(int handle, const Knobs& knobs);
Knobs KnobsOf(int handle);

// The parts of the held state set without a command.
bool HoldGc(int handle, EtRat rat, std::uint16_t compRoute, int subBand, int lut, int gc);
bool HoldVpa(int handle, EtRat rat, std::uint16_t compRoute, double vpa);
bool HoldEtm(int handle, EtRat rat, std::uint16_t compRoute, int candidate);

// What the phone holds (nullopt for a route it does not have).
std::optional<int> HeldDelay(int handle, EtRat rat, std::uint16_t compRoute, int subBand, int lut,
                             int rbCase);
std::optional<int> HeldGc(int handle, EtRat rat, std::uint16_t compRoute, int subBand, int lut);
std::optional<double> HeldVpa(int handle, EtRat rat, std::uint16_t compRoute, int lut);
std::optional<int> HeldEtm(int handle, EtRat rat, std::uint16_t compRoute);
std::optional<std::uint32_t> HeldBiasCodeWord(int handle, EtRat rat, std::uint16_t compRoute);

// The PA-bias code words per PA blank (EnGetPaBiasCw_V9, EnSetPaBiasCw_V9). The phone's blanks
// are (PA-bias index = route number, bandwidth index 0, sub-band index s) of each route of the
// request's RAT select; level L of a blank (of eleven) is ET LUT L, whose five registers are
// paRegisterAddr[L], for L below kLuts, and above them the level's own upperLevelAddr registers
// (a level without them answers address and data 0). A read answers per blank the registers
// with the words they hold at (s, L): those a write set there, else on an ET LUT the route's
// code word followed by the tail words of the candidate it is, on a level above the LUTs its
// upperLevelWords; a register position whose address is 0 answers (0, 0). A write takes each
// slot whose
// update flag is set: its data goes to the register of its address on that level. The PA at
// (s, L) then runs the bias candidate whose five words ({codeWord, tailWords}) the registers
// hold, none when they are no candidate's (I0 = defaultI0mA, no relief), until a route-wide
// code word (SetPaBias, the PA-bias tuning start or result) is set again. A read naming a blank
// the phone lacks is an invalid argument; a write naming one, or flagging a slot whose address
// is no register of its level, reports it in set_bias_error_report {index, 1 or 2} and writes
// nothing. With is_write_nvram 1 the words written also go to the phone's NVRAM.
std::optional<std::array<std::uint16_t, kPaRegisters>> NvramPaWords(int handle, EtRat rat,
                                                                    std::uint16_t compRoute,
                                                                    int subBand, int lut);
Transmission CurrentTransmission(int handle);

// The model at the phone's held state and transmission (nullopt when none is on or its route
// is not one of the phone's). Once the phone holds the multi-mode Tx tables a calibration
// wrote for the transmission's route (the route number keys the calibration's Tx route, its
// verify index: quorsim/mmrf_fhc.h), the PA puts out what those tables make of the power
// asked for (each carrier at its own frequency), and runs every reading at that output;
// without tables it puts out the power asked for.
std::optional<Readings> Evaluate(int handle);

// How much more the PA of a route gains at the bias it runs at the sub-band of the frequency
// and the LUT of the power: its candidate's gainDb; 0 on a band the route is not on, for a
// route the phone lacks, at words that are no candidate's, or on a phone whose ET/DPD room
// never ran.
double BiasGainDb(int handle, EtRat rat, std::uint16_t compRoute, std::uint16_t band,
                  std::uint32_t ulKhz, double powerDbm);

// The waveform pattern the phone expects per (RAT code, pattern set): its length in bytes and
// the CRC-32 (zlib's polynomial) of its bytes. A download of chunks (SetDpdPattern) is
// accepted chunk by chunk while it stays within the length; it is complete when it reaches the
// length, and held when its CRC then matches. A chunk beyond the length, or a pattern nobody
// expects, is refused (set_status 0) and the download starts over. The ET factory start of a
// RAT fails (status 0, "PATTERN_MISSING") unless the calibration pattern (set 0) of that RAT
// is held (for a smart-characterisation search start, types 1, 4 and 5, the characterisation
// pattern, set 1, serves as well), and (status 0, "ROUTE_MISSING", one error entry naming the band
// and CID) when a bandwidth entry names a (band, CID) that is no route of the phone.
void ExpectPattern(int handle, std::uint16_t rat, std::uint32_t patternSet, std::uint32_t length,
                   std::uint32_t crc);
bool PatternHeld(int handle, std::uint16_t rat, std::uint32_t patternSet);
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size);
// The phone's own copy of a DPD/ET waveform (generation 8 or 9, its version, RAT code, set) of
// `length` bytes: the phone expects it as above, with the CRC of its copy. Its words hold two
// 12-bit samples with a zero top byte; versions 6 and 8 share the calibration waveform between
// the RATs. The ninth generation's chunks say which one ends the pattern: a last flag that
// disagrees with the phone's count is refused (set_status 0, "LAST_FLAG_ERROR").
void ExpectWaveform(int handle, std::uint32_t generation, std::uint32_t version, std::uint16_t rat,
                    std::uint32_t patternSet, std::uint32_t length);

// The smart-characterisation database (EnQueryEtSmartCharDb) answers every blank of a query
// (at most 1,024) from the phone's truth:
//   etm_candidate_num kEtmCandidates, pa_candidate_num kBiasCandidates;
//   lut_idx = LutOf(power / 32), gc_subband_idx = the route's sub-band nearest the frequency,
//   gc_blk_idx 0;
//   ETM group = route, PA and GC group = (block << 24) | (sub-band << 16) | LUT, every
//   sub-group = LUT;
//   each valid flag 1 when its search is asked and the blank lies on a route of the phone
//   (its route, within 7.5 MHz of one of the route's sub-band centres), else 0.
// The error knobs fill their count with texts "ETM_DB_ERROR k", "PA_DB_ERROR k",
// "GC_DB_ERROR k"; the invalid-blank knob clears that blank's valid flags; the bad-index knob
// puts every blank's LUT (1), sub-band (2) or block (3) out of range.
inline constexpr std::uint32_t kSmartCharOnRouteKhz = 7500;
//
// Its shared form (EnQuerySmartCharDb_V9, at most 600 blanks) answers from the same rule: a
// blank is carried when its CID is a route of the query's RAT on the blank's band and its
// frequency lies on the route; then et_mode 1, and with LUT = LutOf(Prf / 32) and s the
// nearest sub-band, the PA blank (pa_bias_idx = route, bw 0, sub-band s, the blank the
// code-word get reads), the PA-bias, VPA and GC groups (block << 24) | (s << 16) | LUT, every
// sub-group LUT, every LUT index LUT, the VPA and GC sub-band s, block 0, gc_bw_idx 0, cal_idx
// the CID; each valid flag 1 when its search is asked and the blank is carried. The error
// knobs fill pa (PA), vpa (VPA) and gc (GC) texts; the invalid-blank knob clears that blank's
// valid flags, the APT-blank knob its et_mode; the bad-index knob puts every LUT at 6 (1),
// sub-band at 8 (2) or block at 4 (3), each past what every search accepts, or every LUT at
// 10 (4), past the ten gears an APT search reads there.

// The V9 ET store (SetEt_V9, GetEt_V9) keeps per (RAT, band, CID, bandwidth boundary) the
// records of every kind it was sent, one per block, as sent. A set PDU must carry kind 0 (its
// segments, each naming a route of the phone with 1 to 4 blocks) and, per kind of its bitmap,
// as many records as its segments have blocks, inside the data area ("PDU_ERROR",
// "ROUTE_MISSING" otherwise; nothing stored). A read answers the segments asked that the phone
// holds ("BW_NOT_FOUND" when one is missing, the answered count saying how many), kind 0 first
// and each kind of the bitmap after it, in kind order; records never sent read as zeros. The
// phone's own results are applied on a segment its ET factory calibration (StartEtFacCal_V9)
// ran on: in kinds 11 and 14 the delay table at byte 184, i16[8][3][17] by (sub-band, PRF,
// case), holds d*(s, p, c) for the route's sub-bands, LUTs and RB cases; everything else comes
// back byte for byte. The V9r2 GC search's calibration (et_cal_type 4) of a segment that the
// loaded candidate data (SetEtCandidate_V9R) names among its tuning CIDs puts the candidate's
// 48 GC codes, i8 by (sub-band, LUT), into the GC table at byte 1,000 + LUT + 6 sub-band of
// every block's kind 11 and 14 record, and the route's PA runs them (HeldGc): the phone's own
// codes come back until a write stores others.
inline constexpr std::uint32_t kEtV9DelayTableOffset = 184;
inline constexpr std::uint32_t kEtV9GcTableOffset = 1000;

// The tuning result stores (SetEtmBiasTuningResult, SetEtPaBiasTuningResult) take the chosen
// candidates per update entry (1 to 16 ETM, 1 or 2 PA-bias slots, each a candidate and its
// group) for the RAT of the request's select, and hold them:
//   ETM: the group is the route number (as the database gives it); the route holds ETM
//        candidate candidateIdx.
//   PA bias: the group is (block << 24) | (sub-band << 16) | LUT of the route the last PA-bias
//        tuning start took (block 0, the route's sub-bands and LUTs); the route holds the
//        candidate's code word.
// Per entry i the phone answers blockIdx (0), dataIdx i and the registers set: ETM addr = the
// first slot's route's etmRegisterAddr, value[c] = etmRegisterValue[candidate c] of slot c's
// route; PA addr[L] = paRegisterAddr[L] and cw[L] = {codeWord, tailWords} of the candidate,
// L the slot's LUT. A request the phone cannot place (count above the table, a valid count out
// of range, a group or candidate it lacks, no PA-bias start yet) answers set_status 0 and
// holds nothing; a later slot of the same route overrides an earlier one.
//
// The full GC optimum (GetEtFullGcOptResult) answers per update entry for the first bandwidth
// entry of the last GC tuning start the phone took (its route, band, bandwidth and block count),
// with LUT u = the LUT of the entry's first group: GC[b][s] = the code sent for the group of
// block b and sub-band s, else the GC the route holds for (s, u), and the de-trough sent, else
// 288 + 32 b + 4 s + 2 u + 2 GC; the route then holds the codes sent. set_status 1 and one
// result per entry (ResultTableShort: one fewer counted); set_status 0 without a GC start of
// the request's RAT or with more than 250 entries.
//
// The ET calibration-result store (SetEtCalibrationResult_V7_2, _V7_3) keeps per (RAT field,
// band, route, aggregate bandwidth) the header's bandwidth entry and the entry's block records
// as sent, and the phone's PA takes the first block: VPA of LUT u = vpaMax[u] / 10 V, GC(s, u)
// = gainComp[s][u] and the delay of (s, u, c) = groupDelay[s][u][c] on the route's sub-bands
// and RB cases. is_et_set_pass 1 ("OK", bw_num the entries stored); 0 with nothing held for a
// RAT field that is neither ("RAT_ERROR"), 0 or more than 22 entries or 0 blocks in one
// ("BW_NUM_ERROR"), more than 22 blocks in all ("BLOCK_ERROR"), an entry naming no route of
// the phone ("ROUTE_MISSING").
// What the phone holds of one entry: its 36-byte entry, then its block records as sent.
std::optional<std::vector<std::uint8_t>> HeldEtCalResult(int handle, std::uint16_t ratField,
                                                         std::uint16_t band,
                                                         std::uint16_t compRoute,
                                                         std::uint32_t aggBwKhz);

// The phone's receiver while its own transmitter is on: the uplink leaks into the downlink, so
// the sensitivity S moves from refSensDbm (uplink at or below ulQuietDbm) by desenseDb (uplink
// at or above ulTestDbm), linearly between. The bit error ratio falls through a waterfall
// around S:
//   BER = berFloor + (0.5 - berFloor) / (1 + 10^((P_DL - S) / waterfallDb))
// so the whole curve moves with S, and the frames of a report fail in that proportion.
struct DesenseTruth {
    double refSensDbm = -97.0;
    double desenseDb = 2.0;
    double ulQuietDbm = 0.0;
    double ulTestDbm = 23.0;
    double berFloor = 0.001;
    double waterfallDb = 0.5;
};

double SensitivityDbm(const DesenseTruth& truth, double ulDbm);
double DesenseBer(const DesenseTruth& truth, double dlDbm, double ulDbm);

// The frames of a report of `frames` that fail their CRC at that BER (rounded to the nearest).
std::uint32_t FailedFrames(const DesenseTruth& truth, double dlDbm, double ulDbm,
                           std::uint32_t frames);

// The de-sense truth of the phone's LTE or NR receiver, each drawn with its ET truth
// (refSensDbm -98 to -96 dBm, desenseDb 1 to 3 dB) until a test sets another.
void SetDesenseTruth(int handle, const DesenseTruth& truth, EtRat rat = EtRat::kLte);
DesenseTruth DesenseTruthOf(int handle, EtRat rat = EtRat::kLte);

// The mixed receive test (StartMixRx_CaMode_V5): it needs the non-signalling downlink on the
// request's band (else no downlink) and a route of the phone on that band (else an invalid
// argument); the phone then transmits on that route at the request's UL frequency, RBs and
// power. Every report adds kDesenseBlocksPerReport CRC blocks, of which FailedFrames at the
// downlink level at the antenna now (generator - true loss + configured compensation) and the
// request's uplink power fail; the counts run from the last ResetCounter. The report's levels
// are the antenna levels of paths 0 and 1 in 1/128 dBm (0 for a path that gets no signal).
//
// The NR mixed receive test (StartMixRx_V7) runs the same way on the NR receiver's truth when
// its request turns de-sense on: the phone transmits on its NR route the request names (the
// de-sense Tx route) on the request's band, at the uplink paired with the downlink (the same
// frequency on a TDD band), the request's RB length and power; a route it lacks there is an
// invalid argument. The report's CRC counts then come from this model at the NR downlink's
// level at the main antenna; without de-sense the non-signalling receiver counts alone.
inline constexpr std::uint32_t kDesenseBlocksPerReport = 1000;

// The phone's NR FR2 RF self-calibration (StartFR2SelfCal and its profile and result calls).
// The phone needs each of its profile entries written (by header and length, WriteFR2ProfileInfo)
// before it calibrates; its start then answers status 0 "OK" and computes every result item's
// data from the profile bytes written (P: the entries' data in table order, n bytes) and the
// item's identifiers: byte b of the j-th item is
//   P[(j + b) mod n] ^ 0x5A ^ ((31 id1 + id2 + b) & 0xFF) ^ salt
// so a profile entry written wrongly shows in the results. A start without the whole profile
// answers status 1 "PROFILE_MISSING" and computes nothing. The items' data read back
// (GetFR2SelfCalData) is what the last start computed or the last data write (SetFR2SelfCalData)
// set, zeros before either. The debug messages of the last start report the profile entries
// written and the AIF-only environment the phone held. Each phone draws its truth (entry sizes,
// identifiers, salt) from its handle.
struct Fr2ProfileSlot {
    std::uint8_t header[4] = {};
    std::uint16_t length = 0;
    std::string section;
    std::string key;
};

struct Fr2ItemSlot {
    std::uint16_t word0 = 0, id1 = 0, id2 = 0, length = 0;
    std::string name;
};

struct Fr2SelfCalTruth {
    std::vector<Fr2ProfileSlot> profile;
    std::vector<Fr2ItemSlot> items;
    std::uint8_t salt = 0;
};

void SetFr2SelfCalTruth(int handle, const Fr2SelfCalTruth& truth);
Fr2SelfCalTruth Fr2SelfCalTruthOf(int handle);

// The phone's NR FR2 DPD factory calibration (QueryFr2DpdConfig, SetFr2DpdFacCal_V8,
// SetFr2DpdPattern_V8, StartFr2DpdFacCal_V8, GetFr2DpdFacCalAll_V8). Its sections are
// (bandwidth, head, antenna) within the capability, each of maxSubBands sub-bands. It keeps each
// sub-band's initial-value record as sent (type 0; a record outside the capability refuses the
// whole request). It takes the pattern of patternBytes in 61,440-byte chunks in order (the last
// the rest), held when complete and, unless patternCrc is 0, its CRC-32 matches. A start needs
// the pattern held and some initial record; it then calibrates every sub-band that has one:
//   Param'(p, g, r) = Param + paramDelta[p][g][r] + (s mod 8)
//   Norm(p, g, r)   = Norm adj + normBase[p][g]
//   LUT tap t: p = lutSalt + 1000 t + (u16) Param'(p, g, t mod 5), i = p ^ 0x00FF00FF,
//              q = p + (u16) Norm(p, g, t mod 5)
// and marks it "Cal done" 1. A read answers per entry the record head as sent (Cal done 1
// once calibrated), Param' and Norm and the LUT once calibrated (before: Param as sent, the rest
// 0); a sub-band never sent reads as its indices and zeros. Refusals answer status 0 with a
// message; a failed start's cal_status 0 comes with its first step record naming why (process
// 1: no pattern, 2: no initial values, 3: the knob).
struct Fr2DpdTruth {
    std::uint16_t maxSubBands = 150;
    std::uint8_t heads = 1, antennas = 1, bandwidths = 3;
    std::int16_t paramDelta[2][3][5] = {};
    std::int16_t normBase[2][3] = {};
    std::uint32_t lutSalt = 0;
    std::uint32_t patternBytes = 515840;
    std::uint32_t patternCrc = 0;
};

void SetFr2DpdTruth(int handle, const Fr2DpdTruth& truth);
Fr2DpdTruth Fr2DpdTruthOf(int handle);
// The "Norm adj" values [path][gain][RB] of a sub-band's last all-data write (type 1), which
// the phone keeps but never reports; nullopt before any.
using Fr2DpdNormAdj = std::array<std::array<std::array<std::int16_t, 5>, 3>, 2>;
std::optional<Fr2DpdNormAdj> Fr2DpdWrittenNormAdj(int handle, int bandwidth, int head, int antenna,
                                                  int subBand);

}  // namespace etdpd
}  // namespace quorsim
