// The phone's eighth-generation ET calibration over its ET/DPD state (quorsim/et_v8.h).

#include "bench/etdpd/et_v8_phone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "bench/etdpd/dpd_v7_phone.h"
#include "bench/etdpd/dpd_v8_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;
using lib::MmrfEtV8BwInfo;
using lib::MmrfEtV8Payload;

namespace {

// The element sizes of the six kinds, as the phone's firmware lays them out.
constexpr std::uint32_t kKindBytes[6] = {12, 80, 1280, 11, 128, 2088};
constexpr std::size_t kLteLogItem = 62;    // byte 316
constexpr std::size_t kLteRouteItem = 48;  // byte 260
// ET module support: capable, the eighth generation (version 5 in bits 2 and up).
constexpr std::size_t kLteEtModuleItem = 6;
constexpr std::uint32_t kEtV8ModuleWord = (5u << 2) | 1u;
constexpr std::uint32_t kLteCalibrationWaveformBytes = 148176;
constexpr std::uint16_t kLteRat = 16;
constexpr std::uint32_t kLogFrequencyKhz = 1950000;

EtV9SegmentKey KeyOf(const MmrfEtV8BwInfo& info) {
    return {kLteRat, info.band, info.compRoute, info.bwBoundaryKhz};
}

void SetStatus(char (&to)[32], const std::string& text) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, text.data(), std::min(text.size(), sizeof to - 1));
}

template <typename T>
T Get(const std::vector<std::uint8_t>& element, std::size_t at) {
    T value{};
    std::memcpy(&value, element.data() + at, sizeof value);
    return value;
}

template <typename T>
void Put(std::vector<std::uint8_t>& element, std::size_t at, T value) {
    std::memcpy(element.data() + at, &value, sizeof value);
}

EtV8Elements Calibrate(EtDpdPhone& phone, const DpdV8Route& route, const EtV8Elements& held) {
    EtV8Elements out = held;
    const MmrfEtV8BwInfo info = [&] {
        MmrfEtV8BwInfo i{};
        std::memcpy(&i, held.kinds[0].at(0).data(), sizeof i);
        return i;
    }();
    for (auto& control : out.kinds[2]) {
        Put<std::uint16_t>(control, 12, 1);
    }
    for (unsigned b = 0; b < out.kinds[4].size(); ++b) {
        auto& tpc = out.kinds[4][b];
        const double g = DpdRouteGainDb(route, b);
        for (std::size_t n = 0; n < 3; ++n) {
            const double noisy = g + Noise(phone, phone.etV8.knobs.gainNoiseDb);
            Put<std::uint16_t>(tpc, 2 + 4 * n,
                               static_cast<std::uint16_t>(Get<std::uint16_t>(tpc, 2 + 4 * n) +
                                                          std::lround(32 * noisy)));
        }
        for (std::size_t i = 0; i < 48; ++i) {
            Put<std::int16_t>(tpc, 12 + 2 * i,
                              static_cast<std::int16_t>(Get<std::int16_t>(tpc, 12 + 2 * i) +
                                                        std::lround(32 * g)));
        }
    }
    for (unsigned b = 0; b < out.kinds[5].size(); ++b) {
        for (std::uint32_t i = 0; i < 216; ++i) {
            Put<std::uint32_t>(out.kinds[5][b], 576 + 4 * i,
                               EtV8Hash({info.band, info.compRoute, info.bwBoundaryKhz, b, i}));
        }
    }
    return out;
}

void Note(int handle, const EtV8Exchange& exchange) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.etV8Exchanges.push_back(exchange); });
}

void DescribeToThePhone(int handle, const EtV8Truth& truth) {
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    for (auto& lists : profile.lists) {
        lists[lib::kDynamicQueryEtV8RouteInfo].clear();
        lists[lib::kDynamicQueryEtV8CalDataInfo].clear();
    }
    for (const DpdV8Route& route : truth.routes) {
        dynamic::Append(
            &profile.lists[static_cast<int>(route.rat)][lib::kDynamicQueryEtV8RouteInfo],
            DpdV8RouteRecord(route));
    }
    for (auto& lists : profile.lists) {
        dynamic::Append(&lists[lib::kDynamicQueryEtV8CalDataInfo],
                        lib::MmrfEtV8CalDataInfo{0, truth.setBitmap, truth.setInfo});
        dynamic::Append(&lists[lib::kDynamicQueryEtV8CalDataInfo],
                        lib::MmrfEtV8CalDataInfo{1, truth.getBitmap, truth.getInfo});
    }
    dynamic::SetProfile(handle, profile);
}

}  // namespace

const DpdV8Route* KnownEtV8Bandwidth(const EtV8Truth& truth, const MmrfEtV8BwInfo& info) {
    const DpdV8Route* route = FindDpdRoute(truth.routes, EtRat::kLte, info.band, info.compRoute);
    if (route == nullptr || info.reserved != 0) {
        return nullptr;
    }
    for (const DpdV8Bandwidth& bw : route->bandwidths) {
        if (bw.valid && bw.boundaryKhz == info.bwBoundaryKhz && bw.blkNum == info.blkNum) {
            return route;
        }
    }
    return nullptr;
}

std::uint32_t EtV8Hash(std::initializer_list<std::uint32_t> words) {
    return DpdV8Hash(words) ^ 0xE7E7E7E7u;
}

EtV8Truth DrawEtV8Truth(std::uint64_t seed) {
    std::mt19937_64 draw(seed * 0x9E3779B97F4A7C15ull + 0xE8);
    EtV8Truth truth;
    truth.routes.push_back({EtRat::kLte,
                            1,
                            3,
                            {{2, 20000, true}, {2, 60000, false}, {2, 100000, true}},
                            DrawDpdGains(draw, 2)});
    truth.routes.push_back(
        {EtRat::kLte, 3, 2, {{1, 20000, true}, {2, 40000, true}}, DrawDpdGains(draw, 2)});
    return truth;
}

void UseEtV8Phone(int handle, const EtV8Truth& truth) {
    dynamic::UseDornPhone(handle);
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        phone.etV8 = truth;
        phone.etV8Held.clear();
        phone.etV8Results.clear();
        phone.etV8Exchanges.clear();
    });
    DescribeToThePhone(handle, truth);
    capability::SetLteCalibrationItem(
        handle, kLteLogItem, (truth.logSupported ? 0x9u : 0u) | (truth.wantsPattern ? 0x20u : 0u));
    capability::SetLteCalibrationItem(handle, kLteRouteItem, 0);
    capability::SetLteCalibrationItem(handle, kLteEtModuleItem, kEtV8ModuleWord);
    if (truth.wantsPattern) {
        ExpectWaveform(handle, 8, 0, kLteRat, 0, kLteCalibrationWaveformBytes);
    }
}

EtV8Truth EtV8TruthOf(int handle) {
    EtV8Truth truth;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { truth = phone.etV8; });
    return truth;
}

void SetEtV8Knobs(int handle, const EtV8Knobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.etV8.knobs = knobs; });
}

std::vector<EtV8Exchange> EtV8Exchanges(int handle) {
    std::vector<EtV8Exchange> exchanges;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { exchanges = phone.etV8Exchanges; });
    return exchanges;
}

std::optional<EtV8Elements> HeldEtV8(int handle, std::uint16_t band, std::uint16_t compRoute,
                                     std::uint32_t boundaryKhz) {
    std::optional<EtV8Elements> held;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.etV8Held.find({kLteRat, band, compRoute, boundaryKhz});
        if (found != phone.etV8Held.end()) {
            held = found->second;
        }
    });
    return held;
}

std::optional<EtV8Elements> EtV8Results(int handle, std::uint16_t band, std::uint16_t compRoute,
                                        std::uint32_t boundaryKhz) {
    std::optional<EtV8Elements> results;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const auto found = phone.etV8Results.find({kLteRat, band, compRoute, boundaryKhz});
        if (found != phone.etV8Results.end()) {
            results = found->second;
        }
    });
    return results;
}

bool TakeEtV8(int handle, unsigned timeoutMs, const lib::MmrfEtV8CmdReq& request,
              const MmrfEtV8Payload& payload, lib::MmrfEtV8SetCnf* confirm) {
    const std::uint32_t bitmap = request.partBitmap & 0x3Fu;
    std::uint32_t bytes = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const auto& pair = payload.kinds[k];
        if ((bitmap >> k & 1u) != 0) {
            if (std::uint64_t{pair.offset} + std::uint64_t{pair.count} * kKindBytes[k] >
                sizeof payload.data) {
                return false;
            }
            bytes += pair.count * kKindBytes[k];
        }
    }
    Note(handle, {'S', request.numOfBw, request.last, bytes, timeoutMs});
    std::string status = "OK";
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const EtV8Truth& truth = phone.etV8;
        if (request.info != truth.setInfo || bitmap != truth.setBitmap) {
            status = "INFO_ERROR";
            return;
        }
        const auto& infos = payload.kinds[0];
        if (infos.count != request.numOfBw) {
            status = "KIND_COUNT_ERROR";
            return;
        }
        std::vector<MmrfEtV8BwInfo> bandwidths(infos.count);
        std::memcpy(bandwidths.data(), payload.data + infos.offset,
                    infos.count * sizeof(MmrfEtV8BwInfo));
        std::uint32_t blocks = 0;
        for (const MmrfEtV8BwInfo& info : bandwidths) {
            if (KnownEtV8Bandwidth(truth, info) == nullptr) {
                status = "BW_MISSING";
                return;
            }
            blocks += info.blkNum;
        }
        for (std::size_t k = 1; k < 6; ++k) {
            if ((bitmap >> k & 1u) != 0 && payload.kinds[k].count != blocks) {
                status = "KIND_COUNT_ERROR";
                return;
            }
        }
        if (truth.knobs.setStatus != "OK") {
            status = truth.knobs.setStatus;
            return;
        }
        std::uint32_t block = 0;
        for (const MmrfEtV8BwInfo& info : bandwidths) {
            EtV8Elements held;
            const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&info);
            held.kinds[0].emplace_back(raw, raw + sizeof info);
            for (std::size_t k = 1; k < 6; ++k) {
                if ((bitmap >> k & 1u) == 0) {
                    continue;
                }
                for (std::uint32_t b = 0; b < info.blkNum; ++b) {
                    const std::uint8_t* at =
                        payload.data + payload.kinds[k].offset + (block + b) * kKindBytes[k];
                    held.kinds[k].emplace_back(at, at + kKindBytes[k]);
                }
            }
            block += info.blkNum;
            phone.etV8Held[KeyOf(info)] = held;
            phone.etV8Results.erase(KeyOf(info));
        }
    });
    SetStatus(confirm->statusMsg, status);
    return true;
}

bool StartEtV8(int handle, unsigned timeoutMs, const lib::MmrfEtV8StartReq& request,
               const lib::MmrfEtV8BwList& bandwidths, lib::MmrfEtV8StartCnf* confirm) {
    if (request.numOfBw != bandwidths.count ||
        (bandwidths.count > 0 && bandwidths.entries == nullptr)) {
        return false;
    }
    Note(handle, {'C', bandwidths.count, 0, 0, timeoutMs});
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        confirm->ratIdx = request.rat;
        const auto fail = [&](const char* text, const MmrfEtV8BwInfo* info) {
            confirm->status = 0;
            const std::size_t length = std::min(std::strlen(text), sizeof confirm->statusMsg - 1);
            std::memcpy(confirm->statusMsg, text, length);
            confirm->statusMsg[length] = '\0';
            confirm->errNum = phone.etV8.knobs.startErrNum;
            if (info != nullptr) {
                confirm->errNum = std::max<std::uint8_t>(confirm->errNum, 1);
                confirm->errors[0].band = info->band;
                confirm->errors[0].compRoute = info->compRoute;
                confirm->errors[0].aggBwKhz = info->bwBoundaryKhz;
            }
        };
        if (!phone.etV8.knobs.startStatus.empty()) {
            fail(phone.etV8.knobs.startStatus.c_str(), nullptr);
            return;
        }
        const auto pattern = phone.patterns.find({kLteRat, 0});
        if (phone.etV8.wantsPattern && (pattern == phone.patterns.end() || !pattern->second.held)) {
            fail("PATTERN_MISSING", nullptr);
            return;
        }
        for (std::uint32_t i = 0; i < bandwidths.count; ++i) {
            if (phone.etV8Held.count(KeyOf(bandwidths.entries[i])) == 0) {
                fail("BW_NOT_SET", &bandwidths.entries[i]);
                return;
            }
        }
        for (std::uint32_t i = 0; i < bandwidths.count; ++i) {
            const MmrfEtV8BwInfo& info = bandwidths.entries[i];
            const DpdV8Route* route = KnownEtV8Bandwidth(phone.etV8, info);
            if (route != nullptr) {
                phone.etV8Results[KeyOf(info)] =
                    Calibrate(phone, *route, phone.etV8Held[KeyOf(info)]);
            }
        }
        confirm->status = 1;
    });
    return true;
}

bool LogEtV8(int handle, unsigned timeoutMs, const lib::MmrfEtV8LogReq& request,
             lib::MmrfEtV8LogCnf* confirm, lib::MmrfEtV8LogBuffer* log) {
    if (request.numOfEntries > lib::kMmrfEtV8LogEntries) {
        return false;
    }
    Note(handle, {'L', request.numOfEntries, 0, 0, timeoutMs});
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        confirm->rat = request.rat;
        confirm->numOfEntries = request.numOfEntries;
        if (phone.etV8.knobs.logStatus != "SUCCESS") {
            SetStatus(confirm->status, phone.etV8.knobs.logStatus);
            return;
        }
        for (std::size_t e = 0; e < request.numOfEntries; ++e) {
            const lib::MmrfEtV8LogEntry& entry = request.entries[e];
            confirm->entries[e].band = entry.band;
            confirm->entries[e].compRoute = entry.compRoute;
            confirm->entries[e].bwBoundaryKhz = entry.bwBoundaryKhz;
            for (const auto& [key, results] : phone.etV8Results) {
                if (key !=
                        EtV9SegmentKey{kLteRat, entry.band, entry.compRoute, entry.bwBoundaryKhz} ||
                    entry.blockIdx >= results.kinds[4].size()) {
                    continue;
                }
                confirm->entries[e].numOfResults = lib::kMmrfEtV8LogRecordsPerEntry;
                for (std::size_t r = 0; r < lib::kMmrfEtV8LogRecordsPerEntry; ++r) {
                    lib::MmrfEtV8LogRecord& record = log->records[3 * e + r];
                    record.targetPower = static_cast<std::int16_t>(32 * (20 + r));
                    record.paGain[0].frequency = kLogFrequencyKhz;
                    record.paGain[0].paGainResult = static_cast<std::int16_t>(
                        Get<std::uint16_t>(results.kinds[4][entry.blockIdx], 2 + 4 * r));
                    record.paGain[0].temperature = 25;
                }
            }
        }
        SetStatus(confirm->status, "SUCCESS");
    });
    return true;
}

bool ReadEtV8(int handle, unsigned timeoutMs, const lib::MmrfEtV8CmdReq& request,
              const lib::MmrfEtV8BwList& bandwidths, lib::MmrfEtV8GetCnf* confirm,
              MmrfEtV8Payload* payload) {
    if (request.numOfBw != bandwidths.count ||
        (bandwidths.count > 0 && bandwidths.entries == nullptr)) {
        return false;
    }
    const std::uint32_t bitmap = request.partBitmap & 0x3Eu;
    std::string status = "OK";
    std::uint32_t at = 0;
    bool fits = true;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        if (request.info != phone.etV8.getInfo) {
            status = "INFO_ERROR";
            return;
        }
        std::vector<const EtV8Elements*> results;
        for (std::uint32_t i = 0; i < bandwidths.count; ++i) {
            const auto found = phone.etV8Results.find(KeyOf(bandwidths.entries[i]));
            if (found == phone.etV8Results.end()) {
                status = "NOT_CALIBRATED";
                return;
            }
            results.push_back(&found->second);
        }
        if (phone.etV8.knobs.getStatus != "OK") {
            status = phone.etV8.knobs.getStatus;
            return;
        }
        for (std::size_t k = 1; k < 6; ++k) {
            if ((bitmap >> k & 1u) == 0) {
                continue;
            }
            payload->kinds[k].offset = at;
            for (const EtV8Elements* elements : results) {
                for (const auto& element : elements->kinds[k]) {
                    if (at + kKindBytes[k] > sizeof payload->data) {
                        fits = false;
                        return;
                    }
                    std::memcpy(payload->data + at, element.data(), kKindBytes[k]);
                    at += kKindBytes[k];
                    ++payload->kinds[k].count;
                }
            }
        }
        confirm->numOfBw = static_cast<std::uint16_t>(static_cast<int>(bandwidths.count) +
                                                      phone.etV8.knobs.getCountOffset);
    });
    if (!fits) {
        return false;
    }
    Note(handle, {'G', request.numOfBw, request.last, at, timeoutMs});
    SetStatus(confirm->statusMsg, status);
    if (status != "OK") {
        std::memset(payload, 0, sizeof *payload);
        confirm->numOfBw = 0;
    }
    return true;
}

}  // namespace etdpd
}  // namespace quorsim
