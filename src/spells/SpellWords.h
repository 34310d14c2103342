// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reserved words of the spell library. They are compared exactly
// (case-sensitively) wherever they appear.

// Nothing selected: as a caster, a level or a spell name.
inline constexpr char kNothingSelected[] = "NIENTE";
// All levels of a caster (as a level), or all schools (in a school list).
inline constexpr char kGlobal[] = "Global";

// School indexes that are not positions in a school list.
inline constexpr int kNoSchool = -1;
inline constexpr int kAllSchools = 999;

// The built-in casters; "Wizard" is also the one caster whose school line is
// never split.
inline constexpr char kWizardCaster[] = "Wizard";
inline constexpr char kPriestCaster[] = "Priest";

// Joins the wizard-school part and the sphere part of a school line.
inline constexpr char kSphereSeparator[] = ")(";

// A school line part holding either counts for every school of its caster.
inline constexpr char kEverySchool[] = "All";
inline constexpr char kEverySchoolIt[] = "Tutte";

// Third-line markers of a reversible spell.
inline constexpr char kReversibleMarker[] = "Reversible";
inline constexpr char kReversibleMarkerIt[] = "Reversibile";

// The extension of a spell file.
inline constexpr char kSpellExtension[] = ".txt";
