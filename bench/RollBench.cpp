// SPDX-License-Identifier: GPL-3.0-or-later
#include "RollBench.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "LogBench.h"
#include "cli/Cli.h"

namespace {

// Adds up to three rows to the table, each only when Wanted accepts its name: a million dice
// summed, the same dice printed, and the peak memory of the summing command. For the first two, a
// plain loop runs once untimed to set the expected text, and then the program's output and the
// loop's are both checked against it. The check can be byte for byte because Plain draws the same
// dice as the program does with --seed 1. The texts are held by shared pointers, so the closures
// that fill them and those that check them see the same strings.
constexpr int kRolls = 1000, kDice = 1000, kSides = 6;

// The C library's rand() of old, seeded with 1, and a die of it drawn
// fairly: the values at or above the last whole multiple of the sides are
// drawn again.
struct Plain {
    // Matches the --seed 1 given to the program. Each run needs a fresh Plain, since one carried
    // over would go on with other dice.
    std::uint32_t state = 1;
    int Die() {
        // 32768 % 6 is 2, so the limit is 32766 and only the values 32766 and 32767 are drawn
        // again.
        constexpr int limit = 32768 - 32768 % kSides;
        for (;;) {
            // The generator relies on unsigned arithmetic wrapping modulo 2^32. From state 1 the
            // first step gives 2745024, whose upper bits make v 41, and 41 % 6 + 1 makes the first
            // die a 6.
            state = state * 214013u + 2531011u;
            const int v = static_cast<int>((state >> 16) & 0x7fffu);
            if (v < limit) return v % kSides + 1;
        }
    }
};

void Append(std::string& out, long long n) {
    // A long long takes at most 20 characters with its sign. to_chars writes no terminator, so the
    // text is appended up to the returned end.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, n).ptr;
    out.append(text, end);
}

}  // namespace

void AddRollRows(BenchTable& table, const std::string& dir) {
    const std::string expr = std::to_string(kRolls) + "x" + std::to_string(kDice) + "d6";
    auto ours = std::make_shared<std::string>();
    auto plain = std::make_shared<std::string>();
    // What both must give, from the plain loop run once, untimed.
    auto expected = std::make_shared<std::string>();
    // The strings are compared when the check runs, not when it is made, so one expected text
    // serves both rows as long as each sets it before its own Run.
    auto sameAs = [expected](const std::shared_ptr<std::string>& got) {
        return [got, expected](std::string& why) {
            if (*got == *expected) return true;
            why = "not the expected output (" + std::to_string(got->size()) + " bytes, " +
                  std::to_string(expected->size()) + " expected)";
            return false;
        };
    };
    auto run = [ours](std::vector<std::string> args) {
        return [ours, args] {
            std::ostringstream out, err;
            RunCli(args, out, err);
            *ours = out.str();
        };
    };
    if (table.Wanted("roll --total")) {
        const std::function<void()> floor = [plain] {
            Plain random;
            long long total = 0;
            for (int i = 0; i < kRolls * kDice; ++i) total += random.Die();
            plain->clear();
            Append(*plain, total);
            *plain += '\n';
        };
        floor();
        *expected = *plain;
        table.Run({"roll --total " + expr + " (1 000 000 dice), in process",
                   "-",
                   2.0,
                   run({"roll", "--seed", "1", "--total", expr}),
                   sameAs(ours),
                   {{"a plain draw-and-add loop", floor, sameAs(plain), nullptr, nullptr}}});
    }
    if (table.Wanted("roll " + expr + " printed")) {
        const std::vector<std::string> args{"roll", "--seed", "1", expr};
        auto devNull = std::make_shared<std::ofstream>("/dev/null", std::ios::binary);
        // fclose is the deleter, so the file stays open until the last closure holding it is gone.
        std::shared_ptr<FILE> devNullFile(std::fopen("/dev/null", "wb"), std::fclose);
        const std::function<void()> floor = [plain, expr] {
            Plain random;
            std::string& out = *plain;
            out.clear();
            out += expr + "\n";
            long long all = 0;
            for (int r = 1; r <= kRolls; ++r) {
                // Right-aligns the roll number in six columns: 7 gets five spaces before it, 1000
                // gets two.
                const char* pad = r < 10 ? "     " : r < 100 ? "    " : r < 1000 ? "   " : "  ";
                out += pad;
                Append(out, r);
                out += "  [";
                long long sum = 0;
                for (int d = 0; d < kDice; ++d) {
                    const int v = random.Die();
                    sum += v;
                    if (d > 0) out += ", ";
                    // One character per die is enough only while kSides stays below 10.
                    out += static_cast<char>('0' + v);
                }
                out += "] = ";
                Append(out, sum);
                out += '\n';
                all += sum;
            }
            out += "Total of all: ";
            Append(out, all);
            out += '\n';
        };
        floor();
        *expected = *plain;
        table.Run({"roll " + expr + " printed, in process",
                   "-",
                   1.3,
                   // Printed as the program prints, to a stream with a buffer of
                   // its own (on /dev/null); the check runs it again, untimed, into
                   // a string (seeded: the same lines).
                   [devNull, args] {
                       std::ostringstream err;
                       RunCli(args, *devNull, err);
                       // Pushes out what is still in the stream's buffer, so that the writing is
                       // part of the run, as fflush makes it for the plain loop.
                       devNull->flush();
                   },
                   [ours, args, check = sameAs(ours)](std::string& why) {
                       std::ostringstream out, err;
                       RunCli(args, out, err);
                       *ours = out.str();
                       return check(why);
                   },
                   {{"a plain loop printing the same lines to /dev/null",
                     [floor, plain, devNullFile] {
                         floor();
                         std::fwrite(plain->data(), 1, plain->size(), devNullFile.get());
                         std::fflush(devNullFile.get());
                     },
                     sameAs(plain), nullptr, nullptr}}});
    }
    if (table.Wanted("peak memory, roll --total")) {
        const std::string cli = ARVENDO_CLI;
        const long many =
            PeakKbOf({cli, "roll", "--seed", "1", "--total", expr}, dir + "/roll-peak");
        // One die shows what the process needs anyway, so the comparison tells what a million dice
        // add.
        const long one =
            PeakKbOf({cli, "roll", "--seed", "1", "--total", "1d6"}, dir + "/roll-peak");
        // PeakKbOf gives -1 on failure, so the figure counts as checked only when both peaks are
        // positive.
        BenchFigure f{"peak memory, roll --total " + expr + ", against one die",
                      "-",
                      0,
                      0,
                      "MB",
                      1.1,
                      many > 0 && one > 0,
                      {}};
        f.ours = static_cast<double>(many) / 1024;
        f.floor = static_cast<double>(one) / 1024;
        if (!f.checked) f.why = "a process failed";
        table.Add(f);
    }
}
