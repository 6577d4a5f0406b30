#pragma once
// The documents of the flight operation tables of the three families (ops_flt.dbf,
// ops_helo.dbf, milops_flt.dbf): the same nine fields of Text rows (stored as Stored rows)
// over the family's runway base. The members are defined, each table's headings and track
// key given and the tables instantiated in flight_ops_docs.cpp.
#include <cstdint>
#include <vector>

#include "apx/operations/ops_family_doc.h"

namespace apx::core {
class DbfStream;
}  // namespace apx::core

namespace apx::operations {

template <class Base, class Text, class Stored>
class TFlightOpsDoc : public Base {
public:
    using Row = typename Base::Row;
    using RwyRow = typename Base::RwyRowType;
    using CTDbfObj = core::CTDbfObj;
    using CDbfObj = core::CDbfObj;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    Row* NewPatternRow(std::uint8_t flags) const override;
    void GetProfileKey(CString& out, const Row& row) const override;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const override;
    void GetTrackKey(CString& out, const RwyRow& row) const override;
    void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const override;

    // Exactly the nine fields of the flight tables: IDS_INCORRECT_FILE_FORMAT, or IDS_INCORRECT_FIELD_TYPE naming the first field
    // that differs.
    BOOL ReadTableHeader(core::DbfStream& stream) override;
    // The fixed-width listing shows the table's headings as they stand.
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

private:
    static const std::vector<const char*>& Headings();
    // Runway + the family's track code of the operation + track + any sub-track.
    static CString TrackKey(const Text& row);
};

}  // namespace apx::operations
