#include "foundation/ini/ini_file.h"

#include <cstdio>
#include <vector>

#include "foundation/ini/ini_number_text.h"
#include "foundation/ini/ini_utf8.h"
#include "portable/debug_output.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

// A duplicate-report line that would not fit this work buffer is left out.
constexpr size_t kReportLineBuffer = 32768;

inline const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

std::string ValidText(const char* text) {
    std::string scratch;
    return std::string(CleanUtf8(OrEmpty(text), scratch));
}

}  // namespace

TIniFile::TIniFile(const wchar_t* path)
    : m_path(path != nullptr ? path : L""), m_pathText(WideToUtf8(m_path)) {
    EnsureLoaded();
}

TIniFile::TIniFile(const char* path) : TIniFile(Utf8ToWide(OrEmpty(path)).c_str()) {}

TIniFile::TIniFile() : TIniFile(static_cast<const wchar_t*>(nullptr)) {}

TIniFile::~TIniFile() = default;

const char* TIniFile::GetErrorString(int code) {
    switch (code) {
        case E_INI_FILE_OK:
            return "OK";
        case E_INI_FILE_GENERIC_FAILURE:
            return "Generic failure";
        case E_INI_FILE_OUT_OF_MEMORY:
            return "Out of memory error";
        case E_INI_FILE_FILE_ERROR:
            return "File error";
        default:
            return "Unexpected error code";
    }
}

E_INI_FILE_ERROR_T TIniFile::ConvertEngineError(int result) {
    switch (result) {
        case INI_ENGINE_FILE:
            return E_INI_FILE_FILE_ERROR;
        case INI_ENGINE_NOMEM:
            return E_INI_FILE_OUT_OF_MEMORY;
        case INI_ENGINE_OK:
        case INI_ENGINE_UPDATED:
        case INI_ENGINE_INSERTED:
            return E_INI_FILE_OK;
        default:
            return E_INI_FILE_GENERIC_FAILURE;
    }
}

E_INI_FILE_ERROR_T TIniFile::EnsureLoaded() {
    if (m_loaded) {
        return E_INI_FILE_OK;
    }
    const E_INI_FILE_ERROR_T result = ConvertEngineError(m_engine.LoadFile(m_path.c_str()));
    if (result == E_INI_FILE_OK) {
        m_loaded = true;
        CSimpleIniTempl::DuplicateRecord duplicates;
        m_engine.GetDuplicates(duplicates);
        m_duplicateFree = duplicates.empty();
    }
    return result;
}

E_INI_FILE_ERROR_T TIniFile::SaveFile() {
    // A file that is there (or cannot even be looked at) but was never loaded keeps its
    // content: saving the object's content over it would lose every key the file holds.
    if (!m_loaded && QueryPathPresence(m_pathText.c_str()) != PathPresence::kAbsent) {
        DebugOutput("Save " + m_pathText + " failed (load file failed)");
        return E_INI_FILE_FILE_ERROR;
    }
    return SaveToOwnPath();
}

E_INI_FILE_ERROR_T TIniFile::SaveToOwnPath() {
    return ConvertEngineError(m_engine.SaveChanges(m_path.c_str()));
}

E_INI_FILE_ERROR_T TIniFile::SaveFileAs(const wchar_t* path, bool onlyTouched) {
    m_engine.SetSaveOnlyTouched(onlyTouched);
    const int result = m_engine.SaveFile(path);
    m_engine.SetSaveOnlyTouched(false);
    return ConvertEngineError(result);
}

int TIniFile::SaveFileA(const char* path) {
    return m_engine.SaveFile(path);
}

E_INI_FILE_ERROR_T TIniFile::LoadFile(const wchar_t* path) {
    m_engine.SetMerge(true);
    const int result = m_engine.LoadFile(path);
    m_engine.SetMerge(false);
    return ConvertEngineError(result);
}

std::string TIniFile::GetDuplicateReport(const char* section) {
    if (m_duplicateFree) {
        return std::string();
    }
    CSimpleIniTempl::DuplicateRecord record;
    m_engine.GetDuplicates(record);
    std::string report;
    auto appendLine = [&report](const std::string& line) {
        if (line.size() < kReportLineBuffer) {
            report += line;
        }
    };
    auto appendSection = [&](const CSimpleIniTempl::DuplicateRecord::value_type& entry) {
        appendLine("[" + entry.first + "]\n");
        for (const std::string& key : entry.second) {
            appendLine("    " + key + "\n");
        }
    };
    if (section == nullptr) {
        report = "The following sections and keys are duplicated: \n";
        for (const auto& entry : record) {
            appendSection(entry);
        }
        return report;
    }
    const auto it = record.find(ValidText(section));
    if (it != record.end()) {
        appendSection(*it);
    }
    return report;
}

bool TIniFile::IsSectionDuplicated(const char* section) {
    if (EnsureLoaded() != E_INI_FILE_OK) {
        DebugOutput("Read " + std::string(OrEmpty(section)) + " from " + m_pathText +
                    " failed (load file failed)");
        return false;
    }
    CSimpleIniTempl::DuplicateRecord record;
    m_engine.GetDuplicates(record);
    return record.find(ValidText(section)) != record.end();
}

bool TIniFile::SectionExists(const char* section) {
    if (EnsureLoaded() != E_INI_FILE_OK) {
        DebugOutput("Read " + std::string(OrEmpty(section)) + " from " + m_pathText +
                    " failed (load file failed)");
        return false;
    }
    return m_engine.HasSection(OrEmpty(section));
}

bool TIniFile::KeyExists(const char* section, const char* key) {
    if (EnsureLoaded() != E_INI_FILE_OK) {
        DebugOutput("Read " + std::string(OrEmpty(section)) + "::" + OrEmpty(key) + " from " +
                    m_pathText + " failed (load file failed)");
        return false;
    }
    CSimpleIniTempl::EntryList values;
    return m_engine.GetAllValues(OrEmpty(section), OrEmpty(key), values);
}

const char* TIniFile::Find(const char* section, const char* key) {
    if (EnsureLoaded() != E_INI_FILE_OK) {
        DebugOutput("Read " + std::string(OrEmpty(section)) + "::" + OrEmpty(key) + " from " +
                    m_pathText + " failed (load file failed)");
        return nullptr;
    }
    return m_engine.GetValue(OrEmpty(section), OrEmpty(key), nullptr);
}

std::string TIniFile::ReadString(const char* section, const char* key, const char* defaultValue) {
    if (const char* value = Find(section, key)) {
        return std::string(value);
    }
    return ValidText(defaultValue);
}

std::wstring TIniFile::ReadStringW(const char* section, const char* key,
                                   const wchar_t* defaultValue) {
    if (const char* value = Find(section, key)) {
        return Utf8ToWide(value);
    }
    return defaultValue != nullptr ? std::wstring(defaultValue) : std::wstring();
}

int32_t TIniFile::ReadInteger(const char* section, const char* key, int32_t defaultValue) {
    const char* value = Find(section, key);
    return value != nullptr ? ParseIniInteger(value) : defaultValue;
}

bool TIniFile::ReadBool(const char* section, const char* key, bool defaultValue) {
    const char* value = Find(section, key);
    return value != nullptr ? ParseIniInteger(value) == 1 : defaultValue;
}

double TIniFile::ReadFloat(const char* section, const char* key, double defaultValue) {
    if (const char* value = Find(section, key)) {
        return ParseIniDouble(value);
    }
    return ParseIniDouble(FormatIniFixed(defaultValue, 6).c_str());
}

E_INI_FILE_ERROR_T TIniFile::WriteString(const char* section, const char* key, const char* value) {
    return WriteUtf8(section, key, OrEmpty(value));
}

E_INI_FILE_ERROR_T TIniFile::WriteStringW(const char* section, const char* key,
                                          const wchar_t* value) {
    const std::string text = WideToUtf8(value != nullptr ? value : L"");
    return WriteUtf8(section, key, text.c_str());
}

E_INI_FILE_ERROR_T TIniFile::WriteUtf8(const char* section, const char* key, const char* value) {
    // Only a failure is told, so the text naming the entry is made only then.
    const auto where = [&] {
        return std::string(OrEmpty(section)) + "::" + OrEmpty(key) + " to " + m_pathText;
    };
    if (!CSimpleIniTempl::CanWriteNames(OrEmpty(section), OrEmpty(key))) {
        // Refused before anything is created: the name would not come back from the file.
        DebugOutput("Write " + where() + " failed (name cannot be saved)");
        return ConvertEngineError(INI_ENGINE_FAIL);
    }
    const E_INI_FILE_ERROR_T loadResult = EnsureLoaded();
    if (loadResult != E_INI_FILE_OK) {
        // Only a file that is not there yet is created. A file that exists but could not be
        // loaded keeps its content: saving over it would lose every key it holds.
        std::FILE* created = std::fopen(m_pathText.c_str(), "wbx");
        if (created == nullptr) {
            if (errno == EEXIST) {
                DebugOutput("Write " + where() + " failed (load file failed)");
                return loadResult;
            }
            DebugOutput("Write " + where() + " failed (create file failed)");
            return E_INI_FILE_FILE_ERROR;
        }
        std::fclose(created);
        const E_INI_FILE_ERROR_T saved = SaveToOwnPath();
        if (saved != E_INI_FILE_OK) {
            DebugOutput("Write " + where() + " failed (create file failed)");
            return saved;
        }
        const E_INI_FILE_ERROR_T loaded = EnsureLoaded();
        if (loaded != E_INI_FILE_OK) {
            DebugOutput("Write " + where() + " failed (load file failed)");
            return loaded;
        }
    }
    return ConvertEngineError(m_engine.SetValue(OrEmpty(section), OrEmpty(key), value));
}

E_INI_FILE_ERROR_T TIniFile::WriteInteger(const char* section, const char* key, int32_t value) {
    return WriteString(section, key, std::to_string(value).c_str());
}

E_INI_FILE_ERROR_T TIniFile::WriteFloat(const char* section, const char* key, double value,
                                        int32_t precision) {
    return WriteString(section, key, FormatIniFixed(value, precision < 0 ? 6 : precision).c_str());
}

void TIniFile::DeleteKey(const char* section, const char* key) {
    m_engine.Delete(OrEmpty(section), OrEmpty(key));
}

void TIniFile::EraseSection(const char* section) {
    m_engine.Delete(OrEmpty(section), nullptr);
}

}  // namespace QUORCalibrationLibrary
