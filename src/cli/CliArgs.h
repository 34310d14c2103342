// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What went wrong, for the one line on the error stream; an empty message
// when a box has already said it. The program then ends with exit code 2.
struct CliError {
    std::string message;
};

// One long option: "--name VALUE", "--name=VALUE", or a flag "--name".
struct OptionDef {
    const char* name;
    bool takesValue;
};

// The options and operands of one command line, in the POSIX way: options
// may stand before, between or after the operands, "--" ends them, "-h" is
// "--help". An option given twice keeps every value; Value() gives the last.
// A word that begins with "-" but cannot be an option (a minus and a digit,
// "(" or a dice term, as "-1+1d6") is an operand.
class CliArgs {
  public:
    // Throws CliError for an unknown option or a missing value; `command`
    // names the help to point at.
    static CliArgs Parse(const std::vector<std::string>& args, std::span<const OptionDef> options,
                         const std::string& command);

    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    std::optional<std::string> Value(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;
    const std::vector<std::string>& Operands() const { return m_operands; }

  private:
    std::map<std::string, std::vector<std::string>> m_values;
    std::vector<std::string> m_operands;
};

// A decimal integer, the whole text (an optional sign, digits); throws
// CliError naming the option when it is not one or lies outside min..max.
long long ParseInteger(const std::string& option, const std::string& text, long long min,
                       long long max);
