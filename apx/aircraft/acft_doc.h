#pragma once
// CAcftDoc: the document of aircraft.dbf, the civil airplanes. It keeps the study's own
// airplanes in step with the study's civil airplane list, checks every airplane against the
// civil noise identifiers, passes airplane changes on to the tables that depend on an
// airplane, follows the noise identifiers' deletions and renames, and serves other tables
// with an airplane's thrust coefficient kind, noise identifier and that identifier's types.
// The military airplanes (CMilAcftDoc) are the same document run for their own family.
#include <string>
#include <vector>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/study_aircraft_doc.h"
#include "apx/app/documents/row_doc.h"

namespace apx::aircraft {
class CTAcft;
}

class CAcftDoc : public TRowDoc<CStudyAircraftDoc, apx::aircraft::CTAcft, apx::aircraft::CAcft> {
    DECLARE_DYNCREATE(CAcftDoc)
public:
    // The airplane combo boxes of the thrust forms: jets (615) and the others (616).

    CAcftDoc();

    // The study's open document when bit 0 of `flags` is set; else null.
    static CAcftDoc* GetAcftDoc(unsigned flags);
    // 0 jet, 1 propeller; -1 for an identifier not stored.
    int GetThrustTypeIndex(const CString& id) const;
    // The packed types of the airplane's noise identifier in the open noise identifier
    // document of the same level (-1 when not stored there); -1 when the airplane is not
    // stored (noiseId untouched) or that document is not open (noiseId emptied).
    int GetNoiseGroupTypes(const CString& id, CString* noiseId) const;
    // Control 540: the airplanes using a 12-character noise identifier, in key order; -1
    // and none for another length. Other controls: the base list.
    int GetKeyList(std::vector<CString>& out, unsigned controlId, const CString& noiseId) const;
    using CAPXDoc::GetKeyList;
    // Controls 615 (jets) and 616 (the others): the combo box's count afterwards.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // The open noise identifier document of the family at this document's level, or null.
    CStaticDoc* NoiseDoc() const;

    BOOL OnOpenDocument(const char* path) override;

    // Duplicate or substitution key (IDS_DUPLICATE_KEY), no noise identifier document
    // (IDS_DOCUMENT_ERROR), a noise identifier not stored (IDS_NO_NOISE_GROUP), percent thrust with
    // a static thrust of 0 (IDS_STATIC_POWER_REQUIRED).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
    int GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType,
                             int kind) override;
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                        const CTDbfObj* second) override;

    // Whether a paste reaches the dependants (on from the start).
    BOOL m_bPasteDependants = TRUE;

protected:
    const std::vector<const char*>& Headings() const override;
    // What the families differ in, by document class names.
    struct Family {
        unsigned noiseTemplate;  // the noise identifier table
        int studyList;           // the study's list of the airplanes
        const char* keyHeading;  // the heading of the identifier column
        const char* profiles;    // the profile identifier document
        std::vector<const char*>
            pasteDependants;            // opened for a paste or a new identifier, in order
        bool keepsPasteDependantsOpen;  // or closes those the paste opened
        std::vector<const char*> noiseChangeOnly;  // take an update only for a new noise identifier
        std::vector<const char*> rowHolders;       // dependants keyed by the airplane
        bool staticPowerCheck;                     // percent thrust needs a static thrust
        bool opensNoiseDoc;                        // checks open the noise identifiers when closed
    };
    explicit CAcftDoc(Family family);

    // Whether another list of the study holds the identifier (a duplicate key then).
    virtual bool UsedByOtherList(const CStudyDoc& study, const CString& id) const;
    // The dependants an update reaches, in order, by their document classes.
    virtual std::vector<std::string> UpdateDependants(const apx::aircraft::CTAcft& now,
                                                      const apx::aircraft::CTAcft& before,
                                                      bool keyChanged) const;

    // The family's dependants, in its order, while the switch is on.
    std::vector<std::string> PasteDependants() const override;
    bool KeepsPasteDependantsOpen() const override { return m_family.keepsPasteDependantsOpen; }
    int StudyList() const override;
    CString MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const override;
    void KeepMissingAircraft(CStudyDoc& study, const CString& id) override;
    bool HoldsAircraftRows(const std::string& docClass) const override;
    unsigned IdentifierCombo(const CAPXDoc* sender) const override;
    CString* IdentifierField(CDbfObj* record, unsigned comboId) const override;

private:
    std::string NoiseDocPath() const;
    // The family's dependants keyed by the airplane, in the order they are opened.
    std::vector<std::string> RowDependants() const;
    // The noise identifier document the checks and updates need (null: not open).
    CStaticDoc* RequiredNoiseDoc() const;
    // Sends the update to the dependants in order (steps of the update); 0 or the result.
    unsigned PassUpdate(CTDbfObj* edited, CTDbfObj* old, BOOL notify, bool keyChanged);

    Family m_family;
    std::vector<const char*> m_headings;
    std::string m_levelFolder;  // the folder this document's table belongs to
};
