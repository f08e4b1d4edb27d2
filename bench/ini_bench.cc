// Speed of the INI file object on a CFG of about 10 MB (20,000 sections of 25 keys, some
// inheriting through "${BASE}", some values holding "${key}" and "${section:key}"): the
// load, and keyed reads through TIniFile::ReadString compared with an std::unordered_map
// lookup and, where its header is installed, with SimpleIni's load and GetValue.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"

#ifdef QUORCAL_BENCH_SIMPLEINI
// Narrow text only: the file is UTF-8 and no reader here needs wide text.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#endif

namespace {

using QUORCalibrationLibrary::TIniFile;

constexpr int kSections = 20000;
constexpr int kKeys = 25;
constexpr int kInheritedKeys = 5;  // the last keys of an inheriting section come from its base
constexpr size_t kReads = 4096;

std::string SectionName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "TestCase_%05d", i);
    return name;
}

std::string KeyName(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "Param_%02d", k);
    return name;
}

bool Inherits(int section) {
    return section % 10 == 5;
}

struct Fixture {
    std::string folder;
    std::string path;
    std::unordered_map<std::string, std::string> map;  // "section\nkey" -> raw value
    std::vector<std::pair<std::string, std::string>> plain;
    std::vector<std::pair<std::string, std::string>> inherited;
    std::vector<std::pair<std::string, std::string>> expanded;
    std::vector<std::pair<std::string, std::string>> mixed;
    std::vector<std::string> mapKeys;  // the composite keys of `mixed`

    Fixture() {
        char pattern[] = "/tmp/quor_ini_bench_XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/large.cfg";
        std::string text = "[Common]\r\nRoot = /opt/cal\r\n\r\n";
        std::mt19937 random(7);
        for (int s = 0; s < kSections; ++s) {
            const std::string section = SectionName(s);
            text += "[" + section + "]\r\n";
            if (Inherits(s)) {
                text += "${BASE} = " + SectionName(s - 1) + "\r\n";
            }
            for (int k = 0; k < kKeys; ++k) {
                if (Inherits(s) && k >= kKeys - kInheritedKeys) {
                    continue;
                }
                std::string value;
                if (k == 3 && s % 4 == 0) {
                    value = "${Param_00}/sub";
                } else if (k == 4 && s % 8 == 0) {
                    value = "${Common:Root}/x";
                } else {
                    value =
                        std::to_string(random() % 100000) + "." + std::to_string(random() % 1000);
                }
                text += KeyName(k) + " = " + value + "\r\n";
                map.emplace(section + "\n" + KeyName(k), value);
            }
            text += "\r\n";
        }
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);

        std::uniform_int_distribution<int> anySection(0, kSections - 1);
        std::uniform_int_distribution<int> anyKey(0, kKeys - 1);
        while (plain.size() < kReads || inherited.size() < kReads || expanded.size() < kReads) {
            const int s = anySection(random);
            const int k = anyKey(random);
            auto entry = std::make_pair(SectionName(s), KeyName(k));
            if (Inherits(s) && k >= kKeys - kInheritedKeys) {
                if (inherited.size() < kReads) {
                    inherited.push_back(entry);
                }
            } else if ((k == 3 && s % 4 == 0) || (k == 4 && s % 8 == 0)) {
                if (expanded.size() < kReads) {
                    expanded.push_back(entry);
                }
            } else if (plain.size() < kReads) {
                plain.push_back(entry);
            }
            if (mixed.size() < kReads) {
                mixed.push_back(entry);
                mapKeys.push_back(entry.first + "\n" + entry.second);
            }
        }
    }
    ~Fixture() {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    size_t FileSize() const {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        const long size = std::ftell(in);
        std::fclose(in);
        return static_cast<size_t>(size);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadTIniFile(benchmark::State& state) {
    const Fixture& f = Data();
    for (auto _ : state) {
        TIniFile ini(f.path.c_str());
        benchmark::DoNotOptimize(ini.IsDuplicateFree());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.FileSize()));
}
BENCHMARK(BM_LoadTIniFile)->Unit(benchmark::kMillisecond);

// A small file of the size most of a run's files have (a bench or station INI of about 300
// bytes): the load's work and memory follow the file, so it costs microseconds, and the heap
// the loaded object holds is a few kilobytes, with no buffer sized for the largest file.
struct SmallFile {
    std::string folder;
    std::string path;
    size_t size = 0;

    SmallFile() {
        char pattern[] = "/tmp/quor_ini_bench_small_XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/station.ini";
        const std::string text =
            "[Station]\r\nName = LINE-07\r\nTesterCount = 1\r\nDutCount = 32\r\n"
            "LogFolder = /var/log/cal\r\nResultFolder = /var/lib/cal/results\r\n\r\n"
            "[CableLoss]\r\nPort1 = 0.85\r\nPort2 = 1.10\r\nPort3 = 0.92\r\nPort4 = 1.35\r\n"
            "\r\n[Options]\r\nStopOnFirstFail = 0\r\nRetries = 2\r\nNvramBackup = 1\r\n"
            "TimeoutMs = 5000\r\nPath = ${Station:ResultFolder}/line7\r\n";
        size = text.size();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    ~SmallFile() {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
};

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_LoadSmallTIniFile(benchmark::State& state) {
    const SmallFile file;
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        TIniFile ini(file.path.c_str());
        benchmark::DoNotOptimize(ini.EnsureLoaded());
        held = HeapInUse() - before;
    }
    state.counters["file_bytes"] = static_cast<double>(file.size);
    state.counters["heap_bytes_held"] = static_cast<double>(held);
}
BENCHMARK(BM_LoadSmallTIniFile)->Unit(benchmark::kMicrosecond);

// What a load of any file paid before its work followed the file: a fresh zero-filled buffer
// of 1 MiB.
void BM_ZeroFilledMebibyte(benchmark::State& state) {
    constexpr size_t kSize = 1 << 20;
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[kSize]());
        benchmark::DoNotOptimize(buffer.get());
    }
}
BENCHMARK(BM_ZeroFilledMebibyte)->Unit(benchmark::kMicrosecond);

template <std::vector<std::pair<std::string, std::string>> Fixture::*Reads>
void BM_ReadTIniFile(benchmark::State& state) {
    const Fixture& f = Data();
    TIniFile ini(f.path.c_str());
    const auto& reads = f.*Reads;
    size_t i = 0;
    for (auto _ : state) {
        const auto& r = reads[i++ % reads.size()];
        std::string value = ini.ReadString(r.first.c_str(), r.second.c_str(), "");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK_TEMPLATE(BM_ReadTIniFile, &Fixture::plain)->Name("BM_ReadTIniFile/plain");
BENCHMARK_TEMPLATE(BM_ReadTIniFile, &Fixture::inherited)->Name("BM_ReadTIniFile/inherited");
BENCHMARK_TEMPLATE(BM_ReadTIniFile, &Fixture::expanded)->Name("BM_ReadTIniFile/expanded");
BENCHMARK_TEMPLATE(BM_ReadTIniFile, &Fixture::mixed)->Name("BM_ReadTIniFile/mixed");

void BM_UnorderedMapFind(benchmark::State& state) {
    const Fixture& f = Data();
    size_t i = 0;
    for (auto _ : state) {
        auto it = f.map.find(f.mapKeys[i++ % f.mapKeys.size()]);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_UnorderedMapFind);

void BM_UnorderedMapFindCopy(benchmark::State& state) {
    const Fixture& f = Data();
    size_t i = 0;
    for (auto _ : state) {
        auto it = f.map.find(f.mapKeys[i++ % f.mapKeys.size()]);
        std::string value = it != f.map.end() ? it->second : std::string();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_UnorderedMapFindCopy);

#ifdef QUORCAL_BENCH_SIMPLEINI
void BM_LoadSimpleIni(benchmark::State& state) {
    const Fixture& f = Data();
    for (auto _ : state) {
        CSimpleIniA ini;
        ini.SetUnicode(true);
        benchmark::DoNotOptimize(ini.LoadFile(f.path.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.FileSize()));
}
BENCHMARK(BM_LoadSimpleIni)->Unit(benchmark::kMillisecond);

// The same reads as the mixed set; SimpleIni has no inheritance or expansion, so it returns
// the raw text of each key and the default for the inherited ones, as the map does.
void BM_ReadSimpleIniGetValue(benchmark::State& state) {
    const Fixture& f = Data();
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (ini.LoadFile(f.path.c_str()) < 0) {
        state.SkipWithError("SimpleIni could not load the file");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& r = f.mixed[i++ % f.mixed.size()];
        std::string value = ini.GetValue(r.first.c_str(), r.second.c_str(), "");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReadSimpleIniGetValue);
#endif

}  // namespace

BENCHMARK_MAIN();
