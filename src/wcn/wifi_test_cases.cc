// Reading the WiFi cases: each key read once with the dialect's default, converted through the
// vocabulary, then (RVX) checked before the case is kept.

#include "wcn/wifi_test_cases.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "foundation/config/config_rows.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/status_tables.h"
#include "wcn/wifi_config_rows.h"
#include "wcn/wifi_rvx_case_checks.h"

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

constexpr double kOpenEnd = 99999.0;
constexpr size_t kMaskTextSize = 100;

bool IsOn(const std::string& text) {
    if (text.size() != 2)
        return false;
    return std::tolower(static_cast<unsigned char>(text[0])) == 'o' &&
           std::tolower(static_cast<unsigned char>(text[1])) == 'n';
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        pieces.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

int32_t FecOfText(const std::string& text) {
    if (text.find("BCC") != std::string::npos)
        return 0;
    return text.find("LDPC") != std::string::npos ? 1 : 0;
}

// The keys and readings shared by the Tx and Rx records of one section.
class CaseReader {
  public:
    CaseReader(TIniFile& cfg, WifiDialect dialect, const std::string& section, WifiConfigLog& log)
        : cfg_(cfg), dialect_(dialect), section_(section), log_(log) {}

    bool Rvx() const { return dialect_ != WifiDialect::Older; }
    bool Step() const { return dialect_ == WifiDialect::RvxStep; }
    bool List() const { return dialect_ == WifiDialect::RvxList; }

    // Every key is read through its row, placed in the case's section, with the dialect's
    // default; a value outside the row is refused with the CFG's code.
    std::string Text(const char* key, const char* def) {
        ConfigRow row = Placed(key);
        row.defaultText = def;
        return Reader().Text(row);
    }
    int32_t Int(const char* key, int32_t def) {
        const bool tb =
            std::strncmp(key, "WIFI TB ", 8) == 0 || std::strncmp(key, "WIFI 11AX TB ", 13) == 0;
        if (tb)
            return Reader().Integer(InSection(wifi_rows::kTbField, section_.c_str()), key, def);
        return Reader().Integer(Placed(key), nullptr, def);
    }
    double Float(const char* key, double def) { return Reader().Real(Placed(key), nullptr, def); }
    bool Bit(const char* key, int32_t def) { return (Int(key, def) & 1) != 0; }

    int32_t Code(CodeKind kind, const char* key, const char* def) {
        const CodeOfText got = ConvertTextToCode(dialect_, kind, Text(key, def));
        if (!got.correction.empty())
            log_.lines.push_back(got.correction);
        return got.code;
    }

    void Coded(CodedKind kind, const char* key, const char* def, int32_t preamble,
               WifiCodedValue& value) {
        ConvertTextToCodedValue(dialect_, Text(key, def), kind, preamble, value);
    }

    // The standard, channel type, channel list, rate, bandwidth, preamble (with the standard
    // rule) and guard interval, in the order the guard-interval coding needs.
    template <typename Case>
    void ReadCommon(Case& c, const char* bwDefault, int32_t& currentPreamble) {
        c.test_condition = Code(CodeKind::Standard, "WIFI TEST Condition", "11AC");
        if (Rvx())
            c.channel_type = Code(CodeKind::ChannelType, "WIFI TEST Channel Type", "2.4G");
        bool tooMany = false;
        c.channel =
            ParseChannelList(dialect_, Text("WIFI TEST Channel", "1"), c.channel_type, &tooMany);
        if (tooMany)
            log_.errors.push_back("There are too many test cahnnels!!!");
        const std::string rateText = Text("WIFI Rate", "MCS7");
        ConvertTextToCodedValue(dialect_, rateText, CodedKind::Rate, 0, c.rate);
        const std::string bwText = Text("WIFI Bandwidth", bwDefault);
        ConvertTextToCodedValue(dialect_, bwText, CodedKind::Bandwidth, 0, c.bw);
        if (Rvx()) {
            c.rate_name = rateText;
            c.bw_name = bwText;
        }
        Coded(CodedKind::Preamble, "WIFI Preamble", "11AC", 0, c.preamble);
        if (Rvx()) {
            const int32_t code = c.test_condition == 0   ? 0
                                 : c.test_condition == 1 ? 1
                                                         : c.preamble.dll_data;
            c.preamble.quor_data = static_cast<uint32_t>(code);
            currentPreamble = code;
        }
        Coded(CodedKind::GuardInterval, "WIFI Guard Interval", "800nS", currentPreamble,
              c.wifi_interval);
        c.cbw = Code(CodeKind::ChannelBandwidth, "WIFI CBW", "BW40");
        c.dbw = Code(CodeKind::DataBandwidth, "WIFI DBW", "BW40");
        c.delay_ms = Float("Delay(ms)", 0.0);
        c.loss = Float("Loss", 1.0);
        c.ANT = Int("ANT", 0);
        c.nss = Int("NSS", Step() ? 1 : 0);
        if (Rvx())
            c.DBDC_band = Int("DBDC band", 0);
    }

    // Throws the CFG status when the RVX command set can't run the case.
    template <typename Case>
    void Check(const Case& c, CaseDirection direction, int32_t currentPreamble) {
        if (!Rvx())
            return;
        RvxCaseFacts facts;
        facts.caseIndex = c.case_index;
        facts.testCondition = c.test_condition;
        facts.channels = c.channel.channels;
        facts.rate = c.rate.dll_data;
        facts.guardInterval = c.wifi_interval.dll_data;
        facts.preamble = currentPreamble;
        facts.nss = c.nss;
        facts.cbw = c.cbw;
        facts.dbw = c.dbw;
        facts.dbdcBand = c.DBDC_band;
        facts.ant = c.ANT;
        const RvxCaseVerdict verdict =
            CheckRvxCase(facts, direction, Step() ? RvxItemMode::Step : RvxItemMode::List);
        if (verdict.passed)
            return;
        if (!verdict.message.empty())
            log_.errors.push_back(verdict.message);
        const CQuorErrorStatus status(1002, ITEM_INDEX_NSFT,
                                      List() ? MODE_INDEX_LIST : MODE_INDEX_TRADITIONAL,
                                      RAT_INDEX_WIFI, verdict.detail.c_str());
        log_.errors.push_back(std::string("QUORCalibrationLibrary::") +
                              (List() ? "CWifiRVXListNsftClass" : "CWifiRVXNsftClass") +
                              (direction == CaseDirection::Tx ? "::TX_NSFT_Test_Case_Check() "
                                                              : "::RX_NSFT_Test_Case_Check() ") +
                              status.GetStatusText());
        throw status;
    }

    WifiConfigLog& Log() { return log_; }
    TIniFile& Cfg() { return cfg_; }
    const std::string& Section() const { return section_; }

  private:
    ConfigRow Placed(const char* key) const {
        const ConfigRow* row = wifi_rows::CaseRow(key);
        if (row == nullptr)
            throw std::logic_error(std::string("no configuration row for ") + key);
        return InSection(*row, section_.c_str());
    }
    ConfigReader Reader() { return ConfigReader(&cfg_, status_); }

    CQuorErrorStatus status_;
    TIniFile& cfg_;
    WifiDialect dialect_;
    std::string section_;
    WifiConfigLog& log_;
};

// Up to `capacity` hexadecimal words of letters and digits (a longer word is cut to 11).
int HexWords(TIniFile& cfg, const std::string& text, uint32_t* out, int capacity) {
    char storage[10][12] = {};
    char* buffers[10];
    for (int i = 0; i < 10; ++i)
        buffers[i] = storage[i];
    const int count = cfg.StringToStringArray(text.c_str(), buffers, 12, capacity);
    for (int i = 0; i < 10; ++i)
        out[i] = 0;
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint32_t>(std::strtoul(storage[i], nullptr, 16));
    }
    return count;
}

void ReadRegisterWrites(CaseReader& r, WifiTxTestCase& c) {
    c.Register_Write_Enable = r.Int("Register Write Enable", 0);
    if (c.Register_Write_Enable != 1)
        return;
    c.Register_Write_Phy = r.Int("Register Write PHY", 0);
    c.WF_Count = r.Cfg().StringToUIntArray(r.Text("Register Write WFSel", "0").c_str(),
                                           c.Register_Write_WFSel, 16);
    c.Register_Write_Count =
        HexWords(r.Cfg(), r.Text("Register Write Offset", "4A0"), c.Register_Write_Offset, 10);
    c.Register_Write_Count =
        HexWords(r.Cfg(), r.Text("Register Write Value", "00080600"), c.Register_Write_Value, 10);
}

void ReadTxSpec(CaseReader& r, WifiTxTestCase& c) {
    WifiTxSpec& spec = c.spec;
    spec.min_power = r.Float("MIN Output Power Spec(dBm)", 13.0);
    spec.max_power = r.Float("MAX Output Power Spec(dBm)", 17.0);
    spec.evm = r.Float("EVM Spec(dB)", -25.0);
    spec.freq_tolerance = r.Float("Frequency Tolerance Spec(ppm)", 10.0);
    spec.peak_power_test = r.Int("Peak Power Test", 1) == 1 ? 1u : 0u;
    const std::string freq =
        r.Text("Spectral Mask Bandwidth(MHz)", "<-30,-30,-20,-11,-9,9,11,20,30,>30");
    const std::string limits =
        r.Text("Spectral Mask Spec(dBr)", "-45,-45,-28,-20,0,0,-20,-28,-45,-45");
    spec.lo_leakage = r.Float("LO Leakage Spec(dB)", -10.0);
    spec.mask = ParseSpectralMask(freq, limits, c.test_condition);
}

// The list item's segment and measure-offset times: a segment of 100 ms or less takes the
// direction's default, an offset below 100 ms takes 100; each correction is logged.
void ReadListTiming(CaseReader& r, int32_t segDefault, int32_t& segTime, int32_t& offsetTime) {
    segTime = r.Int("Segment Time(ms)", segDefault);
    offsetTime = r.Int("Measure Offset Time(ms)", 100);
    char line[128];
    if (segTime <= 100) {
        std::snprintf(line, sizeof line, "SegTime = %d ms is invalid and reset to %d ms", segTime,
                      segDefault);
        r.Log().lines.push_back(line);
        segTime = segDefault;
    }
    if (offsetTime < 100) {
        std::snprintf(line, sizeof line, "MeasureOffsetTime = %d ms is invalid and reset to %d ms",
                      offsetTime, 100);
        r.Log().lines.push_back(line);
        offsetTime = 100;
    }
}

void ReadTx(CaseReader& r, WifiTxTestCase& c, int32_t& currentPreamble) {
    r.ReadCommon(c, "20MHz", currentPreamble);
    c.wifi_quor_Jmode = r.Int("WIFI J Mode", 0);
    c.primary_channel = r.Int("WIFI Primary Channel", 0);
    c.tx_power = r.Float("WIFI TX Power", 18.0);
    if (!r.List())
        c.vsa_amplitude_margin = r.Float("VSA amplitude Margin", 5.0);
    c.channel_estimation = r.Code(CodeKind::ChannelEstimation, "WIFI Channel Estimation", "DATA");
    if (r.Rvx()) {
        c.packet_length = r.Int("WIFI Packet Length", 1024);
        c.fec_coding_type = FecOfText(r.Text("WIFI Fec Coding Type", "LDPC"));
        const std::string tb = r.Step() ? "WIFI TB " : "WIFI 11AX TB ";
        const auto tbInt = [&](const char* name, int32_t def) {
            return r.Int((tb + name).c_str(), def);
        };
        c.ru.Cat = tbInt("RU_CATEGORY", 1);
        c.ru.Alloc = tbInt("RU_ALLOCATION", 15);
        c.ru.StaID = tbInt("RU_STA_ID", 2);
        c.ru.RUIdx = tbInt("RU_INDEX", 0);
        c.ru.Streem = tbInt("NUM_STREAMS", 1);
        c.ru.Rate = c.rate.dll_data;
        c.ru.LDPC = c.fec_coding_type;
        c.ru.Nss = c.nss;
        c.ru.Length = c.packet_length;
        c.ru.TxPwr = static_cast<int32_t>(c.tx_power * 2.0);
        c.ru.MUNSS = c.nss;
        c.num_he_ltf = tbInt("NUM_HE_LTF", 1);
        c.TB_RU_SEG = r.Step() ? tbInt("RU_SEG", 0) : tbInt("RU_FRE_SEG", 1);
    }
    if (r.Step()) {
        ReadRegisterWrites(r, c);
        c.PassDumpCR = IsOn(r.Text("Test pass dump CR", "off"));
    }
    if (r.List()) {
        c.modulation_statistical_length = r.Int("Modulation Statistical Length", 3);
        c.spectrum_statistical_length = r.Int("Spectrum Statistical Length", 3);
        ReadListTiming(r, 140, c.SegTime, c.MeasureOffsetTime);
        c.MeasurementTime = r.Int("Measurement Time(ms)", 40);
        // Compared in 64 bits so that two large settings can't wrap into a pass.
        if (static_cast<int64_t>(c.MeasurementTime) + c.MeasureOffsetTime > c.SegTime) {
            const int32_t fitted = c.SegTime - c.MeasureOffsetTime;
            char line[128];
            std::snprintf(line, sizeof line,
                          "MeasurementTime = %d ms is invalid and reset to %d ms",
                          c.MeasurementTime, fitted);
            r.Log().lines.push_back(line);
            c.MeasurementTime = fitted;
        }
    }
    ReadTxSpec(r, c);
    const std::pair<const char*, int32_t> checks[] = {
        {"TX Power Check", 1}, {"TX EVM Check", 1},        {"TX Freq Error Check", 1},
        {"TX SEM Check", 1},   {"TX Peak Power Check", 1}, {"TX LO Leakage Check", 0}};
    for (size_t bit = 0; bit < 6; ++bit) {
        if (r.Bit(checks[bit].first, checks[bit].second))
            c.check |= uint16_t(1u << bit);
    }
    r.Check(c, CaseDirection::Tx, currentPreamble);
}

void ReadRx(CaseReader& r, WifiRxTestCase& c, int32_t& currentPreamble) {
    r.ReadCommon(c, "BW20", currentPreamble);
    c.wifi_quor_Jmode = r.Int("WIFI J Mode", r.Rvx() ? 0 : -1);
    c.primary_channel = r.Int("WIFI Primary Channel", r.Rvx() ? 0 : -1);
    c.vsg_power_level = r.Float("VSG power level", -70.0);
    c.rx_second_antenna_delay = r.Float("RxSencondAntennaDelay", 0.0);
    c.frame_cnt = r.Int("Frame cnt", 1000);
    if (r.Rvx())
        c.station_id = r.Int("Station ID", r.Step() ? 1 : 0);
    if (r.Step()) {
        c.fec_coding_type =
            FecOfText(r.Text("WIFI Fec Coding Type", c.test_condition >= 5 ? "LDPC" : "BCC"));
        c.PassDumpCR = IsOn(r.Text("Test pass dump CR", "off"));
    }
    c.per_ulimit = r.Float("PER Ulimit", 0.1);
    c.rssi_upper_limit = r.Float("RSSI Upper Limit", -50.0);
    c.rssi_lower_limit = r.Float("RSSI Lower Limit", -90.0);
    if (r.Bit("PER Check", 1))
        c.check |= kCheckPer;
    if (r.Bit("RSSI Check", 1))
        c.check |= kCheckRssi;
    if (r.List()) {
        ReadListTiming(r, 500, c.SegTime, c.MeasureOffsetTime);
    }
    r.Check(c, CaseDirection::Rx, currentPreamble);
}

}  // namespace

WifiSpectralMask ParseSpectralMask(const std::string& frequencies, const std::string& limits,
                                   int32_t standard) {
    WifiSpectralMask m;
    const auto fits = [](const std::string& t) {
        return t.size() < kMaskTextSize ? t : std::string();
    };
    const std::vector<std::string> freq = SplitCommas(fits(frequencies));
    const std::vector<std::string> lim = SplitCommas(fits(limits));
    const bool cck = standard == 0;
    size_t i = 0;
    for (size_t p = 0; p < freq.size() && p < lim.size() && i < 10; ++p) {
        const std::string& piece = freq[p];
        const size_t first = piece.find_first_of("0123456789<>-");
        const double L = std::atof(lim[p].c_str());
        if (first == std::string::npos) {
            m.count = static_cast<uint32_t>(i);
            continue;
        }
        const char lead = piece[first];
        const bool bracket = lead == '<' || lead == '>';
        const double f = std::atof(piece.c_str() + first + (bracket ? 1 : 0));
        const double B = i > 0 ? m.end_freq[i - 1] : 0.0;
        const double A = i > 0 ? m.limit[i - 1] : 0.0;
        const auto flat = [&](size_t slot, double start, double end) {
            m.limit[slot] = L;
            m.end_freq[slot] = end;
            m.start_freq[slot] = start;
            m.slope[slot] = 0.0;
            m.intercept[slot] = L;
        };
        const auto line = [&](size_t slot) {
            const double slope = cck ? 0.0 : (L - A) / (f - B);
            m.limit[slot] = L;
            m.end_freq[slot] = f;
            m.start_freq[slot] = B;
            m.slope[slot] = slope;
            m.intercept[slot] = L - slope * f;
        };
        if (lead == '<') {
            flat(i, (cck && i > 0) ? B : -kOpenEnd, f);
            i += 1;
        } else if (lead == '>') {
            if (i == 0) {
                i += 1;
            } else if (f == B) {
                flat(i, f, kOpenEnd);
                i += 1;
            } else if (f > B) {
                line(i);
                // The open end needs a second slot; in the last slot only the line fits.
                if (i + 1 < 10)
                    flat(i + 1, f, kOpenEnd);
                i += 2;
            } else {
                i += 1;
            }
        } else if (cck) {
            flat(i, i == 0 ? -kOpenEnd : B, f);
            i += 1;
        } else if (i == 0) {
            flat(i, -kOpenEnd, f);
            i += 1;
        } else {
            if (f == B) {
                flat(i, f, f);
            } else if (f > B) {
                line(i);
            }
            i += 1;
        }
        if (i > 10)
            i = 10;
        m.count = static_cast<uint32_t>(i);
    }
    return m;
}

WifiTestCases ReadWifiTestCases(TIniFile& cfg, WifiDialect dialect, WifiConfigLog& log) {
    WifiTestCases cases;
    for (int n = 1; n <= kMaxCaseNumber; ++n) {
        const std::string txSection = RvxCaseSectionName(CaseDirection::Tx, n);
        if (cfg.SectionExists(txSection.c_str())) {
            CaseReader reader(cfg, dialect, txSection, log);
            WifiTxTestCase c;
            c.case_index = n;
            ReadTx(reader, c, cases.currentPreamble);
            cases.tx.push_back(c);
        }
        const std::string rxSection = RvxCaseSectionName(CaseDirection::Rx, n);
        if (cfg.SectionExists(rxSection.c_str())) {
            CaseReader reader(cfg, dialect, rxSection, log);
            WifiRxTestCase c;
            c.case_index = n;
            ReadRx(reader, c, cases.currentPreamble);
            cases.rx.push_back(c);
        }
    }
    return cases;
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
