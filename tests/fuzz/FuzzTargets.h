// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One entry per reader: takes any bytes and drives the reader with them. An
// entry must never crash, hang or leak; when a property of the reader fails
// it says which on stderr and aborts, which the fuzzer and the corpus replay
// both report. The libFuzzer programs (tests/fuzz/*_fuzz.cpp) and the replay
// test of the normal build call these same functions.
using FuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

void FuzzSpellFile(const std::uint8_t* data, std::size_t size);
void FuzzCasterConfig(const std::uint8_t* data, std::size_t size);
void FuzzWeaponTable(const std::uint8_t* data, std::size_t size);
void FuzzCriticalTable(const std::uint8_t* data, std::size_t size);
void FuzzDamageText(const std::uint8_t* data, std::size_t size);
void FuzzResolveCritical(const std::uint8_t* data, std::size_t size);
void FuzzRollLine(const std::uint8_t* data, std::size_t size);
void FuzzMatchField(const std::uint8_t* data, std::size_t size);
void FuzzBookArchive(const std::uint8_t* data, std::size_t size);
void FuzzDiceExpression(const std::uint8_t* data, std::size_t size);
void FuzzRollLogLine(const std::uint8_t* data, std::size_t size);
void FuzzCsvReader(const std::uint8_t* data, std::size_t size);
void FuzzSpellListJson(const std::uint8_t* data, std::size_t size);
void FuzzFindQuery(const std::uint8_t* data, std::size_t size);
void FuzzSlotTable(const std::uint8_t* data, std::size_t size);
void FuzzSpellDay(const std::uint8_t* data, std::size_t size);
void FuzzCatalogue(const std::uint8_t* data, std::size_t size);
void FuzzProfileFile(const std::uint8_t* data, std::size_t size);
void FuzzTableMessage(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;  // its folder in tests/fuzz/corpus and its program fuzz_<name>
    FuzzEntry entry;
};

inline constexpr std::array<FuzzTarget, 19> kFuzzTargets{{
    {"spell_file", &FuzzSpellFile},
    {"caster_config", &FuzzCasterConfig},
    {"weapon_table", &FuzzWeaponTable},
    {"critical_table", &FuzzCriticalTable},
    {"damage_text", &FuzzDamageText},
    {"resolve_critical", &FuzzResolveCritical},
    {"roll_line", &FuzzRollLine},
    {"match_field", &FuzzMatchField},
    {"book_archive", &FuzzBookArchive},
    {"dice_expression", &FuzzDiceExpression},
    {"roll_log_line", &FuzzRollLogLine},
    {"csv_reader", &FuzzCsvReader},
    {"spell_list_json", &FuzzSpellListJson},
    {"find_query", &FuzzFindQuery},
    {"slot_table", &FuzzSlotTable},
    {"spell_day", &FuzzSpellDay},
    {"catalogue", &FuzzCatalogue},
    {"profile_file", &FuzzProfileFile},
    {"table_message", &FuzzTableMessage},
}};
