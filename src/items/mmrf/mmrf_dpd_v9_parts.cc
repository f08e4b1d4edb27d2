#include "items/mmrf/mmrf_dpd_v9_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v7_rules.h"

namespace QUORCalibrationLibrary {

namespace {

using F = DpdV9Form;
using C = DpdV9Cell;
using N = DpdV9Count;

// The scale from which a value's five-decimal print no longer holds its code exactly.
constexpr uint16_t kFineScale = 16384;

// Fields: key, form, cell, offset, scale, outer count and stride, inner count and stride,
// values per block and their stride, count rule, zero default.
// clang-format off
constexpr DpdV9Field kControl[] = {
    {"Version", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Control", F::kInteger, C::kU32, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kBand, C::kU16, 8, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kRoute, C::kU16, 10, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Cal done", F::kInteger, C::kU8, 12, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"PA section number", F::kInteger, C::kU8, 13, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control prf", F::kList, C::kU16, 30, 32, 1, 0, 1, 0, 7, 2, N::kOnce, false},
    {"Pa control dc2dc level Num%d", F::kSupply, C::kU8, 44, 1, 7, 1, 1, 0, 8, 7, N::kOnce, false},
    {"Tx compensation pa gain pa 0 temperature", F::kList, C::kI16, 100, 32, 1, 0, 1, 0, 8, 2, N::kOnce, false},
    {"DPD Algorithm Parameter", F::kList, C::kI16, 14, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
};
constexpr DpdV9Field kPaGain[] = {
    {"Pa control pa gain", F::kList, C::kU16, 0, 32, 1, 0, 1, 0, 7, 2, N::kOnce, false},
    {"Tx compensation pa gain Num%d", F::kList, C::kI8, 14, 16, 7, 1, 1, 0, 16, 7, N::kPerBlock, false},
};
constexpr DpdV9Field kLut[] = {
    {"DPD Norm Num%d", F::kList, C::kI16, 1792, 1, 7, 2, 1, 0, 8, 14, N::kPerBlock, false},
    {"DPD Comp Num%d Coef%d", F::kList, C::kU32, 0, 1, 7, 4, 8, 28, 8, 224, N::kPerBlock, false},
};
constexpr DpdV9Field kCheq[] = {
    {"CHEQ Cal cbw info", F::kInteger, C::kU16, 2, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"CHEQ Cal control", F::kInteger, C::kU8, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"CHEQ Cal done", F::kInteger, C::kU8, 1, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"CHEQ Data0 Case%d", F::kList, C::kU32, 4, 1, 12, 128, 1, 0, 31, 4, N::kOnce, true},
    {"CHEQ Data1", F::kList, C::kU16, 128, 1, 1, 0, 1, 0, 12, 128, N::kOnce, true},
    {"CHEQ Data2", F::kList, C::kI16, 130, 1, 1, 0, 1, 0, 12, 128, N::kOnce, true},
};
constexpr DpdV9Field kInitParam[] = {
    {"Control", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kBand, C::kU16, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kRoute, C::kU16, 6, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"DPD mode threshold", F::kInteger, C::kU16, 132, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Prf Number", F::kInteger, C::kU8, 146, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Version", F::kInteger, C::kU32, 196, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control prf", F::kList, C::kU16, 134, 32, 1, 0, 1, 0, 6, 2, N::kOnce, true},
    {"Initial Pa control pa gain", F::kList, C::kU16, 120, 32, 1, 0, 1, 0, 6, 2, N::kOnce, true},
    {"Initial Tx compensation pa gain Num%d", F::kList, C::kI8, 24, 16, 6, 1, 1, 0, 16, 6, N::kPerBlock, true},
    {"DPD Algorithm Parameter", F::kList, C::kI16, 8, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, true},
    {"Pa control dc2dc level Num%d", F::kSupply, C::kU8, 148, 1, 6, 1, 1, 0, 8, 6, N::kOnce, true},
};
constexpr DpdV9Field kPaGainResult[] = {
    {"Cal done", F::kInteger, C::kU8, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control pa gain", F::kList, C::kU16, 98, 32, 1, 0, 1, 0, 6, 2, N::kOnce, true},
    {"Tx compensation pa gain Num%d", F::kList, C::kI8, 2, 16, 6, 1, 1, 0, 16, 6, N::kPerBlock, true},
};
constexpr DpdV9Field kCheqControl[] = {
    {"CHEQ Cal cbw info", F::kInteger, C::kU16, 2, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"CHEQ Cal control", F::kInteger, C::kU8, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
};
constexpr DpdV9Field kCheq30[] = {
    {"CHEQ Cal done", F::kInteger, C::kU8, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"CHEQ Data0 Case%02d", F::kList, C::kU32, 4, 1, 30, 128, 1, 0, 31, 4, N::kOnce, true},
    {"CHEQ Data1", F::kList, C::kU16, 128, 1, 1, 0, 1, 0, 30, 128, N::kOnce, true},
    {"CHEQ Data2", F::kList, C::kI16, 130, 1, 1, 0, 1, 0, 30, 128, N::kOnce, true},
};
// 48 elements of 24 bytes, element (n, row) at 192n + 24 row.
constexpr DpdV9Field kCompTuning[] = {
    {"DPD Comp Tuning Done", F::kInteger, C::kU8, 1152, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"DPD Comp Tuning Cbw", F::kInteger, C::kU8, 1153, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"DPD Comp Num%d Coef_I", F::kList, C::kU32, 0, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d Coef_Q", F::kList, C::kU32, 4, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d Coef_P", F::kList, C::kU32, 8, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d GainNorm", F::kList, C::kI16, 12, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d AmpMax", F::kList, C::kI16, 14, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d AmpMaxClip", F::kList, C::kI16, 16, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d PgaGain", F::kList, C::kI16, 18, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
    {"DPD Comp Num%d BbGain", F::kList, C::kI16, 20, 1, 6, 192, 1, 0, 8, 24, N::kOnceWrittenPerBlock, true},
};
constexpr DpdV9Field kTableControl[] = {
    {"Version", F::kInteger, C::kU32, 0, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Control", F::kInteger, C::kU32, 4, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kBand, C::kU16, 8, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"", F::kRoute, C::kU16, 10, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"Cal done", F::kInteger, C::kU8, 12, 1, 1, 0, 1, 0, 1, 0, N::kOnce, true},
    {"PA section number table%d", F::kInteger, C::kU8, 13, 1, 2, 1, 1, 0, 1, 0, N::kOnce, true},
    {"Pa control prf", F::kList, C::kU16, 76, 32, 1, 0, 1, 0, 6, 2, N::kOnce, false},
    {"Tx compensation pa gain pa 0 temperature", F::kList, C::kI16, 184, 32, 1, 0, 1, 0, 8, 2, N::kOnce, false},
    {"DPD Algorithm Parameter", F::kList, C::kI16, 60, 1, 1, 0, 1, 0, 8, 2, N::kPerBlock, false},
    {"Center pa gain offset table%d", F::kList, C::kI16, 36, 1, 2, 12, 1, 0, 6, 2, N::kOnce, false},
    {"Pa dynamic vcc scale table%d", F::kList, C::kU8, 15, 32, 2, 5, 1, 0, 5, 1, N::kOnce, false},
    {"Pa gain slope table%d", F::kList, C::kU8, 25, 32, 2, 5, 1, 0, 5, 1, N::kOnce, false},
    {"Pa control table%d dc2dc level Num%d", F::kSupply, C::kU8, 88, 1, 2, 48, 6, 1, 8, 6, N::kOnce, false},
};
constexpr DpdV9Field kTablePaGain[] = {
    {"Pa control pa gain table%d", F::kList, C::kU16, 0, 32, 2, 12, 1, 0, 6, 2, N::kOnce, false},
    {"Tx compensation pa gain Num%d", F::kList, C::kI8, 24, 16, 6, 1, 1, 0, 16, 6, N::kPerBlock, false},
};
constexpr DpdV9Field kLut6[] = {
    {"DPD Norm Num%d", F::kList, C::kI16, 1536, 1, 6, 2, 1, 0, 8, 12, N::kPerBlock, false},
    {"DPD Comp Num%d Coef%d", F::kList, C::kU32, 0, 1, 6, 4, 8, 24, 8, 192, N::kPerBlock, false},
};

template <size_t Count>
constexpr DpdV9PartRow Row(unsigned bit, uint16_t bytes, const char* record, const DpdV9Field (&fields)[Count]) {
    return {bit, bytes, record, fields, Count};
}

const DpdV9PartRow kParts[kDpdV9Parts] = {
    {0, 12, "MMDPD_BW_INFO_V9_T", nullptr, 0},
    Row(1, 116, "MMTST_DPD_CAL_DATA_CONTROL_V9_T", kControl),
    Row(2, 126, "MMTST_DPD_CAL_DATA_PA_GAIN_V9_T", kPaGain),
    Row(3, 1904, "MMTST_DPD_CAL_DATA_DPD_LUT_V9_T", kLut),
    Row(4, 1540, "MMTST_DPD_CAL_DATA_CHEQ_V9_T", kCheq),
    Row(5, 200, "MMTST_DPD_CAL_DATA_INIT_PARAM_V9_T", kInitParam),
    Row(6, 110, "MMTST_DPD_CAL_DATA_PA_GAIN_RESULT_V9_T", kPaGainResult),
    Row(7, 4, "MMTST_DPD_CAL_DATA_CHEQ_CTRL_V9_T", kCheqControl),
    Row(8, 3844, "MMTST_DPD_CAL_DATA_CHEQ30_V9_T", kCheq30),
    Row(9, 1156, "MMTST_DPD_CAL_DATA_COMP_TUNING_V9_T", kCompTuning),
    {10, 8, "reserved", nullptr, 0},
    Row(11, 200, "MMTST_DPD_CAL_DATA_TABLE_CONTROL_V9_T", kTableControl),
    Row(12, 120, "MMTST_DPD_CAL_DATA_TABLE_PA_GAIN_V9_T", kTablePaGain),
    Row(13, 1632, "MMTST_DPD_CAL_DATA_DPD_LUT6_V9_T", kLut6),
};
// clang-format on

size_t CellBytes(DpdV9Cell cell) {
    switch (cell) {
        case C::kU8:
        case C::kI8:
            return 1;
        case C::kU16:
        case C::kI16:
            return 2;
        case C::kU32:
            return 4;
    }
    return 1;
}

void CellRange(DpdV9Cell cell, double* least, double* most) {
    const size_t bits = CellBytes(cell) * 8;
    const bool isSigned = cell == C::kI8 || cell == C::kI16;
    *least = isSigned ? -std::ldexp(1.0, static_cast<int>(bits) - 1) : 0.0;
    *most = isSigned ? std::ldexp(1.0, static_cast<int>(bits) - 1) - 1
                     : std::ldexp(1.0, static_cast<int>(bits)) - 1;
}

void PutCell(std::vector<uint8_t>& record, size_t at, DpdV9Cell cell, int64_t value) {
    const uint64_t bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < CellBytes(cell); ++i) {
        record[at + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

int64_t GetCell(const std::vector<uint8_t>& record, size_t at, DpdV9Cell cell) {
    uint64_t bits = 0;
    const size_t width = CellBytes(cell);
    for (size_t i = 0; i < width; ++i) {
        bits |= static_cast<uint64_t>(record[at + i]) << (8 * i);
    }
    switch (cell) {
        case C::kI8:
            return static_cast<int8_t>(bits);
        case C::kI16:
            return static_cast<int16_t>(bits);
        default:
            return static_cast<int64_t>(bits);
    }
}

std::string KeyOf(const DpdV9Field& field, int outer, int inner) {
    char key[128];
    std::snprintf(key, sizeof key, field.key, outer, inner);
    return key;
}

size_t Place(const DpdV9Field& field, int outer, int inner, size_t value) {
    return field.offset + static_cast<size_t>(outer) * field.outerStride +
           static_cast<size_t>(inner) * field.innerStride + value * field.valueStride;
}

std::string Zeros(const DpdV9Field& field) {
    std::string text;
    for (size_t i = 0; i < field.values; ++i) {
        text += (i > 0 ? "," : "") + std::string(field.form == F::kSupply ? "0.0V" : "0");
    }
    return text;
}

// Reads the fields of one part into the records of a bandwidth's blocks.
class PartReader {
  public:
    PartReader(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint16_t blkNum,
               bool lenient, const PartListRules& rules)
        : m_reader(ini, status),
          m_section(section),
          m_blkNum(blkNum),
          m_lenient(lenient),
          m_rules(rules) {}

    bool Read(const DpdV9PartRow& part, uint16_t band, uint16_t compRoute,
              std::vector<std::vector<uint8_t>>* blocks) {
        for (size_t f = 0; f < part.fieldCount; ++f) {
            const DpdV9Field& field = part.fields[f];
            if (field.form == F::kBand || field.form == F::kRoute) {
                for (auto& record : *blocks) {
                    PutCell(record, field.offset, field.cell,
                            field.form == F::kBand ? band : compRoute);
                }
                continue;
            }
            for (int a = 0; a < field.outer; ++a) {
                for (int b = 0; b < field.inner; ++b) {
                    if (!ReadKey(field, a, b, blocks)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    const DpdV7IniFault& Fault() const { return m_fault; }

  private:
    ConfigRow RowOf(const DpdV9Field& field, const std::string& key, const std::string& fallback,
                    bool list) const {
        return ConfigRow{m_section,
                         key.c_str(),
                         list ? ConfigKind::kRealList : ConfigKind::kReal,
                         "",
                         -kAnyFinite,
                         kAnyFinite,
                         fallback.c_str(),
                         field.key};
    }

    // The field's cell of a value read, refused when it does not fit.
    int64_t CellValue(const DpdV9Field& field, const ConfigRow& row, double value) {
        // Codes of 1/16384 are written with five decimals, which cannot hold them exactly:
        // reading them back cut toward zero would lose one from about half of all codes on
        // every round trip, so they are rounded. The coarser scales print exactly and cut.
        const double product = value * field.scale;
        const double scaled = field.scale >= kFineScale ? std::round(product) : std::trunc(product);
        double least = 0;
        double most = 0;
        CellRange(field.cell, &least, &most);
        if (field.scale == 1 && scaled != value) {
            m_reader.Refuse(row, nullptr, ConfigNumberText(value), "a whole number is needed");
        }
        if (m_rules.db32ReadsUnsigned && field.cell == DpdV9Cell::kI16 && field.scale == 32 &&
            scaled > most && scaled <= 65535.0) {
            return static_cast<int64_t>(scaled) - 65536;
        }
        if (m_rules.db32WordsTakeNegatives && field.cell == DpdV9Cell::kU16 && field.scale == 32 &&
            scaled < 0 && scaled >= -32768.0) {
            return static_cast<int64_t>(scaled);  // the cell keeps its 16-bit pattern
        }
        if (scaled < least || scaled > most) {
            m_reader.Refuse(row, nullptr, ConfigNumberText(value),
                            "outside the field (" + ConfigNumberText(least / field.scale) + " to " +
                                ConfigNumberText(most / field.scale) + ")");
        }
        return static_cast<int64_t>(scaled);
    }

    void CountFault(const std::string& key, size_t want, const std::string& text) {
        char line[256];
        std::snprintf(line, sizeof line, "Number of %s is not equal to %d @ [%s]", key.c_str(),
                      static_cast<int>(want), m_section);
        m_fault.code = 2002;
        m_fault.log = line;
        m_fault.detail = m_rules.faultNamesValue
                             ? ErrorDetailSectionKeywordValue(m_section, key.c_str(), text)
                             : ErrorDetailSectionKeyword(m_section, key.c_str());
    }

    // A list of `got` values where `want` are needed.
    bool CountFits(size_t got, size_t want) const {
        return m_rules.longerListsCut ? got >= want : got == want;
    }

    bool ReadKey(const DpdV9Field& field, int a, int b, std::vector<std::vector<uint8_t>>* blocks) {
        const std::string key = KeyOf(field, a, b);
        const std::string fallback = field.zeroDefault ? Zeros(field) : std::string();
        if (field.form == F::kInteger) {
            const ConfigRow row = RowOf(field, key, fallback, false);
            const int64_t cell = CellValue(field, row, m_reader.Real(row));
            for (auto& record : *blocks) {
                PutCell(record, Place(field, a, b, 0), field.cell, cell);
            }
            return true;
        }
        if (field.form == F::kSupply || field.form == F::kVoltage) {
            const ConfigRow row = RowOf(field, key, fallback, false);
            const std::string raw = m_reader.Raw(row, nullptr);
            const std::vector<std::string> texts = DpdV7TextList(raw, size_t{field.values} + 2);
            if (!CountFits(texts.size(), field.values)) {
                CountFault(key, field.values, raw);
                return false;
            }
            for (size_t v = 0; v < field.values; ++v) {
                const uint32_t level =
                    field.form == F::kVoltage
                        ? VoltageTenths(ParseVoltageText(texts[v]))
                        : GetDc2dcLevelValueByOptions(texts[v].c_str(),
                                                      PackDc2dcLevelOptions(m_lenient, false, 0));
                for (auto& record : *blocks) {
                    PutCell(record, Place(field, a, b, v), field.cell, level);
                }
            }
            return true;
        }
        const size_t perBlock = size_t{field.values} * m_blkNum;
        const size_t want = field.count == N::kPerBlock ? perBlock : field.values;
        const ConfigRow row = RowOf(field, key, fallback, true);
        const std::vector<double> values =
            m_reader.RealList(row, nullptr, std::max(want, perBlock) + 1);
        // A part read once for every block is also taken back as it is written, block after
        // block, so that a file the item wrote reads again.
        const bool writtenPerBlock =
            field.count == N::kOnceWrittenPerBlock && values.size() == perBlock;
        if (!CountFits(values.size(), want) && !writtenPerBlock) {
            CountFault(key, want, m_reader.Raw(row, nullptr));
            return false;
        }
        const bool eachBlock = field.count == N::kPerBlock || writtenPerBlock;
        for (size_t block = 0; block < blocks->size(); ++block) {
            for (size_t v = 0; v < field.values; ++v) {
                const double value = values[(eachBlock ? block * field.values : 0) + v];
                PutCell((*blocks)[block], Place(field, a, b, v), field.cell,
                        CellValue(field, row, value));
            }
        }
        return true;
    }

    ConfigReader m_reader;
    const char* m_section;
    uint16_t m_blkNum;
    bool m_lenient;
    PartListRules m_rules;
    DpdV7IniFault m_fault;
};

std::string ValueText(const DpdV9Field& field, int64_t cell) {
    if (field.form == F::kSupply) {
        return GetDc2dcLevelString(static_cast<uint8_t>(cell), 53);
    }
    if (field.form == F::kVoltage) {
        if (field.cell == DpdV9Cell::kI8) {
            // A signed offset: its tenths read back negative, not as a voltage near 25 V.
            char text[16];
            std::snprintf(text, sizeof text, "%.1fV", static_cast<int8_t>(cell) / 10.0);
            return text;
        }
        return FormatVoltageTenths(static_cast<uint8_t>(cell));
    }
    if (field.scale == 1) {
        return std::to_string(cell);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(cell) / field.scale);
    return text;
}

void WriteField(const DpdV9Field& field, const std::vector<const std::vector<uint8_t>*>& blocks,
                std::vector<std::pair<std::string, std::string>>* keys, bool plainForms) {
    const bool asUnsigned = plainForms && field.cell == DpdV9Cell::kI16 && field.scale == 32;
    const bool asTenths = plainForms && field.form == F::kSupply;
    const size_t written = field.count == N::kOnce ? 1 : blocks.size();
    for (int a = 0; a < field.outer; ++a) {
        for (int b = 0; b < field.inner; ++b) {
            std::string text;
            for (size_t block = 0; block < written; ++block) {
                for (size_t v = 0; v < field.values; ++v) {
                    int64_t cell = GetCell(*blocks[block], Place(field, a, b, v), field.cell);
                    if (asUnsigned) {
                        cell &= 0xFFFF;
                    }
                    text += (text.empty() ? "" : ",") +
                            (asTenths ? FormatVoltageTenths(static_cast<uint8_t>(cell))
                                      : ValueText(field, cell));
                }
            }
            keys->push_back({KeyOf(field, a, b), text});
        }
    }
}

}  // namespace

const DpdV9PartRow& DpdV9Part(unsigned bit) {
    return kParts[std::min<unsigned>(bit, kDpdV9Parts - 1)];
}

uint32_t DpdV9BandwidthBytes(uint32_t bitmap, uint16_t blkNum) {
    uint32_t bytes = (bitmap & 1u) != 0 ? kParts[0].bytes : 0;
    for (unsigned k = 1; k < kDpdV9Parts; ++k) {
        if ((bitmap >> k & 1u) != 0) {
            bytes += uint32_t{kParts[k].bytes} * blkNum;
        }
    }
    return bytes;
}

bool ReadPartRecords(const DpdV9PartRow& part, TIniFile* ini, CQuorErrorStatus& status,
                     const char* section, uint16_t band, uint16_t compRoute, uint16_t blkNum,
                     bool lenient, const PartListRules& rules,
                     std::vector<std::vector<uint8_t>>* blocks, DpdV7IniFault* fault) {
    PartReader reader(ini, status, section, blkNum, lenient, rules);
    if (!reader.Read(part, band, compRoute, blocks)) {
        *fault = reader.Fault();
        return false;
    }
    return true;
}

void AppendPartKeys(const DpdV9PartRow& part,
                    const std::vector<const std::vector<uint8_t>*>& blocks,
                    std::vector<std::pair<std::string, std::string>>* keys, bool plainForms) {
    for (size_t f = 0; f < part.fieldCount; ++f) {
        const DpdV9Field& field = part.fields[f];
        if (field.form != F::kBand && field.form != F::kRoute) {
            WriteField(field, blocks, keys, plainForms);
        }
    }
}

bool ReadDpdV9Parts(TIniFile* ini, CQuorErrorStatus& status, const char* section, uint32_t bitmap,
                    uint16_t band, uint16_t compRoute, uint16_t blkNum, bool lenient,
                    DpdV9PartLists* entry, DpdV7IniFault* fault) {
    const uint16_t blocks = std::min(blkNum, kDpdV9MostRecordBlocks);
    for (unsigned k = 1; k < kDpdV9Parts; ++k) {
        if ((bitmap >> k & 1u) == 0 || k == kDpdV9ReservedPart) {
            continue;
        }
        std::vector<std::vector<uint8_t>> records(blocks, std::vector<uint8_t>(kParts[k].bytes));
        if (!ReadPartRecords(kParts[k], ini, status, section, band, compRoute, blkNum, lenient,
                             PartListRules(), &records, fault)) {
            return false;
        }
        for (auto& record : records) {
            (*entry)[k].push_back(std::move(record));
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> DpdV9SectionKeys(
    const DpdV9PartLists& lists, uint32_t present, size_t firstBlock, uint16_t blkNum,
    bool writeCalibrationIdx, uint16_t compRoute) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (writeCalibrationIdx) {
        keys.push_back({"Calibration Idx", std::to_string(compRoute)});
    }
    const size_t blocks = std::min(blkNum, kDpdV9MostRecordBlocks);
    for (unsigned k = 1; k < kDpdV9Parts; ++k) {
        if ((present >> k & 1u) == 0 || k == kDpdV9ReservedPart) {
            continue;
        }
        std::vector<const std::vector<uint8_t>*> records;
        for (size_t i = firstBlock; i < firstBlock + blocks && i < lists[k].size(); ++i) {
            if (lists[k][i].size() == kParts[k].bytes) {
                records.push_back(&lists[k][i]);
            }
        }
        if (!records.empty()) {
            AppendPartKeys(kParts[k], records, &keys);
        }
    }
    return keys;
}

}  // namespace QUORCalibrationLibrary
