// CMmrfAgcCaV7Class: the route records in the INI files. Before the calibration the initial
// values give every route its DL frequencies and temperature offsets, and the antennas on
// bypassed carkits their path losses; afterwards every record goes to the calibration-data
// file under the same sections and keys (an LTE route that NR shares also under its NR twin).

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/common/text_format.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/mmrf/mmrf_agc_ca_v7_class.h"
#include "items/mmrf/mmrf_agc_v7_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = agc_v7_rows;

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfAgcCaV7Class::";

const char* const kType1ElnaNames[] = {"0", "1", "2", "3", "4", "5", "6", "4HL", "5HL"};
const char* const kIlnaNames[] = {"0", "1", "2", "HL"};
const char* const kType2ElnaNames[] = {"0", "1", "2", "3", "4", "5", "6"};
const char* const kType2ElnaNamesExtended[] = {"0", "1", "2", "3", "4", "5", "4HL", "5HL"};

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// A gain index as its name; 3000 for an index beyond the table.
template <size_t N>
const char* NameOf(const char* const (&table)[N], size_t index, CQuorErrorStatus& status,
                   const char* what) {
    if (index >= N) {
        status.SetError(3000, ErrorDetailIndexOutOfRange(what).c_str());
        throw CQuorErrorStatus(status);
    }
    return table[index];
}

// The SC key name of an (eLNA, iLNA) pair; an index beyond the name tables is logged with
// both indexes before it fails.
std::string ScGainName(uint32_t handleId, uint8_t eLna, uint8_t iLna, CQuorErrorStatus& status) {
    if (eLna >= std::size(kType1ElnaNames) || iLna >= std::size(kIlnaNames)) {
        LogError(handleId, "%s() eLnaModeIdx = %d, iLnaIdx = %d, invalid values",
                 (std::string(kClass) + "ParseRxT1GainName").c_str(), eLna, iLna);
    }
    return std::string("G") + NameOf(kType1ElnaNames, eLna, status, "eLnaModeIdx or iLnaIdx") +
           ",g" + NameOf(kIlnaNames, iLna, status, "eLnaModeIdx or iLnaIdx");
}

}  // namespace

std::string CMmrfAgcCaV7Class::SectionName(uint32_t rat, const RxPathLossRouteInfo& info,
                                           uint8_t routeIndex, bool rxd) const {
    std::string name =
        rat == 1 ? "NR n" + std::to_string(info.band) : "LTE BAND" + std::to_string(info.band);
    if (info.rxType == FHC_V7_RX_TYPE2) {
        name += " Route NCCA" + std::to_string(routeIndex);
    } else if (routeIndex > 0) {
        name += " Route CA" + std::to_string(routeIndex - 1);
    }
    return name + (rxd ? " RXD loss" : " RX loss");
}

std::vector<CMmrfAgcCaV7Class::LossKey> CMmrfAgcCaV7Class::LossKeys(uint8_t rxType) {
    CQuorErrorStatus& status = ICommonInterface::m_errorStatus;
    const char* const modeName[2] = {"hpm", "lpm"};
    // The SC keys: HPM step k in its slot; LPM slots 0 and 1 (derived) under the names of HPM
    // steps 0 and 1, LPM step k in slot k + 2.
    struct ScSlot {
        uint32_t mode;
        size_t slot;
        std::string name;
    };
    std::vector<ScSlot> scSlots;
    const auto nameOf = [&](uint32_t mode, size_t step) {
        uint8_t e = 0;
        uint8_t i = 0;
        bool direct = false;
        GetScGainStepLnaIndex(mode, step, &e, &i, &direct);
        return std::string(modeName[mode == RX_POWER_MODE_HPM ? 0 : 1]) + " " +
               ScGainName(ICalibrationInterface::GetHandleId(), e, i, status);
    };
    for (size_t k = 0; k < GetScGainStepCount(RX_POWER_MODE_HPM); ++k) {
        scSlots.push_back({RX_POWER_MODE_HPM, GetScGainStepSlot(RX_POWER_MODE_HPM, k),
                           nameOf(RX_POWER_MODE_HPM, k)});
    }
    const size_t lpm = GetScGainStepCount(RX_POWER_MODE_LPM);
    for (size_t s = 0; s < lpm + 2; ++s) {
        const std::string name =
            s < 2 ? nameOf(RX_POWER_MODE_HPM, s) : nameOf(RX_POWER_MODE_LPM, s - 2);
        scSlots.push_back({RX_POWER_MODE_LPM,
                           s < 2 ? s : GetScGainStepSlot(RX_POWER_MODE_LPM, s - 2),
                           "lpm" + name.substr(3)});
    }
    std::vector<LossKey> keys;
    if (rxType == FHC_V7_RX_TYPE1) {
        for (const ScSlot& s : scSlots) {
            keys.push_back(
                {ConfigKeyName(rows::kType1Loss, s.name.c_str()), rxType, s.mode, s.slot});
        }
        return keys;
    }
    for (uint32_t p = 0; p < 2; ++p) {
        for (const ScSlot& s : scSlots) {
            const std::string text = std::to_string(p) + " partial on loss for " + s.name;
            keys.push_back({ConfigKeyName(rows::kType2Loss, text.c_str()), rxType, s.mode,
                            PartialOnPair(p, s.slot)});
        }
    }
    const bool extension = IsGainModeExtension();
    const uint8_t elnas = extension ? kMmrfRxGbgElnas : kMmrfRxGbgElnasV7;
    for (uint32_t p = 0; p < 2; ++p) {
        for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
            for (uint8_t e = 0; e < elnas; ++e) {
                for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                    for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                        if (!IsGbgGainModeUsed(mode, e, i0, i1)) {
                            continue;
                        }
                        const char* elna =
                            extension ? kType2ElnaNamesExtended[e] : kType2ElnaNames[e];
                        const std::string text = std::to_string(p) + " gbg loss for " +
                                                 modeName[mode] + " G" + elna + ",g" +
                                                 kIlnaNames[i0] + ",g" + kIlnaNames[i1];
                        keys.push_back({ConfigKeyName(rows::kType2Loss, text.c_str()), rxType, mode,
                                        GbgPair(e, p, i0, i1)});
                    }
                }
            }
        }
    }
    return keys;
}

// ---- initial values ----

void CMmrfAgcCaV7Class::PopulateInitialValues() {
    Run("PopulateInitialValues", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        TIniFile* file = Owner().GetIni();
        if (file == nullptr) {
            Fail(2000, ErrorDetailNullPointer("initial value file"));
        }
        for (const uint8_t type : {FHC_V7_RX_TYPE1, FHC_V7_RX_TYPE2}) {
            for (const RxPathLossRouteInfo& info : m_routeInfo) {
                if (info.rxType != type) {
                    continue;
                }
                const MmrfAgcV7TypeLines& lines =
                    kAgcV7ReadAndWriteLines[type == FHC_V7_RX_TYPE1 ? 0 : 1];
                Log(id, lines.start, RatName());
                if (!ReadFromFileType(*file, info)) {
                    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
                }
                Log(id, lines.end, RatName());
            }
        }
    });
}

bool CMmrfAgcCaV7Class::ReadFromFileType(TIniFile& file, const RxPathLossRouteInfo& info) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() Band: %d, Comp route: %d, Route index: %d",
        Qualified(info.rxType == FHC_V7_RX_TYPE1 ? "_REQ_Read_From_File_Type1"
                                                 : "_REQ_Read_From_File_Type2")
            .c_str(),
        info.band, info.route, info.routeIndex);
    RxRoutePathLossRecord& record = *info.record;
    record = RxRoutePathLossRecord{};
    const std::string main = SectionName(m_rat, info, info.routeIndex, false);
    const std::string rxd = SectionName(m_rat, info, info.routeIndex, true);
    for (const std::string* section : {&main, &rxd}) {
        if (!file.SectionExists(section->c_str())) {
            LogError(id, "Section [%s] not exist in INI file !", section->c_str());
            ICommonInterface::m_errorStatus.SetError(2000,
                                                     ErrorDetailSection(section->c_str()).c_str());
            return false;
        }
    }
    record.band = info.band;
    record.route = info.route;
    if (!ReadDlFrequencyFromFile(file, main, &record)) {
        return false;
    }
    ReadTemperatureOffsetFromFile(file, main, &record);
    if (m_rxmBypass.count(info.route) != 0) {
        ReadPathLossTable(file, main, 0, info.rxType, &record);
    }
    if (m_rxdBypass.count(info.route) != 0) {
        ReadPathLossTable(file, rxd, 1, info.rxType, &record);
    }
    return true;
}

bool CMmrfAgcCaV7Class::ReadDlFrequencyFromFile(TIniFile& file, const std::string& section,
                                                RxRoutePathLossRecord* record) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() [%s]", Qualified("ReadDlFrequencyFromFile").c_str(), section.c_str());
    ConfigReader reader(&file, ICommonInterface::m_errorStatus);
    const ConfigRow row = InSection(rows::kDlFrequencies, section.c_str());
    const std::vector<int32_t> listed = reader.IntegerList(row, nullptr, kRxRouteFrequencies);
    const MmrfRouteFrequency range = record->route < DownlinkFrequencies().size()
                                         ? DownlinkFrequencies()[record->route]
                                         : MmrfRouteFrequency{};
    size_t count = 0;
    for (const int32_t value : listed) {
        if (value == 0) {
            break;
        }
        // A negative number read unsigned lies past every range.
        const uint32_t frequency = static_cast<uint32_t>(value);
        if (frequency < range.lowKhz || frequency > range.highKhz) {
            LogError(id, "RX frequency (%d) is out of range (%d, %d)", value,
                     static_cast<int>(range.lowKhz), static_cast<int>(range.highKhz));
            reader.Refuse(row, nullptr, std::to_string(value), "outside the route's DL range");
        }
        record->dlFrequencyKhz[count++] = frequency;
    }
    if (count == 0) {
        LogError(id, "DL Frequency count is 0. Please check section [%s] %s = ...", section.c_str(),
                 row.key);
        ICommonInterface::m_errorStatus.SetError(
            2002, ErrorDetailSectionKeyword(section.c_str(), row.key).c_str());
        return false;
    }
    return true;
}

void CMmrfAgcCaV7Class::ReadTemperatureOffsetFromFile(TIniFile& file, const std::string& section,
                                                      RxRoutePathLossRecord* record) {
    Log(ICalibrationInterface::GetHandleId(), "%s() [%s]",
        Qualified("ReadTemperatureOffsetFromFile").c_str(), section.c_str());
    ConfigReader reader(&file, ICommonInterface::m_errorStatus);
    const std::vector<double> values = reader.RealList(
        InSection(rows::kTemperatureOffset, section.c_str()), nullptr, kMmrfRxTemperatureOffsets);
    for (size_t i = 0; i < values.size(); ++i) {
        // Half away from zero, unlike the path losses.
        record->temperatureOffset[i] = static_cast<int16_t>(std::round(values[i] * 32.0));
    }
}

void CMmrfAgcCaV7Class::ReadPathLossTable(TIniFile& file, const std::string& section,
                                          uint32_t antenna, uint8_t rxType,
                                          RxRoutePathLossRecord* record) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() [%s]",
        Qualified(rxType == FHC_V7_RX_TYPE1 ? "ReadT1RouetPathLossTableFromFile"
                                            : "ReadT2RouetPathLossTableFromFile")
            .c_str(),
        section.c_str());
    ConfigReader reader(&file, ICommonInterface::m_errorStatus);
    for (const LossKey& key : LossKeys(rxType)) {
        if (!file.KeyExists(section.c_str(), key.key.c_str())) {
            LogError(id,
                     "DUT supports [%s], But it does not exist in the file. Please check the ini "
                     "file.",
                     key.key.c_str());
            Fail(2001, ErrorDetailSectionKeyword(section.c_str(), key.key.c_str()));
        }
        ConfigRow row = InSection(rxType == FHC_V7_RX_TYPE1 ? rows::kType1Loss : rows::kType2Loss,
                                  section.c_str());
        row.key = key.key.c_str();
        const std::vector<double> values = reader.RealList(row, nullptr, kRxRouteFrequencies);
        for (size_t f = 0; f < values.size(); ++f) {
            const auto stored = static_cast<int16_t>(std::trunc(values[f] * 32.0));
            if (rxType == FHC_V7_RX_TYPE1) {
                PairHalf(record->type1[f][antenna][key.pair], key.powerMode) = stored;
                m_pathLossCache[record->route][f][ScUnitIndex(key.powerMode, antenna, key.pair)] =
                    stored;
            } else {
                PairHalf(record->type2[f][antenna][key.pair], key.powerMode) = stored;
            }
        }
    }
}

// ---- calibration-data file ----

void CMmrfAgcCaV7Class::DumpPathLossDataCalibrationData() {
    Run("DumpPathLossDataCalibrationData", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        TIniFile* file = Owner().GetCalibrationResult();
        if (file == nullptr) {
            Fail(2000, ErrorDetailNullPointer("calibration-data file"));
        }
        for (const RxPathLossRouteInfo& info : m_routeInfo) {
            bool written = true;
            if (info.rxType == FHC_V7_RX_TYPE1) {
                uint16_t shared = 0;
                uint8_t index = 0;
                if (!m_shareRoutes.empty() &&
                    IsNrLteShareRoute(m_rat, info.route, &shared, &index)) {
                    if (m_rat == 1) {
                        continue;  // the LTE item writes it under both RATs
                    }
                    Log(id, kAgcV7DumpLines[0].start, RatName());
                    written = WriteToFileType(*file, 1, info, index, shared);
                    Log(id, kAgcV7DumpLines[0].end, RatName());
                }
            }
            const MmrfAgcV7TypeLines& lines =
                kAgcV7DumpLines[info.rxType == FHC_V7_RX_TYPE1 ? 0 : 1];
            Log(id, lines.start, RatName());
            written = WriteToFileType(*file, m_rat, info, info.routeIndex, info.route) && written;
            Log(id, lines.end, RatName());
            if (!written) {
                ICommonInterface::m_errorStatus.SetError(
                    3002, Qualified("DumpPathLossDataCalibrationData").c_str());
                throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
            }
        }
    });
}

bool CMmrfAgcCaV7Class::WriteToFileType(TIniFile& file, uint32_t rat,
                                        const RxPathLossRouteInfo& info, uint8_t routeIndex,
                                        uint16_t route) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() Band: %d, Comp route: %d, Route index: %d",
        Qualified(info.rxType == FHC_V7_RX_TYPE1 ? "_REQ_Write_To_File_Type1"
                                                 : "_REQ_Write_To_File_Type2")
            .c_str(),
        info.band, route, routeIndex);
    const RxRoutePathLossRecord& record = *info.record;
    const std::string sections[2] = {SectionName(rat, info, routeIndex, false),
                                     SectionName(rat, info, routeIndex, true)};
    bool written = true;
    const auto put = [&](const std::string& section, const std::string& key,
                         const std::string& value) {
        written = CheckCalibrationDataWritten(
                      id, file.WriteString(section.c_str(), key.c_str(), value.c_str()),
                      section.c_str()) &&
                  written;
    };
    const auto db = [](const int16_t* values, size_t count) {
        std::vector<double> list(values, values + count);
        for (double& value : list) {
            value *= 0.03125;
        }
        return JoinFixedToString(list, 5, ",");
    };
    for (const std::string& section : sections) {
        put(section, "Comp Route", std::to_string(route));
    }
    put(sections[0], rows::kDlFrequencies.key,
        JoinToString(std::vector<unsigned int>(record.dlFrequencyKhz,
                                               record.dlFrequencyKhz + kRxRouteFrequencies),
                     ","));
    put(sections[0], rows::kTemperatureOffset.key,
        db(record.temperatureOffset, kMmrfRxTemperatureOffsets));
    const std::vector<LossKey> keys = LossKeys(info.rxType);
    for (uint32_t a = 0; a < 2; ++a) {
        for (const LossKey& key : keys) {
            int16_t values[kRxRouteFrequencies];
            for (size_t f = 0; f < kRxRouteFrequencies; ++f) {
                values[f] = info.rxType == FHC_V7_RX_TYPE1
                                ? PairHalf(record.type1[f][a][key.pair], key.powerMode)
                                : PairHalf(record.type2[f][a][key.pair], key.powerMode);
            }
            put(sections[a], key.key, db(values, kRxRouteFrequencies));
        }
    }
    return written;
}

}  // namespace QUORCalibrationLibrary
