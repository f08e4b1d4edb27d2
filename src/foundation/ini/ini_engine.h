#pragma once
// CSimpleIniTempl: the content of one INI text file in memory. Named sections of named keys
// with text values; names compare without regard to the case of A to Z. It fills itself from
// a UTF-8 file line by line, answers lookups with section inheritance through a "${BASE}" key
// and with "${key}" / "${section:key}" references inside values, records keys that a file
// defines twice, adds, changes and removes entries, and writes everything back as text.
//
// Text is kept as UTF-8: every name and value passed in is UTF-8 (bytes that are not valid
// UTF-8 read as U+FFFD, the way the file itself is decoded), and every text handed out is.
// One engine is used by one thread at a time; lookups are not read-only (they cache
// expansions).

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ini/ini_name.h"
#include "foundation/ini/ini_name_index.h"
#include "foundation/ini/ini_string_pool.h"

namespace QUORCalibrationLibrary {

// Results of the engine's operations.
enum : int {
    INI_ENGINE_INSERTED = 2,  // a section or key was created
    INI_ENGINE_UPDATED = 1,   // an existing key received a new value
    INI_ENGINE_OK = 0,
    INI_ENGINE_FAIL = -1,   // a save could not be completed, or an unspecified failure
    INI_ENGINE_NOMEM = -2,  // a buffer or string copy could not be allocated
    INI_ENGINE_FILE = -3,   // the file could not be opened, read or written
};

class CSimpleIniTempl {
  public:
    // A name (or value) held by the engine with its order number. The text stays valid until
    // the engine is reset.
    struct Entry {
        const char* pItem;
        int nOrder;
    };
    using EntryList = std::vector<Entry>;
    // The repeated keys of a file, by section, both in name order.
    using DuplicateRecord = std::map<std::string, std::set<std::string, IniNameLess>, IniNameLess>;

    // The sink of a save: receives the output as a sequence of NUL-terminated texts.
    class OutputWriter {
      public:
        virtual ~OutputWriter() = default;
        virtual void Write(const char* text) = 0;
    };

    // Writes each text unchanged to an open stream.
    class FileWriter : public OutputWriter {
      public:
        explicit FileWriter(std::FILE* stream) : stream_(stream) {}
        void Write(const char* text) override { std::fputs(text, stream_); }

      private:
        std::FILE* stream_;
    };

    CSimpleIniTempl();
    ~CSimpleIniTempl();
    CSimpleIniTempl(const CSimpleIniTempl&) = delete;
    CSimpleIniTempl& operator=(const CSimpleIniTempl&) = delete;

    // Loads (or, with the merge flag, merges) a file; a load adds to what is there.
    int LoadFile(const wchar_t* path);
    int LoadFile(std::FILE* stream);
    // Saves without a byte-order mark (wide path) or with one (narrow path).
    int SaveFile(const wchar_t* path);
    int SaveFile(const char* path);
    int Save(OutputWriter& writer, bool addSignature);

    // The value of the key, found through "${BASE}" inheritance and with its references
    // expanded, or `defaultValue` (which may be null). A returned text of the engine stays
    // valid until the engine is reset.
    const char* GetValue(const char* section, const char* key, const char* defaultValue);
    // Creates the section when missing and adds or replaces the key (a null key or value only
    // creates the section). Line breaks in the value are replaced: each CR LF pair, CR or LF
    // becomes one space, so a value always stays on its own line in the file.
    int SetValue(const char* section, const char* key, const char* value);
    // Removes one key, or with a null key the whole section.
    bool Delete(const char* section, const char* key);

    // True when a section of that name exists (a header without keys makes none).
    bool HasSection(const char* section) const;
    void GetAllSections(EntryList& sections) const;
    bool GetAllKeys(const char* section, EntryList& keys) const;
    bool GetAllValues(const char* section, const char* key, EntryList& values) const;
    void GetDuplicates(DuplicateRecord& duplicates) const { duplicates = duplicates_; }

    void Reset();

    // Set by the file object for the duration of one save or one load.
    void SetSaveOnlyTouched(bool on) { saveOnlyTouched_ = on; }
    void SetMerge(bool on) { merge_ = on; }

  private:
    struct Key;

    // A section record; its name follows it in the pool.
    struct Section {
        Key* firstKey;  // keys in order of creation
        Key* lastKey;
        uint64_t hash;  // of the name; part of each key's hash
        uint32_t id;    // creation number: the index in the list of sections
        uint32_t nameLength;
        int32_t order;
        bool alive;
        // The section its "${BASE}" key names (null for none), found for this generation.
        mutable const Section* base;
        mutable uint64_t baseGeneration;
        const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    };

    // The cached expansion of a value that holds references.
    struct Expansion {
        const char* text;
        uint64_t generation;  // holds for this generation of the content
        uint64_t lookup;      // or, when a loop or the depth bound shaped it, this lookup only
    };

    // A key record; its name (and the value it was created with) follow it in the pool.
    struct Key {
        Key* next;
        const char* value;
        Expansion* expansion;
        uint32_t section;  // the id of its section
        uint32_t nameLength;
        uint32_t valueLength;
        int32_t order;
        bool hasReference;  // the value holds "${"
        bool expanding;     // its expansion is under way (a reference loop comes back here)
        const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    };

    struct ParseState;

    int LoadStream(std::FILE* stream);
    int AddEntry(ParseState& state, std::string_view key, std::string_view value);

    Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name, uint64_t hash) const;
    Key* FindKey(const Section* section, std::string_view name) const;
    Key* FindKey(const Section* section, std::string_view name, uint64_t nameHash) const;
    static uint64_t KeyHash(uint64_t sectionHash, uint64_t nameHash);
    Section* InsertSection(std::string_view name, bool& inserted);
    Key* InsertKey(Section* section, std::string_view name, uint64_t nameHash,
                   std::string_view value);
    void AssignValue(Key& key, std::string_view value);
    void RemoveKey(Key* key);
    void Touch(std::string_view section);
    int32_t NextOrder();
    const Section* BaseOf(const Section& section) const;

    const char* Lookup(const Section* section, std::string_view key, uint64_t keyHash,
                       const char* defaultValue, int depth);
    const char* Expand(Key& key, int depth);

    static std::string_view NameOf(const Section& s) { return {s.Name(), s.nameLength}; }
    static std::string_view NameOf(const Key& k) { return {k.Name(), k.nameLength}; }

    std::vector<Section*> sections_;  // in order of creation, deleted ones included
    IniNameIndex sectionIndex_;
    IniNameIndex keyIndex_;
    DuplicateRecord duplicates_;
    std::set<std::string, IniNameLess> touched_;
    IniStringPool pool_;
    bool saveOnlyTouched_ = false;
    bool merge_ = false;
    uint32_t order_ = 0;       // the order counter, wrapping like a signed 32-bit number
    uint64_t generation_ = 1;  // raised by every change of the content
    uint64_t lookup_ = 0;      // raised by every outer lookup
    uint64_t cutShort_ = 0;    // raised whenever a loop or the depth bound stops a lookup
};

}  // namespace QUORCalibrationLibrary
