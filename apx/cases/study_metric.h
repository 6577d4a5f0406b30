#pragma once
// The study's noise metrics (metric.dbf): how the noise of single flights is summed into
// one number at a receiver. The standard metrics come with the system data and stay as
// they are; the analyst may add metrics of their own.
#include "apx/cases/study_table_doc.h"
#include "apx/core/tables/field_record.h"

namespace apx::cases {

inline constexpr int kMetricFields = 7;

class CStudyMetric;

class CTStudyMetric : public core::TFieldRecord<CTStudyMetric, CStudyMetric> {
public:
    CTStudyMetric(std::uint8_t flags, bool bDefaults);

    static const Specs& Fields();
    // Read from a file, a family outside its list is reported before the type; the time
    // constant last.
    int Validate(bool bFull, int* pField) override;

    const CString& GetName() const { return m_key; }
    void SetName(const CString& name) { m_key = name; }

    char type = 'E';
    char family = 'A';
    CString dayMultiplier;
    CString eveningMultiplier;
    CString nightMultiplier;
    CString timeConstant;  // 10 log (T)
};

class CStudyMetric : public core::TFieldValues<CStudyMetric, CTStudyMetric> {
public:
    using TFieldValues::TFieldValues;

    std::int32_t type = 0;
    std::int32_t family = 0;
    float dayMultiplier = 1.0f;
    float eveningMultiplier = 1.0f;
    float nightMultiplier = 1.0f;
    float timeConstant = 0.0f;
};

// The study's metric of that name (blanks around either ignored), or null.
const CStudyMetric* FindStudyMetric(const CString& name);

}  // namespace apx::cases

class CStudyMetricDoc : public CStudyTableDoc {
    DECLARE_DYNCREATE(CStudyMetricDoc)
public:
    CStudyMetricDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    // Deletions and renames reach the scenarios, which refuse to lose a metric they run.
    int GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType,
                             int kind) override;

    // The open metric document of the study, or null.
    static CStudyMetricDoc* GetStudyMetricDoc();

protected:
    // Fixed-width text gives the columns the table's own headings.
    const std::vector<apx::cases::ListingColumn>& ListingColumns() const override;
};
