/*
 * Helpers shared by the export and import tests. MessageLog captures message boxes while it lives,
 * AllShown builds settings with every item on, and AttributeTemplate gives the path of an
 * installed template. The byte readers pull big- and little-endian values and the polygon or
 * polyline points out of a shapefile's bytes.
 */
#pragma once
// Settings and file readers for the export and import tests.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graph/output/export_features.h"
#include "graph/output/tests/file_bytes.h"
#include "platform/base/message_sink.h"

namespace graph::output::testing {

// Records the message boxes while it lives.
struct MessageLog {
    // Installs the sink on construction and clears it on destruction, so only one log should live
    // at a time. Copying is deleted so that no second destructor clears the sink early.
    MessageLog() { apx::platform::setMessageSink(&sink); }
    ~MessageLog() { apx::platform::setMessageSink(nullptr); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    // Returns each message as caption|text, in the sink's order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : sink.messages()) texts.push_back(m.caption + "|" + m.text);
        return texts;
    }
    apx::platform::ScriptedMessageSink sink;
};

// The installed attribute templates.
inline std::filesystem::path AttributeTemplate(const char* name) {
    return std::filesystem::path(APX_BIN_DIR) / "process" / "census" / name;
}

// Every item enabled, every track kind shown, the demo study's origin.
inline ExportSettings AllShown(int units) {
    // Fills all three arrays across every item: enabled, colour 3 and width 1. The origin is the
    // same as the DXF fixture's.
    ExportSettings settings;
    settings.units = units;
    settings.options.itemEnable.fill(1);
    settings.options.itemColor.fill(3);
    settings.options.itemWidth.fill(1);
    settings.map.SetOrigin(39.75, -98.5, false);
    return settings;
}

// Builds the value most significant byte first, so bytes 00 00 01 00 give 256. The four bytes from
// at must exist.
inline std::int32_t BigEndianAt(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int32_t>((std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                                     (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]});
}

template <class T>
T LittleEndianAt(const std::vector<unsigned char>& b, std::size_t at) {
    // memcpy copies sizeof(T) bytes as stored and avoids an unaligned read.
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

struct ShpPoint {
    double x = 0, y = 0;
};

// The points of every polygon or polyline record of a .shp, record by record.
inline std::vector<std::vector<ShpPoint>> ShpRecordPoints(const std::filesystem::path& shp) {
    const std::vector<unsigned char> b = FileBytes(shp);
    std::vector<std::vector<ShpPoint>> records;
    // Records start after the 100-byte main header. Each record has an 8-byte header whose second
    // big-endian word is the content length in 16-bit words, hence the doubling: 56 words are 112
    // bytes.
    for (std::size_t at = 100; at + 8 <= b.size();) {
        const std::size_t length = static_cast<std::size_t>(BigEndianAt(b, at + 4)) * 2;
        const std::size_t content = at + 8;
        // In a polygon or polyline record, the part count follows the shape type and the 32-byte
        // bounding box at offset 36, and the point count is at 40. One 4-byte part index per part
        // comes before the 16-byte x, y points.
        const auto parts = LittleEndianAt<std::int32_t>(b, content + 36);
        const auto points = LittleEndianAt<std::int32_t>(b, content + 40);
        std::vector<ShpPoint>& record = records.emplace_back();
        const std::size_t first = content + 44 + 4 * static_cast<std::size_t>(parts);
        for (std::int32_t i = 0; i < points; ++i)
            record.push_back({LittleEndianAt<double>(b, first + 16 * i), LittleEndianAt<double>(b, first + 16 * i + 8)});
        // Advances by the length given in the record header, not by the bytes read.
        at = content + length;
    }
    return records;
}

}  // namespace graph::output::testing
