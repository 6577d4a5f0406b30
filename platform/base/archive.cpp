/*
 * CArchive holds a whole image in memory. Loading reads the file at construction and Read takes
 * bytes from a cursor. Storing appends to a buffer, and Close writes it through a temporary file
 * renamed over the target. Objects are written as tags that index m_map, a list where an entry
 * with a null object stands for a class. Writer and reader append one entry per new class or
 * object in the same order, so indices written by WriteObject resolve on load. Each archive serves
 * one direction; a call for the other, and every failure, throws a CArchiveException carrying the
 * file name.
 */
#include "platform/base/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/input_file.h"

IMPLEMENT_DYNAMIC(CArchiveException, CObject)

namespace {

// The class and object tags of the image.
constexpr WORD kNullTag = 0;
// Marks a new class: the schema, the name length and the name follow.
constexpr WORD kNewClassTag = 0xFFFF;
// Example: object index 5 is written as 0x0005 and class index 5 as 0x8005. Index 0x7FFF or more
// is written as 0x7FFF followed by a double word.
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// Longest class name an image may carry.
constexpr WORD kMaxClassName = 64;

// Writes `bytes` to a new file beside `target` and renames it over the target once whole.
bool ReplaceFileWhole(const std::filesystem::path& target, const std::string& bytes) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // The temporary file sits in the target's folder, so the rename stays within one file system.
    std::string temp =
        folder / std::string(".").append(target.filename().string()).append(".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // umask can only be read by setting it, so it is restored at once. The file then gets 0666
    // less the umask rather than mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write of zero or fewer bytes fails the loop, while short writes continue from where
        // they stopped.
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The data is synced before the rename. close is attempted even after a failure.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    // On any failure the temporary file is removed and the target is left as it was.
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace

std::string CArchiveException::GetErrorMessage() const {
    const char* what = "the archive failed";
    switch (m_cause) {
    case none: what = "no error"; break;
    case genericException: what = "the file cannot be read or written"; break;
    case readOnly: what = "the archive is open for loading"; break;
    case endOfFile: what = "the file ends before the data it should hold"; break;
    case writeOnly: what = "the archive is open for storing"; break;
    case badIndex: what = "the file refers to a class or object it does not hold"; break;
    case badClass: what = "the file holds an object of an unknown or unexpected class"; break;
    case badSchema: what = "the file holds an object of another version of its class"; break;
    }
    return m_strFileName + ": " + what;
}

CArchive::CArchive(std::filesystem::path path, Mode mode) : m_path(std::move(path)), m_mode(mode) {
    // A storing archive starts empty. A loading one reads the whole file here and throws if that
    // fails.
    if (mode != load) return;
    apx::platform::InputBytes input = apx::platform::readInputFile(m_path, kMaxLoadBytes);
    if (!input.ok()) Throw(CArchiveException::genericException);
    m_bytes = std::move(input.bytes);
}

void CArchive::Throw(CArchiveException::Cause cause) const { throw CArchiveException(cause, m_path.string()); }

void CArchive::Close() {
    if (m_mode == store && !ReplaceFileWhole(m_path, m_bytes)) Throw(CArchiveException::genericException);
}

void CArchive::Write(const void* data, std::size_t count) {
    if (m_mode != store) Throw(CArchiveException::readOnly);
    m_bytes.append(static_cast<const char*>(data), count);
}

void CArchive::Read(void* data, std::size_t count) {
    if (m_mode != load) Throw(CArchiveException::writeOnly);
    // The check is written as a subtraction, so count + m_read cannot overflow.
    if (count > m_bytes.size() - m_read) Throw(CArchiveException::endOfFile);
    if (count > 0) std::memcpy(data, m_bytes.data() + m_read, count);
    m_read += count;
}

// Floating values are written as their raw bits through PutLE.
CArchive& CArchive::operator<<(float v) { return PutLE(std::bit_cast<DWORD>(v)); }
CArchive& CArchive::operator<<(double v) { return PutLE(std::bit_cast<std::uint64_t>(v)); }

CArchive& CArchive::operator<<(const CString& v) {
    // A byte below 0xFF, else 0xFF and a word below 0xFFFF, else also 0xFFFF and a double word.
    const auto length = static_cast<DWORD>(v.GetLength());
    // Example: length 10 writes 0x0A, and 300 writes 0xFF then 0x012C. Length 0xFFFE takes the
    // last branch, because the reader treats a word of 0xFFFE as wide text.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    // The characters follow the length with no terminator.
    Write(static_cast<const char*>(v), length);
    return *this;
}

CArchive& CArchive::operator<<(const CRect& v) {
    return *this << static_cast<LONG>(v.left) << static_cast<LONG>(v.top) << static_cast<LONG>(v.right)
                 << static_cast<LONG>(v.bottom);
}

CArchive& CArchive::operator>>(char& v) {
    BYTE b = 0;
    *this >> b;
    v = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator>>(float& v) {
    DWORD bits = 0;
    GetLE(bits);
    v = std::bit_cast<float>(bits);
    return *this;
}

CArchive& CArchive::operator>>(double& v) {
    std::uint64_t bits = 0;
    GetLE(bits);
    v = std::bit_cast<double>(bits);
    return *this;
}

CArchive& CArchive::operator>>(CString& v) {
    BYTE shortLength = 0;
    *this >> shortLength;
    DWORD length = shortLength;
    if (shortLength == 0xFF) {
        WORD word = 0;
        *this >> word;
        length = word;
        // 0xFFFE marks wide characters, which no image of ours holds.
        if (word == 0xFFFE) Throw(CArchiveException::genericException);
        if (word == 0xFFFF) *this >> length;
    }
    // The length is checked against the bytes left before the text is copied.
    if (length > m_bytes.size() - m_read) Throw(CArchiveException::endOfFile);
    v = CString(m_bytes.data() + m_read, static_cast<int>(length));
    m_read += length;
    return *this;
}

CArchive& CArchive::operator>>(CPoint& v) {
    LONG x = 0, y = 0;
    *this >> x >> y;
    v = CPoint(x, y);
    return *this;
}

CArchive& CArchive::operator>>(CSize& v) {
    LONG cx = 0, cy = 0;
    *this >> cx >> cy;
    v = CSize(cx, cy);
    return *this;
}

CArchive& CArchive::operator>>(CRect& v) {
    LONG l = 0, t = 0, r = 0, b = 0;
    *this >> l >> t >> r >> b;
    v = CRect(l, t, r, b);
    return *this;
}

void CArchive::WriteTag(DWORD index, bool isClass) {
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
    // The search starts at 1 and matches only class entries, so a class is named once and
    // referenced by index afterwards.
    for (std::size_t i = 1; i < m_map.size(); ++i) {
        if (m_map[i].cls == cls && m_map[i].object == nullptr) {
            WriteTag(static_cast<DWORD>(i), true);
            return;
        }
    }
    // The reader refuses names of kMaxClassName characters or more.
    const auto nameLength = static_cast<WORD>(std::strlen(cls->m_lpszClassName));
    *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << nameLength;
    Write(cls->m_lpszClassName, nameLength);
    m_map.push_back({cls, nullptr});
}

void CArchive::WriteObject(const CObject* object) {
    if (m_mode != store) Throw(CArchiveException::readOnly);
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    for (std::size_t i = 1; i < m_map.size(); ++i) {
        if (m_map[i].object == object) {
            WriteTag(static_cast<DWORD>(i), false);
            return;
        }
    }
    const CRuntimeClass* cls = object->GetRuntimeClass();
    if (cls->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);
    WriteClass(cls);
    // The object is registered before Serialize, so a reference to it from inside its own
    // Serialize writes a back-reference instead of recursing.
    m_map.push_back({cls, object});
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::LoadNewClass(const CRuntimeClass* expected) {
    WORD schema = 0, nameLength = 0;
    *this >> schema >> nameLength;
    // An empty or over-long name is refused before any buffer is allocated.
    if (nameLength == 0 || nameLength >= kMaxClassName) Throw(CArchiveException::badClass);
    std::string name(nameLength, '\0');
    Read(name.data(), nameLength);
    const CRuntimeClass* cls = nullptr;
    // The expected class and its bases are searched first, then the registry by name. The class
    // found must be creatable and have the same schema.
    for (const CRuntimeClass* c = expected; c != nullptr && cls == nullptr; c = c->m_pBaseClass)
        if (name == c->m_lpszClassName) cls = c;
    if (cls == nullptr) cls = CRuntimeClass::FromName(name.c_str());
    if (cls == nullptr || cls->m_pfnCreateObject == nullptr) Throw(CArchiveException::badClass);
    if (cls->m_wSchema != schema) Throw(CArchiveException::badSchema);
    m_map.push_back({cls, nullptr});
    return cls;
}

// The class of a new object, or null with `objectIndex` naming an object loaded before.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, DWORD& objectIndex) {
    WORD tag = 0;
    *this >> tag;
    if (tag == kNewClassTag) return LoadNewClass(expected);
    DWORD index = tag;
    if (tag == kBigObjectTag) {
        *this >> index;
    } else {
        // The word tag's class bit moves to bit 31, so both tag forms share one check. For
        // example, 0x8005 becomes 0x80000005, which is class index 5.
        index = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & 0x7FFF);
    }
    const bool isClass = (index & kBigClassTag) != 0;
    index &= ~kBigClassTag;
    if (index >= m_map.size()) Throw(CArchiveException::badIndex);
    const MapEntry& entry = m_map[index];
    if (isClass) {
        if (entry.cls == nullptr || entry.object != nullptr) Throw(CArchiveException::badIndex);
        return entry.cls;
    }
    // Index 0, the null tag, passes and yields a null object.
    if (index != 0 && entry.object == nullptr) Throw(CArchiveException::badIndex);
    objectIndex = index;
    return nullptr;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) { return LoadObject(expected, false); }

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* expected) { return LoadObject(expected, true); }

CObject* CArchive::LoadObject(const CRuntimeClass* expected, bool onlyNew) {
    if (m_mode != load) Throw(CArchiveException::writeOnly);
    DWORD objectIndex = 0;
    const CRuntimeClass* cls = ReadClass(expected, objectIndex);
    if (cls == nullptr) {
        // ReadOwnedObject accepts only new objects, never a back-reference.
        if (onlyNew) Throw(CArchiveException::badIndex);
        auto* object = const_cast<CObject*>(m_map[objectIndex].object);
        // A back-reference must be of the expected kind; a null one passes.
        if (object != nullptr && expected != nullptr && !object->IsKindOf(expected)) Throw(CArchiveException::badClass);
        return object;
    }
    if (expected != nullptr && !cls->IsDerivedFrom(expected)) Throw(CArchiveException::badClass);
    std::unique_ptr<CObject> object(cls->CreateObject());
    const std::size_t at = m_map.size();
    // The object is registered before Serialize, matching the writer's order, so references to it
    // from within resolve.
    m_map.push_back({cls, object.get()});
    try {
        object->Serialize(*this);
    } catch (...) {
        // unique_ptr deletes the object as the exception leaves. Clearing its entry makes any
        // later reference to it throw badIndex.
        m_map[at].object = nullptr;  // the object dies with the failure
        throw;
    }
    return object.release();
}
