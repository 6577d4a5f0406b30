#pragma once
// The framework's binary archive over a file: value types stored field by field in
// little-endian order, strings with their length prefix, and objects with class tags, so a
// loaded object is created by the class the file names. Storing builds the image in memory
// and Close replaces the file whole; an archive dropped without Close leaves the file as it
// was. Loading reads the whole file first: a short or damaged image throws
// CArchiveException, never reads past the end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

class CArchiveException : public CObject {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum Cause {
        none = 0,
        genericException = 1,  // the file cannot be opened, read or written
        readOnly = 2,          // a store on a loading archive
        endOfFile = 3,         // the image ends before its data
        writeOnly = 4,         // a load on a storing archive
        badIndex = 5,          // a tag that names no class or object read before
        badClass = 6,          // an unknown class, or one of another kind than expected
        badSchema = 7,         // the class carries another schema number
    };

    CArchiveException(Cause cause, std::string fileName) : m_cause(cause), m_strFileName(std::move(fileName)) {}

    // "<file>: <what went wrong>".
    std::string GetErrorMessage() const;

    Cause m_cause;
    std::string m_strFileName;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    // The largest file a loading archive reads.
    static constexpr std::uint64_t kMaxLoadBytes = 256u << 20;

    // A loading archive reads the file now and throws CArchiveException (genericException)
    // when it cannot; a storing one touches no file before Close.
    CArchive(std::filesystem::path path, Mode mode);
    ~CArchive() = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_mode == load; }
    BOOL IsStoring() const { return m_mode == store; }
    const std::filesystem::path& GetFilePath() const { return m_path; }

    // Storing: writes the image to a temporary file beside the target and renames it over
    // the target; throws (genericException) with the target untouched when that fails.
    void Close();
    // Loading: whether every byte of the image was read.
    BOOL IsAtEnd() const { return m_read == m_bytes.size(); }

    void Write(const void* data, std::size_t count);
    void Read(void* data, std::size_t count);

    CArchive& operator<<(BYTE v) { return PutLE(v); }
    CArchive& operator<<(WORD v) { return PutLE(v); }
    CArchive& operator<<(LONG v) { return PutLE(v); }
    CArchive& operator<<(DWORD v) { return PutLE(v); }
    CArchive& operator<<(std::int16_t v) { return PutLE(v); }
    CArchive& operator<<(char v) { return PutLE(static_cast<BYTE>(v)); }
    CArchive& operator<<(std::int64_t v) { return PutLE(v); }
    CArchive& operator<<(std::uint64_t v) { return PutLE(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(CPoint v) { return *this << static_cast<LONG>(v.x) << static_cast<LONG>(v.y); }
    CArchive& operator<<(CSize v) { return *this << static_cast<LONG>(v.cx) << static_cast<LONG>(v.cy); }
    CArchive& operator<<(const CRect& v);
    CArchive& operator<<(const CObject* object) { WriteObject(object); return *this; }

    CArchive& operator>>(BYTE& v) { return GetLE(v); }
    CArchive& operator>>(WORD& v) { return GetLE(v); }
    CArchive& operator>>(LONG& v) { return GetLE(v); }
    CArchive& operator>>(DWORD& v) { return GetLE(v); }
    CArchive& operator>>(std::int16_t& v) { return GetLE(v); }
    CArchive& operator>>(char& v);
    CArchive& operator>>(std::int64_t& v) { return GetLE(v); }
    CArchive& operator>>(std::uint64_t& v) { return GetLE(v); }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& v);
    CArchive& operator>>(CPoint& v);
    CArchive& operator>>(CSize& v);
    CArchive& operator>>(CRect& v);

    // A null pointer, a back reference to an object stored before, or the object's class
    // (by name and schema, the first time) followed by its Serialize image.
    void WriteObject(const CObject* object);
    // The object the image holds, created by its class, which must be `expected` or derive
    // from it (any serialisable class when null); null for a stored null. The caller owns a
    // new object; a back reference gives the object loaded before.
    CObject* ReadObject(const CRuntimeClass* expected);
    // As ReadObject, for an object that only the caller may own: a stored null or a back
    // reference counts as a damaged image (badIndex).
    CObject* ReadOwnedObject(const CRuntimeClass* expected);

    [[noreturn]] void Throw(CArchiveException::Cause cause) const;

private:
    template <class T>
    CArchive& PutLE(T v) {
        BYTE bytes[sizeof(T)];
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(u >> (8 * i));
        Write(bytes, sizeof(T));
        return *this;
    }
    template <class T>
    CArchive& GetLE(T& v) {
        BYTE bytes[sizeof(T)];
        Read(bytes, sizeof(T));
        std::make_unsigned_t<T> u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
        v = static_cast<T>(u);
        return *this;
    }
    void WriteTag(DWORD index, bool isClass);
    void WriteClass(const CRuntimeClass* cls);
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected, DWORD& objectIndex);
    const CRuntimeClass* LoadNewClass(const CRuntimeClass* expected);
    CObject* LoadObject(const CRuntimeClass* expected, bool onlyNew);

    // One entry per class and object met, index 0 being the null object.
    struct MapEntry {
        const CRuntimeClass* cls = nullptr;
        const CObject* object = nullptr;
    };

    std::filesystem::path m_path;
    Mode m_mode;
    std::string m_bytes;
    std::size_t m_read = 0;
    std::vector<MapEntry> m_map{MapEntry{}};
};

// Objects as the framework streams them: `ar << object` stores, `ar >> object` loads.
template <class T>
    requires std::is_base_of_v<CObject, T>
CArchive& operator>>(CArchive& ar, T*& object) {
    object = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
    return ar;
}
