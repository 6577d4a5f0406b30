#pragma once
// The byte stream under a table stream: read, write, seek, tell and size,
// with a state that tells good, end of stream, failed and hard error apart, and a binary
// or text mode (the same bytes on this platform; the mode is only remembered).
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace apx::core {

class TableByteStream {
public:
    // State bits; 0 is good.
    static constexpr unsigned kEof = 0x1;
    static constexpr unsigned kFail = 0x2;  // an operation failed; a retry may succeed
    static constexpr unsigned kBad = 0x4;   // the device failed

    virtual ~TableByteStream() = default;

    // Reads n bytes; a short read sets kEof and kFail (or kBad on a device error).
    virtual std::size_t Read(void* buffer, std::size_t n) = 0;
    // A failed or short write sets kFail or kBad.
    virtual bool Write(const void* buffer, std::size_t n) = 0;
    // Seeking clears kEof first and fails on a stream that failed.
    virtual bool Seek(std::int64_t position) = 0;
    virtual bool SeekToEnd() = 0;
    virtual std::int64_t Tell() = 0;
    // The stream's length in bytes; -1 when it cannot tell.
    virtual std::int64_t Size() { return -1; }

    unsigned GetState() const { return m_state; }
    bool IsGood() const { return m_state == 0; }
    void Clear() { m_state = 0; }
    bool IsBinary() const { return m_binary; }
    // False when the switch fails (it never does for files on this platform).
    virtual bool SetBinary(bool binary) {
        m_binary = binary;
        return true;
    }

protected:
    void AddState(unsigned bits) { m_state |= bits; }
    void ClearEof() { m_state &= ~kEof; }

private:
    unsigned m_state = 0;
    bool m_binary = true;
};

// A stream over a stdio file it does not own.
class FileByteStream : public TableByteStream {
public:
    explicit FileByteStream(std::FILE* file) : m_file(file) {}

    std::size_t Read(void* buffer, std::size_t n) override;
    bool Write(const void* buffer, std::size_t n) override;
    bool Seek(std::int64_t position) override;
    bool SeekToEnd() override;
    std::int64_t Tell() override;
    std::int64_t Size() override;

private:
    void NoteReadEnd();

    std::FILE* m_file;
};

}  // namespace apx::core
