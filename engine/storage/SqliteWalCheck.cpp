/*
 * Decides whether the `-wal` log beside a database file holds committed changes from another
 * database, reading the raw bytes of both files without SQLite. The log is walked much as SQLite's
 * recovery does it: header first, then frame by frame with one running checksum, stopping at the
 * first frame that does not fit. Page size and the application ids in committed copies of page 1
 * are then compared with the database header. The answer is useful only before SQLite opens the
 * file, since opening can replay the log.
 */
#include "engine/storage/SqliteWalCheck.h"

#include <array>
#include <fstream>
#include <optional>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMagicLittleEndian = 0x377f0682;  // checksums over little-endian words
constexpr std::uint32_t kMagicBigEndian = 0x377f0683;     // checksums over big-endian words
constexpr std::uint32_t kFormatVersion = 3007000;
constexpr std::size_t kWalHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::size_t kDbHeaderSize = 100;
constexpr std::size_t kApplicationIdOffset = 68;  // in the database header (page 1)
constexpr std::size_t kPageSizeOffset = 16;       // in the database header

// Each byte is widened before the shift, so a top byte of 0x80 or more cannot overflow a signed
// int. Bytes 00 00 10 00 give 4096.
std::uint32_t Big32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
std::uint32_t Little32(const unsigned char* p) {
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
           std::uint32_t(p[0]);
}

// The log's running checksum: pairs of 32-bit words, s0 += x0 + s1, s1 += x1 + s0.
struct Checksum {
    std::uint32_t s0 = 0, s1 = 0;
    // Continues from the sums of earlier calls, wrapping at 32 bits. Fewer than 8 trailing bytes
    // would be ignored, but the sizes passed here (24, 8 and a page) are multiples of 8.
    void Add(const unsigned char* data, std::size_t size, bool bigEndian) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint32_t x0 = bigEndian ? Big32(data + i) : Little32(data + i);
            const std::uint32_t x1 = bigEndian ? Big32(data + i + 4) : Little32(data + i + 4);
            s0 += x0 + s1;
            // Uses the s0 just updated, so the order matters: from zero, words 1 and 2 give s0 =
            // 1, then s1 = 3.
            s1 += x1 + s0;
        }
    }
    bool Matches(const unsigned char* stored) const {
        // The stored sums are big-endian even when the summed words are little-endian.
        return Big32(stored) == s0 && Big32(stored + 4) == s1;
    }
};

// Page size as the database header stores it (1 stands for 65536); 0 when not a valid size.
std::uint32_t PageSize(std::uint32_t stored) {
    const std::uint32_t size = stored == 1 ? 65536 : stored;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // 992 and is rejected.
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return 0;
    return size;
}

std::optional<std::vector<unsigned char>> ReadBytes(std::ifstream& in, std::size_t size) {
    std::vector<unsigned char> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

}  // namespace

// Sets reason only when it returns true. A log that is absent, malformed or without a commit gives
// false.
bool SqliteWalCheck::IsForeign(const fs::path& path, std::uint32_t ownApplicationId,
                               std::string& reason) {
    fs::path walPath = path;
    walPath += "-wal";
    std::ifstream wal(walPath, std::ios::binary);
    if (!wal) return false;
    const auto header = ReadBytes(wal, kWalHeaderSize);
    if (!header) return false;
    const std::uint32_t magic = Big32(header->data());
    if ((magic != kMagicLittleEndian && magic != kMagicBigEndian) ||
        Big32(header->data() + 4) != kFormatVersion)
        return false;
    const bool bigEndian = magic == kMagicBigEndian;
    const std::uint32_t walPageSize = PageSize(Big32(header->data() + 8));
    if (walPageSize == 0) return false;
    Checksum sum;
    sum.Add(header->data(), 24, bigEndian);
    if (!sum.Matches(header->data() + 24)) return false;

    // The frames SQLite would replay: salts of this log, checksums chained from the header, up
    // to the last frame that ends a transaction. Page 1 copies among them are kept to compare.
    std::vector<std::uint32_t> applicationIds;  // of committed page-1 copies
    std::vector<std::uint32_t> pendingIds;      // of page-1 copies not yet committed
    bool anyCommitted = false;
    while (true) {
        const auto frame = ReadBytes(wal, kFrameHeaderSize);
        if (!frame) break;
        const auto page = ReadBytes(wal, walPageSize);
        if (!page) break;
        // A restarted log can still hold older frames past its new ones; their salts differ, which
        // ends the walk.
        if (Big32(frame->data() + 8) != Big32(header->data() + 16) ||
            Big32(frame->data() + 12) != Big32(header->data() + 20))
            break;
        sum.Add(frame->data(), 8, bigEndian);
        sum.Add(page->data(), page->size(), bigEndian);
        if (!sum.Matches(frame->data() + 16)) break;
        if (Big32(frame->data()) == 1)
            pendingIds.push_back(Big32(page->data() + kApplicationIdOffset));
        // Ids still pending when the walk ends belong to an unfinished transaction and are
        // dropped.
        if (Big32(frame->data() + 4) != 0) {  // a commit: the database size after it
            anyCommitted = true;
            applicationIds.insert(applicationIds.end(), pendingIds.begin(), pendingIds.end());
            pendingIds.clear();
        }
    }
    if (!anyCommitted) return false;

    std::ifstream db(path, std::ios::binary);
    const auto dbHeader = db ? ReadBytes(db, kDbHeaderSize) : std::nullopt;
    if (!dbHeader) {
        reason = "its -wal file has no database header to belong to";
        return true;
    }
    const std::uint32_t dbPageSize = PageSize((std::uint32_t((*dbHeader)[kPageSizeOffset]) << 8) |
                                              (*dbHeader)[kPageSizeOffset + 1]);
    // An invalid size in the database header became 0, which never equals the log's checked size.
    if (dbPageSize != walPageSize) {
        reason = "its -wal file is from another database (page size " +
                 std::to_string(walPageSize) + ", not " + std::to_string(dbPageSize) + ")";
        return true;
    }
    const std::uint32_t dbApplicationId = Big32(dbHeader->data() + kApplicationIdOffset);
    for (const std::uint32_t id : applicationIds) {
        // A header id of 0 is accepted with our own id in the log, as the id may so far be written
        // only there. With no page 1 copies, matching page sizes suffice.
        if (id == dbApplicationId || (dbApplicationId == 0 && id == ownApplicationId)) continue;
        reason = "its -wal file is from another database (application id " + std::to_string(id) +
                 ", not " + std::to_string(dbApplicationId) + ")";
        return true;
    }
    return false;
}

}  // namespace engine
