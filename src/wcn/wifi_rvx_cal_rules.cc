// The calibration's readings go through their rows; the case texts through the RVX step-mode
// vocabulary, with the calibration's own sections, keys and refusals.

#include "wcn/wifi_rvx_cal_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/common/number_parsing.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/status_tables.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace wifi_rvx_cal {
namespace {

using wifi::WifiDialect;
// Every name, code and channel conversion in this file goes through this one dialect, so that a
// text is read and written back by the same tables.
constexpr WifiDialect kDialect = WifiDialect::RvxStep;
constexpr size_t kMaxScriptPath = 259;
// A text of this length or longer counts as empty, both when a coding is read and when a value is
// turned into text; 49 characters is the longest that is kept.
constexpr size_t kCodeTextSize = 50;
constexpr int kMaxRegisterTokens = 10;
// Eleven characters leave room for 0x and eight digits; the separate limit on digits in
// RegisterWords is what holds a word to 32 bits.
constexpr size_t kMaxRegisterToken = 11;
constexpr int kMaxWfSel = 16;

// The lengths are compared first, so the loop can index both texts. The cast to unsigned char is
// needed because toupper is undefined for a negative char.
bool EqualsIgnoringCase(const std::string& text, const char* word) {
    const std::string other(word);
    if (text.size() != other.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

// The row comes by value, so the shared row keeps its own default and just the returned copy
// carries the new one.
ConfigRow WithDefault(ConfigRow row, const char* defaultText) {
    row.defaultText = defaultText;
    return row;
}

// A path that is too long is dropped whole, not cut, since a cut path could name another file: 259
// characters are kept, 260 give an empty path.
std::string ScriptPath(ConfigReader& reader, const ConfigRow& row) {
    const std::string path = reader.Text(row);
    return path.size() > kMaxScriptPath ? std::string() : path;
}

// One case section's keys, each through its row placed in the section.
class SectionReader {
  public:
    // The section is fixed when the reader is made, so the same shared rows serve whichever case
    // is being read, and a caller cannot mix keys of two sections by accident.
    SectionReader(TIniFile& cfg, CQuorErrorStatus& status, const std::string& section)
        : m_reader(&cfg, status), m_section(section) {}

    // A null def leaves the row's own default in force; Int and Real follow the same rule.
    std::string Text(const ConfigRow& row, const char* def = nullptr) {
        return m_reader.Text(Placed(row, def));
    }
    int32_t Int(const ConfigRow& row, const char* def = nullptr) {
        return m_reader.Integer(Placed(row, def));
    }
    double Real(const ConfigRow& row, const char* def = nullptr) {
        return m_reader.Real(Placed(row, def));
    }
    // When the vocabulary had to correct the text, its remark is added to the log of the reading
    // and the corrected code is used; the case is not refused for it here.
    uint32_t Code(wifi::CodeKind kind, const ConfigRow& row, wifi::WifiConfigLog& log) {
        const wifi::CodeOfText got = wifi::ConvertTextToCode(kDialect, kind, Text(row));
        if (!got.correction.empty())
            log.lines.push_back(got.correction);
        return static_cast<uint32_t>(got.code);
    }
    // The row is placed in the section before the refusal, so that the message can point to the
    // case section being read.
    [[noreturn]] void Refuse(const ConfigRow& row, const std::string& value,
                             const std::string& why) {
        m_reader.Refuse(Placed(row, nullptr), nullptr, value, why);
    }

  private:
    // Works on a copy of the row, because the rows are shared by all case sections and must not
    // keep one section's name or default.
    ConfigRow Placed(const ConfigRow& row, const char* def) const {
        ConfigRow placed = InSection(row, m_section.c_str());
        if (def != nullptr)
            placed.defaultText = def;
        return placed;
    }

    ConfigReader m_reader;
    std::string m_section;
};

// A coded value of a name; `found` says whether the name matched an entry.
WifiParameterIndex Coded(const std::string& text, wifi::CodedKind kind, int32_t preamble,
                         bool* found = nullptr) {
    // The value starts out with two markers, -1 and 0xFFFFFFFF, that the conversion overwrites on
    // a match. If both are still there the name matched nothing.
    wifi::WifiCodedValue value;
    value.dll_data = -1;
    value.quor_data = 0xFFFFFFFFu;
    wifi::ConvertTextToCodedValue(kDialect, text, kind, preamble, value);
    // One changed marker is enough for a match, so an entry that has a code in just one of the two
    // fields still counts.
    const bool hit = value.dll_data != -1 || value.quor_data != 0xFFFFFFFFu;
    if (found != nullptr)
        *found = hit;
    // Without a match the default index is returned instead of the markers. A caller that passes
    // no found pointer cannot tell this from an entry with the same values; Rate, which must
    // refuse, passes one.
    if (!hit)
        return WifiParameterIndex{};
    return WifiParameterIndex{static_cast<uint32_t>(value.dll_data), value.quor_data};
}

// A rate that names no entry would be sent as the 1 Mbit/s rate, and an MCS outside the table
// as an unrelated legacy rate that its text happens to contain ("MCS16" holds "6M").
WifiParameterIndex Rate(SectionReader& r) {
    const std::string text = r.Text(wifi_rows::kRate);
    bool found = false;
    const WifiParameterIndex rate = Coded(text, wifi::CodedKind::Rate, 0, &found);
    // The prefix is compared without regard to case, so "mcs7" is held to the same rule as "MCS7".
    const bool mcsText = text.size() >= 3 && EqualsIgnoringCase(text.substr(0, 3), "MCS");
    // A text that begins with MCS must have matched an entry with the top bit of quor_data set;
    // without that bit the match came from another kind of rate and is refused like no match at
    // all.
    if (!found || (mcsText && (rate.quor_data & 0x80000000u) == 0))
        r.Refuse(wifi_rows::kRate, text, "a rate the phone has no code for");
    return rate;
}

// The preamble of the name, forced by the standard: 802.11b is CCK and 802.11a/g OFDM.
WifiParameterIndex Preamble(SectionReader& r, uint32_t condition, int32_t& currentPreamble) {
    const WifiParameterIndex named =
        Coded(r.Text(wifi_rows::kPreamble), wifi::CodedKind::Preamble, 0);
    // Condition 0 yields code 0 and condition 1 yields code 1, whatever the name says; from
    // condition 2 on the named preamble's code is used.
    const uint32_t code = condition == 0 ? 0 : condition == 1 ? 1 : named.quor_data;
    // The code is handed back because the guard interval is looked up by preamble, so this has to
    // run before that key is converted.
    currentPreamble = static_cast<int32_t>(code);
    // Both fields get the same code, so later users may take either one: the phone command reads
    // dll_data, while the instrument and the case check read quor_data.
    return WifiParameterIndex{code, code};
}

// BCC is looked for first and wins if both words are present. A text with neither word, or one too
// long to be kept, also gives 0, so 1 needs LDPC without BCC. The search minds upper and lower
// case.
uint32_t FecOfText(const std::string& raw) {
    const std::string text = raw.size() >= kCodeTextSize ? std::string() : raw;
    if (text.find("BCC") != std::string::npos)
        return 0;
    return text.find("LDPC") != std::string::npos ? 1 : 0;
}

// The channel type steers the parsing, so it must be known before the list is read. Channels
// beyond kMaxCalChannels are left out, which keeps the fixed array from being overrun.
WifiCalChannelList Channels(const std::string& text, uint32_t channelType) {
    const wifi::WifiChannelList parsed =
        wifi::ParseChannelList(kDialect, text, static_cast<int32_t>(channelType));
    WifiCalChannelList list;
    list.band = channelType;
    for (int32_t ch : parsed.channels) {
        if (list.count == kMaxCalChannels)
            break;
        list.channels[list.count++] = static_cast<uint32_t>(ch);
    }
    return list;
}

// The words of a register text: letters and digits, each a hexadecimal number. A word that
// does not fit its 11 characters, that is not hexadecimal or that is beyond the tenth would be
// cut or dropped into another register value, so it is refused.
uint32_t RegisterWords(SectionReader& r, const ConfigRow& row, uint32_t (&out)[10]) {
    // For example, "0x1234, ABCD" gives out[0] = 0x1234 and out[1] = 0xABCD and returns 2; a text
    // without letters or digits returns 0. Whatever is neither a letter nor a digit separates
    // words, the underscore included.
    const std::string text = r.Text(row);
    uint32_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isalnum(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string word = text.substr(i, end - i);
        i = end;
        // Mends a configured register write dropped without a word: the lists hold ten.
        if (count == kMaxRegisterTokens)
            r.Refuse(row, text, "more than ten register words");
        // The prefix is taken off only when something follows it. A bare "0x" keeps its x, which
        // is no hexadecimal digit, and is refused below.
        std::string digits = word;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits = digits.substr(2);
        const bool hex = digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        // The digits are counted without the prefix: "0x12345678" passes, while "0x123456789" fits
        // the 11 characters but has nine digits and is refused. With at most eight digits the
        // value fits 32 bits.
        if (word.size() > kMaxRegisterToken || !hex || digits.size() > 8)
            r.Refuse(row, text, "a register word that is not a 32-bit hexadecimal number");
        // The test for ten words above has already run for this word, so count is at most 9 here.
        out[count++] = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    }
    return count;
}

// Fills the register part of a case: the switch, the phy, the selected outputs, and two lists in
// which offset k belongs to value k.
void ReadRegisterWrites(TIniFile& cfg, SectionReader& r, WifiTxCalTestCase& c) {
    c.register_write_enable = r.Int(wifi_rows::kRegisterEnable);
    // Exactly 1 turns the writes on. With another value the remaining keys are not read, so a
    // faulty register text in a switched-off case does not refuse it.
    if (c.register_write_enable != 1)
        return;
    c.register_write_phy = r.Int(wifi_rows::kRegisterPhy);
    const std::string wfSel = r.Text(wifi_rows::kRegisterWfSel);
    const int wf = cfg.StringToUIntArray(wfSel.c_str(), c.wf_sel, kMaxWfSel);
    // A count of 0 or below becomes 0, as a negative one would turn into a huge unsigned count.
    c.wf_count = wf > 0 ? static_cast<uint32_t>(wf) : 0u;
    const uint32_t offsets = RegisterWords(r, wifi_rows::kRegisterOffset, c.register_offset);
    // The count stored is that of the values, and the comparison below makes it hold for the
    // offsets as well: three offsets with two values are refused, and two empty lists pass with a
    // count of 0.
    c.register_count = RegisterWords(r, wifi_rows::kRegisterValue, c.register_value);
    // A value without its offset would be written to register 0.
    if (offsets != c.register_count)
        r.Refuse(wifi_rows::kRegisterValue, r.Text(wifi_rows::kRegisterValue),
                 "as many register values as offsets");
}

// Brings a Tx or an Rx case into the one form the shared check reads, so both kinds of case are
// judged by the same routine.
wifi::RvxCaseFacts Facts(uint32_t caseIndex, uint32_t condition, const WifiCalChannelList& list,
                         const WifiParameterIndex& rate, const WifiParameterIndex& guard,
                         const WifiParameterIndex& preamble, int32_t nss, uint32_t cbw,
                         uint32_t dbw, int32_t dbdcBand, int32_t ant) {
    wifi::RvxCaseFacts f;
    f.caseIndex = static_cast<int32_t>(caseIndex);
    f.testCondition = static_cast<int32_t>(condition);
    for (uint32_t i = 0; i < list.count; ++i)
        f.channels.push_back(static_cast<int32_t>(list.channels[i]));
    // The rate and the guard interval go in by dll_data but the preamble by quor_data; mixing the
    // fields up would have the check judge other codes.
    f.rate = static_cast<int32_t>(rate.dll_data);
    f.guardInterval = static_cast<int32_t>(guard.dll_data);
    f.preamble = static_cast<int32_t>(preamble.quor_data);
    f.nss = nss;
    f.cbw = static_cast<int32_t>(cbw);
    f.dbw = static_cast<int32_t>(dbw);
    f.dbdcBand = dbdcBand;
    f.ant = ant;
    return f;
}

// Everything the caller needs is written before the throw: the message into the log, the refusal
// mark, and the item and error 1002 into the status. What is thrown is a copy, so the status
// passed in holds the error too.
[[noreturn]] void Refused(CQuorErrorStatus& status, const wifi::RvxCaseVerdict& verdict,
                          CaseReading& reading) {
    if (!verdict.message.empty())
        reading.log.errors.push_back(verdict.message);
    reading.checkRefused = true;
    status.SetRatItemMode(RAT_INDEX_WIFI, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL);
    status.SetError(1002, verdict.detail.c_str());
    throw status;
}

}  // namespace

// The power flow is decided first, so coTms and the trim type do not matter to it. Otherwise coTms
// 1 to 3 choose a co-TMS way, and 0 leaves the choice to the trim type, where 2 and 3 are the Rx
// kinds and every other number means Tx. A coTms outside 0 to 3 has no type, and the caller gets
// none.
std::optional<uint32_t> ChooseCalType(int32_t wlanCalType, int32_t coTms, int32_t crystalTrimType) {
    if (wlanCalType == kPowerCalibrationFlow)
        return kTxPower;
    switch (coTms) {
        case 0:
            return crystalTrimType == 2   ? kCrystalTrimRxVector
                   : crystalTrimType == 3 ? kCrystalTrimRx
                                          : kCrystalTrimTx;
        case 1:
            return kCoTmsRx;
        case 2:
            return kCoTmsTx;
        case 3:
            return kCoTmsSingleTone;
        default:
            return std::nullopt;
    }
}

RvxCalCommon ReadRvxCalCommon(TIniFile& cfg, CQuorErrorStatus& status) {
    ConfigReader reader(&cfg, status);
    RvxCalCommon c;
    c.autoRange = reader.Flag(wifi_rows::kAutoRange);
    const std::string port = reader.Text(wifi_rows::kRfPort);
    // The number is taken out of the port's text, so the text may hold more than digits.
    const int number = ExtractFirstInteger(port.c_str());
    // The port is kept in eight bits; 256 would turn into 0 without this refusal, and the wrong
    // port would be used.
    if (number > 255)
        reader.Refuse(wifi_rows::kRfPort, nullptr, port, "an RF port of the instrument");
    c.rfPort = static_cast<uint8_t>(number);
    c.backupCalibration = reader.Flag(wifi_rows::kBackupCalibration);
    c.deviceSupportMimo = reader.Flag(wifi_rows::kMimo);
    c.debugMode = reader.Integer(wifi_rows::kDebugMode);
    // The shared row's own default is replaced here by 0, on a copy.
    c.calDelayMs = reader.Integer(WithDefault(wifi_rows::kCalDelay, "0"));
    c.rssiCalibration = reader.Integer(kRssiCalibration);
    c.dnlCalibration = reader.Integer(kDnlCalibration);
    c.calRetry = reader.Integer(kCalRetry);
    // The rows are 2.4, 5 and 6 GHz and the columns the two cores. TxConditionOf and the co-TMS
    // burst index the car kits in this order, so a row moved here would select another port.
    const ConfigRow* carkits[3][2] = {{&kCarkitCal24Core0, &kCarkitCal24Core1},
                                      {&kCarkitCal5Core0, &kCarkitCal5Core1},
                                      {&kCarkitCal6Core0, &kCarkitCal6Core1}};
    for (int type = 0; type < 3; ++type)
        for (int ant = 0; ant < 2; ++ant)
            c.carkit[type][ant] = reader.Integer(*carkits[type][ant]);
    c.hwTx = reader.Integer(wifi_rows::kHwTx);
    c.nvramReport = reader.Integer(kNvramReport);
    c.interPacketGap = reader.Integer(wifi_rows::kInterPacketGap);
    c.crystalTrimType = reader.Integer(kCrystalTrimType);
    c.rxvRssi = reader.Integer(kRxvRssi);
    c.rxvRate = reader.Integer(kRxvRate);
    c.rxvPsduLength = reader.Integer(kRxvPsduLength);
    c.rxToleranceppm = reader.Real(kRxTolerance);
    c.external32kCheck = reader.Integer(kExternal32k);
    c.trimMethod = reader.Integer(kTrimMethod);
    c.trimDelta = reader.Integer(kTrimDelta);
    c.trimResetNvram = reader.Integer(kTrimResetNvram);
    c.interpolationType = reader.Integer(kInterpolationType);
    c.clearNv = reader.Integer(kClearNv);
    c.dumpEfuse = reader.Integer(kDumpEfuse);
    // Any text other than "on", in upper or lower case, leaves the dump off.
    c.dumpCrLog = EqualsIgnoringCase(reader.Text(wifi_rows::kDumpCrLog), "on");
    c.txCrScriptPath = ScriptPath(reader, wifi_rows::kTxCrScript);
    c.rxCrScriptPath = ScriptPath(reader, wifi_rows::kRxCrScript);
    c.coTms = reader.Integer(wifi_cal::kCoTms);
    return c;
}

// Two tables tie each key to its field, so a new setting needs one more table row and no new
// reading code. The tables point into the local result and are used up before it is returned.
SingleToneSettings ReadSingleTone(TIniFile& cfg, CQuorErrorStatus& status) {
    ConfigReader reader(&cfg, status);
    SingleToneSettings s;
    struct Field {
        const char* key;
        const char* name;  // as the log names it; null when not logged
        int32_t* value;
    };
    SingleTonePlatform& p = s.platform;
    SingleToneInstrument& i = s.instrument;
    const Field platform[] = {
        {"Platform SingleTone Band", "band", &p.band},
        {"Platform SingleTone Channel", "Channel", &p.Channel},
        {"Platform SingleTone channelband_band0", "channelband_band0", &p.channelband_band0},
        {"Platform SingleTone SystemBW", nullptr, &p.SystemBW},
        {"Platform SingleTone PerpacketBW", "PerpacketBW", &p.PerpacketBW},
        {"Platform SingleTone PrimarySelect", "PrimarySelect", &p.PrimarySelect},
        {"Platform SingleTone Txpath", "Txpath", &p.Txpath},
        {"Platform SingleTone Channel_Band", "Channel_Band", &p.Channel_Band},
        {"Platform SingleTone PReserved0", "PReserved0", &p.PReserved0},
        {"Platform SingleTone PReserved1", "PReserved1", &p.PReserved1},
        {"Platform SingleTone Control", "Control", &p.Control},
        {"Platform SingleTone Frequency", "Frequency", &p.Frequency},
    };
    const Field instrument[] = {
        {"instrument GPRF SingleTone FREQuency", "FREQuency", &i.FREQuency},
        {"instrument GPRF SingleTone ENPower", "ENPower", &i.ENPower},
        {"instrument GPRF SingleTone SCOunt", "SCOunt", &i.SCOunt},
        {"instrument GPRF SingleTone FSPan", "FSPan", &i.FSPan},
        {"instrument GPRF SingleTone FFTLength", "FFTLength", &i.FFTLength},
        {"instrument GPRF SingleTone THReshold", "THReshold", &i.THReshold},
        {"instrument GPRF SingleTone TOUT", "TOUT", &i.TOUT},
        {"instrument GPRF SingleTone PSEarch NOAMarkers", "PSEarch_NOAMarkers",
         &i.PSEarch_NOAMarkers},
    };
    // The field's value before the read goes along with its key, so the initial values of the
    // structures must be in place by then. Reading comes before the test for a name, so a field
    // without one, such as SystemBW, is still read and just leaves no log line.
    const auto read = [&](const Field& f, const char* block, std::vector<std::string>& lines) {
        *f.value = reader.Integer(kSingleToneField, f.key, *f.value);
        if (f.name == nullptr)
            return;
        char line[200];
        std::snprintf(line, sizeof line, " s_rvx_cotms_data.%s.%s= %d ", block, f.name, *f.value);
        lines.push_back(line);
    };
    // The tables are read from top to bottom, and platform and instrument lines go to separate
    // lists, so the log can show each block on its own and in table order.
    for (const Field& f : platform)
        read(f, "s_singletone_txcotms_platform_parameter", s.platformLines);
    for (const Field& f : instrument)
        read(f, "s_singletone_txcotms_instrument_parameter", s.instrumentLines);
    return s;
}

// The power flow alone has numbered sections: index 3 reads "WIFI TX CAL Test Case_3". The co-TMS
// and crystal trim sections have one fixed name, so the index does not change them. Another type
// gives an empty name, which ReadTxCase takes as no case.
std::string TxCaseSection(uint32_t calType, uint32_t caseIndex) {
    char name[80];
    switch (calType) {
        case kTxPower:
            std::snprintf(name, sizeof name, "WIFI TX CAL Test Case_%u", caseIndex);
            return name;
        case kCoTmsTx:
            // The co-TMS code names this same section in its own refusals, so the two texts have
            // to change together.
            return "WIFI CO-TMS TX Test Case";
        case kCrystalTrimTx:
            return "WIFI TX Crystal Trim Test Case";
        default:
            return std::string();
    }
}

// Unlike the Tx trim section, this one is numbered: index 2 gives "WIFI RX Crystal Trim Test
// Case_2".
std::string RxCaseSection(uint32_t caseIndex) {
    char name[80];
    std::snprintf(name, sizeof name, "WIFI RX Crystal Trim Test Case_%u", caseIndex);
    return name;
}

std::optional<WifiTxCalTestCase> ReadTxCase(TIniFile& cfg, CQuorErrorStatus& status,
                                            uint32_t caseIndex, CaseReading& reading) {
    const std::string section = TxCaseSection(reading.calType, caseIndex);
    if (section.empty() || !cfg.SectionExists(section.c_str()))
        return std::nullopt;
    SectionReader r(cfg, status, section);
    wifi::WifiConfigLog& log = reading.log;
    WifiTxCalTestCase c;
    c.case_index = caseIndex;
    // The order of these reads matters: the condition can force the preamble, the preamble decides
    // how the guard interval is looked up, and the channel type decides how the channel list is
    // parsed.
    c.test_condition = r.Code(wifi::CodeKind::Standard, wifi_rows::kCondition, log);
    c.preamble = Preamble(r, c.test_condition, reading.currentPreamble);
    c.channel_type = r.Code(wifi::CodeKind::ChannelType, wifi_rows::kChannelType, log);
    c.channel = Channels(r.Text(wifi_rows::kChannels), c.channel_type);
    c.rate = Rate(r);
    c.bandwidth = Coded(r.Text(wifi_rows::kBandwidth, "20MHz"), wifi::CodedKind::Bandwidth, 0);
    c.guard_interval = Coded(r.Text(wifi_rows::kGuardInterval), wifi::CodedKind::GuardInterval,
                             reading.currentPreamble);
    c.fec_coding_type = FecOfText(r.Text(wifi_rows::kFecCoding));
    // The default of -1 applies to Tx cases; ReadRxCase leaves this key to the row's own default.
    c.primary_channel = r.Int(wifi_rows::kPrimaryChannel, "-1");
    c.cbw = r.Code(wifi::CodeKind::ChannelBandwidth, wifi_rows::kCbw, log);
    c.tx_power = r.Real(wifi_rows::kTxPower);
    c.delay_ms = r.Real(wifi_rows::kDelay);
    c.loss = r.Real(wifi_rows::kLoss);
    c.vsa_amplitude_margin = r.Real(wifi_rows::kVsaMargin);
    c.ANT = r.Int(wifi_rows::kAnt);
    c.NSS = r.Int(wifi_rows::kNss, "1");
    c.packet_length = r.Int(wifi_rows::kPacketLength);
    c.dbw = r.Code(wifi::CodeKind::DataBandwidth, wifi_rows::kDbw, log);
    c.channel_estimation =
        r.Code(wifi::CodeKind::ChannelEstimation, wifi_rows::kChannelEstimation, log);
    c.DBDC_band = r.Int(wifi_rows::kDbdcBand);
    ReadRegisterWrites(cfg, r, c);
    c.PassDumpCR = EqualsIgnoringCase(r.Text(wifi_rows::kPassDumpCr), "on");
    c.frequency_tolerance = r.Real(wifi_rows::kFreqTolerance, "1.0");
    c.max_frequency_tolerance = r.Real(kMaxFreqTolerance);
    c.max_calibration_loops = r.Int(kMaxCalLoops);
    // The check comes last, since it weighs the settings against each other and needs the whole
    // case.
    const wifi::RvxCaseVerdict verdict = CheckTxCase(c, reading.calType);
    if (!verdict.passed)
        Refused(status, verdict, reading);
    return c;
}

// Follows ReadTxCase in its outcomes, with no case for a missing section and an exception for a
// refused one, but its section does not depend on the calibration type.
std::optional<WifiRxCalTestCase> ReadRxCase(TIniFile& cfg, CQuorErrorStatus& status,
                                            uint32_t caseIndex, CaseReading& reading) {
    const std::string section = RxCaseSection(caseIndex);
    if (!cfg.SectionExists(section.c_str()))
        return std::nullopt;
    SectionReader r(cfg, status, section);
    wifi::WifiConfigLog& log = reading.log;
    WifiRxCalTestCase c;
    c.case_index = caseIndex;
    c.vsg_power_level = r.Real(wifi_rows::kVsgLevel);
    c.frame_count = r.Int(wifi_rows::kFrameCount);
    c.ANT = r.Int(wifi_rows::kAnt);
    c.delay_ms = r.Real(wifi_rows::kDelay);
    c.NSS = r.Int(wifi_rows::kNss, "1");
    c.second_antenna_delay = r.Real(wifi_rows::kSecondAntennaDelay);
    c.loss = r.Real(wifi_rows::kLoss);
    c.channel_type = r.Code(wifi::CodeKind::ChannelType, wifi_rows::kChannelType, log);
    c.channel = Channels(r.Text(wifi_rows::kChannels), c.channel_type);
    // The condition has to be read before the coding below, whose default depends on it, and
    // before the preamble it can force.
    c.test_condition = r.Code(wifi::CodeKind::Standard, wifi_rows::kCondition, log);
    c.fec_coding_type =
        FecOfText(r.Text(wifi_rows::kFecCoding, c.test_condition >= 5 ? "LDPC" : "BCC"));
    c.preamble = Preamble(r, c.test_condition, reading.currentPreamble);
    c.rate = Rate(r);
    c.bandwidth = Coded(r.Text(wifi_rows::kBandwidth, "BW20"), wifi::CodedKind::Bandwidth, 0);
    c.guard_interval = Coded(r.Text(wifi_rows::kGuardInterval), wifi::CodedKind::GuardInterval,
                             reading.currentPreamble);
    c.j_mode = r.Int(wifi_rows::kJMode);
    c.primary_channel = r.Int(wifi_rows::kPrimaryChannel);
    c.cbw = r.Code(wifi::CodeKind::ChannelBandwidth, wifi_rows::kCbw, log);
    c.dbw = r.Code(wifi::CodeKind::DataBandwidth, wifi_rows::kDbw, log);
    c.station_id = r.Int(wifi_rows::kStationId, "1");
    c.DBDC_band = r.Int(wifi_rows::kDbdcBand);
    c.PassDumpCR = EqualsIgnoringCase(r.Text(wifi_rows::kPassDumpCr), "on");
    const wifi::RvxCaseVerdict verdict = CheckRxCase(c);
    if (!verdict.passed)
        Refused(status, verdict, reading);
    return c;
}

// The type serves to name the section for the verdict; the settings are judged alike for each Tx
// type.
wifi::RvxCaseVerdict CheckTxCase(const WifiTxCalTestCase& c, uint32_t calType) {
    return wifi::CheckRvxCaseIn(
        Facts(c.case_index, c.test_condition, c.channel, c.rate, c.guard_interval, c.preamble,
              c.NSS, c.cbw, c.dbw, c.DBDC_band, c.ANT),
        wifi::CaseDirection::Tx, wifi::RvxItemMode::Calibration,
        TxCaseSection(calType, c.case_index));
}

wifi::RvxCaseVerdict CheckRxCase(const WifiRxCalTestCase& c) {
    return wifi::CheckRvxCaseIn(
        Facts(c.case_index, c.test_condition, c.channel, c.rate, c.guard_interval, c.preamble,
              c.NSS, c.cbw, c.dbw, c.DBDC_band, c.ANT),
        wifi::CaseDirection::Rx, wifi::RvxItemMode::Calibration, RxCaseSection(c.case_index));
}

// A frequency of 0 stands for none: a channel above 233 or a type above 2 is turned away before
// the tables are asked, and the arranging functions below pass the 0 on as 0 MHz.
uint32_t ChannelToFrequencyKHz(uint32_t channel, uint32_t channelType) {
    if (channel > 233 || channelType > 2)
        return 0;
    return wifi::ChannelToFrequencyKHz(kDialect, static_cast<int32_t>(channel),
                                       static_cast<int32_t>(channelType));
}

// Turns a case into the instrument's settings for one of its channels. The port is not set here;
// the caller fills it in.
WifiTxInstPara ArrangeTxInstPara(const WifiTxCalTestCase& c, size_t channelIndex, uint32_t calType,
                                 float centerFreqMHz) {
    WifiTxInstPara p{};
    p.channelType = c.channel_type;
    p.testCondition = c.test_condition;
    // The instrument is told to expect 10 dB more than the configured power, so a case of 15 dBm
    // gives 25.
    p.expectedPowerDbm = c.tx_power + 10.0;
    p.amplitudeMarginDb = c.vsa_amplitude_margin;
    if (calType == kCoTmsTx) {
        // The co-TMS burst is measured at the centre frequency itself and not at that of a
        // channel; 2442.5 becomes 2442. Zero or a negative value gives 0, as converting a negative
        // float to an unsigned number is undefined.
        p.frequencyMHz = centerFreqMHz > 0.0f ? static_cast<uint32_t>(centerFreqMHz) : 0u;
    } else {
        // An index past the list counts as channel 0, which yields a frequency of 0 instead of a
        // read outside the array.
        const uint32_t channel =
            channelIndex < kMaxCalChannels ? c.channel.channels[channelIndex] : 0;
        p.frequencyMHz = channel < 1 ? 0 : ChannelToFrequencyKHz(channel, c.channel_type) / 1000;
    }
    p.preamble = c.preamble.quor_data;
    p.cbw = c.cbw;
    p.lossDb = c.loss;
    p.channelEstimation = c.channel_estimation;
    return p;
}

// Arranges the first channel of the case alone; the port comes from the caller and travels in
// reserved0.
WifiRxInstPara ArrangeRxInstPara(const WifiRxCalTestCase& c, uint32_t rfPort) {
    WifiRxInstPara p{};
    // The level is held between -130 and 0 dBm: -140 becomes -130, 5 becomes 0, and -50 stays as
    // it is.
    p.vsgPowerDbm = c.vsg_power_level > 0.0      ? 0.0
                    : c.vsg_power_level < -130.0 ? -130.0
                                                 : c.vsg_power_level;
    p.reserved0 = rfPort;
    const uint32_t channel = c.channel.channels[0];
    p.frequencyMHz = channel < 1 ? 0 : ChannelToFrequencyKHz(channel, c.channel_type) / 1000;
    p.lossDb = c.loss;
    p.frameCount = static_cast<uint32_t>(c.frame_count);
    p.testCondition = c.test_condition;
    p.preamble = c.preamble.quor_data;
    p.rate = c.rate.dll_data;
    p.bandwidth = c.bandwidth.quor_data;
    p.cbw = c.cbw;
    p.fecCoding = c.fec_coding_type;
    return p;
}

// Type 0 asks for the name of the standard itself, so standard takes the place of value; for the
// other types standard is just the context in which value is looked up.
std::string TranslateToString(uint32_t type, int32_t standard, int32_t value,
                              uint32_t caseRfPortType, bool txCaseIs24GHz) {
    // Standard 1 is named here without asking the tables, but just for a port type other than 0;
    // with port type 0 it goes through the tables like the rest.
    if (type == 0 && standard == 1 && caseRfPortType != 0)
        return "11AG";
    const int32_t translated = type == 0 ? standard : value;
    const std::string text = wifi::TranslateToString(kDialect, translated, standard,
                                                     static_cast<int32_t>(type), txCaseIs24GHz);
    return text.size() >= kCodeTextSize ? std::string() : text;
}

// Gives the power in steps of 1/256 dBm as a signed number held in an unsigned word: -2.5 dBm
// becomes -640, which is 0xFFFFFD80. What lies below one step is cut toward zero.
std::optional<uint32_t> PowerCVal(double measuredDbm) {
    // Scaled first: the whole and fractional parts shifted apart lose the sign of a negative
    // fraction (-2.5 dBm would read as -0.5).
    const double scaled = std::trunc(measuredDbm * 256.0);
    // Tested before the conversion, because casting a double that is infinite, no number or
    // outside the 32-bit range is undefined. The caller gets no value in those cases.
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0)
        return std::nullopt;
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

// Both ends belong to the range, and it is not symmetric: -4.0 passes, 3.9 does not. A delta that
// is no number fails both comparisons and so counts as outside.
bool WithinCompensation(double deltaDb) {
    return deltaDb >= -4.0 && deltaDb <= 3.875;
}

// The band picks the row of the car kit table, and each type from 2 on shares the third row.
TxCondition TxConditionOf(const RvxCalCommon& common, int32_t ant, uint32_t channelType) {
    const uint32_t band = channelType == 0 ? 0 : channelType == 1 ? 1 : 2;
    TxCondition c;
    // Antenna 2 is told apart in antMimo alone: it keeps path 0 yet takes the second car kit
    // column. Antenna 0 gives 0, path 0 and the first column.
    c.antMimo = ant == 1 ? 1 : ant == 2 ? 2 : 0;
    c.path = ant == 1 ? 1 : 0;
    c.carkit = common.carkit[band][ant == 0 ? 0 : 1];
    return c;
}

// A marker is set by storing the band's own number in that band's row, so marking the same antenna
// twice changes nothing. An antenna other than 0 or 1 leaves the markers as they are, which also
// keeps the index inside the array.
void InterpolationPairs::Mark(int32_t ant, uint32_t channelType) {
    const uint32_t band = channelType == 0 ? 0 : channelType == 1 ? 1 : 2;
    if (ant == 0 || ant == 1) {
        m_ant[band][ant] = static_cast<int32_t>(band);
        m_type[band][ant] = static_cast<int32_t>(band);
    }
}

bool InterpolationPairs::TakeCompletedPair() {
    for (int32_t b = 0; b < 3; ++b) {
        // A pair is complete when both antennas of one band are marked, each in both arrays;
        // antenna 0 of one band and antenna 1 of another do not make a pair.
        if (m_ant[b][0] == b && m_ant[b][1] == b && m_type[b][0] == b && m_type[b][1] == b) {
            // Clearing the four markers makes a pair count once; the band then needs both antennas
            // again. One call takes one band, the lowest first.
            m_ant[b][0] = m_ant[b][1] = m_type[b][0] = m_type[b][1] = -1;
            return true;
        }
    }
    return false;
}

// From cleared markers, antenna 0 with type 1 gives false and antenna 1 with type 1 then gives
// true, in whichever order the two come. Interpolation for a band can so wait until both of its
// antennas have been calibrated.
bool InterpolationPairs::CompletesPair(int32_t ant, uint32_t channelType) {
    Mark(ant, channelType);
    return TakeCompletedPair();
}

std::vector<std::pair<const char*, int32_t>> InterpolationPairs::Markers() const {
    // The names without a band belong to row 0; the 5G and 6G names follow for rows 1 and 2.
    return {{"inter_ant0", m_ant[0][0]},       {"inter_ant1", m_ant[0][1]},
            {"inter_chtyp0", m_type[0][0]},    {"inter_chtyp1", m_type[0][1]},
            {"inter_5G_ant0", m_ant[1][0]},    {"inter_5G_ant1", m_ant[1][1]},
            {"inter_5G_chtyp0", m_type[1][0]}, {"inter_5G_chtyp1", m_type[1][1]},
            {"inter_6G_ant0", m_ant[2][0]},    {"inter_6G_ant1", m_ant[2][1]},
            {"inter_6G_chtyp0", m_type[2][0]}, {"inter_6G_chtyp1", m_type[2][1]}};
}

std::optional<WifiPLCalibrationReq> InterpolationRequest(const WifiTxCalTestCase& c,
                                                         int32_t interpolationType) {
    // The channels are counted up to the first 0, not by the list's own count, so a 0 in the
    // middle would hide those behind it.
    uint32_t n = 0;
    while (n < kMaxCalChannels && c.channel.channels[n] != 0)
        ++n;
    constexpr size_t kParams = sizeof(WifiPLCalibrationReq::inputParam) / sizeof(uint32_t);
    // The channels follow three leading words, so n + 3 must fit the array. Were it 16 words long,
    // 13 channels would fill it to the last word and 14 would be turned down.
    if (n + 2 >= kParams)
        return std::nullopt;
    uint32_t bandwidth = 0;
    switch (c.bandwidth.dll_data) {
        case 1:
            bandwidth = 1;
            break;
        case 2:
            bandwidth = 2;
            break;
        // Codes 5 and 6 share one bandwidth value in the request, and a code not listed here falls
        // back to 0.
        case 5:
        case 6:
            bandwidth = 3;
            break;
        case 12:
            bandwidth = 4;
            break;
        default:
            bandwidth = 0;
    }
    const uint32_t typeCode = c.channel_type == 0 ? 1 : c.channel_type == 1 ? 2 : 4;
    // A band outside 0 to 2 is sent as 3, which also keeps a negative number from spilling into
    // the packed word below.
    const uint32_t band =
        c.DBDC_band >= 0 && c.DBDC_band <= 2 ? static_cast<uint32_t>(c.DBDC_band) : 3;
    WifiPLCalibrationReq r{};
    r.calibrationId = 1;
    r.action = 3;
    // Three leading words plus one for each channel: two channels make 5.
    r.inputParamCount = n + 3;
    // Three numbers are packed into one word, each in its own place: band 1, bandwidth 2 and type
    // code 2 give 65536 + 512 + 2 = 66050, or 0x00010202.
    r.inputParam[0] = band * 65536 + bandwidth * 256 + typeCode;
    // For channel type 0 the word is 0 whatever interpolation type is configured.
    r.inputParam[1] = c.channel_type == 0 ? 0u : static_cast<uint32_t>(interpolationType);
    r.inputParam[2] = n;
    for (uint32_t k = 0; k < n; ++k)
        r.inputParam[3 + k] = c.channel.channels[k];
    return r;
}

// The count comes from the phone's answer, so it is cut to the size of the array; a loop up to the
// result stays inside outputParam even if the phone reports more.
size_t InterpolationAnswers(uint32_t outputParamCount) {
    constexpr size_t kParams = sizeof(WifiPLCalibrationCnf::outputParam) / sizeof(uint32_t);
    return outputParamCount < kParams ? outputParamCount : kParams;
}

// Builds the list of accesses without carrying them out, and their order is part of the result.
// There are 4 opening entries and, for each of 3 groups, one select and 32 rounds of one command
// and four data entries: 4 + 3 * (1 + 32 * 5) = 487.
std::vector<EfuseAccess> EfuseDumpSequence() {
    constexpr uint32_t kSelect = 0x990F0144;
    constexpr uint32_t kData[] = {0x990F0130, 0x990F0134, 0x990F0138, 0x990F013C};
    struct Group {
        uint32_t select;
        uint32_t command;
    };
    constexpr Group kGroups[] = {{1, 0x990F0108}, {2, 0x990F0148}, {4, 0x990F014C}};
    std::vector<EfuseAccess> sequence = {
        {false, 0x990F002C, 0},
        {true, 0x990F0128, 0x000A0104},
        {true, 0x990F0043, 0x00008000},
        {true, 0x990F0002, 0x00000000},
    };
    for (const Group& g : kGroups) {
        // The select entry stands ahead of its group's rounds, because the same four data
        // addresses serve all three groups.
        sequence.push_back({true, kSelect, g.select});
        // The rounds count down from 31 to 0, so the command value runs from 0x41F00040 to
        // 0x40000040. The index is signed because an unsigned one could not fall below 0 to end
        // the loop.
        for (int k = 31; k >= 0; --k) {
            sequence.push_back(
                {true, g.command, 0x40000040u + static_cast<uint32_t>(k) * 0x00100000u});
            // The four data entries follow their own command directly; collected at the end, they
            // would no longer belong to the round that asked for them.
            for (uint32_t data : kData)
                sequence.push_back({false, data, 0});
        }
    }
    return sequence;
}

}  // namespace wifi_rvx_cal
}  // namespace QUORCalibrationLibrary
