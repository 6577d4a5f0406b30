// The binary archive: value images byte by byte, string length prefixes, objects with class
// tags and back references, and short, damaged or mismatched images as errors.
#include "platform/base/archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A serialisable object with a value and an optional child.
class CArcNode : public CObject {
    DECLARE_SERIAL(CArcNode)
public:
    // A node owns its child, so a child that operator>> creates on loading is freed with its
    // parent.
    ~CArcNode() override { delete child; }
    // Stores the value, the name and then the child through WriteObject, so a null child is stored
    // as a null tag; loading reads the same three fields in the same order.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value << name;
            ar.WriteObject(child);
        } else {
            ar >> value >> name >> child;
        }
    }
    LONG value = 0;
    CString name;
    CArcNode* child = nullptr;
};
// Schema 1 is what the class tag of a stored node carries; an image that claims schema 2 under
// this name is refused as badSchema.
IMPLEMENT_SERIAL(CArcNode, CObject, 1)

// Another class, of another kind.
class CArcOther : public CObject {
    // A registered class that is not CArcNode, so an image naming it where a CArcNode is expected
    // is a class of another kind.
    DECLARE_SERIAL(CArcOther)
};
IMPLEMENT_SERIAL(CArcOther, CObject, 1)

fs::path scratch() { return apx::testing::freshTestDir("platform", "archive"); }

// The bytes an archive stores.
std::string stored(const std::function<void(CArchive&)>& fill) {
    // scratch() empties the test's archive folder on each call, so stored reads its file back
    // before it returns, and a file written by one helper is gone after the next helper call.
    const fs::path file = scratch() / "image.bin";
    CArchive ar(file, CArchive::store);
    fill(ar);
    ar.Close();
    return apx::testing::readFile(file);
}

// An archive loading `bytes`.
std::unique_ptr<CArchive> loading(const std::string& bytes) {
    const fs::path file = scratch() / "load.bin";
    std::ofstream(file, std::ios::binary) << bytes;
    return std::make_unique<CArchive>(file, CArchive::load);
}

// The cause of the CArchiveException the action throws, or none when it throws nothing; any other
// exception goes on to the test.
CArchiveException::Cause causeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

}  // namespace

// Each value is stored at its own width with its lowest byte first, with no padding or tags: 1 + 2
// + 2 + 4 + 4 + 4 + 8 + 8 (two LONGs of the point) + 16 (four of the rectangle) = 49 bytes.
TEST(Archive, StoresValuesLittleEndianFieldByField) {
    const std::string bytes = stored([](CArchive& ar) {
        ar << BYTE{0xAB} << WORD{0x1234} << static_cast<std::int16_t>(-2) << LONG{-1} << DWORD{0x01020304u} << 1.0f
           << 2.0 << CPoint(1, -1) << CRect(1, 2, 3, 4);
    });
    const std::string expected("\xAB"
                               "\x34\x12"
                               "\xFE\xFF"
                               "\xFF\xFF\xFF\xFF"
                               "\x04\x03\x02\x01"
                               "\x00\x00\x80\x3F"
                               "\x00\x00\x00\x00\x00\x00\x00\x40"
                               "\x01\x00\x00\x00\xFF\xFF\xFF\xFF"
                               "\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00",
                               49);
    EXPECT_EQ(bytes, expected);

    // Loading the same image with the same types must give back every value and use the image up
    // exactly.
    auto ar = loading(bytes);
    BYTE b = 0;
    WORD w = 0;
    std::int16_t s = 0;
    LONG l = 0;
    DWORD d = 0;
    float f = 0;
    double g = 0;
    CPoint p;
    CRect r;
    *ar >> b >> w >> s >> l >> d >> f >> g >> p >> r;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(d, 0x01020304u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(g, 2.0);
    EXPECT_EQ(p, CPoint(1, -1));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_TRUE(ar->IsAtEnd());
}

// A length below 255 takes one byte; from 255 on it is FF and then a two-byte length, so 300 =
// 0x012C is FF 2C 01 and 255 is FF FF 00; past 0xFFFF it is FF, FF FF and then four bytes, so
// 70000 = 0x00011170 is FF FF FF 70 11 01 00.
TEST(Archive, StringsCarryTheirLengthPrefix) {
    struct Case {
        int length;
        std::string prefix;
    };
    for (const Case& c : {Case{0, std::string("\x00", 1)}, Case{3, "\x03"}, Case{254, "\xFE"},
                          Case{255, std::string("\xFF\xFF\x00", 3)}, Case{300, "\xFF\x2C\x01"},
                          Case{70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)}}) {
        // CString(ch, n) repeats ch n times, so the body after the prefix is n 'x' bytes; the zero
        // case checks that an empty string still stores its one length byte.
        const CString text('x', c.length);
        const std::string bytes = stored([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(bytes, c.prefix + std::string(static_cast<std::size_t>(c.length), 'x')) << c.length;
        CString back;
        *loading(bytes) >> back;
        EXPECT_EQ(back, text) << c.length;
    }
}

TEST(Archive, ObjectsCarryClassTagsAndBackReferences) {
    CArcNode inner;
    inner.value = 7;
    inner.name = "in";
    CArcNode outer;
    outer.value = 5;
    outer.name = "out";
    outer.child = new CArcNode;
    outer.child->value = 6;
    const std::string bytes = stored([&](CArchive& ar) {
        ar.WriteObject(&outer);
        // Storing inner twice makes the second write a back reference to the first, which must
        // load as the same pointer.
        ar.WriteObject(&inner);
        ar.WriteObject(&inner);
        ar.WriteObject(nullptr);
    });
    // The first object: a new class tag, schema 1, the name; its image; the child by class index 1.
    EXPECT_EQ(bytes.substr(0, 14), std::string("\xFF\xFF\x01\x00\x08\x00"
                                               "CArcNode",
                                               14));
    // Past the 14-byte class tag come the value (4 bytes) and the name "out" (a length byte and
    // three letters), so the child's tag starts at offset 22.
    EXPECT_EQ(bytes.substr(14 + 4 + 4, 2), std::string("\x01\x80", 2));

    auto ar = loading(bytes);
    std::unique_ptr<CObject> first(ar->ReadObject(RUNTIME_CLASS(CArcNode)));
    std::unique_ptr<CObject> second(ar->ReadObject(RUNTIME_CLASS(CArcNode)));
    // again is the back reference to the object second already owns, so it is given no owner of
    // its own.
    CObject* again = ar->ReadObject(RUNTIME_CLASS(CArcNode));
    // The null tag loads as a null pointer, after which the image must be used up.
    EXPECT_EQ(ar->ReadObject(RUNTIME_CLASS(CArcNode)), nullptr);
    EXPECT_TRUE(ar->IsAtEnd());
    auto* node = dynamic_cast<CArcNode*>(first.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 5);
    EXPECT_EQ(node->name, "out");
    ASSERT_NE(node->child, nullptr);
    EXPECT_EQ(node->child->value, 6);
    // The child was stored with a null child of its own.
    EXPECT_EQ(node->child->child, nullptr);
    EXPECT_EQ(static_cast<CArcNode*>(second.get())->value, 7);
    EXPECT_EQ(again, second.get());
}

// Every prefix of the image, from empty to one byte short, must fail with endOfFile wherever the
// cut falls: in the double, the string, the class name or the object's fields.
TEST(Archive, ShortImagesFailAtEveryCut) {
    CArcNode node;
    node.value = 9;
    node.name = "name";
    const std::string bytes = stored([&](CArchive& ar) {
        ar << 1.5 << CString("text");
        ar.WriteObject(&node);
    });
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        auto ar = loading(bytes.substr(0, cut));
        EXPECT_EQ(causeOf([&] {
                      double d;
                      CString s;
                      *ar >> d >> s;
                      delete ar->ReadObject(RUNTIME_CLASS(CArcNode));
                  }),
                  CArchiveException::endOfFile)
            << cut;
    }
}

TEST(Archive, DamagedImagesAreErrors) {
    struct Case {
        const char* what;
        std::string bytes;
        const CRuntimeClass* expected;
        CArchiveException::Cause cause;
    };
    // The images are built by hand: FF FF with a schema and a name length opens a new class, 05 80
    // points back at class index 5 and 03 00 at object index 3, neither of which this image ever
    // read.
    const Case cases[] = {
        {"unknown class", std::string("\xFF\xFF\x01\x00\x08\x00", 6) + "CNoClass", nullptr, CArchiveException::badClass},
        {"other schema", std::string("\xFF\xFF\x02\x00\x08\x00", 6) + "CArcNode", RUNTIME_CLASS(CArcNode),
         CArchiveException::badSchema},
        {"other kind", std::string("\xFF\xFF\x01\x00\x09\x00", 6) + "CArcOther", RUNTIME_CLASS(CArcNode),
         CArchiveException::badClass},
        {"class index never read", std::string("\x05\x80", 2), RUNTIME_CLASS(CArcNode), CArchiveException::badIndex},
        {"object index never read", std::string("\x03\x00", 2), RUNTIME_CLASS(CArcNode), CArchiveException::badIndex},
        {"name too long", std::string("\xFF\xFF\x01\x00\xFF\x00", 6) + std::string(255, 'C'), nullptr,
         CArchiveException::badClass},
        {"wide string", std::string("\xFF\xFE\xFF", 3), nullptr, CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        auto ar = loading(c.bytes);
        EXPECT_EQ(causeOf([&] {
                      // A leading FF FE marks the wide-string case, which is loaded as a CString;
                      // every other image is loaded as an object, with nullptr leaving the
                      // expected class open.
                      if (c.bytes[0] == '\xFF' && c.bytes[1] == '\xFE') {
                          CString s;
                          *ar >> s;
                      } else {
                          delete ar->ReadObject(c.expected);
                      }
                  }),
                  c.cause)
            << c.what;
    }
}

TEST(Archive, FailedOrAbandonedStoresLeaveTheFile) {
    const fs::path folder = scratch();
    const fs::path file = folder / "kept.bin";
    std::ofstream(file, std::ios::binary) << "old bytes";
    {
        CArchive ar(file, CArchive::store);
        ar << LONG{1};
    }  // dropped without Close
    EXPECT_EQ(apx::testing::readFile(file), "old bytes");

    // The write into a missing folder is accepted; the failure comes out only at Close, as
    // genericException.
    CArchive missing(folder / "no such folder" / "x.bin", CArchive::store);
    missing << LONG{1};
    EXPECT_EQ(causeOf([&] { missing.Close(); }), CArchiveException::genericException);
    EXPECT_EQ(fs::directory_iterator(folder)->path(), file);  // no temporary left behind

    // Opening a missing file for loading throws at construction, before any read.
    EXPECT_EQ(causeOf([&] { CArchive absent(folder / "absent.bin", CArchive::load); }),
              CArchiveException::genericException);
    CArchive ar(file, CArchive::load);
    // A loading archive refuses stores with readOnly.
    EXPECT_EQ(causeOf([&] { ar << LONG{1}; }), CArchiveException::readOnly);
    try {
        LONG v;
        // "old bytes" is 9 bytes: two LONGs take 8, and the third finds only 1, so the read fails
        // and the message names the file.
        ar >> v >> v >> v;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetErrorMessage(), file.string() + ": the file ends before the data it should hold");
    }
}

// The second write of node is a back reference; ReadOwnedObject accepts only an object read for
// the first time, so it refuses that reference and the null tag 00 00 with badIndex.
TEST(Archive, OwnedObjectsAreNeverNullOrShared) {
    CArcNode node;
    const std::string bytes = stored([&](CArchive& ar) {
        ar.WriteObject(&node);
        ar.WriteObject(&node);
        ar.WriteObject(nullptr);
    });
    auto ar = loading(bytes);
    std::unique_ptr<CObject> first(ar->ReadOwnedObject(RUNTIME_CLASS(CArcNode)));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(causeOf([&] { ar->ReadOwnedObject(RUNTIME_CLASS(CArcNode)); }), CArchiveException::badIndex);
    auto nulls = loading(std::string("\x00\x00", 2));
    EXPECT_EQ(causeOf([&] { nulls->ReadOwnedObject(nullptr); }), CArchiveException::badIndex);
}
