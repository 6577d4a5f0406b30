/*
 * Keeps a flat binary file of the settings each prepared output was built with, and compares them
 * with the current settings. Bytes lays a record out field by field: length-prefixed texts, the
 * raw type byte, five scenario texts and three floats. RecordReader reads that layout back, and
 * ReadOutputBin collects records until the bytes run out or one cannot be read.
 * UpdateOutputBinFile rebuilds the whole file in memory and swaps it in through a temporary file,
 * while MatchesOutputBin reports differences through *changed.
 */
#include "apx/output/output_bin.h"

#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/base/input_file.h"
#include "platform/base/output_file.h"

namespace fs = std::filesystem;

namespace apx::output {

namespace {

// A file of many thousand outputs stays far below this.
constexpr std::uint64_t kMaxOutputBinBytes = std::uint64_t{64} << 20;

// Numbers are stored in the machine's own byte order as four bytes and are read back by copying,
// so a file reads correctly only where that layout is the same.
void PutInt(std::string& out, int32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }
void PutFloat(std::string& out, float value) { out.append(reinterpret_cast<const char*>(&value), 4); }
// No terminator is written: "AB" becomes a length of 2 followed by the two letters, six bytes in
// all.
void PutText(std::string& out, const std::string& text) {
    PutInt(out, static_cast<int32_t>(text.size()));
    out += text;
}

class RecordReader {
public:
    explicit RecordReader(const std::string& bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ == bytes_.size(); }

    // The next record; nothing when it is cut short or a text is over its limit.
    std::optional<OutputBinRecord> Next() {
        OutputBinRecord r;
        if (!Text(kOutputBinTextLimit, r.identifier) || !Text(kOutputBinMetricLimit, r.metric)) return std::nullopt;
        if (!Has(1)) return std::nullopt;
        r.type = bytes_[pos_++];
        for (std::string& scenario : r.scenarios)
            if (!Text(kOutputBinTextLimit, scenario)) return std::nullopt;
        if (!Float(r.low) || !Float(r.high) || !Float(r.step)) return std::nullopt;
        return r;
    }

private:
    // Written as a subtraction because pos_ never passes the end, so the sum pos_ + n cannot
    // overflow here.
    bool Has(std::size_t n) const { return n <= bytes_.size() - pos_; }
    bool Int(int32_t& v) {
        if (!Has(4)) return false;
        std::memcpy(&v, bytes_.data() + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool Float(float& v) {
        if (!Has(4)) return false;
        std::memcpy(&v, bytes_.data() + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool Text(std::size_t limit, std::string& out) {
        int32_t n = 0;
        // A negative length is refused before the cast, where it would otherwise become a huge
        // size.
        if (!Int(n) || n < 0 || static_cast<std::size_t>(n) > limit || !Has(static_cast<std::size_t>(n)))
            return false;
        out.assign(bytes_, pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return true;
    }

    // Only a reference is kept, so the string handed in must outlive the reader.
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
bool SameLevel(float stored, float current) {
    // Levels match within 0.001: 65.0 against 65.0005 is the same, while 65.0 against 65.002
    // differs.
    return std::fabs(static_cast<double>(stored) - static_cast<double>(current)) <= 0.001;
}

// Identifiers are left to the caller, which picks the records by them.
bool SameSettings(const OutputBinRecord& a, const OutputBinRecord& b) {
    if (!SameText(a.metric, b.metric) || a.type != b.type) return false;
    for (std::size_t k = 0; k < a.scenarios.size(); ++k)
        if (!SameText(a.scenarios[k], b.scenarios[k])) return false;
    return SameLevel(a.low, b.low) && SameLevel(a.high, b.high) && SameLevel(a.step, b.step);
}

}  // namespace

std::string OutputBinRecord::Bytes() const {
    std::string out;
    PutText(out, identifier);
    PutText(out, metric);
    out += type;
    for (const std::string& scenario : scenarios) PutText(out, scenario);
    PutFloat(out, low);
    PutFloat(out, high);
    PutFloat(out, step);
    return out;
}

std::optional<OutputBinContents> ReadOutputBin(const fs::path& path) {
    const platform::InputBytes input = platform::readInputFile(path, kMaxOutputBinBytes);
    if (!input.ok()) return std::nullopt;
    OutputBinContents contents;
    RecordReader reader(input.bytes);
    while (!reader.AtEnd()) {
        auto record = reader.Next();
        if (!record) {
            contents.damaged = true;
            break;
        }
        contents.records.push_back(std::move(*record));
    }
    return contents;
}

bool UpdateOutputBinFile(const fs::path& path, const OutputBinRecord& current, const std::string& tempName) {
    std::error_code ec;
    OutputBinContents contents;
    if (fs::exists(path, ec)) {
        auto read = ReadOutputBin(path);
        if (!read) return false;
        contents = std::move(*read);
    }
    std::string bytes;
    bool replaced = false;
    for (OutputBinRecord& record : contents.records) {
        // Every record with the identifier is overwritten, not just the first, and each keeps its
        // identifier as stored, with its own case and padding.
        if (SameText(record.identifier, current.identifier)) {
            const std::string stored = record.identifier;
            record = current;
            record.identifier = stored;
            replaced = true;
        }
        bytes += record.Bytes();
    }
    if (!replaced) bytes += current.Bytes();
    const fs::path temp = path.parent_path() / tempName;
    {
        // Never through a link planted at the temporary name: nothing outside is written.
        std::FILE* out = platform::openOutputFile(temp);
        if (out == nullptr) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // The close is checked too, since buffered bytes may only fail to go out then; on any
        // failure the temporary file goes and the old file stays.
        if (std::fclose(out) != 0 || !written) {
            fs::remove(temp, ec);
            return false;
        }
    }
    // Only a successful rename replaces the old file; otherwise the temporary copy is removed.
    fs::rename(temp, path, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

bool MatchesOutputBin(const fs::path& path, const OutputBinRecord& current, int* changed) {
    *changed = 0;
    const auto contents = ReadOutputBin(path);
    if (!contents) {
        *changed = 1;
        return false;
    }
    bool found = false;
    for (const OutputBinRecord& record : contents->records) {
        if (!SameText(record.identifier, current.identifier)) continue;
        found = true;
        // The first differing record settles it, so one stale duplicate marks the output changed
        // even if another record matches.
        if (!SameSettings(record, current)) {
            *changed = 1;
            return true;
        }
    }
    // A damaged file counts as changed even when a matching record was read before the damage.
    if (!found || contents->damaged) *changed = 1;
    return true;
}

}  // namespace apx::output
