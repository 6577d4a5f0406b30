#include "apx/app/documents/stand_in_doc.h"

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/apx_doc.h"

namespace {

using apx::core::CDbfObj;
using apx::core::CTDbfObj;
using apx::core::DbfStream;

// The classes whose tables are keyed by their first field.
const std::set<std::string>& IdentifiedByFirstField() {
    static const std::set<std::string> classes = {"CAcftDoc",  "CAcftSubDoc",  "CHeloDoc",       "CMilAcftDoc",
                                                  "CCaseDoc",  "CScenarioDoc", "COutputSetupDoc"};
    return classes;
}

// A row as its field texts, as stored.
class StandInRow : public CDbfObj {
public:
    StandInRow() : CDbfObj(std::uint8_t{0}) {}
    void SetFromText(const CTDbfObj* text) override;
    void Copy(const CDbfObj& other) override {
        CDbfObj::Copy(other);
        fields = static_cast<const StandInRow&>(other).fields;
    }
    std::vector<CString> fields;
};

class CTStandInRow : public CTDbfObj {
public:
    // `rowsRead` numbers the rows of a table whose first field is not its key.
    CTStandInRow(std::uint8_t flags, bool keyedByFirstField, int* rowsRead)
        : CTDbfObj(flags, false), m_keyed(keyedByFirstField), m_rowsRead(rowsRead) {}
    void SetFromRecord(const CDbfObj* record) override {
        CTDbfObj::SetFromRecord(record);
        fields = static_cast<const StandInRow*>(record)->fields;
    }
    void Copy(const CTDbfObj& other) override {
        CTDbfObj::Copy(other);
        fields = static_cast<const CTStandInRow&>(other).fields;
    }
    void GetIndexKey(CString& out) const override { out = m_key; }
    int Validate(bool, int*) override { return 0; }
    void Normalize(bool) override {}
    bool Read(DbfStream* stream, int n) override {
        if (!CTDbfObj::Read(stream, n)) return false;
        fields.assign(static_cast<size_t>(stream->GetFieldCount()), CString());
        for (size_t i = 0; i < fields.size(); ++i) stream->GetFieldString(static_cast<int>(i) + 1, fields[i]);
        m_key = fields.empty() ? CString() : fields[0];
        if (!m_keyed) {
            char row[16];
            std::snprintf(row, sizeof row, "#%08d", ++*m_rowsRead);
            m_key += row;
        }
        return true;
    }
    void Write(DbfStream* stream) override {
        CTDbfObj::Write(stream);
        for (size_t i = 0; i < fields.size(); ++i) stream->SetFieldString(static_cast<int>(i) + 1, fields[i]);
    }
    std::vector<CString> fields;

private:
    bool m_keyed;
    int* m_rowsRead;
};

void StandInRow::SetFromText(const CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    fields = static_cast<const CTStandInRow*>(text)->fields;
}

// The generic table document; its class record is the stand-in's, under the family's name.
class CStandInDoc : public CAPXDoc {
public:
    CStandInDoc(const CRuntimeClass* cls, bool keyed) : m_class(cls), m_keyed(keyed) {}
    static const CRuntimeClass classCStandInDoc;
    const CRuntimeClass* GetRuntimeClass() const override { return m_class; }

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL) override { return new CTStandInRow(flags, m_keyed, &m_rowsRead); }
    CDbfObj* NewStoredRecord() override { return new StandInRow; }
    // The table is taken as it stands: no standard records merged, no key refused.
    BOOL RestoreStandardRecords() override { return TRUE; }
    unsigned CheckKeyUnique(const CTDbfObj*) const override { return 0; }

private:
    const CRuntimeClass* m_class;
    bool m_keyed;
    int m_rowsRead = 0;
};

const CRuntimeClass CStandInDoc::classCStandInDoc = {"CStandInDoc", static_cast<int>(sizeof(CStandInDoc)), 0xFFFF,
                                                     nullptr, RUNTIME_CLASS(CAPXDoc)};

// One class record per stand-in family; a record's creation function knows its slot.
struct Slot {
    std::string name;
    bool keyed = false;
    CRuntimeClass record{};
};
constexpr std::size_t kSlots = apx::app::kDocTemplateCount;

std::array<Slot, kSlots>& Slots() {
    static std::array<Slot, kSlots> table;
    return table;
}

template <std::size_t N>
CObject* CreateStandIn() {
    Slot& slot = Slots()[N];
    return new CStandInDoc(&slot.record, slot.keyed);
}

template <std::size_t... N>
constexpr std::array<CObject* (*)(), sizeof...(N)> Creators(std::index_sequence<N...>) {
    return {&CreateStandIn<N>...};
}

}  // namespace

namespace apx::app {

void RegisterStandInFamilies() {
    static constexpr auto creators = Creators(std::make_index_sequence<kSlots>());
    std::size_t used = 0;
    while (used < kSlots && !Slots()[used].name.empty()) ++used;
    for (const DocTemplateRow& row : kDocTemplateRows) {
        if (CRuntimeClass::FromName(row.docClass) != nullptr || used == kSlots) continue;
        Slot& slot = Slots()[used];
        slot.name = row.docClass;
        slot.keyed = IdentifiedByFirstField().count(slot.name) != 0;
        slot.record = {slot.name.c_str(), static_cast<int>(sizeof(CStandInDoc)), 0xFFFF, creators[used],
                       &CStandInDoc::classCStandInDoc};
        AfxRegisterClasses({&slot.record});
        ++used;
    }
}

bool IsStandInFamily(const CRuntimeClass* cls) {
    return cls != nullptr && cls->m_pBaseClass == &CStandInDoc::classCStandInDoc;
}

}  // namespace apx::app
