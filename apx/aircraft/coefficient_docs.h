#pragma once
// The documents of the civil airplanes' coefficient tables: thr_jet.dbf (CJetThrustDoc),
// thr_prop.dbf (CPropThrustDoc), thr_gnrl.dbf (CJetThrustGeneralDoc, which also carries the
// thrust calculator) and flaps.dbf (CFlapDoc). Every row belongs to a stored civil airplane
// of the right kind; the tables follow the airplane document when airplanes are added,
// deleted, given a new identifier or change their thrust coefficient kind.
#include <memory>
#include <vector>

#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/row_doc.h"

class CComboBox;

// What the four documents share: the airplane a row belongs to, the parent check made for
// the rows of a study table as they are read and for merged rows, and the cascades from the
// civil airplane document.
class CAirplaneCoefficientDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CAirplaneCoefficientDoc)
public:
    // The airplane kinds a table holds rows of.
    enum Kind { kAnyAirplane = -1, kJetAirplanes = 0, kPropellerAirplanes = 1 };

    // Stays open when its last window closes; passes its changes to its clients only.
    CAirplaneCoefficientDoc();

    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Merged rows of airplanes that are not stored, or are of the wrong kind, are not needed.
    unsigned ValidateRecord(CTDbfObj* record) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    // From the civil airplane document: an airplane added, deleted, renamed or changed.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    // A pasted airplane gets copies of its source airplane's rows.
    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source,
                                BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;
    // A family not built yet hears nothing of these tables.
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                        const CTDbfObj* second) override;

    // A record addressing every row of one airplane.
    virtual std::unique_ptr<CTDbfObj> NewSearchRecord(const CString& airplaneId) const = 0;
    // The airplane identifier of a row of this table, and a row moved to another airplane.
    virtual CString AirplaneOf(const CTDbfObj* record) const = 0;
    virtual void SetAirplaneOf(CTDbfObj* record, const CString& airplaneId) const = 0;
    virtual Kind AirplaneKind() const = 0;
    // Whether an airplane of thrust coefficient kind `kind` (0 jet, 1 propeller) has rows here.
    bool TakesKind(int kind) const {
        return AirplaneKind() == kAnyAirplane || AirplaneKind() == kind;
    }

protected:
    // IDS_NO_CIVIL_AIRPLANE when the row's airplane is not stored or of the wrong kind.
    unsigned CheckAirplane(const CTDbfObj* record) const;
    virtual const std::vector<const char*>& Headings() const = 0;
    bool ChecksParents() const { return m_bParentCheck; }

private:
    unsigned AddAirplane(CAPXDoc* sender, const CTDbfObj* airplane, BOOL notify);
    unsigned DeleteAirplane(CAPXDoc* sender, const CString& id, BOOL notify);
    // Inserts a copy of every row of airplane `from` under airplane `to`.
    unsigned CopyRowsOf(const CString& from, const CString& to, BOOL notify);

    bool m_bParentCheck = false;
};

// A coefficient table of rows of Row, each keyed first by its airplane (Row::Airplane()).
template <class Base, class Row, class Typed>
class TAirplaneRowsDoc : public TRowDoc<Base, Row, Typed> {
public:
    using TRowDoc<Base, Row, Typed>::TRowDoc;
    using CTDbfObj = apx::core::CTDbfObj;

    std::unique_ptr<CTDbfObj> NewSearchRecord(const CString& airplaneId) const override {
        auto search = std::make_unique<Row>(apx::core::kKeyWildcard);
        search->Airplane() = apx::aircraft::NormalizedAirplaneId(airplaneId);
        return search;
    }
    CString AirplaneOf(const CTDbfObj* record) const override {
        return static_cast<const Row*>(record)->Airplane();
    }
    void SetAirplaneOf(CTDbfObj* record, const CString& airplaneId) const override {
        static_cast<Row*>(record)->Airplane() = apx::aircraft::NormalizedAirplaneId(airplaneId);
    }
};

class CJetThrustDoc : public TAirplaneRowsDoc<CAirplaneCoefficientDoc, apx::aircraft::CTJetThrust,
                                              apx::aircraft::CJetThrust> {
    DECLARE_DYNCREATE(CJetThrustDoc)
public:
    Kind AirplaneKind() const override { return kJetAirplanes; }
    // Control 613 with a key of 13 characters (that key) or 12 (every setting of that
    // airplane): the keys of the stored rows matching it; other lengths none and 0.
    int GetKeyList(std::vector<CString>& out, unsigned controlId, const CString& key) const;
    using CAPXDoc::GetKeyList;
    // The table's own count for the file; the layout's count for printing and export.
    int GetFieldCount(int layout) const override;

protected:
    const std::vector<const char*>& Headings() const override;
    virtual int LayoutFieldCount() const { return 7; }
};

class CJetThrustGeneralDoc
    : public TAirplaneRowsDoc<CJetThrustDoc, apx::aircraft::CTJetThrustGeneral,
                              apx::aircraft::CJetThrustGeneral> {
    DECLARE_DYNCREATE(CJetThrustGeneralDoc)
public:
    // Closes with its last window and passes no change on.
    CJetThrustGeneralDoc();
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    // One row per airplane: a row of the other power-setting type is refused (IDS_DUPLICATE_KEY).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Control 615: the airplane of every stored row, in key order; the count.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // The calculator's airplane list holds only airplanes with rows: it hears nothing of
    // airplanes added.
    BOOL SendLookupHintToView(CView* view, CAPXDoc* sender, ChangeHint* hint) override;

protected:
    int LayoutFieldCount() const override { return 9; }
};

class CPropThrustDoc : public TAirplaneRowsDoc<CAirplaneCoefficientDoc, apx::aircraft::CTPropThrust,
                                               apx::aircraft::CPropThrust> {
    DECLARE_DYNCREATE(CPropThrustDoc)
public:
    Kind AirplaneKind() const override { return kPropellerAirplanes; }

protected:
    const std::vector<const char*>& Headings() const override;
};

class CFlapDoc : public TAirplaneRowsDoc<CAirplaneCoefficientDoc, apx::aircraft::CTFlap,
                                         apx::aircraft::CFlap> {
    DECLARE_DYNCREATE(CFlapDoc)
public:
    Kind AirplaneKind() const override { return kAnyAirplane; }

protected:
    const std::vector<const char*>& Headings() const override;
};
