// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliArgs.h"

#include "cli/CliText.h"
#include "files/EchoText.h"
#include "text/Translate.h"

namespace {

// Compares the whole name, so a shortened option is not found. The result points into the caller's
// span, and null tells Parse that the option is unknown.
const OptionDef* Find(std::span<const OptionDef> options, std::string_view name) {
    for (const OptionDef& option : options) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

std::string SeeHelp(const std::string& command) {
    return command.empty() ? std::string(_(" (see 'arvendo-cli --help')"))
                           : Fill(_(" (see 'arvendo-cli %1 --help')"), {command});
}

// Options are long, and -h: a word of a minus and a digit, "(" or a dice
// term ("-1+1d6", "-(1d6)", "-d6") is an operand, a negative number or
// expression.
bool CannotBeAnOption(std::string_view arg) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // arg[1] may be read because Parse tests the size first. "-d6" ends up an operand, while "-d"
    // or "-dx" gives false here and is then rejected as an unknown option.
    const char c = arg[1];
    if (digit(c) || c == '(') return true;
    return (c == 'd' || c == 'D') && arg.size() > 2 &&
           (digit(arg[2]) || arg[2] == '%' || arg[2] == 'f' || arg[2] == 'F');
}

}  // namespace

CliArgs CliArgs::Parse(const std::vector<std::string>& args, std::span<const OptionDef> options,
                       const std::string& command) {
    CliArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The size test must stand first: it guards the reads of arg[0] and arg[1], and it makes
        // an empty word or a lone "-" an operand.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || CannotBeAnOption(arg)) {
            parsed.m_operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h") {
            // Stored without a lookup in `options`, so "-h" also works for a command that does not
            // list help. The empty string keeps Value("help") from giving nullopt.
            parsed.m_values["help"].emplace_back();
            continue;
        }
        if (arg.compare(0, 2, "--") != 0)
            throw CliError{Fill(_("unknown option '%1'"), {EchoValue(arg)}) + SeeHelp(command)};

        const std::size_t eq = arg.find('=');
        // Splits at the first "=": in "--slots=2,1" it stands at index 7, so the name is the 5
        // characters "slots" and the value is "2,1".
        const std::string name =
            arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const OptionDef* option = Find(options, name);
        if (!option)
            throw CliError{Fill(_("unknown option '--%1'"), {EchoValue(name)}) + SeeHelp(command)};
        if (!option->takesValue) {
            if (eq != std::string::npos)
                throw CliError{Fill(_("option '--%1' takes no value"), {EchoValue(name)}) +
                               SeeHelp(command)};
            parsed.m_values[name].emplace_back();
        } else if (eq != std::string::npos) {
            parsed.m_values[name].push_back(arg.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            // The next word is taken as it stands, even one that begins with "-", and ++i keeps
            // the loop from reading it a second time.
            parsed.m_values[name].push_back(args[++i]);
        } else {
            throw CliError{Fill(_("option '--%1' needs a value"), {EchoValue(name)}) +
                           SeeHelp(command)};
        }
    }
    return parsed;
}

std::optional<std::string> CliArgs::Value(const std::string& name) const {
    const auto it = m_values.find(name);
    if (it == m_values.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

std::vector<std::string> CliArgs::Values(const std::string& name) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::vector<std::string>{} : it->second;
}

long long ParseInteger(const std::string& option, const std::string& text, long long min,
                       long long max) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // False for an empty text or a lone sign, which then fail like any other text that is no
    // number.
    bool ok = i < text.size();
    long long value = 0;
    for (; ok && i < text.size(); ++i) {
        // The limit is tested before the digit is added, so value stays below 10^13 + 10 and
        // cannot overflow. A longer number is therefore reported as not an integer instead of out
        // of range.
        if (text[i] < '0' || text[i] > '9' || value > 1'000'000'000'000LL) {
            ok = false;
            break;
        }
        value = value * 10 + (text[i] - '0');
    }
    if (!ok) throw CliError{Fill(_("%1: '%2' is not an integer"), {option, EchoValue(text)})};
    if (negative) value = -value;
    if (value < min || value > max)
        throw CliError{
            Fill(_("%1: %2 is not between %3 and %4"),
                 {option, std::to_string(value), std::to_string(min), std::to_string(max)})};
    return value;
}
