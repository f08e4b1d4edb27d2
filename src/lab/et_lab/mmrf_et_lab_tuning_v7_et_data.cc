// The ET calibration data of the staged ET lab tuning's bandwidth segments, read from their ET
// sections of the INI file: the data blocks the searches send and the full result records the
// write-back sends. Scaled values are cut toward zero; a value whose field cannot hold it is
// refused by its row, a list short of what the blocks need fails with the count it needs.

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_et_v7_class_rows.h"
#include "lab/et_lab/et_lab_tuning_v7_rows.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = et_tuning_rows;
namespace v7rows = et_v7_rows;

constexpr int kMostBlocks = 4;
constexpr size_t kListCapacity = 256;
constexpr size_t kVoltageTokenChars = 9;
constexpr double kMostVoltage = 25.5;

int32_t Scaled(double value, double scale) {
    return static_cast<int32_t>(std::trunc(value * scale));
}

// The values of a key of an ET section, through its row.
class EtSectionValues {
  public:
    EtSectionValues(ConfigReader& reader, const char* section)
        : m_reader(reader), m_section(section) {}

    // The row keeps pointing at its key: the keys live as long as this object.
    ConfigRow Row(const ConfigRow& base, const std::string& key) {
        m_keys.push_back(key);
        return InSection(WithKey(base, m_keys.back().c_str()), m_section);
    }
    std::vector<double> List(const ConfigRow& base, const std::string& key) {
        const ConfigRow row = Row(base, key);
        if (row.kind == ConfigKind::kIntegerList) {
            std::vector<double> values;
            for (int32_t v : m_reader.IntegerList(row, nullptr, kListCapacity)) {
                values.push_back(v);
            }
            return values;
        }
        return m_reader.RealList(row, nullptr, kListCapacity);
    }
    std::string Raw(const ConfigRow& base, const std::string& key) {
        return m_reader.Raw(Row(base, key), nullptr);
    }
    const char* Section() const { return m_section; }

  private:
    ConfigReader& m_reader;
    const char* m_section;
    std::deque<std::string> m_keys;
};

// The key with each "%d" of the pattern replaced by the next number.
std::string Key(const char* pattern, std::initializer_list<int> numbers) {
    std::string key;
    auto next = numbers.begin();
    for (const char* c = pattern; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 'd' && next != numbers.end()) {
            key += std::to_string(*next++);
            ++c;
        } else {
            key += *c;
        }
    }
    return key;
}

}  // namespace

void CMmrfEtLabTuningV7::PopulateInitialValues() {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::PopulateInitialValues()");
    for (uint32_t b = 0; b < m_bandInfo.size(); ++b) {
        for (uint32_t r = 0; r < m_bandInfo[b].routes.size(); ++r) {
            for (uint32_t w = 0; w < m_bandInfo[b].routes[r].bwInfos.size(); ++w) {
                PopulateGroupDelayByBand(b, r, w);
            }
        }
    }
}

void CMmrfEtLabTuningV7::PopulateGroupDelayByBand(uint32_t bandIndex, uint32_t routeIndex,
                                                  uint32_t bwIndex) {
    const uint32_t id = GetHandleId();
    const EtLabBandInfo& band = m_bandInfo[bandIndex];
    const EtLabBandRouteInfo& route = band.routes[routeIndex];
    EtLabBwInfo& bw = m_bandInfo[bandIndex].routes[routeIndex].bwInfos[bwIndex];
    Log(id,
        "CMmrfEtLabTuningV7::PopulateGroupDelayByBand() band: %d, comp_route: %d, routeIndex: %d, "
        "FE_BW: %d, blkNum: %d",
        band.band, route.compRoute, route.routeIdx, bw.bwIdx, bw.blkNum);
    const std::string name = et_tuning::EtSectionName(m_ratName.c_str(), m_bandPrefix.c_str(),
                                                      band.band, route.routeIdx, bw.bwIdx);
    const char* section = name.c_str();
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr || !ini->SectionExists(section)) {
        FailLogged(2002, ErrorDetailSection(section),
                   "Ini's [%s] section doesn't exist, please check ini file", section);
    }
    // The lists hold four blocks, and the searches send one block at least.
    if (bw.blkNum == 0 || bw.blkNum > kMostBlocks) {
        FailLogged(2002, ErrorDetailSection(section),
                   "Ini's [%s] block count(%d) is invalid, should be 1 ~ %d", section, bw.blkNum,
                   kMostBlocks);
    }
    const size_t blocks = bw.blkNum;
    ConfigReader reader(ini, ErrorStatus(), 2002);
    EtSectionValues values(reader, section);
    const auto need = [&](const ConfigRow& row, const std::string& key, size_t count) {
        std::vector<double> v = values.List(row, key);
        if (v.size() < count) {
            FailNeed(2002, "Ini's", section, key, count, values.Raw(row, key));
        }
        return v;
    };
    const auto integer = [&](const ConfigRow& row, const char* key, int32_t fallback) {
        return reader.Integer(values.Row(row, key), nullptr, fallback);
    };
    const auto voltage = [&](const char* key, const char* fallback) {
        const ConfigRow row = values.Row(rows::kEtVoltage, key);
        const std::string text = reader.Raw(row, nullptr, fallback);
        const double volts = ParseVoltageValue(text.c_str());
        if (!(volts >= 0.0 && volts <= kMostVoltage)) {
            reader.Refuse(row, nullptr, text, "a supply voltage of 0 to 25.5 V", 2002);
        }
        return static_cast<uint8_t>(Scaled(volts, 10));
    };
    // Two voltage texts of at most nine characters each.
    const auto voltagePair = [&](const char* key, uint8_t* out) {
        const ConfigRow row = values.Row(rows::kEtVoltage, key);
        const std::string text = reader.Raw(row, nullptr, "");
        std::vector<std::string> tokens;
        size_t start = 0;
        while (start <= text.size() && tokens.size() < 2) {
            const size_t comma = text.find(',', start);
            std::string token =
                text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            while (!token.empty() && token.front() == ' ') {
                token.erase(token.begin());
            }
            while (!token.empty() && token.back() == ' ') {
                token.pop_back();
            }
            if (!token.empty() && token.size() <= kVoltageTokenChars) {
                tokens.push_back(token);
            } else if (!token.empty()) {
                break;
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        if (tokens.size() < 2) {
            FailNeed(2002, "Ini's", section, key, 2, text);
        }
        for (int u = 0; u < 2; ++u) {
            const double volts = ParseVoltageValue(tokens[u].c_str());
            if (!(volts >= 0.0 && volts <= kMostVoltage)) {
                reader.Refuse(row, nullptr, text, "supply voltages of 0 to 25.5 V", 2002);
            }
            out[u] = static_cast<uint8_t>(Scaled(volts, 10));
        }
    };

    for (size_t j = 0; j < blocks; ++j) {
        EtCalDataBlock& b = bw.blocks[j];
        b.isEtPaTempCompensateOptimized = static_cast<uint8_t>(
            integer(v7rows::kByteSetting, "is_et_pa_temp_compensate_optimized", 0));
        b.paSectionNumber =
            static_cast<uint8_t>(integer(v7rows::kByteSetting, "PA section number", 2));
        b.etModeThreshold =
            static_cast<uint16_t>(integer(v7rows::kWordSetting, "ET mode threshold", 17));
        const std::vector<double> prf = need(v7rows::kCompensation, "Pa control prf", 2);
        for (int u = 0; u < 2; ++u) {
            b.paControlPrf[u] = static_cast<int16_t>(Scaled(prf[u], 32));
        }
        const std::vector<double> temperature =
            need(v7rows::kCompensation, "Tx compensation pa gain pa 0 temperature", 8);
        for (int t = 0; t < 8; ++t) {
            b.txCompPaGainPa0Temp[t] = static_cast<int16_t>(Scaled(temperature[t], 32));
        }
        b.algorithmControl =
            static_cast<uint16_t>(integer(v7rows::kWordSetting, "Algorithm control", 1));
        for (int e = 0; e < 2; ++e) {
            const std::vector<double> edge =
                need(v7rows::kShortList, Key("Tr Value Edge%d", {e}), 3);
            for (int v = 0; v < 3; ++v) {
                b.trValueEdge[v][e] = static_cast<int16_t>(edge[v]);
            }
        }
    }
    const size_t perBlock = 8 * blocks;
    const std::vector<double> tr = need(rows::kEtWordList, "Tr Value", perBlock);
    const std::vector<double> p0 = need(v7rows::kUIntList, "Algorithm Parameter0", perBlock);
    const std::vector<double> p1 = need(v7rows::kUIntList, "Algorithm Parameter1", perBlock);
    for (size_t j = 0; j < blocks; ++j) {
        for (size_t s = 0; s < 8; ++s) {
            bw.blocks[j].trValue[s] = static_cast<uint16_t>(tr[8 * j + s]);
            bw.blocks[j].algorithmParameter0[s] = static_cast<uint32_t>(p0[8 * j + s]);
            bw.blocks[j].algorithmParameter1[s] = static_cast<uint32_t>(p1[8 * j + s]);
        }
    }
    for (size_t j = 0; j < blocks; ++j) {
        EtCalDataBlock& b = bw.blocks[j];
        b.vsetMax = voltage("vset_max", "3.5V");
        b.vsetMin = voltage("vset_min", "0.5V");
        b.vabMax = voltage("vab_max", "3.2V");
        b.vabMin = voltage("vab_min", "1.2V");
        voltagePair("etm_ldo_pavcc1", b.etmLdoPavcc1);
        voltagePair("vpa_max", b.vpaMax);
        voltagePair("vpa_min", b.vpaMin);
        voltagePair("esc_vpa_mean_target", b.escVpaMeanTarget);
        voltagePair("esc_vab_target", b.escVabTarget);
    }
    const std::vector<double> zeroBw = need(v7rows::kByteList, "rg_la_zero_bw", perBlock);
    for (size_t j = 0; j < blocks; ++j) {
        for (size_t s = 0; s < 8; ++s) {
            bw.blocks[j].rgLaZeroBw[s] = static_cast<uint8_t>(zeroBw[8 * j + s]);
        }
    }
    for (int u = 0; u < kEtLabLuts; ++u) {
        const std::vector<double> gc =
            need(rows::kEtGainComp, Key("LUT%d_GainComp_dB", {u}), perBlock);
        for (size_t j = 0; j < blocks; ++j) {
            for (size_t s = 0; s < 8; ++s) {
                bw.blocks[j].gainComp[s][u] = static_cast<int8_t>(Scaled(gc[8 * j + s], 16));
            }
        }
        for (int k = 0; k < kEtLabRbCases; ++k) {
            const std::vector<double> gd =
                need(v7rows::kShortList, Key("LUT%d_Groupdelay_case%d", {u, k}), perBlock);
            for (size_t j = 0; j < blocks; ++j) {
                for (size_t s = 0; s < 8; ++s) {
                    bw.blocks[j].groupDelay[s][u][k] = static_cast<int16_t>(gd[8 * j + s]);
                }
            }
        }
    }
    for (int u = 0; u < kEtLabLuts; ++u) {
        const std::vector<double> detrough =
            need(rows::kEtDetrough, Key("LUT%d_Detrough_dB", {u}), perBlock);
        for (size_t j = 0; j < blocks; ++j) {
            for (size_t s = 0; s < 8; ++s) {
                bw.blocks[j].detrough[s][u] = static_cast<int16_t>(Scaled(detrough[8 * j + s], 32));
            }
        }
    }
    bw.delayKTrial = static_cast<uint16_t>(integer(v7rows::kWordSetting, "Delay K trial", 0));
    bw.delayKStep = static_cast<uint16_t>(integer(v7rows::kWordSetting, "Delay K step", 0));
    bw.delayKCbwBitmap =
        static_cast<uint16_t>(integer(v7rows::kWordSetting, "Delay K cbw bitmap", 0));
    bw.algorithmControl =
        static_cast<uint16_t>(integer(v7rows::kWordSetting, "Algorithm control", 0));
    bw.etCalDoneFlag = static_cast<uint32_t>(
        static_cast<uint32_t>(reader.Integer(values.Row(rows::kEtDoneFlag, "EtCalDoneFlag"))));
    bw.results.clear();
    bw.extResults.clear();
    if (!PopulateEtCalDataRecords(section, ini, bw.blkNum, &bw.results, &bw.extResults)) {
        Fail(2002, ErrorDetailSection(section));
    }
}

bool CMmrfEtLabTuningV7::PopulateEtCalDataRecords(const char* section, TIniFile* calData,
                                                  int32_t blkNum,
                                                  std::vector<EtCalResultBlock>* results,
                                                  std::vector<EtCalResultExtBlock>* extResults) {
    const uint32_t id = GetHandleId();
    ConfigReader reader(calData, ErrorStatus(), 2002);
    EtSectionValues values(reader, section);
    // The value buffers hold 128 numbers: 16 per block for eight blocks at most.
    if (blkNum <= 0 || blkNum > 8) {
        LogError(id, "Ini's [%s] (%s) value is invalid, need %d items", section, "blkNum", 1);
        return false;
    }
    const size_t blocks = static_cast<size_t>(blkNum);
    const bool ext = m_supportSetResultV7_3 != 0;
    for (size_t j = 0; j < blocks; ++j) {
        results->push_back(EtCalResultBlock{});
        if (ext) {
            extResults->push_back(EtCalResultExtBlock{});
        }
    }
    std::vector<EtCalResultBlock>& r = *results;
    // A key's values; nullopt (logged) when the list is short of `count`, or, exactly, not it.
    const auto take = [&](const ConfigRow& row, const std::string& key, size_t count,
                          bool exactly = false) -> std::optional<std::vector<double>> {
        std::vector<double> v = values.List(row, key);
        if (v.size() < count || (exactly && v.size() != count)) {
            LogError(id, "Ini's [%s] (%s) value is invalid, need %d items", section, key.c_str(),
                     static_cast<int>(count));
            return std::nullopt;
        }
        return v;
    };
    const size_t perBlock = 8 * blocks;

    const auto prf = take(v7rows::kCompensation, "Pa control prf", 2);
    const auto gain = prf ? take(v7rows::kCompensation, "Pa control pa gain", 2) : std::nullopt;
    const auto temperature =
        gain ? take(v7rows::kCompensation, "Tx compensation pa gain pa 0 temperature", 8)
             : std::nullopt;
    if (!temperature) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        r[0].paControl[i].prf = static_cast<int16_t>(Scaled((*prf)[i], 32));
        r[0].paControl[i].paGain = static_cast<int16_t>(Scaled((*gain)[i], 32));
    }
    for (int t = 0; t < 8; ++t) {
        r[0].txCompPaGainPa0Temp[t] = static_cast<int16_t>(Scaled((*temperature)[t], 32));
    }
    for (size_t j = 1; j < blocks; ++j) {
        std::memcpy(
            &r[j].paControl, &r[0].paControl,
            offsetof(EtCalResultBlock, txrfGainIdx) - offsetof(EtCalResultBlock, paControl));
    }
    if (ext) {
        for (int u = 0; u < kEtLabLuts; ++u) {
            const auto v =
                take(v7rows::kCompensation, Key("LUT%d Tx compensation pa gain", {u}), 16 * blocks);
            if (!v) {
                return false;
            }
            for (size_t j = 0; j < blocks; ++j) {
                for (size_t k = 0; k < 16; ++k) {
                    (*extResults)[j].lutTxCompPaGain[k][u] =
                        static_cast<int16_t>(Scaled((*v)[16 * j + k], 32));
                }
            }
        }
    } else {
        const auto v = take(v7rows::kCompensation, "Tx compensation pa gain", 16 * blocks);
        if (!v) {
            return false;
        }
        for (size_t j = 0; j < blocks; ++j) {
            for (size_t k = 0; k < 16; ++k) {
                r[j].txCompPaGain[k] = static_cast<int16_t>(Scaled((*v)[16 * j + k], 32));
            }
        }
    }

    // Per block and sub-band (8 values a block): value 8 j + s.
    const auto perSubBand = [&](const ConfigRow& row, const std::string& key, bool exactly,
                                const std::function<void(EtCalResultBlock&, size_t, double)>& put) {
        const auto v = take(row, key, perBlock, exactly);
        if (!v) {
            return false;
        }
        for (size_t j = 0; j < blocks; ++j) {
            for (size_t s = 0; s < 8; ++s) {
                put(r[j], s, (*v)[8 * j + s]);
            }
        }
        return true;
    };
    bool ok = perSubBand(v7rows::kByteList, "rg_la_zero_bw", false,
                         [](EtCalResultBlock& b, size_t s, double v) {
                             b.rgLaZeroBw[s] = static_cast<uint8_t>(v);
                         }) &&
              perSubBand(v7rows::kUIntList, "Algorithm Parameter0", false,
                         [](EtCalResultBlock& b, size_t s, double v) {
                             b.algorithmParameter0[s] = static_cast<uint32_t>(v);
                         }) &&
              perSubBand(v7rows::kUIntList, "Algorithm Parameter1", false,
                         [](EtCalResultBlock& b, size_t s, double v) {
                             b.algorithmParameter1[s] = static_cast<uint32_t>(v);
                         });
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        ok = perSubBand(rows::kEtGainComp, Key("LUT%d_GainComp_dB", {u}), false,
                        [u](EtCalResultBlock& b, size_t s, double v) {
                            b.gainComp[s][u] = static_cast<int8_t>(Scaled(v, 16));
                        });
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        for (int k = 0; ok && k < kEtLabRbCases; ++k) {
            ok = perSubBand(v7rows::kShortList, Key("LUT%d_Groupdelay_case%d", {u, k}), false,
                            [u, k](EtCalResultBlock& b, size_t s, double v) {
                                b.groupDelay[s][u][k] = static_cast<int16_t>(v);
                            });
        }
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        ok = perSubBand(v7rows::kByteList, Key("LUT%d_Txrf_gain_idx", {u}), false,
                        [u](EtCalResultBlock& b, size_t s, double v) {
                            b.txrfGainIdx[s][u] = static_cast<uint8_t>(v);
                        });
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        for (int c = 0; ok && c < 6; ++c) {
            ok = perSubBand(rows::kEtSignedByteList, Key("LUT%d_Cbw%d_PathDelay", {u, c}), false,
                            [u, c](EtCalResultBlock& b, size_t s, double v) {
                                b.pathDelay[s][u][c] = static_cast<int8_t>(v);
                            });
        }
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        for (int e = 0; ok && e < 16; ++e) {
            ok = perSubBand(v7rows::kByteList, Key("LUT%d_VinVpaLut_entry%d", {u, e}), false,
                            [u, e](EtCalResultBlock& b, size_t s, double v) {
                                b.vinVpaLut[s][u][e] = static_cast<uint8_t>(v);
                            });
        }
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        ok = perSubBand(v7rows::kShortList, Key("LUT%d_Poutmax", {u}), false,
                        [u](EtCalResultBlock& b, size_t s, double v) {
                            b.poutmax[s][u] = static_cast<int16_t>(v);
                        });
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        for (int d = 0; ok && d < 3; ++d) {
            for (int x = 0; ok && x < 3; ++x) {
                ok = perSubBand(v7rows::kUIntList, Key("LUT%d_DPD_LUT_Depth%d %d", {u, d, x}), true,
                                [u, d, x](EtCalResultBlock& b, size_t s, double v) {
                                    b.dpdLutDepth[s][u][d][x] = static_cast<uint32_t>(v);
                                });
            }
        }
    }
    ok = ok && perSubBand(v7rows::kShortList, "Tr Value", false,
                          [](EtCalResultBlock& b, size_t s, double v) {
                              b.trValue[s] = static_cast<int16_t>(v);
                          });
    // Edge points: three values a block, value 3 j + i to edge point i of block j.
    const auto perEdgePoint = [&](const ConfigRow& row, const std::string& key,
                                  const std::function<void(EtCalResultEdgePoint&, double)>& put) {
        const auto v = take(row, key, 3 * blocks);
        if (!v) {
            return false;
        }
        for (size_t j = 0; j < blocks; ++j) {
            for (size_t i = 0; i < 3; ++i) {
                put(r[j].edgePoints[i], (*v)[3 * j + i]);
            }
        }
        return true;
    };
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        for (int e = 0; ok && e < 2; ++e) {
            for (int d = 0; ok && d < 3; ++d) {
                for (int x = 0; ok && x < 3; ++x) {
                    ok = perEdgePoint(v7rows::kUIntList,
                                      Key("LUT%d_DPD_LUT_Edge%d_Depth%d %d", {u, e, d, x}),
                                      [u, e, d, x](EtCalResultEdgePoint& p, double v) {
                                          p.dpdLutEdgeDepth[e][u][d][x] = static_cast<uint32_t>(v);
                                      });
                }
            }
        }
        for (int e = 0; ok && e < 2; ++e) {
            ok = perEdgePoint(v7rows::kShortList, Key("Tr Value Edge%d", {e}),
                              [e](EtCalResultEdgePoint& p, double v) {
                                  p.trValueEdge[e] = static_cast<int16_t>(v);
                              });
        }
    }
    for (int u = 0; ok && u < kEtLabLuts; ++u) {
        ok = perSubBand(rows::kEtDetrough, Key("LUT%d_Detrough_dB", {u}), false,
                        [u](EtCalResultBlock& b, size_t s, double v) {
                            b.detrough[s][u] = static_cast<int16_t>(Scaled(v, 32));
                        });
    }
    return ok;
}

}  // namespace QUORCalibrationLibrary
