/*
 * Holds one fixed row per table document class, giving its table file, parent, servers, clients,
 * children (comma-separated class names) and level flags, and turns rows into relations that a
 * file-keyed map can look up. MakeRelation splits a row's lists into class vectors.
 * FindRelationRow looks a row up by class. DocRelationMap keeps table-file and relation pairs in
 * the order files were first added, and finds an entry either by file name or by class. All
 * lookups scan linearly and compare names exactly, with letter case counting.
 */
#include "apx/app/doc_relations.h"

#include <sstream>

namespace apx::app {

// The relation of every table, in registration order.
const std::array<DocRelationRow, kDocRelationCount> kDocRelationRows = {{
    {"CAcftDoc", "aircraft.dbf", "", "CNoiseGroupDoc", "CProcStepDoc,CProfilePtDoc,COpsAprtDoc,COpsFltDoc,CRunupDoc,CAcftSubDoc,CGroupsDoc", "CProfDoc,CFlapDoc,CJetThrustDoc,CPropThrustDoc,CJetThrustGeneralDoc", 0x03},
    {"CHeloDoc", "helicopter.dbf", "", "CHNoiseGroupDoc,CDirectivDoc", "CHProcStepDoc,COpsAprtDoc,CGroupsDoc,CHOpsFltDoc", "CHProfDoc", 0x03},
    {"CHNoiseGroupDoc", "helo_nois_grp.dbf", "", "", "CHeloDoc", "CHNoiseDoc", 0x03},
    {"CHNoiseDoc", "npd_helo.dbf", "CHNoiseGroupDoc", "", "", "", 0x03},
    {"CDirectivGroupDoc", "direct_grp.dbf", "", "", "CHeloDoc", "CDirectivDoc", 0x03},
    {"CDirectivDoc", "directivity.dbf", "CDirectivGroupDoc", "", "", "", 0x03},
    {"CHProfDoc", "prof_helo.dbf", "CHeloDoc", "", "CHOpsFltDoc,COpsAprtDoc,CHGroupPctDoc", "CHProcStepDoc", 0x03},
    {"CHProcStepDoc", "proc_helo.dbf", "CHProfDoc", "CHeloDoc", "", "", 0x03},
    {"CMilAcftDoc", "milacft.dbf", "", "CMilNoiseGroupDoc", "CMilProfilePtDoc,CMilOpsFltDoc,CMilRunupDoc,CGroupsDoc,COpsAprtDoc", "CMilProfDoc", 0x03},
    {"CMilNoiseGroupDoc", "milnois_grp.dbf", "", "", "CMilAcftDoc", "CMilNoiseCurveDoc", 0x03},
    {"CMilNoiseCurveDoc", "milnpd_curv.dbf", "CMilNoiseGroupDoc", "", "CMilProfilePtDoc", "", 0x03},
    {"CMilProfDoc", "milprofile.dbf", "CMilAcftDoc", "", "CMilOpsFltDoc,COpsAprtDoc,CMilGroupPctDoc", "CMilProfilePtDoc", 0x03},
    {"CMilProfilePtDoc", "milprof_pts.dbf", "CMilProfDoc", "CMilNoiseCurveDoc,CMilAcftDoc", "", "", 0x03},
    {"CCaseDoc", "case.dbf", "", "", "", "", 0x01},
    {"CScenarioDoc", "scenario.dbf", "", "CStudyMetricDoc", "COutputSetupDoc", "CScenarioParamDoc", 0x01},
    {"CScenarioParamDoc", "scen_par.dbf", "CScenarioDoc", "", "", "", 0x0B},
    {"CStudyMetricDoc", "metric.dbf", "", "", "CCaseDoc,COutputSetupDoc", "", 0x03},
    {"CNoiseGroupDoc", "nois_grp.dbf", "", "", "CAcftDoc", "CNoiseCurveDoc", 0x03},
    {"CNoiseCurveDoc", "npd_curv.dbf", "CNoiseGroupDoc", "", "CProfilePtDoc", "", 0x03},
    {"CFlapDoc", "flaps.dbf", "CAcftDoc", "", "CProcStepDoc", "", 0x03},
    {"CJetThrustDoc", "thr_jet.dbf", "CAcftDoc", "", "CProcStepDoc", "", 0x03},
    {"CJetThrustGeneralDoc", "thr_gnrl.dbf", "CAcftDoc", "", "", "", 0x03},
    {"CPropThrustDoc", "thr_prop.dbf", "CAcftDoc", "", "CProcStepDoc", "", 0x03},
    {"CProfDoc", "profile.dbf", "CAcftDoc", "", "COpsAprtDoc,COpsFltDoc,CGroupPctDoc", "CProcStepDoc,CProfilePtDoc", 0x03},
    {"CProcStepDoc", "procedur.dbf", "CProfDoc", "CFlapDoc,CJetThrustDoc,CPropThrustDoc,CAcftDoc", "", "", 0x03},
    {"CTrackDoc", "track.dbf", "CRwyEndDoc", "", "COpsFltDoc,CHOpsFltDoc,CMilOpsFltDoc,CGroupPctDoc,CHGroupPctDoc,CMilGroupPctDoc", "CTrackSegDoc", 0x01},
    {"CTrackSegDoc", "trk_segs.dbf", "CTrackDoc", "", "", "", 0x01},
    {"CRwyDoc", "runway.dbf", "", "", "", "CRwyEndDoc", 0x01},
    {"CAprtDoc", "sys_aprt.dbf", "", "", "", "CAprtRwyDoc", 0x80},
    {"CAprtRwyDoc", "sys_rwy.dbf", "CAprtDoc", "", "", "", 0x80},
    {"CRwyEndDoc", "rwy_end.dbf", "CRwyDoc", "", "COpsFltDoc,CHOpsFltDoc,CMilOpsFltDoc,CGroupPctDoc,CHGroupPctDoc,CMilGroupPctDoc", "CTrackDoc", 0x01},
    {"CAcftSubDoc", "acft_sub.dbf", "", "CAcftDoc", "COpsAprtDoc,COpsFltDoc", "", 0x03},
    {"CProfilePtDoc", "prof_pts.dbf", "CProfDoc", "CNoiseCurveDoc,CAcftDoc", "", "", 0x03},
    {"CCalcProfilePtDoc", "calc_prof_pts.dbf", "", "", "", "", 0x01},
    {"COpsAprtDoc", "ops_aprt.dbf", "", "CAcftDoc,CAcftSubDoc,CHeloDoc,CMilAcftDoc,CProfDoc,CHProfDoc,CMilProfDoc", "", "", 0x05},
    {"COpsFltDoc", "ops_flt.dbf", "", "CAcftDoc,CAcftSubDoc,CProfDoc,CRwyEndDoc,CTrackDoc", "", "", 0x05},
    {"CHOpsFltDoc", "ops_helo.dbf", "", "CHeloDoc,CHProfDoc,CRwyEndDoc,CTrackDoc", "CGroupsDoc", "", 0x05},
    {"CMilOpsFltDoc", "milops_flt.dbf", "", "CMilAcftDoc,CMilProfDoc,CRwyEndDoc,CTrackDoc", "", "", 0x05},
    {"CMilRunupDoc", "milops_rnup.dbf", "", "CMilAcftDoc", "", "", 0x05},
    {"CGroupsDoc", "group.dbf", "", "CAcftDoc,CMilAcftDoc,CHeloDoc", "CGroupPctDoc,CHGroupPctDoc,CMilGroupPctDoc", "", 0x81},
    {"CGroupPctDoc", "grp_pct.dbf", "", "CGroupsDoc,CProfDoc,CRwyEndDoc,CTrackDoc", "", "", 0x05},
    {"CMilGroupPctDoc", "mil_grp_pct.dbf", "", "CGroupsDoc,CMilProfDoc,CRwyEndDoc,CTrackDoc", "", "", 0x05},
    {"CHGroupPctDoc", "helo_grp_pct.dbf", "", "CGroupsDoc,CHProfDoc,CRwyEndDoc,CTrackDoc", "", "", 0x05},
    {"COpsCalcDoc", "ops_calc.dbf", "", "", "", "", 0x05},
    {"CScenOpsCalcDoc", "scen_ops_calc.dbf", "", "", "", "", 0x0B},
    {"CAnnualScenOpsCalcDoc", "annual_scen_ops_calc.dbf", "", "", "", "", 0x0B},
    {"CRunupDoc", "ops_rnup.dbf", "", "CAcftDoc", "", "", 0x05},
    {"CGridDoc", "grid.dbf", "", "", "", "", 0x0B},
    {"COutputSetupDoc", "output.dbf", "", "CStudyMetricDoc,CCaseDoc", "", "", 0x01},
    {"CContourPtDoc", "conr_pts.dbf", "", "", "", "", 0x0D},
    {"CContourPopDoc", "pop_conr.dbf", "", "", "", "", 0x0D},
    {"CContourBoundDoc", "pct_area.dbf", "", "", "", "", 0x0D},
    {"CStandardGridDoc", "grid_std.dbf", "", "", "", "", 0x0B},
    {"CDetailGridDoc", "grid_dtl.dbf", "", "", "", "", 0x0B},
    {"CLocPtDoc", "loc_pts.dbf", "", "", "", "", 0x81},
    {"CPopPtDoc", "pop_pts.dbf", "", "", "", "", 0x81},
    {"CNoisePopDoc", "pop_nois.dbf", "", "", "", "", 0x0B},
    {"CNoiseLocDoc", "loc_nois.dbf", "", "", "", "", 0x0B},
}};

namespace {

// Cuts a comma-separated class list at each comma and drops empty pieces: "A,,B" gives {A, B}, and
// "" gives an empty vector. Nothing is trimmed, so a space next to a comma stays part of the class
// name.
std::vector<std::string> SplitClasses(const char* list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) out.push_back(name);
    return out;
}

}  // namespace

// Returns a copy of the class list of one relation kind. The parent kind yields zero or one class,
// because a relation holds a single parent string. An unknown kind yields an empty list rather
// than an error, so callers can loop over the result without checking.
std::vector<std::string> DocRelation::ClassesOf(int kind) const {
    switch (kind) {
    case kRelationParent: return parent.empty() ? std::vector<std::string>{} : std::vector{parent};
    case kRelationServers: return servers;
    case kRelationChildren: return children;
    case kRelationClients: return clients;
    default: return {};
    }
}

// The braces fill DocRelation in this order: class, parent, servers, clients, children, flags.
// This matches the row's column order minus the file name, which is not copied here; the map keys
// each relation by that file name instead.
DocRelation MakeRelation(const DocRelationRow& row) {
    return {row.docClass, row.parent, SplitClasses(row.servers), SplitClasses(row.clients),
            SplitClasses(row.children), row.levelFlags};
}

// Scans the rows in registration order and returns the first row whose class equals the argument
// exactly. The pointer points into the static table, so it stays valid for the program's lifetime.
// Returns null when no row matches, for example when the letter case differs.
const DocRelationRow* FindRelationRow(const std::string& docClass) {
    for (const auto& row : kDocRelationRows)
        if (docClass == row.docClass) return &row;
    return nullptr;
}

// Keeps at most one relation per table file name. Adding a name already present replaces that
// relation in place and keeps its position; a new name is appended. The order of the map is
// therefore the order in which file names were first added.
void DocRelationMap::Add(const std::string& tableFile, DocRelation relation) {
    for (auto& [file, existing] : m_relations)
        if (file == tableFile) {
            existing = std::move(relation);
            return;
        }
    m_relations.emplace_back(tableFile, std::move(relation));
}

const DocRelation* DocRelationMap::Find(const std::string& tableFile) const {
    for (const auto& [file, relation] : m_relations)
        if (file == tableFile) return &relation;
    return nullptr;
}

// Returns the first relation, in map order, whose class matches exactly, and writes that
// relation's file name through tableFile when it is not null. When nothing matches, tableFile is
// left untouched and null is returned, so a caller must not read tableFile after a miss.
const DocRelation* DocRelationMap::FindByClass(const std::string& docClass, std::string* tableFile) const {
    for (const auto& [file, relation] : m_relations)
        if (relation.docClass == docClass) {
            if (tableFile != nullptr) *tableFile = file;
            return &relation;
        }
    return nullptr;
}

}  // namespace apx::app
