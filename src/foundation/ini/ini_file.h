#pragma once
// TIniFile: the object through which every subsystem reads and writes one INI file. It is
// bound to one path, loads the file once (at construction, or at the first access after the
// file has come into being), answers typed reads with the caller's default for whatever is
// missing, applies writes in memory until a save, and reports keys the file defines twice.
// It also carries the conversions between separated list texts and arrays, which work on the
// object's own buffers and never touch the file.
//
// Narrow text is UTF-8; a null name or value is taken as the empty text. Not thread-safe:
// lookups change the engine, so one object belongs to one thread.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ini/ini_engine.h"

namespace QUORCalibrationLibrary {

// Results of loading, saving and writing.
enum E_INI_FILE_ERROR_T : int {
    E_INI_FILE_OK = 0,
    E_INI_FILE_GENERIC_FAILURE = 1,
    E_INI_FILE_OUT_OF_MEMORY = 2,
    E_INI_FILE_FILE_ERROR = 3,
};

class TIniFile {
  public:
    // Size of the text that the array-to-text conversions produce, terminator included.
    static constexpr size_t kFormatBufferSize = 4096;
    // Size of a token buffer and number of entries of an offset table.
    static constexpr size_t kTokenBufferSize = 32768;

    explicit TIniFile(const wchar_t* path);
    explicit TIniFile(const char* path);
    // An object without a file: its reads give their defaults, its writes and saves give 3;
    // it serves the list conversions.
    TIniFile();
    virtual ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    static const char* GetErrorString(int code);
    static E_INI_FILE_ERROR_T ConvertEngineError(int result);

    // Loads the file unless a load has succeeded already.
    E_INI_FILE_ERROR_T EnsureLoaded();
    // Saves to the object's path. A file there that was never loaded is not overwritten: the
    // result is File error and the file keeps its content. Each save leaves the whole content
    // in the file, but writes only from the first section that changed since the previous
    // save (CSimpleIniTempl::SaveChanges), so saving after every item costs what the item
    // wrote, and a run that dies between two saves leaves the first one's file.
    E_INI_FILE_ERROR_T SaveFile();
    // Saves to another path; with `onlyTouched` only the sections written or merged.
    E_INI_FILE_ERROR_T SaveFileAs(const wchar_t* path, bool onlyTouched);
    // Saves to another path with a UTF-8 byte-order mark first; returns the engine's result.
    int SaveFileA(const char* path);
    // Merges another file: its keys replace existing ones, its sections count as touched.
    E_INI_FILE_ERROR_T LoadFile(const wchar_t* path);

    // The repeated keys of the file (all, or one section's), or the empty text.
    std::string GetDuplicateReport(const char* section);
    bool IsDuplicateFree() const { return m_duplicateFree; }
    bool IsSectionDuplicated(const char* section);
    bool SectionExists(const char* section);
    // True when the key is in that very section (not only through "${BASE}").
    bool KeyExists(const char* section, const char* key);

    std::string ReadString(const char* section, const char* key, const char* defaultValue);
    std::wstring ReadStringW(const char* section, const char* key, const wchar_t* defaultValue);
    int32_t ReadInteger(const char* section, const char* key, int32_t defaultValue);
    // True only when the value reads as the number 1.
    bool ReadBool(const char* section, const char* key, bool defaultValue);
    // A default is rounded to six decimals, as if it had been read from the file.
    double ReadFloat(const char* section, const char* key, double defaultValue);

    E_INI_FILE_ERROR_T WriteString(const char* section, const char* key, const char* value);
    E_INI_FILE_ERROR_T WriteStringW(const char* section, const char* key, const wchar_t* value);
    E_INI_FILE_ERROR_T WriteInteger(const char* section, const char* key, int32_t value);
    // Six decimals when `precision` is -1 (or any negative number), else that many.
    E_INI_FILE_ERROR_T WriteFloat(const char* section, const char* key, double value,
                                  int32_t precision);
    void DeleteKey(const char* section, const char* key);
    void EraseSection(const char* section);

    // Text to array: the number of elements stored, at most `capacity`.
    int StringToIntArray(const char* text, int32_t* out, int capacity);
    int StringToUIntArrayDigits(const char* text, uint32_t* out, int capacity);
    int StringToUIntArray(const char* text, uint32_t* out, int capacity);
    int StringToShortArray(const char* text, int16_t* out, int capacity);
    int StringToUShortArray(const char* text, uint16_t* out, int capacity);
    int StringToFloatArray(const char* text, float* out, int capacity);
    int StringToDoubleArray(const char* text, double* out, int capacity);
    int StringToByteArray(const char* text, uint8_t* out, int capacity);
    int StringToSignedCharArray(const char* text, int8_t* out, int capacity);
    int StringToCharArray(const char* text, char* out, int capacity);
    // Each word into its own buffer of `size` bytes, zero-filled first; a longer word is cut
    // to size - 1 bytes.
    int StringToStringArray(const char* text, char** buffers, uint32_t size, int capacity);
    int CountNumbers(const char* text);
    // Tokenises for numbers and copies the first `size` bytes (at most kTokenBufferSize) of
    // the token buffer and of the offset table out.
    int SplitNumbers(char* tokens, uint16_t* offsets, const char* text, uint32_t size);

    // Array to text: `*out` receives the object's format buffer, valid until the next such
    // conversion; the result is the text's length. A text that would not fit the buffer ends
    // at the last whole element; a count below 1 gives the empty text.
    int IntArrayToString(char** out, const int32_t* values, int count, char separator);
    int UIntArrayToString(char** out, const uint32_t* values, int count, char separator);
    int ShortArrayToString(char** out, const int16_t* values, int count, char separator);
    int UShortArrayToString(char** out, const uint16_t* values, int count, char separator);
    int CharArrayToString(char** out, const int8_t* values, int count, char separator);
    int ByteArrayToString(char** out, const uint8_t* values, int count, char separator);
    int CharArrayToCharString(char** out, const char* values, int count, char separator);
    int DoubleArrayToString(char** out, const double* values, int count, char separator,
                            int decimals);
    int FloatArrayToString(char** out, const float* values, int count, char separator,
                           int decimals);

    // What the file is to the run reading it: the code a refused value of it fails with (the
    // CFG's or the INI's; 0 when the file plays neither part) and the handle whose log
    // explains the refusal (an id of 32 or more logs nowhere).
    void SetRefusal(int32_t code, uint32_t logHandleId) {
        m_refusalCode = code;
        m_refusalLogHandleId = logHandleId;
    }
    int32_t RefusalCode() const { return m_refusalCode; }
    uint32_t RefusalLogHandleId() const { return m_refusalLogHandleId; }

  protected:
    CSimpleIniTempl& Engine() { return m_engine; }
    const std::wstring& Path() const { return m_path; }

  private:
    // Saves to the object's path without the never-loaded guard of SaveFile.
    E_INI_FILE_ERROR_T SaveToOwnPath();
    struct TokenArea {
        std::unique_ptr<char[]> tokens;
        std::unique_ptr<uint16_t[]> offsets;
    };
    using TokenClass = bool (*)(unsigned char);

    static int SplitNumberTokens(const char* text, char* tokens, uint16_t* offsets);
    static int SplitAlnumTokens(const char* text, char* tokens, uint16_t* offsets);
    static int SplitDigitTokens(const char* text, char* tokens, uint16_t* offsets);
    static int SplitTokens(const char* text, char* tokens, uint16_t* offsets, TokenClass member);

    TokenArea& TokensA();
    TokenArea& TokensB();
    char* FormatBuffer();
    template <class Format>
    int JoinElements(char** out, int count, char separator, Format&& format);

    // The value found for the key, or null when it is missing or the file cannot be loaded.
    const char* Find(const char* section, const char* key);
    E_INI_FILE_ERROR_T WriteUtf8(const char* section, const char* key, const char* value);

    CSimpleIniTempl m_engine;
    std::wstring m_path;
    std::string m_pathText;  // the path as narrow text, for messages and file opening
    bool m_loaded = false;
    bool m_duplicateFree = true;
    std::unique_ptr<char[]> m_formatBuffer;
    TokenArea m_tokensA;
    TokenArea m_tokensB;
    int32_t m_refusalCode = 0;
    uint32_t m_refusalLogHandleId = UINT32_MAX;
};

}  // namespace QUORCalibrationLibrary
