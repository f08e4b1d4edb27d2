#include "items/mmrf/mmrf_nr_fr2_dpd_section.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename T>
std::string Joined(const std::vector<T>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(static_cast<int64_t>(values[i]));
    }
    return text;
}

template <typename T>
void Put(TIniFile& file, const std::string& section, const std::string& key,
         const std::vector<T>& values) {
    file.WriteString(section.c_str(), key.c_str(), Joined(values).c_str());
}

}  // namespace

Fr2DpdShape Fr2DpdShape::Of(const Fr2DpdCapability& capability) {
    Fr2DpdShape shape;
    shape.paths = std::min<uint8_t>(capability.paths, kFr2DpdPaths);
    shape.gains = std::min<uint8_t>(capability.gains, kFr2DpdGains);
    shape.rbs = std::min<uint8_t>(capability.rbs, kFr2DpdRbs);
    shape.taps = std::min<uint8_t>(capability.taps, kFr2DpdTaps);
    return shape;
}

void Fr2DpdSectionData::Clear() {
    calDone.clear();
    subBandValue.clear();
    band.clear();
    verno.clear();
    frequencyKhz.clear();
    for (size_t p = 0; p < kFr2DpdPaths; ++p) {
        for (size_t g = 0; g < kFr2DpdGains; ++g) {
            for (size_t r = 0; r < kFr2DpdRbs; ++r) {
                normAdj[p][g][r].clear();
                norm[p][g][r].clear();
                param[p][g][r].clear();
            }
            for (size_t t = 0; t < kFr2DpdTaps; ++t) {
                lutP[p][g][t].clear();
                lutI[p][g][t].clear();
                lutQ[p][g][t].clear();
            }
        }
    }
}

std::string Fr2DpdSectionName(unsigned bandwidth, unsigned head, unsigned antenna) {
    char name[64];
    std::snprintf(name, sizeof name, "NR FR2 BW%u Head%u Ant%u DPD", bandwidth, head, antenna);
    return name;
}

std::string Fr2DpdRbKey(const char* family, unsigned path, unsigned gain, unsigned rb) {
    char key[64];
    std::snprintf(key, sizeof key, "%s Path%u Gain%u RB%u", family, path, gain, rb);
    return key;
}

std::string Fr2DpdLutKey(unsigned path, unsigned gain, unsigned tap, char part) {
    char key[64];
    std::snprintf(key, sizeof key, "LUT Path%u Gain%u Tap%u %c", path, gain, tap, part);
    return key;
}

void WriteFr2DpdSection(TIniFile& file, const std::string& section, const Fr2DpdSectionData& data,
                        const Fr2DpdShape& shape, Fr2DpdKeyOrder order) {
    Put(file, section, "Cal done", data.calDone);
    Put(file, section, "Subband Count", data.subBandValue);
    Put(file, section, "Band", data.band);
    Put(file, section, "Verno", data.verno);
    Put(file, section, "Frequency(kHz)", data.frequencyKhz);
    for (unsigned p = 0; p < shape.paths; ++p) {
        for (unsigned g = 0; g < shape.gains; ++g) {
            for (unsigned r = 0; r < shape.rbs; ++r) {
                const auto normAdj = [&] {
                    Put(file, section, Fr2DpdRbKey("Norm adj", p, g, r), data.normAdj[p][g][r]);
                };
                if (order == Fr2DpdKeyOrder::kExport) {
                    normAdj();
                }
                Put(file, section, Fr2DpdRbKey("Norm", p, g, r), data.norm[p][g][r]);
                Put(file, section, Fr2DpdRbKey("Param", p, g, r), data.param[p][g][r]);
                if (order == Fr2DpdKeyOrder::kCalibration) {
                    normAdj();
                }
            }
        }
    }
    for (unsigned p = 0; p < shape.paths; ++p) {
        for (unsigned g = 0; g < shape.gains; ++g) {
            for (unsigned t = 0; t < shape.taps; ++t) {
                Put(file, section, Fr2DpdLutKey(p, g, t, 'p'), data.lutP[p][g][t]);
                Put(file, section, Fr2DpdLutKey(p, g, t, 'i'), data.lutI[p][g][t]);
                Put(file, section, Fr2DpdLutKey(p, g, t, 'q'), data.lutQ[p][g][t]);
            }
        }
    }
}

std::optional<std::vector<int64_t>> ReadFr2DpdList(TIniFile& file, const std::string& section,
                                                   const ConfigRow& row, const std::string& key,
                                                   std::string* text) {
    const std::string value = file.ReadString(section.c_str(), key.c_str(), row.defaultText);
    if (text != nullptr) {
        *text = value;
    }
    std::vector<int64_t> values;
    std::string token;
    std::istringstream in(value);
    while (std::getline(in, token, ',')) {
        int64_t number = 0;
        if (!ParseConfigInteger(token, &number) || static_cast<double>(number) < row.min ||
            static_cast<double>(number) > row.max) {
            return std::nullopt;
        }
        values.push_back(number);
    }
    return values;
}

}  // namespace QUORCalibrationLibrary
