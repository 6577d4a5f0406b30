#pragma once
// The dialogs (template 204) that ask for a new identifier in place of one that collides
// with a standard or taken identifier: one per identifier kind, differing in width, in the
// identifiers they refuse and in the text for an empty box. OK takes the text upper-cased
// when it is none of the taken identifiers; Cancel gives none.
#include <string>
#include <vector>

#include "apx/conversion/identifier_requests.h"
#include "platform/qt/dialog.h"

class CIdChangeDlg : public CDialog {
    DECLARE_DYNAMIC(CIdChangeDlg)
public:
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Valid after OK.
    const std::string& GetNewIdentifier() const { return m_newIdentifier; }
    // The caller's fallback on Cancel.
    std::string m_proposal;

protected:
    CIdChangeDlg(int width, const char* emptyText, bool startWithProposal, CWnd* parent);
    // The keys of the list, in list order.
    void TakeKeys(const apx::core::SortedKeyArray& list);
    void Take(const std::string& id) { m_taken.push_back(id); }

private:
    int m_width;
    const char* m_emptyText;
    bool m_startWithProposal;
    std::string m_newIdentifier;
    std::vector<std::string> m_taken;
};

class CAcftNameChangeDlg : public CIdChangeDlg {
    DECLARE_DYNAMIC(CAcftNameChangeDlg)
public:
    CAcftNameChangeDlg(const apx::core::SortedKeyArray& stdAircraft,
                       const apx::conversion::StudyConversionMaps& newHeader,
                       CWnd* parent = nullptr);
};

class CNoiseIdChangeDlg : public CIdChangeDlg {
    DECLARE_DYNAMIC(CNoiseIdChangeDlg)
public:
    CNoiseIdChangeDlg(const apx::conversion::StandardLists& standard,
                      const apx::core::SortedKeyArray& renamedNoiseIds, CWnd* parent = nullptr);
};

class CGroupIdChangeDlg : public CIdChangeDlg {
    DECLARE_DYNAMIC(CGroupIdChangeDlg)
public:
    explicit CGroupIdChangeDlg(const apx::core::SortedKeyArray& seen, CWnd* parent = nullptr);
};

class CProfileIdChangeDlg : public CIdChangeDlg {
    DECLARE_DYNAMIC(CProfileIdChangeDlg)
public:
    CProfileIdChangeDlg(const apx::core::SortedKeyArray& first,
                        const apx::core::SortedKeyArray& second, CWnd* parent = nullptr);
};

// The converters' questions answered by these dialogs.
class DialogIdentifierRequests : public apx::conversion::IdentifierRequests {
public:
    std::optional<std::string> AskAircraftId(
        const std::string& proposal, const apx::core::SortedKeyArray& stdAircraft,
        const apx::conversion::StudyConversionMaps& newHeader) override;
    std::optional<std::string> AskNoiseId(
        const apx::conversion::StandardLists& standard,
        const apx::core::SortedKeyArray& renamedNoiseIds) override;
    std::optional<std::string> AskGroupId(const apx::core::SortedKeyArray& seen) override;
    std::optional<std::string> AskProfileId(const apx::core::SortedKeyArray& first,
                                            const apx::core::SortedKeyArray& second) override;
};
