#pragma once
// The text of a stored record in the units a view, an export or a change hint shows.
class CStaticDoc;

namespace apx::core {
class CDbfObj;
class CTDbfObj;
}  // namespace apx::core

namespace apx::app {

// Fills `text` from `stored`, a record of `doc`, in metric units or not, linked to `stored`.
// A copy converts: the stored record converted there and back would keep the rounding, and
// a table saved later would hold values its user never changed.
void StoredToText(CStaticDoc& doc, const core::CDbfObj* stored, core::CTDbfObj* text, bool metric);

}  // namespace apx::app
