// Fuzz target of the INI engine: loads arbitrary bytes, reads every key of every section with
// inheritance and expansion, saves, loads the save into a second engine and reads everything
// again in reverse order. Any broken promise aborts:
// - a read gives the same text whenever the content is the same, whatever was read before;
// - loading a save gives the content that was saved (the second save equals the first);
// - no read is longer than the longest value plus the expansion bound.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ini/ini_engine.h"

namespace {

using QUORCalibrationLibrary::CSimpleIniTempl;

constexpr size_t kMaxInput = 64 * 1024;
constexpr size_t kExpansionBound = size_t{1} << 20;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "INI invariant broken: %s: %.300s\n", what, detail.c_str());
    std::abort();
}

class StringWriter : public CSimpleIniTempl::OutputWriter {
  public:
    void Write(const char* text) override { out += text; }
    std::string out;
};

bool Load(CSimpleIniTempl& ini, const std::string& bytes) {
    if (bytes.empty()) {
        return true;
    }
    std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (stream == nullptr) {
        return false;
    }
    const int result = ini.LoadFile(stream);
    std::fclose(stream);
    return result == QUORCalibrationLibrary::INI_ENGINE_OK;
}

std::string Save(CSimpleIniTempl& ini) {
    StringWriter writer;
    if (ini.Save(writer, false) != QUORCalibrationLibrary::INI_ENGINE_OK) {
        Fail("save", "result");
    }
    return writer.out;
}

using Reads = std::map<std::pair<std::string, std::string>, std::string>;

// Every key name of the content asked of every section, so inheritance is followed too.
std::vector<std::pair<std::string, std::string>> Questions(CSimpleIniTempl& ini,
                                                           size_t& longestValue) {
    CSimpleIniTempl::EntryList sections;
    ini.GetAllSections(sections);
    std::vector<std::string> keys;
    for (const auto& section : sections) {
        CSimpleIniTempl::EntryList list;
        ini.GetAllKeys(section.pItem, list);
        for (const auto& key : list) {
            keys.emplace_back(key.pItem);
            CSimpleIniTempl::EntryList values;
            ini.GetAllValues(section.pItem, key.pItem, values);
            for (const auto& value : values) {
                longestValue = std::max(longestValue, std::string(value.pItem).size());
            }
        }
    }
    std::vector<std::pair<std::string, std::string>> questions;
    for (const auto& section : sections) {
        for (const std::string& key : keys) {
            questions.emplace_back(section.pItem, key);
        }
    }
    return questions;
}

void ReadAll(CSimpleIniTempl& ini, const std::vector<std::pair<std::string, std::string>>& asked,
             bool reverse, size_t bound, Reads& reads) {
    for (size_t n = 0; n < asked.size(); ++n) {
        const auto& q = asked[reverse ? asked.size() - 1 - n : n];
        const char* value = ini.GetValue(q.first.c_str(), q.second.c_str(), "\x01missing");
        const std::string text = value != nullptr ? value : "\x01null";
        if (text.size() > bound) {
            Fail("read longer than the bound", q.first + "::" + q.second);
        }
        const auto found = reads.find(q);
        if (found == reads.end()) {
            reads.emplace(q, text);
        } else if (found->second != text) {
            Fail("read differs", q.first + "::" + q.second);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CSimpleIniTempl first;
    if (!Load(first, bytes)) {
        return 0;
    }
    size_t longestValue = 0;
    const auto asked = Questions(first, longestValue);
    const size_t bound = longestValue + kExpansionBound;
    Reads reads;
    ReadAll(first, asked, false, bound, reads);
    ReadAll(first, asked, true, bound, reads);

    const std::string saved = Save(first);
    CSimpleIniTempl second;
    if (!Load(second, saved)) {
        Fail("a save does not load", saved);
    }
    if (Save(second) != saved) {
        Fail("a reloaded save differs", saved);
    }
    ReadAll(second, asked, true, bound, reads);
    return 0;
}
