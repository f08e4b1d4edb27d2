/*
 * Decodes a finished sequencer request back into readable text, working from its bytes and not
 * from the values that went into it. LogLteNrRequest walks the unit table at the front of the
 * request, and each unit gives the type and the offset of its record. The type, together with the
 * RAT, selects the byte offsets from which the fields are read. Layouts that differ just in
 * offsets or widths share one line builder fed by an offset table. The lines gather in a vector
 * and reach the logger at the end.
 */
#include "nsft/lte_nr/lte_nr_request_print.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/framework/framework_records.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kDetail = 1;
// A unit is four 16-bit fields: the type at byte 0, the time at 2, the parameter offset at 4 and
// the PDU offset at 6.
constexpr size_t kUnitBytes = 8;
// The OpMode value with which an NR Tx record is printed with its sync route, band, frequency and
// mask.
constexpr uint8_t kNrPuschSyncForm = 2;

// Declared apart from its body because GCC rejects the attribute in this position on a definition.
// With it the compiler checks the arguments against the format.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    // vsnprintf cuts a line after 399 characters and still terminates it.
    char text[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Little-endian fields of a record at their byte offsets.
class Fields {
  public:
    // Borrows the record and knows no length: the bytes must outlive this object, and the caller
    // must know that the offsets it reads lie inside them.
    explicit Fields(const uint8_t* record) : m_p(record) {}
    // The getters widen to unsigned or int because their values travel through varargs to %u and
    // %d.
    unsigned u8(size_t at) const { return unsigned{m_p[at]}; }
    unsigned u16(size_t at) const { return unsigned{Read<uint16_t>(at)}; }
    unsigned u32(size_t at) const { return unsigned{Read<uint32_t>(at)}; }
    int i16(size_t at) const { return int{Read<int16_t>(at)}; }
    int i32(size_t at) const { return int{Read<int32_t>(at)}; }

  private:
    template <class T>
    T Read(size_t at) const {
        T value;
        // A field's address need not be aligned for T, so the bytes are copied instead of read
        // through a cast pointer. The copy keeps the host's byte order, so the values are right on
        // a little-endian host.
        std::memcpy(&value, m_p + at, sizeof value);
        return value;
    }
    const uint8_t* m_p;
};

// Where the fields of a sensitivity search sit; the one-tone and four-tone records of both
// RATs share the search's lines and differ in their offsets and widths.
struct SearchLayout {
    // Filled by position, so this order must match the brace lists in the callers. The LTE
    // one-tone list {0, 2, 4, 6, 18, 8, ...} puts the downlink power at byte 18 and the Tx power
    // at byte 8.
    size_t band, freq, route, mask, dlPower, txPower, mcs, rbStart, rbLength, bandwidth;
    bool wide;  // NR: u16 band, u32 frequency, bandwidth and MCS, u16 RBs
};

void SearchLines(const Fields& f, const SearchLayout& s, std::vector<std::string>* out) {
    // Two helpers for fields that are one byte in LTE: `narrow` reads 16 bits in NR, for the band
    // and the RBs, and `word` reads 32, for the MCS and the bandwidth. A wrong width would mix in
    // the neighbouring bytes.
    const auto narrow = [&](size_t at) { return s.wide ? f.u16(at) : f.u8(at); };
    const auto word = [&](size_t at) { return s.wide ? f.u32(at) : f.u8(at); };
    // The frequency fits neither helper, being 16 bits in LTE and 32 in NR. Route, mask and powers
    // have the same width in both.
    out->push_back(
        Line("          [RX Sens] Band: %u,  Freq: %u,  Route: %u,  AntMask: %u,  "
             "DlPower: %d",
             narrow(s.band), s.wide ? f.u32(s.freq) : f.u16(s.freq), f.u16(s.route), f.u8(s.mask),
             f.i16(s.dlPower)));
    out->push_back(Line(
        "          [RX Sens] TxPower: %d,  TxMcs: %u,  TxRbStart: %u,  "
        "TxRbLength: %u,  DlBw: %u",
        f.i16(s.txPower), word(s.mcs), narrow(s.rbStart), narrow(s.rbLength), word(s.bandwidth)));
}

// `foe` is the first of two adjacent bytes, the second being the tone count, and `offsets` the
// first of four 32-bit values. The LTE call with 24, 28 and 44 reads bytes 24 and 25, then the
// tones at 28, 32, 36 and 40, then the dump length at 44.
void ToneLine(const Fields& f, size_t foe, size_t offsets, size_t dump,
              std::vector<std::string>* out) {
    out->push_back(
        Line("          [RX Sens] DoFoeCorrection: %u,  ToneCount: %u,  "
             "ToneOffset: %d, %d, %d, %d,  DumpLengthUs: %u",
             f.u8(foe), f.u8(foe + 1), f.i32(offsets), f.i32(offsets + 4), f.i32(offsets + 8),
             f.i32(offsets + 12), f.u16(dump)));
}

// Names the purpose of a dummy record, which its command type alone does not tell. Other actions
// give null, and LteNrRequestRecordLines then reports the record as unknown.
const char* BitmapTag(uint32_t action, bool lte) {
    switch (action) {
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            return "[Freq Change]";
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM:
            return "[Waveform Change]";
        case DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY:
            return lte ? "[Open Rx window]" : "[Open Rx Window]";
        case DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY:
            return "[Restart Sequencer]";
        default:
            return nullptr;
    }
}

// One layout serves both RATs. The last field read starts at byte 32, so 36 bytes must be
// readable; bytes 14 and 15 are passed over without a line.
void TriggerLines(const Fields& f, std::vector<std::string>* out) {
    out->push_back(
        Line("          [Trigger By Rx] Rat: %u,  DlPower: %d,  "
             "TriggerPowerOffset: %u,  TriggerAntMask: %u",
             f.u32(0), f.i16(4), f.u16(6), f.u16(8)));
    out->push_back(
        Line("          [Trigger By Rx] Band: %u,  VerifyIdx: %u,  DlFreqKhz: %u,  "
             "BwKhz: %u",
             f.u16(10), f.u16(12), f.u32(16), f.u32(20)));
    out->push_back(Line("          [Trigger By Rx] SignalType: %u,  TimeoutMs: %u,  Stage: %u",
                        f.u32(24), f.u32(28), f.u32(32)));
}

// Where the fields of an LTE uplink start sit: the synchronised and the forced record share
// the step's lines and differ in their offsets. The TDD pair and the three flags after the
// network selection are each adjacent bytes.
struct LteTxStepLayout {
    // `tdd` and `network` give the start of a run: in the synchronised record 4 stands for bytes 4
    // and 5, and 14 for bytes 14, 15 and 16. The others point at a single field.
    size_t band, duplex, freq, bandwidth, route, power, mcs, rbStart, rbLength, tdd, network;
};

void LteTxStepLines(const Fields& f, const LteTxStepLayout& s, std::vector<std::string>* out) {
    out->push_back(Line("          [TX Step] Band: %u,  DuplexMode: %u,  Freq: %u,  UlBw: %u",
                        f.u8(s.band), f.u8(s.duplex), f.u16(s.freq), f.u8(s.bandwidth)));
    out->push_back(
        Line("          [TX Step] Route: %u,  TxPower: %d,  Mcs: %u,  RbStart: %u,  "
             "RbLength: %u",
             f.u16(s.route), f.i16(s.power), f.u8(s.mcs), f.u8(s.rbStart), f.u8(s.rbLength)));
    out->push_back(Line(
        "          [TX Step] TddCfg: %u,  TddSfCfg: %u,  Network: %u,  "
        "CloseLoopDisable: %u,  AmprEnable: %u",
        f.u8(s.tdd), f.u8(s.tdd + 1), f.u8(s.network), f.u8(s.network + 1), f.u8(s.network + 2)));
}

// An unknown type returns false before a line is added, so the caller can print its own without
// removing anything. A new record needs its case here and offsets that match its layout.
bool LteRecordLines(uint16_t type, const Fields& f, std::vector<std::string>* out) {
    switch (type) {
        case kSfftListSyncTx:
            out->push_back(
                Line("          [TX Step] UlCcNum: %u,  IsForceMode: %u", f.u8(0), f.u8(1)));
            LteTxStepLines(f, {2, 3, 6, 8, 18, 12, 11, 9, 10, 4, 14}, out);
            out->push_back(
                Line("          [TX Step] SyncRoute: %u,  SyncBand: %u,  "
                     "SyncFreq: %u,  SyncRxMask: %u",
                     f.u16(24), f.u8(26), f.u16(28), f.u8(30)));
            return true;
        case kSfftListNoSyncTx:
            out->push_back(Line("          [TX Step] UlCcNum: %u,  afvDac:%d ,IsForceMode: %u",
                                f.u8(0), f.i16(2), f.u8(4)));
            // The 16-bit `afvDac` at byte 2 and the force flag at byte 4 come first here, so the
            // shared step fields start later: the band is at byte 6, against 2 in the synchronised
            // record.
            LteTxStepLines(f, {6, 7, 10, 14, 24, 18, 17, 15, 16, 8, 20}, out);
            out->push_back(
                Line("          [TX Step] CellId: %u,  enableCsr: %u", f.u16(12), f.u8(29)));
            return true;
        case kSfftListTxUpdate:
            out->push_back(Line("          [TX Updt] ChangeBitmap: %u", f.u8(0)));
            // The bracketed numbers are part of the printed text and are not byte offsets:
            // TxPower(2) is read from byte 4 and Route(1) from byte 2.
            out->push_back(
                Line("          [TX Updt] MCS(8): %u,  RbStart(4): %u,  "
                     "RbLength(4): %u,  TxPower(2): %d,  Route(1): %u",
                     f.u8(8), f.u8(6), f.u8(7), f.i16(4), f.u16(2)));
            return true;
        case kSfftListRxRssi:
            out->push_back(Line("          [RX Rssi] OpMode: %u", f.u8(0)));
            out->push_back(
                Line("          [RX Rssi] Band: %u,  DuplexMode: %u,  Freq: %u,  "
                     "DlBw: %u",
                     f.u8(6), f.u8(7), f.u16(4), f.u8(10)));
            out->push_back(
                Line("          [RX Rssi] Route: %u,  MeasureCount: %u,  "
                     "TddCfg: %u,  TddSfCfg: %u",
                     f.u16(12), f.u8(3), f.u8(8), f.u8(9)));
            out->push_back(
                Line("          [RX Rssi] Mode: %u,  TxRoute: %u,  TxPower: %d,  "
                     "TxMcs: %u,  TxRbStart: %u,  TxRbLength: %u",
                     f.u8(2), f.u16(24), f.i16(18), f.u8(22), f.u8(20), f.u8(21)));
            return true;
        case kSfftListRxUpdate:
            out->push_back(
                Line("          [RX Updt] Bitmap: %u,  EnablePath0: %u,  "
                     "EnablePath1: %u,  Route: %u",
                     f.u8(0), f.u8(1), f.u8(2), f.u16(4)));
            return true;
        case kSfftListRxSensitivity:
            SearchLines(f, {0, 2, 4, 6, 18, 8, 14, 12, 13, 11, false}, out);
            out->push_back(
                Line("          [RX Sens] DebugMsg: %u,  Network: %u,  "
                     "CloseLoopDisable: %u,  AmprEnable: %u",
                     f.u8(10), f.u8(15), f.u8(16), f.u8(17)));
            return true;
        case kSfftListRxSensitivity4Tone:
            // The search fields sit as in the one-tone record except for the downlink power, at
            // byte 22 instead of 18. The last two flags below move as well, from 16 and 17 to 20
            // and 21.
            SearchLines(f, {0, 2, 4, 6, 22, 8, 14, 12, 13, 11, false}, out);
            out->push_back(
                Line("          [RX Sens] TxEnable: %u,  Network: %u,  "
                     "CloseLoopDisable: %u,  AmprEnable: %u",
                     f.u8(10), f.u8(15), f.u8(20), f.u8(21)));
            ToneLine(f, 24, 28, 44, out);
            return true;
        default:
            return false;
    }
}

// NR records have their own offsets and mostly wider fields, so just the sensitivity search and
// the tone line go through shared builders. `type` is compared with NR constants, so it must come
// from an NR request.
bool NrRecordLines(uint16_t type, const Fields& f, std::vector<std::string>* out) {
    switch (type) {
        case kNrSfftListTx:
            out->push_back(Line("          [TX Step] OpMode: %u", f.u8(0)));
            out->push_back(Line("          [TX Step] Band: %u,  UlFreq: %u,  UlBw: %u,  Scs: %u",
                                f.u16(4), f.u32(8), f.u32(16), f.u32(24)));
            out->push_back(
                Line("          [TX Step] Route: %u,  TxPower: %d,  Mcs: %u,  "
                     "RbStart: %u,  RbLength: %u",
                     f.u16(42), f.i16(32), f.u32(28), f.u16(20), f.u16(22)));
            out->push_back(
                Line("          [TX Step] TddSlotCfg: %u,  FreqShift: %u,  "
                     "Network: %u,  CloseLoopDisable: %u,  BypassAmpr: %u",
                     f.u8(6), f.u8(12), f.u32(36), f.u8(40), f.u8(41)));
            // With another OpMode the sync fields from byte 44 on are left out of the log.
            if (f.u8(0) == kNrPuschSyncForm) {
                out->push_back(
                    Line("          [TX Step] SyncRoute: %u,  SyncBand: %u,  "
                         "SyncFreq: %u,  SyncRxMask: %u",
                         f.u16(44), f.u16(46), f.u32(48), f.u8(52)));
            }
            return true;
        case kNrSfftListTrxUpdate:
            out->push_back(
                Line("          [TX Updt] OpMode: %u,  ChangeBitmap: %u", f.u8(0), f.u8(4)));
            // As in the LTE update, the bracketed numbers are not offsets: RbStart(4) is read from
            // byte 6 and RbLength(4) from byte 8.
            out->push_back(
                Line("          [TX Updt] MCS(16): %u,  TddSlotCfg(8): %u,  "
                     "RbStart(4): %u,  RbLength(4): %u,  TxPower(2): %d,  "
                     "Route(1): %u",
                     f.u32(16), f.u8(5), f.u16(6), f.u16(8), f.i16(10), f.u16(12)));
            return true;
        case kNrSfftListRxRssi:
            out->push_back(Line("          [RX Rssi] OpMode: %u", f.u8(0)));
            out->push_back(Line("          [RX Rssi] Band: %u,  Freq: %u,  DlBw: %u,  Scs: %u",
                                f.u16(16), f.u32(8), f.u32(20), f.u32(12)));
            out->push_back(
                Line("          [RX Rssi] Route: %u,  PowerMode: %u,  "
                     "MeasureCount: %u,  TddSlotCfg: %u",
                     f.u16(36), f.u8(40), f.u8(4), f.u8(18)));
            out->push_back(
                Line("          [RX Rssi] EnableTx: %u,  TxRoute: %u,  "
                     "TxPower: %d,  TxMcs: %u,  TxRbStart: %u,  TxRbLength: %u",
                     f.u8(24), f.u16(38), f.i16(26), f.u32(32), f.u16(28), f.u16(30)));
            return true;
        case kNrSfftListRxSensitivity:
            SearchLines(f, {0, 4, 8, 10, 42, 12, 28, 24, 26, 16, true}, out);
            out->push_back(
                Line("          [RX Sens] Scs: %u,  DebugMsg: %u,  Network: %u,  "
                     "CloseLoopDisable: %u,  BypassAmpr: %u",
                     f.u32(20), f.u8(14), f.u32(36), f.u8(40), f.u8(32)));
            return true;
        case kNrSfftListRxSensitivity4Tone:
            // The downlink power is at byte 40 here, against 42 in the one-tone record, because
            // the four-tone record has its FOE flag at 42.
            SearchLines(f, {0, 4, 8, 10, 40, 12, 28, 24, 26, 16, true}, out);
            out->push_back(
                Line("          [RX Sens] Scs: %u,  TxEnable: %u,  Network: %u,  "
                     "CloseLoopDisable: %u,  DisableMprAmpr: %u",
                     f.u32(20), f.u8(14), f.u8(33), f.u8(38), f.u8(32)));
            ToneLine(f, 42, 44, 60, out);
            return true;
        default:
            return false;
    }
}
}  // namespace

std::string LteNrRequestUnitLine(bool lte, size_t index, uint16_t type, uint16_t timeMs,
                                 uint16_t paramOffset, uint16_t pduOffset) {
    // The two formats take the same arguments in the same order, so a field added to one has to be
    // added to the other.
    return Line(lte ? "     [Req PDU Unit] Index:%d,  CmdType: %u,  CmdTime: %u,  "
                      "ParamMemOffset: %u,  PduMemOffset: %u"
                    : "     [Req PDU Unit] Index: %d,  CmdType: %u,  CmdTime: %u,  "
                      "ParamMemOffset: %u,  PduMemOffset: %u",
                static_cast<int>(index), unsigned{type}, unsigned{timeMs}, unsigned{paramOffset},
                unsigned{pduOffset});
}

// `record` must hold the whole layout of `type`, and `lte` must match the request, since it
// selects both the constants compared and the offsets read. `action` matters for dummy records
// alone.
bool LteNrRequestRecordLines(bool lte, uint32_t action, uint16_t type, const uint8_t* record,
                             std::vector<std::string>* out) {
    const Fields f(record);
    // The records both RATs lay out alike: the dummies' bitmaps, the Tx fetch and the trigger.
    if (type == (lte ? kSfftListDummy : kNrSfftListDummy)) {
        const char* tag = BitmapTag(action, lte);
        // Returning before the push keeps `out` untouched, as the false result promises.
        if (tag == nullptr) {
            return false;
        }
        out->push_back(Line("          %s Bitmap: %u", tag, f.u32(0)));
        return true;
    }
    if (type == (lte ? kSfftListTxFetch : kNrSfftListTxFetch)) {
        out->push_back(Line("          [TX Ftch] Bitmap: %u", f.u32(0)));
        return true;
    }
    // Compared without regard to `lte`, because one trigger type serves both RATs.
    if (type == kSfftListTriggerByRx) {
        TriggerLines(f, out);
        return true;
    }
    return lte ? LteRecordLines(type, f, out) : NrRecordLines(type, f, out);
}

void LogLteNrRequest(TestFrameworkLogger& logger, bool lte, const ListModeCommand& command,
                     const uint8_t* request, size_t size) {
    const std::vector<ListModeStepInfo>& steps = command.listModeStepInfoVec;
    std::vector<std::string> lines;
    // Ends with the steps or with the last whole unit, whichever comes first: 20 written bytes
    // give two units, since a third would need 24.
    for (size_t i = 0; i < steps.size() && (i + 1) * kUnitBytes <= size; ++i) {
        // Unit i is matched with step i for its action, so the request must hold its units in step
        // order.
        const Fields unit(request + i * kUnitBytes);
        const uint16_t type = static_cast<uint16_t>(unit.u16(0));
        const uint16_t paramOffset = static_cast<uint16_t>(unit.u16(4));
        const uint16_t pduOffset = static_cast<uint16_t>(unit.u16(6));
        lines.push_back(LteNrRequestUnitLine(lte, i, type, static_cast<uint16_t>(unit.u16(2)),
                                             paramOffset, pduOffset));
        // A record is printed only where its unit says it lies inside what was written.
        if (pduOffset > paramOffset && pduOffset <= size) {
            // `paramOffset` counts from the start of the request, not from the unit. The result is
            // not used: a record of unknown type leaves just its unit line in the log.
            LteNrRequestRecordLines(lte, steps[i].actionType, type, request + paramOffset, &lines);
        }
    }
    for (const std::string& line : lines) {
        // Passed through %s, so a percent sign in the text is not taken for a format.
        logger.Log(kDetail, "%s", line.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
