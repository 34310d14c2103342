# SPDX-License-Identifier: GPL-3.0-or-later
# arvendo-cli: the dice, critical hits, spells and spell books from the command
# line. It is built on the logic alone; no Qt library is linked.
find_package(nlohmann_json 3 REQUIRED)

arvendo_library(arvendo_cli
  src/cli/BookCommands.cpp
  src/cli/Cli.cpp src/cli/Cli.h
  src/cli/CliArgs.cpp src/cli/CliArgs.h
  src/cli/CliText.cpp src/cli/CliText.h
  src/cli/Commands.h
  src/cli/DiceCommands.cpp
  src/cli/DiceExpression.cpp src/cli/DiceExpression.h
  src/cli/NameMatch.h
  src/cli/ProfileFile.cpp src/cli/ProfileFile.h
  src/cli/SearchCommand.cpp
  src/cli/SpellCommands.cpp
  src/cli/SpellLookup.cpp src/cli/SpellLookup.h
  src/cli/StreamPrompter.cpp src/cli/StreamPrompter.h)
target_link_libraries(arvendo_cli PUBLIC arvendo_core nlohmann_json::nlohmann_json)
target_compile_definitions(arvendo_cli PRIVATE ARVENDO_VERSION="${PROJECT_VERSION}")
set_target_properties(arvendo_cli PROPERTIES AUTOMOC OFF)

add_executable(arvendo-cli src/cli/main.cpp)
target_link_libraries(arvendo-cli PRIVATE arvendo_cli)
set_target_properties(arvendo-cli PROPERTIES AUTOMOC OFF)
