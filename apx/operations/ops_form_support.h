#pragma once
// What the operation forms of every aircraft family do alike with their combo boxes: read
// and set the selection, the operation type of the family's list (whose overflight entry is
// offered only with the overflight runway), and the tracks of a runway and operation; and
// with the day, evening and night edits of a row.
#include <initializer_list>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"

class CComboBox;
class CWnd;

namespace apx::operations {

CComboBox* FormCombo(const CWnd* form, int id);
int ComboCount(const CWnd* form, int id);
// The combo's selected text; false without a selection.
bool SelectedComboText(const CWnd* form, int id, CString& out);
// Selects `text` in the combo, else the first entry.
void SelectTextOrFirst(CWnd* form, int id, const CString& text);
// Whether a record is a key pattern (wildcards in its key).
bool IsKeyPattern(const core::CTDbfObj* record);

// Whether the form's operation (0 when none is selected) is `code`: only then does it name a
// current aircraft for that operation.
inline bool ShowsOperation(char shown, char code) { return shown != 0 && shown == code; }
// The code of the selected operation of the list; 0 without one.
char SelectedOperation(const CWnd* form, int id, const core::CodeList& list);
// Selects a code's entry; the entries past the first three move with OVF's presence.
void SelectOperation(CWnd* form, int id, char code, const core::CodeList& list);
// The overflight runway selected: OVF offered, selected and locked; else not offered.
void ApplyOverflightChoice(CWnd* form, int id, bool overflight, const CString& overflightName);

// The text of the combo's selected entry, else of its first; empty without entries.
CString SelectedOrFirstEntry(const CComboBox& combo);

// No row on show: the combos without a selection select their first entry, the period
// edits are emptied.
void ShowNoPeriodRow(CWnd* form, std::initializer_list<int> combos, const int (&edits)[3]);
// A row's day, evening and night texts in three edits: shown without their blanks, and
// read back cut to the edits' 255 characters. Reading gives 0, or `firstField` plus the
// place of the first edit left blank (the texts before it are taken).
void ShowPeriodTexts(CWnd* form, const int (&edits)[3], const CString& day, const CString& evening,
                     const CString& night);
int ReadPeriodTexts(CWnd* form, const int (&edits)[3], CString& day, CString& evening,
                    CString& night, int firstField);

// Empties the track combo and fills it with the open track document's tracks of the runway
// for the operation (circuits fly touch-and-go tracks); 0 when no track table is open.
int FillTrackCombo(CComboBox* combo, const CString& runway, char code, unsigned controlId);

}  // namespace apx::operations
