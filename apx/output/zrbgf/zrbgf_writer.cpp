/*
 * Builds a chunked grid file in memory and streams it to a file. Each open chunk's payload is
 * buffered on a stack of levels made of linked 4092-byte blocks. Ending a chunk writes its word
 * count into the enclosing level, then moves the payload in after it. Level -1 is the file itself,
 * so bytes appended with no level open go straight to the sink. Blocks released by PopLevel go
 * onto a pool that TakeBlock reuses. ZrbgfCreate opens the file and leaves TITL open, BeginChunk
 * first ends the open chunk unless it is marked, and ZrbgfClose ends every level, writes ENDF and
 * frees all blocks.
 */
#include "apx/output/zrbgf/zrbgf_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/base/output_file.h"

namespace {

constexpr uint32_t kBlockData = 4092;
constexpr int kMaxLevels = 100;

struct Block {
    unsigned char data[kBlockData];
    Block* next = nullptr;
};

// bytes counts payload across all of the level's blocks; items counts polygons finished by
// ZrbgfEndDAPY; parentMark lets the level survive the next ZrbgfEndChunk.
struct Level {
    uint32_t bytes = 0;
    int32_t items = 0;
    bool parentMark = false;
    Block* first = nullptr;
    Block* current = nullptr;
};

using CloseFn = int (*)(void* sink);
using WriteFn = int (*)(void* sink, const void* bytes, size_t count);

// Both adapters return 0 on success and 1 on failure, matching the nonzero test in ToSink and
// ZrbgfClose.
int CloseStdio(void* sink) { return std::fclose(static_cast<FILE*>(sink)) == 0 ? 0 : 1; }

int WriteStdio(void* sink, const void* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, static_cast<FILE*>(sink)) == count ? 0 : 1;
}

}  // namespace

// innermost is -1 when no level is open; failed, once set, stays set until ZrbgfClose reports it.
struct ZrbgfFile {
    void* sink = nullptr;
    CloseFn close = nullptr;
    WriteFn write = nullptr;
    std::array<Level, kMaxLevels> levels{};
    int innermost = -1;
    Block* pool = nullptr;
    bool failed = false;
};

namespace {

// The pool is a singly linked stack, so the most recently released block is reused first.
Block* TakeBlock(ZrbgfFile* w) {
    if (w->pool == nullptr) return new Block;
    Block* block = w->pool;
    w->pool = block->next;
    block->next = nullptr;
    return block;
}

void ToSink(ZrbgfFile* w, const void* bytes, size_t count) {
    // A failed write only sets the flag; later writes are still attempted, and ZrbgfClose reports
    // the failure.
    if (count != 0 && w->write(w->sink, bytes, count) != 0) w->failed = true;
}

// The byte count alone gives the offset in the current block. At bytes = 4092 the offset is 0, so
// a new block is chained; at bytes = 0 the block PushLevel took is used.
void AppendAt(ZrbgfFile* w, int index, const void* bytes, size_t count) {
    if (index < 0) {
        ToSink(w, bytes, count);
        return;
    }
    Level& level = w->levels[static_cast<size_t>(index)];
    const auto* from = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        uint32_t at = level.bytes % kBlockData;
        if (at == 0 && level.bytes != 0) {
            Block* block = TakeBlock(w);
            level.current->next = block;
            level.current = block;
        }
        const size_t n = std::min<size_t>(count, kBlockData - at);
        std::memcpy(level.current->data + at, from, n);
        level.bytes += static_cast<uint32_t>(n);
        from += n;
        count -= n;
    }
}

void Append(ZrbgfFile* w, const void* bytes, size_t count) { AppendAt(w, w->innermost, bytes, count); }

void AppendInt(ZrbgfFile* w, int32_t value) { Append(w, &value, 4); }
void AppendFloat(ZrbgfFile* w, float value) { Append(w, &value, 4); }

// Called before PopLevel, so the length lands in the parent right after the tag that BeginChunk
// put there, ahead of the payload.
void WriteToParent(ZrbgfFile* w, int32_t value) { AppendAt(w, w->innermost - 1, &value, 4); }

void PushLevel(ZrbgfFile* w) {
    // The program nests three deep; a caller nesting past the stack gets its bytes merged
    // into the innermost level rather than memory overrun.
    if (w->innermost + 1 >= kMaxLevels) {
        w->failed = true;
        return;
    }
    Level& level = w->levels[static_cast<size_t>(++w->innermost)];
    // The slot may hold a stale Level from an earlier chunk, so it is reset before its first block
    // is taken.
    level = Level{};
    level.first = level.current = TakeBlock(w);
}

void PopLevel(ZrbgfFile* w) {
    // The Level is copied because innermost is decremented first, so Append targets the parent, or
    // the sink at -1. Each block yields min(remaining, 4092) bytes, so only the last block can be
    // partial.
    Level level = w->levels[static_cast<size_t>(w->innermost--)];
    uint32_t remaining = level.bytes;
    for (Block* block = level.first; block != nullptr;) {
        const uint32_t n = std::min(remaining, kBlockData);
        Append(w, block->data, n);
        remaining -= n;
        Block* next = block->next;
        block->next = w->pool;
        w->pool = block;
        block = next;
    }
}

// A null text is written as length 0. Padding rounds the text up to 4 bytes: 5 characters get 3
// blanks, 8 get none.
void AppendString(ZrbgfFile* w, const char* text) {
    static const char kBlanks[] = "   ";
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    AppendInt(w, static_cast<int32_t>(n));
    Append(w, text, n);
    Append(w, kBlanks, (4 - n % 4) % 4);
}

void AppendUnit(ZrbgfFile* w, int unit) { Append(w, unit == kZrbgfMeters ? "METR" : "FEET", 4); }

// TITL is left open; the first ZrbgfBeginChunk or ZrbgfClose ends it.
void WriteTitle(ZrbgfFile* w) {
    Append(w, "TITL", 4);
    PushLevel(w);
    Append(w, "Grid", 4);
    Append(w, "Vers", 4);
    AppendInt(w, 2);
    AppendInt(w, 1);
}

// Frees blocks still held by open levels, then every block in the pool, then the writer.
void FreeWriter(ZrbgfFile* w) {
    for (int i = 0; i <= w->innermost; ++i) {
        for (Block* block = w->levels[static_cast<size_t>(i)].first; block != nullptr;) {
            Block* next = block->next;
            delete block;
            block = next;
        }
    }
    while (w->pool != nullptr) {
        Block* next = w->pool->next;
        delete w->pool;
        w->pool = next;
    }
    delete w;
}

}  // namespace

ZrbgfFile* ZrbgfCreate(const std::string& path) {
    // Grids are written under fixed names in the study: a link there is replaced, never
    // written through.
    FILE* file = apx::platform::openOutputFile(path);
    if (file == nullptr) return nullptr;
    // The title sits in a level, so nothing reaches the file until the first chunk ends it.
    auto* w = new ZrbgfFile;
    w->sink = file;
    w->close = CloseStdio;
    w->write = WriteStdio;
    WriteTitle(w);
    return w;
}

// A marked level only loses its mark here, so the chunk begun next is written inside it. Otherwise
// the word count goes to the parent and the payload follows it.
void ZrbgfEndChunk(ZrbgfFile* w) {
    if (w->innermost < 0) return;
    Level& level = w->levels[static_cast<size_t>(w->innermost)];
    if (level.parentMark) {
        level.parentMark = false;
        return;
    }
    WriteToParent(w, static_cast<int32_t>(level.bytes / 4));
    PopLevel(w);
}

// A null writer reports failure.
bool ZrbgfClose(ZrbgfFile* w) {
    if (w == nullptr) return false;
    // Every chunk still open reaches the file, innermost first, so nothing is lost.
    while (w->innermost >= 0) {
        // Clearing the mark makes each ZrbgfEndChunk call pop one level, so the loop finishes.
        w->levels[static_cast<size_t>(w->innermost)].parentMark = false;
        ZrbgfEndChunk(w);
    }
    // With no level left open, ENDF and its zero length go straight to the sink.
    Append(w, "ENDF", 4);
    AppendInt(w, 0);
    if (w->close(w->sink) != 0) w->failed = true;
    const bool ok = !w->failed;
    FreeWriter(w);
    return ok;
}

// Ending the open chunk first makes successive chunks siblings; only a mark set by
// ZrbgfMarkNoChunk makes the new one a child.
void ZrbgfBeginChunk(ZrbgfFile* w, const char* tag) {
    ZrbgfEndChunk(w);
    Append(w, tag, 4);
    PushLevel(w);
}

void ZrbgfMarkNoChunk(ZrbgfFile* w) {
    if (w->innermost >= 0) w->levels[static_cast<size_t>(w->innermost)].parentMark = true;
}

void ZrbgfPushLevel(ZrbgfFile* w) { PushLevel(w); }

// Writes the innermost level's item count into its parent, then pops the level's bytes in after
// that count.
void ZrbgfEndItemList(ZrbgfFile* w) {
    if (w->innermost < 0) return;
    WriteToParent(w, w->levels[static_cast<size_t>(w->innermost)].items);
    PopLevel(w);
}

void ZrbgfWriteCART(ZrbgfFile* w, float lon, float lat, float a, float b, int unit, float c) {
    ZrbgfBeginChunk(w, "CART");
    AppendFloat(w, lon);
    AppendFloat(w, lat);
    AppendFloat(w, a);
    AppendFloat(w, b);
    AppendUnit(w, unit);
    AppendFloat(w, c);
}

void ZrbgfWriteSORC(ZrbgfFile* w, const char* text) {
    ZrbgfBeginChunk(w, "SORC");
    AppendString(w, text);
}

void ZrbgfWritePROG(ZrbgfFile* w, const char* model, const char* program, float version) {
    ZrbgfBeginChunk(w, "PROG");
    AppendString(w, model);
    AppendString(w, program);
    AppendFloat(w, version);
}

void ZrbgfWriteDATE(ZrbgfFile* w, int day, int month, int year) {
    ZrbgfBeginChunk(w, "DATE");
    AppendInt(w, day);
    AppendInt(w, month);
    AppendInt(w, year);
}

void ZrbgfWriteTIME(ZrbgfFile* w, int hour, int minute, int second) {
    ZrbgfBeginChunk(w, "TIME");
    AppendInt(w, hour);
    AppendInt(w, minute);
    AppendInt(w, second);
}

// One clock reading feeds both chunks. tm_mon counts from 0 and tm_year from 1900, hence the + 1
// and + 1900; localtime_r is the POSIX reentrant form.
void ZrbgfWriteNow(ZrbgfFile* w) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ZrbgfWriteDATE(w, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    ZrbgfWriteTIME(w, local.tm_hour, local.tm_min, local.tm_sec);
}

void ZrbgfWriteDESS(ZrbgfFile* w, const char* text) {
    ZrbgfBeginChunk(w, "DESS");
    AppendString(w, text);
}

void ZrbgfWriteMTRC(ZrbgfFile* w, const char* metric, const char* unitText) {
    ZrbgfBeginChunk(w, "MTRC");
    AppendString(w, metric);
    AppendString(w, unitText);
}

void ZrbgfWriteGRID(ZrbgfFile* w, const char* name, int nx, int ny, float dx, float dy, int unit, float x0,
                    float y0, float rotation) {
    ZrbgfBeginChunk(w, "GRID");
    AppendString(w, name);
    AppendInt(w, nx);
    AppendInt(w, ny);
    AppendFloat(w, dx);
    AppendFloat(w, dy);
    AppendUnit(w, unit);
    AppendFloat(w, x0);
    AppendFloat(w, y0);
    AppendFloat(w, rotation);
}

void ZrbgfWriteSUBG(ZrbgfFile* w, const char* name, const char* parent, int i, int j, int nx, int ny) {
    ZrbgfBeginChunk(w, "SUBG");
    AppendString(w, name);
    AppendString(w, parent);
    AppendInt(w, i);
    AppendInt(w, j);
    AppendInt(w, nx);
    AppendInt(w, ny);
}

void ZrbgfWriteValue(ZrbgfFile* w, float value) { AppendFloat(w, value); }

// The extra level collects one polygon's pairs apart from the DAPY payload.
void ZrbgfBeginDAPY(ZrbgfFile* w) {
    ZrbgfBeginChunk(w, "DAPY");
    PushLevel(w);
}

void ZrbgfWritePair(ZrbgfFile* w, float x, float y) {
    AppendFloat(w, x);
    AppendFloat(w, y);
}

// Needs the polygon level and a level above it. Writes the polygon's point count (8 bytes per
// pair) into the enclosing level, moves the pairs after it, and counts one item there.
void ZrbgfEndDAPY(ZrbgfFile* w) {
    if (w->innermost < 1) return;
    WriteToParent(w, static_cast<int32_t>(w->levels[static_cast<size_t>(w->innermost)].bytes / 8));
    PopLevel(w);
    w->levels[static_cast<size_t>(w->innermost)].items += 1;
}

// The extra level collects the triples, so their count can be written ahead of them.
void ZrbgfBeginDPAL(ZrbgfFile* w) {
    ZrbgfBeginChunk(w, "DPAL");
    PushLevel(w);
}

void ZrbgfWriteTriple(ZrbgfFile* w, float x, float y, float value) {
    AppendFloat(w, x);
    AppendFloat(w, y);
    AppendFloat(w, value);
}

// Writes the triple count (12 bytes each) into the enclosing level, then moves the triples after
// it. The DPAL chunk itself stays open until the next chunk or ZrbgfClose.
void ZrbgfEndDPAL(ZrbgfFile* w) {
    if (w->innermost < 0) return;
    WriteToParent(w, static_cast<int32_t>(w->levels[static_cast<size_t>(w->innermost)].bytes / 12));
    PopLevel(w);
}
