#pragma once
// The study's noise metrics (metric.dbf): how the noise of single flights is summed into
// one number at a receiver. The standard metrics come with the system data and stay as
// they are; the analyst may add metrics of their own.
#include "apx/app/documents/apx_doc.h"
#include "apx/core/tables/dbf_record.h"

namespace apx::cases {

inline constexpr int kMetricFields = 7;

class CTStudyMetric : public core::CTDbfObj {
public:
    CTStudyMetric(std::uint8_t flags, bool bDefaults);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const CTDbfObj& other) override;
    bool IsEqual(const CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFull, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    const CString& GetName() const { return m_key; }
    void SetName(const CString& name) { m_key = name; }

    char type = 'E';
    char family = 'A';
    CString dayMultiplier;
    CString eveningMultiplier;
    CString nightMultiplier;
    CString timeConstant;  // 10 log (T)
};

class CStudyMetric : public core::CDbfObj {
public:
    explicit CStudyMetric(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;

    int type = 0;
    int family = 0;
    float dayMultiplier = 1.0f;
    float eveningMultiplier = 1.0f;
    float nightMultiplier = 1.0f;
    float timeConstant = 0.0f;
};

}  // namespace apx::cases

class CStudyMetricDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CStudyMetricDoc)
public:
    CStudyMetricDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    // Deletions and renames reach the scenarios, which refuse to lose a metric they run.
    int GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType, int kind) override;

    // Fixed-width text gives the columns the table's own headings.
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    // The open metric document of the study, or null.
    static CStudyMetricDoc* GetStudyMetricDoc();
};
