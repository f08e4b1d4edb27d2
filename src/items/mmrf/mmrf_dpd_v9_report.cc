#include "items/mmrf/mmrf_dpd_v9_report.h"

#include <algorithm>
#include <cstdio>

namespace QUORCalibrationLibrary {

namespace {

uint32_t Unsigned(const std::vector<uint8_t>& record, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value |= static_cast<uint32_t>(record.at(at + i)) << (8 * i);
    }
    return value;
}

class Rows {
  public:
    void Integer(const std::string& name, long long value) { Add(name, "%s, %lld", value); }
    void Unsigned32(const std::string& name, uint32_t value) {
        Add(name, "%s, %u", static_cast<unsigned>(value));
    }
    void Real(const std::string& name, double value) { Add(name, "%s, %f", value); }
    std::vector<DpdV9ReportRow> Take() { return std::move(m_rows); }

  private:
    template <typename Value>
    void Add(std::string name, const char* format, Value value) {
        std::replace(name.begin(), name.end(), ' ', '_');
        char line[256];
        std::snprintf(line, sizeof line, format, name.c_str(), value);
        m_rows.push_back({name, line});
    }
    std::vector<DpdV9ReportRow> m_rows;
};

}  // namespace

std::vector<DpdV9ReportRow> DpdV9ReportRows(const std::string& prefix, uint32_t present,
                                            const DpdV9PartLists& lists, size_t firstBlock,
                                            uint16_t blkNum) {
    Rows rows;
    const size_t blocks = std::min(blkNum, kDpdV9MostRecordBlocks);
    const auto& gains = lists[6];
    if ((present & (1u << 6)) != 0 && firstBlock + blocks <= gains.size() && blocks > 0) {
        const std::vector<uint8_t>& first = gains[firstBlock];
        rows.Integer(prefix + " Cal done", first.at(0));
        for (size_t i = 0; i < 6; ++i) {
            rows.Real(prefix + "_Pa control pa gain_Lut" + std::to_string(i),
                      Unsigned(first, 98 + 2 * i, 2) * 0.03125);
        }
        for (size_t n = 0; n < 6; ++n) {
            for (size_t b = 0; b < blocks; ++b) {
                for (size_t f = 0; f < 16; ++f) {
                    const int8_t value =
                        static_cast<int8_t>(gains[firstBlock + b].at(2 + f * 6 + n));
                    rows.Real(prefix + "_Tx compensation pa gain Num" + std::to_string(n) +
                                  "_Freq" + std::to_string(f),
                              value * 0.0625);
                }
            }
        }
    }
    const auto& cheq = lists[8];
    if ((present & (1u << 8)) != 0 && firstBlock < cheq.size()) {
        const std::vector<uint8_t>& first = cheq[firstBlock];
        rows.Integer(prefix + "_CHEQ_Cal_done", first.at(0));
        char name[64];
        for (size_t c = 0; c < 30; ++c) {
            for (size_t t = 0; t < 31; ++t) {
                std::snprintf(name, sizeof name, "_CHEQ_Data0_Case%02zu_Tap%zu", c, t);
                rows.Unsigned32(prefix + name, Unsigned(first, 4 + 128 * c + 4 * t, 4));
            }
        }
        for (size_t c = 0; c < 30; ++c) {
            rows.Integer(prefix + "_CHEQ_Data1_Case" + std::to_string(c),
                         Unsigned(first, 128 + 128 * c, 2));
        }
        for (size_t c = 0; c < 30; ++c) {
            rows.Integer(prefix + "_CHEQ_Data2_Case" + std::to_string(c),
                         static_cast<int16_t>(Unsigned(first, 130 + 128 * c, 2)));
        }
    }
    return rows.Take();
}

}  // namespace QUORCalibrationLibrary
