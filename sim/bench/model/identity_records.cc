/*
 * Maps barcode field names to their places in the record and converts the IMEI record between
 * packed digits and text. The barcode table is built once, on first use, and lookups hand out
 * pointers into it that stay valid until the program ends. The two IMEI functions mirror each
 * other and check their input before they write.
 */
#include "bench/model/identity_records.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace quorsim {
namespace {

constexpr std::size_t kBarcodeFields = 64;

struct BarcodeFields {
    std::array<std::string, kBarcodeFields> names;
    std::array<RecordField, kBarcodeFields> rows;
    BarcodeFields() {
        for (std::size_t i = 0; i < kBarcodeFields; ++i) {
            names[i] = "nvram_ef_barcode_num[" + std::to_string(i) + "]";
            // The row keeps a bare pointer into names, so the string must be in place first and
            // the object must not be copied or moved afterwards. Fields() therefore returns a
            // reference to its single instance.
            rows[i] = RecordField{kBarcodeLid, names[i].c_str(), static_cast<std::uint32_t>(i), 1};
        }
    }
};

const BarcodeFields& Fields() {
    static const BarcodeFields fields;
    return fields;
}

}  // namespace

const RecordField* FindBarcodeRecordField(const char* lid, const char* field) {
    if (lid == nullptr || field == nullptr || std::strcmp(lid, kBarcodeLid) != 0) {
        return nullptr;
    }
    for (const RecordField& row : Fields().rows) {
        if (std::strcmp(row.field, field) == 0) {
            return &row;
        }
    }
    return nullptr;
}

bool DecomposeImeiSv(const std::uint8_t* record, std::uint32_t length,
                     QUORCalibrationLibrary::ImeiSvRecord* out) {
    if (record == nullptr || out == nullptr || length < kImeiRecordBytes) {
        return false;
    }
    std::memset(out->imei, 0, sizeof out->imei);
    std::size_t digits = 0;
    // Even steps read the low nibble and odd steps the high one, so bytes 0x21 0x43 give "1234".
    // Reading ends at the first nibble above 9 or after 15 digits; a record that starts with
    // filler yields an empty text and still succeeds.
    for (std::uint32_t i = 0; i < 2 * kImeiBcdBytes && digits < 15; ++i) {
        const std::uint8_t nibble = (record[i / 2] >> (i % 2 == 0 ? 0 : 4)) & 0xF;
        if (nibble > 9) {
            break;
        }
        out->imei[digits++] = static_cast<char>('0' + nibble);
    }
    out->svn[0] = record[kImeiBcdBytes];
    out->svn[1] = record[kImeiBcdBytes + 1];
    return true;
}

bool ComposeImeiSv(const QUORCalibrationLibrary::ImeiSvRecord& in, std::uint8_t* record,
                   std::uint32_t length) {
    if (record == nullptr || length < kImeiRecordBytes) {
        return false;
    }
    // The bounded length keeps the scan inside the array when the text has no terminator.
    const std::size_t digits = strnlen(in.imei, sizeof in.imei);
    if (digits == 0 || digits > 15) {
        return false;
    }
    for (std::size_t i = 0; i < digits; ++i) {
        if (in.imei[i] < '0' || in.imei[i] > '9') {
            return false;
        }
    }
    // Comes after the checks, so a refused text leaves the record untouched. Filling first
    // supplies the 0xF nibbles after the last digit: "12345" is stored as 21 43 F5 and then FF
    // bytes.
    std::memset(record, 0xFF, kImeiBcdBytes);
    for (std::size_t i = 0; i < digits; ++i) {
        const std::uint8_t digit = static_cast<std::uint8_t>(in.imei[i] - '0');
        std::uint8_t& byte = record[i / 2];
        byte = i % 2 == 0 ? static_cast<std::uint8_t>((byte & 0xF0) | digit)
                          : static_cast<std::uint8_t>((byte & 0x0F) | (digit << 4));
    }
    record[kImeiBcdBytes] = in.svn[0];
    record[kImeiBcdBytes + 1] = in.svn[1];
    return true;
}

}  // namespace quorsim
