#pragma once
// Narrow (UTF-8 here, the library's "ANSI" text) and wide strings, and the persistent set of
// wide strings that keeps wide copies of narrow texts alive for as long as callers need them.

#include <set>
#include <string>

namespace QUORCalibrationLibrary {

// A null text gives an empty string. Invalid UTF-8 becomes U+FFFD.
std::string WideToAnsi(const wchar_t* text);
std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const char* text);
std::wstring AnsiToWide(const std::string& text);

// The wide form of the text, stored in the persistent set (an equal string already there is
// reused); the characters stay valid until the set is cleared or destroyed. Null for a null
// text.
const wchar_t* GetPersistentWideString(const char* text);
// Empties the set; pointers handed out before become invalid.
void ClearPersistentWideStrings();
// The set itself; take PersistentWideStringLock() while using it.
std::set<std::wstring>& GetPersistentWideStringSet();
// Frees the set when the library is unloaded; a later use starts a new one.
void DestroyPersistentWideStrings();

}  // namespace QUORCalibrationLibrary
