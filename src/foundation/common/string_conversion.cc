#include "foundation/common/string_conversion.h"

#include "portable/scoped_lock.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

std::set<std::wstring>* g_persistentStrings = nullptr;

// Call with the persistent string lock held.
std::set<std::wstring>& PersistentSetLocked() {
    if (g_persistentStrings == nullptr) {
        g_persistentStrings = new std::set<std::wstring>();
    }
    return *g_persistentStrings;
}

}  // namespace

std::string WideToAnsi(const wchar_t* text) {
    return text != nullptr ? WideToUtf8(text) : std::string();
}

std::string WideToAnsi(const std::wstring& text) {
    return WideToUtf8(text);
}

std::wstring AnsiToWide(const char* text) {
    return text != nullptr ? Utf8ToWide(text) : std::wstring();
}

std::wstring AnsiToWide(const std::string& text) {
    return Utf8ToWide(text);
}

const wchar_t* GetPersistentWideString(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::wstring wide = Utf8ToWide(text);
    CScopedLock hold(&PersistentWideStringLock());
    return PersistentSetLocked().insert(std::move(wide)).first->c_str();
}

void ClearPersistentWideStrings() {
    CScopedLock hold(&PersistentWideStringLock());
    PersistentSetLocked().clear();
}

std::set<std::wstring>& GetPersistentWideStringSet() {
    CScopedLock hold(&PersistentWideStringLock());
    return PersistentSetLocked();
}

void DestroyPersistentWideStrings() {
    CScopedLock hold(&PersistentWideStringLock());
    delete g_persistentStrings;
    g_persistentStrings = nullptr;
}

}  // namespace QUORCalibrationLibrary
