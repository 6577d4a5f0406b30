#pragma once
// CNoiseCurveDoc: the document of npd_curv.dbf, the civil NPD curves. Curves follow their
// noise identifier: a copied identifier takes copies of the curves of its source, a
// deleted one takes its curves with it, a renamed one moves them. At open, a study's own
// curves are checked against their identifier's thrust type. The noise graph draws the
// curves through this document too.
#include <string>
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/graph_doc.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_graph.h"
#include "apx/res/ids.h"

class CNoiseCurveDoc : public CAPXDoc, public apx::app::GraphDocument, public apx::noise::NpdGraphSource {
    DECLARE_DYNCREATE(CNoiseCurveDoc)
public:
    // The thrust combo box of the fixed-point profile form and the noise graph's curve list.
    static constexpr unsigned kGraphCurveList = IDC_GRAPH_CURVES;
    static constexpr unsigned kNoiseCombo = IDC_NOISE_COMBO;

    CNoiseCurveDoc();

    // The open noise identifier document of this document's family and level, or null.
    CStaticDoc* NoiseDoc() const;
    // Control 528: the distinct thrust texts of the curves matching `key`, each for its
    // identifier's thrust type; 570: the graph texts of the matching curves (none without a
    // key). Key order; the count.
    int GetKeyList(std::vector<CString>& out, unsigned controlId, const CString& key) const;
    using CAPXDoc::GetKeyList;
    // Control 540: the identifiers, filled by the noise identifier document (emptied when
    // it is not open).
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL OnOpenDocument(const char* path) override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    // The identifier must be stored (IDS_NO_NOISE_GROUP) unless the table is being read; then the
    // duplicate check.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Merged rows: a duplicate, or a thrust that does not fit the identifier's pounds or
    // percent format (IDS_RECORD_NOT_NEEDED), is left out.
    unsigned ValidateRecord(CTDbfObj* record) override;
    // From the noise identifier document: a copied identifier gets its source's curves.
    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) override;
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record, const CTDbfObj* second) override;

    // The noise graph: the selection dialog, then the chosen curves in `graph` (null or the
    // "New Window" choice: a new graph window).
    void ShowNoiseGraph(CView* graph);
    void ShowGraph(CView* graph) override { ShowNoiseGraph(graph); }
    int FillIdentifierCombo(CComboBox* combo) const override { return FillKeyCombo(combo, kNoiseCombo); }
    int GetCurveTexts(std::vector<CString>& out, const CString& pattern) const override {
        return GetKeyList(out, kGraphCurveList, pattern);
    }
    void GetGraphCurves(const CString& pattern, std::vector<std::unique_ptr<CTDbfObj>>& out) override;

protected:
    // The military twin: its identifier table (template), the fixed-point profile points
    // that follow its curves and its graph kind.
    struct Family {
        apx::noise::NpdFamily family;
        unsigned noiseTemplate;
        const char* fixedPointsClass;
        int graphKind;
    };
    explicit CNoiseCurveDoc(const Family& family);
    apx::noise::NpdFamily GetFamily() const { return m_family.family; }

private:
    // The study's own curves whose thrust does not fit their identifier's thrust type are
    // reported; FALSE when any is left in place.
    BOOL CheckIdentifiers();
    // A new text record of this family.
    std::unique_ptr<apx::noise::CTNoiseCurve> NewCurve(std::uint8_t flags);

    Family m_family;

    std::string m_levelFolder;
    bool m_reading = false;
};
