#include "items/mmrf/mmrf_dpd_v8_parts.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

using K = ConfigKind;

// The keys of a bandwidth's DPD section ("LTE BAND1 CID3 BW20000 DPD"). Ranges are the fields'
// own: a value beyond them would wrap. Lists are counted by the reader below.
// clang-format off
constexpr ConfigRow kVersion{"DPD", "Version", K::kInteger, "", 0, 2147483647, "0", "the control version"};
constexpr ConfigRow kControl{"DPD", "Control", K::kInteger, "", 0, 2147483647, "0", "the control word"};
constexpr ConfigRow kCalDone{"DPD", "Cal done", K::kInteger, "", 0, 65535, "0", "the cal done word"};
constexpr ConfigRow kPaSections{"DPD", "PA section number", K::kInteger, "", 0, 255, "0", "the PA section number"};
constexpr ConfigRow kThreshold{"DPD", "DPD mode threshold", K::kInteger, "", 0, 65535, "0", "the DPD mode threshold"};
constexpr ConfigRow kCbwIndex{"DPD", "DPD CBW Index", K::kInteger, "", 0, 255, "0", "the DPD CBW index"};
// x 32 into unsigned 16 bits.
constexpr ConfigRow kPrf{"DPD", "Pa control prf", K::kRealList, "dB", 0, 2047, "0,0,0,0,0,0", "the PA levels' prf"};
constexpr ConfigRow kDc2dc{"DPD", "Pa control dc2dc level Num%s", K::kText, "", 0, 0, "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V", "a PA level's supply column"};
// x 32 into signed 16 bits.
constexpr ConfigRow kTemperature{"DPD", "Tx compensation pa gain pa 0 temperature", K::kRealList, "dB", -1024, 1023, "0,0,0,0,0,0,0,0", "the PA 0 temperature compensations"};
constexpr ConfigRow kAlgorithm{"DPD", "DPD Algorithm Parameter%s", K::kIntegerList, "", -32768, 32767, "", "the blocks' DPD algorithm parameters"};
constexpr ConfigRow kPaGain{"DPD", "Pa control pa gain", K::kRealList, "dB", 0, 2047, "0,0,0,0,0,0", "the PA levels' gains"};
constexpr ConfigRow kTxComp{"DPD", "Tx compensation pa gain Num%s", K::kRealList, "dB", -1024, 1023, "", "the blocks' PA gain compensations"};
constexpr ConfigRow kCheqControl{"DPD", "CHEQ Cal control", K::kInteger, "", 0, 65535, "0", "the CHEQ control word"};
constexpr ConfigRow kCheqDone{"DPD", "CHEQ Cal done", K::kInteger, "", 0, 65535, "0", "the CHEQ cal done word"};
constexpr ConfigRow kCheqData0{"DPD", "CHEQ Data0 Case%s", K::kIntegerList, "", 0, 2147483647, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a CHEQ case's data0 words"};
constexpr ConfigRow kCheqData1{"DPD", "CHEQ Data1", K::kIntegerList, "", 0, 65535, "0,0,0,0,0,0,0,0,0,0,0,0", "the CHEQ cases' data1"};
constexpr ConfigRow kCheqData2{"DPD", "CHEQ Data2", K::kIntegerList, "", -32768, 32767, "0,0,0,0,0,0,0,0,0,0,0,0", "the CHEQ cases' data2"};
// clang-format on

// Reads the lists of one section and judges their counts with the part's own lines.
class SectionReader {
  public:
    SectionReader(TIniFile* ini, CQuorErrorStatus& status, const char* section)
        : m_reader(ini, status), m_section(section) {}

    int32_t Integer(const ConfigRow& row) { return m_reader.Integer(InSection(row, m_section)); }

    // `want` values of the list, read up to `most` (the field's room); false, with the
    // fault, for another count. `fixedText` names the count in the line ("6", "8") or, when
    // null, the count goes in as a number.
    template <typename T>
    bool List(const ConfigRow& row, const char* part, size_t want, size_t most,
              const char* fixedText, std::vector<T>* out) {
        const ConfigRow in = InSection(row, m_section);
        if constexpr (std::is_same_v<T, double>) {
            *out = m_reader.RealList(in, part, most);
        } else {
            *out = m_reader.IntegerList(in, part, most);
        }
        if (out->size() == want) {
            return true;
        }
        CountFault(in, part, want, fixedText);
        return false;
    }
    // The count line and 2002 of a list of the row that does not hold `want` values.
    void CountFault(const ConfigRow& in, const char* part, size_t want, const char* fixedText) {
        const std::string key = ConfigKeyName(in, part);
        char line[256];
        if (fixedText != nullptr) {
            std::snprintf(line, sizeof line, "Number of %s is not equal to %s @ [%s]", key.c_str(),
                          fixedText, m_section);
        } else {
            std::snprintf(line, sizeof line, "Number of %s is not equal to %d @ [%s]", key.c_str(),
                          static_cast<int>(want), m_section);
        }
        m_fault.code = 2002;
        m_fault.log = line;
        const std::string text = m_reader.Raw(in, part);
        m_fault.detail = ErrorDetailSectionKeywordValue(m_section, key.c_str(), text.c_str());
    }
    std::string Raw(const ConfigRow& row, const char* part) {
        return m_reader.Raw(InSection(row, m_section), part);
    }
    const DpdV7IniFault& Fault() const { return m_fault; }
    const char* Section() const { return m_section; }

  private:
    ConfigReader m_reader;
    const char* m_section;
    DpdV7IniFault m_fault;
};

int16_t Q5(double db) {
    return static_cast<int16_t>(db * 32.0);  // the rows keep it inside 16 bits
}
uint16_t UnsignedQ5(double db) {
    return static_cast<uint16_t>(db * 32.0);
}

bool ReadControl(SectionReader& read, uint16_t band, uint16_t compRoute, uint16_t blkNum,
                 uint16_t blocks, std::vector<MmrfDpdV8Control>* out) {
    MmrfDpdV8Control first{};
    first.version = static_cast<uint32_t>(read.Integer(kVersion));
    first.control = static_cast<uint32_t>(read.Integer(kControl));
    first.band = band;
    first.compRoute = compRoute;
    first.calDone = static_cast<uint16_t>(read.Integer(kCalDone));
    first.paSectionNumber = static_cast<uint8_t>(read.Integer(kPaSections));
    first.dpdModeThreshold = static_cast<uint16_t>(read.Integer(kThreshold));
    first.dpdCbwIndex = static_cast<uint8_t>(read.Integer(kCbwIndex));
    std::vector<double> values;
    if (!read.List(kPrf, nullptr, kMmrfDpdV8PaLevels, kMmrfDpdV8PaLevels + 1, "6", &values)) {
        return false;
    }
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        first.paControlPrf[n] = UnsignedQ5(values[n]);
    }
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        const std::string part = std::to_string(n);
        const std::vector<std::string> texts =
            DpdV7TextList(read.Raw(kDc2dc, part.c_str()), kMmrfDpdV8Dc2dcRows + 2);
        if (texts.size() != kMmrfDpdV8Dc2dcRows) {
            read.CountFault(InSection(kDc2dc, read.Section()), part.c_str(), kMmrfDpdV8Dc2dcRows,
                            "8");
            return false;
        }
        for (size_t j = 0; j < kMmrfDpdV8Dc2dcRows; ++j) {
            first.dc2dcLevel[j][n] = static_cast<uint8_t>(GetDc2dcLevelValueByOptions(
                texts[j].c_str(), PackDc2dcLevelOptions(false, false, 0)));
        }
    }
    if (!read.List(kTemperature, nullptr, 8, 9, "8", &values)) {
        return false;
    }
    for (size_t i = 0; i < 8; ++i) {
        first.txCompPa0Temperature[i] = Q5(values[i]);
    }
    out->assign(blocks, first);
    std::vector<int32_t> parameters;
    if (!read.List(kAlgorithm, "", size_t{8} * blkNum, 32, nullptr, &parameters)) {
        return false;
    }
    for (size_t b = 0; b < blocks; ++b) {
        for (size_t i = 0; i < 8; ++i) {
            (*out)[b].algorithmParameter[i] = static_cast<int16_t>(parameters[8 * b + i]);
        }
    }
    for (size_t e = 0; e < 2; ++e) {
        const std::string part = " Edge" + std::to_string(e);
        if (!read.List(kAlgorithm, part.c_str(), size_t{3} * blkNum, 12, nullptr, &parameters)) {
            return false;
        }
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t k = 0; k < kMmrfDpdV8Edges; ++k) {
                (*out)[b].algorithmParameterEdge[k][e] =
                    static_cast<int16_t>(parameters[3 * b + k]);
            }
        }
    }
    return true;
}

bool ReadPaGain(SectionReader& read, uint16_t blkNum, uint16_t blocks,
                std::vector<MmrfDpdV8PaGain>* out) {
    std::vector<double> values;
    if (!read.List(kPaGain, nullptr, kMmrfDpdV8PaLevels, kMmrfDpdV8PaLevels + 1, "6", &values)) {
        return false;
    }
    MmrfDpdV8PaGain first{};
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        first.paGain[n] = UnsignedQ5(values[n]);
    }
    out->assign(blocks, first);
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        const std::string part = std::to_string(n);
        if (!read.List(kTxComp, part.c_str(), kMmrfDpdV8TxCompFrequencies * blkNum, 64, nullptr,
                       &values)) {
            return false;
        }
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t f = 0; f < kMmrfDpdV8TxCompFrequencies; ++f) {
                (*out)[b].txComp[f][n] = Q5(values[kMmrfDpdV8TxCompFrequencies * b + f]);
            }
        }
    }
    return true;
}

bool ReadCheq(SectionReader& read, uint16_t blocks, std::vector<MmrfDpdV8Cheq>* out) {
    MmrfDpdV8Cheq cheq{};
    cheq.calControl = static_cast<uint16_t>(read.Integer(kCheqControl));
    cheq.calDone = static_cast<uint16_t>(read.Integer(kCheqDone));
    std::vector<int32_t> values;
    for (size_t c = 0; c < kMmrfDpdV8CheqCases; ++c) {
        const std::string part = std::to_string(c);
        if (!read.List(kCheqData0, part.c_str(), kMmrfDpdV8CheqData0, kMmrfDpdV8CheqData0 + 1,
                       nullptr, &values)) {
            return false;
        }
        for (size_t i = 0; i < kMmrfDpdV8CheqData0; ++i) {
            cheq.cases[c].data0[i] = static_cast<uint32_t>(values[i]);
        }
    }
    if (!read.List(kCheqData1, nullptr, kMmrfDpdV8CheqCases, kMmrfDpdV8CheqCases + 1, nullptr,
                   &values)) {
        return false;
    }
    for (size_t c = 0; c < kMmrfDpdV8CheqCases; ++c) {
        cheq.cases[c].data1 = static_cast<uint16_t>(values[c]);
    }
    if (!read.List(kCheqData2, nullptr, kMmrfDpdV8CheqCases, kMmrfDpdV8CheqCases + 1, nullptr,
                   &values)) {
        return false;
    }
    for (size_t c = 0; c < kMmrfDpdV8CheqCases; ++c) {
        cheq.cases[c].data2 = static_cast<int16_t>(values[c]);
    }
    out->assign(blocks, cheq);
    return true;
}

// ---- writing ----

std::string Fifth(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

class KeyList {
  public:
    void Put(const std::string& key, const std::string& value) { m_keys.push_back({key, value}); }
    void PutInteger(const std::string& key, int64_t value) { Put(key, std::to_string(value)); }
    // The values of `count` blocks, `each` per block, from `value`(block, i).
    template <typename Value>
    void PutList(const std::string& key, size_t blocks, size_t each, Value&& value) {
        std::string text;
        for (size_t b = 0; b < blocks; ++b) {
            for (size_t i = 0; i < each; ++i) {
                text += (text.empty() ? "" : ",") + value(b, i);
            }
        }
        Put(key, text);
    }
    std::vector<std::pair<std::string, std::string>> Take() { return std::move(m_keys); }

  private:
    std::vector<std::pair<std::string, std::string>> m_keys;
};

std::string Db(int32_t q5) {
    return Fifth(q5 * 0.03125);
}

void WriteControl(KeyList& keys, const std::vector<MmrfDpdV8Control>& blocks) {
    if (blocks.empty()) {
        return;
    }
    const MmrfDpdV8Control& first = blocks.front();
    keys.PutInteger("Version", first.version);
    keys.PutInteger("Control", first.control);
    keys.PutInteger("Cal done", first.calDone);
    keys.PutInteger("PA section number", first.paSectionNumber);
    keys.PutInteger("DPD mode threshold", first.dpdModeThreshold);
    keys.PutInteger("DPD CBW Index", first.dpdCbwIndex);
    keys.PutList("Pa control prf", 1, kMmrfDpdV8PaLevels,
                 [&](size_t, size_t n) { return Db(first.paControlPrf[n]); });
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        keys.PutList("Pa control dc2dc level Num" + std::to_string(n), 1, kMmrfDpdV8Dc2dcRows,
                     [&](size_t, size_t j) {
                         return std::string(GetDc2dcLevelString(first.dc2dcLevel[j][n], 53));
                     });
    }
    keys.PutList("Tx compensation pa gain pa 0 temperature", 1, 8,
                 [&](size_t, size_t i) { return Db(first.txCompPa0Temperature[i]); });
    keys.PutList("DPD Algorithm Parameter", blocks.size(), 8, [&](size_t b, size_t i) {
        return std::to_string(blocks[b].algorithmParameter[i]);
    });
    for (size_t e = 0; e < 2; ++e) {
        keys.PutList("DPD Algorithm Parameter Edge" + std::to_string(e), blocks.size(),
                     kMmrfDpdV8Edges, [&](size_t b, size_t k) {
                         return std::to_string(blocks[b].algorithmParameterEdge[k][e]);
                     });
    }
}

void WritePaGain(KeyList& keys, const std::vector<MmrfDpdV8PaGain>& blocks) {
    if (blocks.empty()) {
        return;
    }
    keys.PutList("Pa control pa gain", 1, kMmrfDpdV8PaLevels,
                 [&](size_t, size_t n) { return Db(blocks.front().paGain[n]); });
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        keys.PutList("Tx compensation pa gain Num" + std::to_string(n), blocks.size(),
                     kMmrfDpdV8TxCompFrequencies,
                     [&](size_t b, size_t f) { return Db(blocks[b].txComp[f][n]); });
    }
}

void WriteLut(KeyList& keys, const std::vector<MmrfDpdV8Lut>& blocks) {
    if (blocks.empty()) {
        return;
    }
    const size_t count = blocks.size();
    const auto num = [](size_t n) { return " Num" + std::to_string(n); };
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        keys.PutList("DPD Norm" + num(n), count, 8,
                     [&](size_t b, size_t j) { return std::to_string(blocks[b].norm[j][n]); });
    }
    for (size_t e = 0; e < 2; ++e) {
        for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
            keys.PutList(
                "DPD Norm Edge" + std::to_string(e) + num(n), count, kMmrfDpdV8Edges,
                [&](size_t b, size_t k) { return std::to_string(blocks[b].normEdge[k][e][n]); });
        }
    }
    for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
        for (size_t d = 0; d < 3; ++d) {
            for (size_t c = 0; c < 3; ++c) {
                const std::string tail = " Depth" + std::to_string(d) + " " + std::to_string(c);
                keys.PutList("DPD LUT Gain" + num(n) + tail, count, 8, [&](size_t b, size_t j) {
                    return std::to_string(blocks[b].gain[j][n][d][c]);
                });
            }
        }
    }
    for (size_t e = 0; e < 2; ++e) {
        for (size_t n = 0; n < kMmrfDpdV8PaLevels; ++n) {
            for (size_t d = 0; d < 3; ++d) {
                for (size_t c = 0; c < 3; ++c) {
                    const std::string key = "DPD LUT Gain Edge" + std::to_string(e) + num(n) +
                                            " Depth" + std::to_string(d) + " " + std::to_string(c);
                    keys.PutList(key, count, kMmrfDpdV8Edges, [&](size_t b, size_t k) {
                        return std::to_string(blocks[b].gainEdge[k][e][n][d][c]);
                    });
                }
            }
        }
    }
}

void WriteCheq(KeyList& keys, const std::vector<MmrfDpdV8Cheq>& blocks) {
    if (blocks.empty()) {
        return;
    }
    const MmrfDpdV8Cheq& first = blocks.front();
    keys.PutInteger("CHEQ Cal control", first.calControl);
    keys.PutInteger("CHEQ Cal done", first.calDone);
    for (size_t c = 0; c < kMmrfDpdV8CheqCases; ++c) {
        keys.PutList("CHEQ Data0 Case" + std::to_string(c), 1, kMmrfDpdV8CheqData0,
                     [&](size_t, size_t i) { return std::to_string(first.cases[c].data0[i]); });
    }
    keys.PutList("CHEQ Data1", 1, kMmrfDpdV8CheqCases,
                 [&](size_t, size_t c) { return std::to_string(first.cases[c].data1); });
    keys.PutList("CHEQ Data2", 1, kMmrfDpdV8CheqCases,
                 [&](size_t, size_t c) { return std::to_string(first.cases[c].data2); });
}

}  // namespace

bool ReadDpdV8InitialRecords(TIniFile* ini, CQuorErrorStatus& status, const char* section,
                             uint32_t bitmap, uint16_t band, uint16_t compRoute, uint16_t blkNum,
                             DpdV8BwRecords* out, DpdV7IniFault* fault) {
    *out = DpdV8BwRecords();
    SectionReader read(ini, status, section);
    const uint16_t blocks = std::min(blkNum, kDpdV8MostRecordBlocks);
    const bool ok =
        ((bitmap & 2u) == 0 || ReadControl(read, band, compRoute, blkNum, blocks, &out->control)) &&
        ((bitmap & 4u) == 0 || ReadPaGain(read, blkNum, blocks, &out->paGain)) &&
        ((bitmap & 16u) == 0 || ReadCheq(read, blocks, &out->cheq));
    if (!ok) {
        *fault = read.Fault();
    }
    return ok;
}

std::vector<std::pair<std::string, std::string>> DpdV8ResultKeys(uint16_t compRoute,
                                                                 uint32_t bitmap,
                                                                 const DpdV8BwRecords& records) {
    KeyList keys;
    keys.PutInteger("Calibration Idx", compRoute);
    if ((bitmap & 2u) != 0) {
        WriteControl(keys, records.control);
    }
    if ((bitmap & 4u) != 0) {
        WritePaGain(keys, records.paGain);
    }
    if ((bitmap & 8u) != 0) {
        WriteLut(keys, records.lut);
    }
    if ((bitmap & 16u) != 0) {
        WriteCheq(keys, records.cheq);
    }
    return keys.Take();
}

}  // namespace QUORCalibrationLibrary
