// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/DiceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/Translate.h"

// Turns the value and probability lists of dice expressions into bars, a tail probability and a
// complete SVG chart. The lists must be sorted by value, because their front and back are taken as
// the lowest and highest. DiceChartSvg first finds one range covering every series, then has this
// overload cut it into the same bars for each, so that bar i stands for the same values throughout
// and one vertical scale serves all. The other overload groups a single series over its own range.
ValueBars GroupValues(const DiceStats& stats, long long lo, long long hi, std::size_t maxBars) {
    ValueBars out;
    if (hi < lo || maxBars == 0) return out;
    // The spans of the exact way and of the samples stay within millions.
    const long long span = hi - lo + 1;
    const auto most = static_cast<long long>(maxBars);
    // Rounded up, so there are at most maxBars bars. For 1..10 in 4 bars the width is 13 / 4 = 3,
    // giving 1..3, 4..6, 7..9 and a short last bar, 10..10.
    out.width = (span + most - 1) / most;
    for (long long from = lo; from <= hi; from += out.width)
        out.bars.push_back({from, std::min(hi, from + out.width - 1), 0.0});
    for (const auto& [v, p] : stats.probabilities)
        if (v >= lo && v <= hi)
            out.bars[static_cast<std::size_t>((v - lo) / out.width)].probability += p;
    return out;
}

ValueBars GroupValues(const DiceStats& stats, std::size_t maxBars) {
    if (stats.probabilities.empty()) return {};
    // Few values stay one bar each, those that cannot come up left out.
    if (stats.probabilities.size() <= maxBars) {
        ValueBars out;
        for (const auto& [v, p] : stats.probabilities) out.bars.push_back({v, v, p});
        return out;
    }
    // Over the whole range, values that cannot come up are counted too, so a bar may keep
    // probability 0.
    return GroupValues(stats, stats.probabilities.front().first, stats.probabilities.back().first,
                       maxBars);
}

double ChanceAtLeast(const DiceStats& stats, long long value) {
    double sum = 0;
    for (const auto& [v, p] : stats.probabilities)
        if (v >= value) sum += p;
    // Adding many rounded doubles can end slightly above 1.
    return std::min(sum, 1.0);
}

namespace {

// Works character by character and never rescans its output, so the & of an inserted entity is not
// escaped again. The unsigned comparison keeps the bytes of UTF-8 sequences, which are negative
// where char is signed. Line breaks are dropped with the other control characters.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters have no place in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string Percent(double p) {
    char text[32];
    // Small chances keep one decimal so that they stay distinct: 0.25 gives 25%, 0.034 gives 3.4%.
    std::snprintf(text, sizeof text, p >= 0.1 ? "%.0f%%" : "%.1f%%", p * 100);
    return text;
}

constexpr const char* kColours[] = {"#3b6fb6", "#d9822b"};
// The mean and deviation lines, darker, to stand out over the bars.
constexpr const char* kLineColours[] = {"#16345e", "#7a3f06"};

}  // namespace

std::string DiceChartSvg(const std::vector<ChartSeries>& series) {
    constexpr double kWidth = 800, kHeight = 420;
    constexpr double kLeft = 60, kRight = 20, kTop = 30, kBottom = 80;
    // The plot area is 720 by 310, from (60, 30) to (780, 340).
    constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"420\" "
        "viewBox=\"0 0 800 420\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "<rect width=\"800\" height=\"420\" fill=\"white\"/>\n";
    // hi below lo means that no series has given a range yet.
    long long lo = 0, hi = -1;
    for (const ChartSeries& s : series) {
        if (s.stats.probabilities.empty()) continue;
        const long long a = s.stats.probabilities.front().first;
        const long long b = s.stats.probabilities.back().first;
        lo = hi < lo ? a : std::min(lo, a);
        hi = std::max(hi, b);
    }
    // Without values the chart is just the white background. Going on would read the front of a
    // possibly empty list.
    if (hi < lo) return out + "</svg>\n";
    std::vector<ValueBars> bars;
    double top = 0;
    for (const ChartSeries& s : series) {
        // The shared lo and hi give each series the same bar count and width, which is why the
        // first one's can stand for all below. A series without values gets bars of 0.
        bars.push_back(GroupValues(s.stats, lo, hi, kMaxChartBars));
        for (const ValueBar& bar : bars.back().bars) top = std::max(top, bar.probability);
    }
    // top is a divisor in y.
    if (top <= 0) top = 1;
    const std::size_t count = bars.front().bars.size();
    const long long width = bars.front().width;
    const double slot = kPlotW / static_cast<double>(count);
    // SVG's y grows downwards: probability 0 lies at 340 and the highest bar reaches 30.
    const auto y = [&](double p) { return kTop + kPlotH - p / top * kPlotH; };
    // Where a value stands on the x axis: the middle of its bar.
    const auto x = [&](double value) {
        // With lo 1 and width 3, value 2 gives (2 - 1 + 0.5) / 3 = 0.5 slots, the middle of the
        // bar 1..3.
        return kLeft + (value - static_cast<double>(lo) + 0.5) / static_cast<double>(width) * slot;
    };

    // Axes, and a few probabilities up the side.
    out += "<g stroke=\"#444\" stroke-width=\"1\">\n";
    out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop + kPlotH) + "\" x2=\"" +
           Num(kLeft + kPlotW) + "\" y2=\"" + Num(kTop + kPlotH) + "\"/>\n";
    out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(kLeft) +
           "\" y2=\"" + Num(kTop + kPlotH) + "\"/>\n</g>\n";
    for (int i = 0; i <= 4; ++i) {
        const double p = top * i / 4;
        // The text's y is its baseline; 4 lower roughly centres the label on its height.
        out += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y(p) + 4) +
               "\" text-anchor=\"end\">" + Percent(p) + "</text>\n";
    }
    // Up to ten values along the bottom.
    const std::size_t step = std::max<std::size_t>(1, (count + 9) / 10);
    // Rounding the step up keeps to ten labels: 25 bars give step 3 and 9 labels, while 10 bars
    // are all labelled.
    for (std::size_t i = 0; i < count; i += step) {
        const ValueBar& bar = bars.front().bars[i];
        const std::string label = bar.from == bar.to
                                      ? std::to_string(bar.from)
                                      : std::to_string(bar.from) + ".." + std::to_string(bar.to);
        out += "<text x=\"" + Num(kLeft + (static_cast<double>(i) + 0.5) * slot) + "\" y=\"" +
               Num(kTop + kPlotH + 16) + "\" text-anchor=\"middle\">" + label + "</text>\n";
    }
    // The bars of each series side by side within each slot.
    const double barW = slot * 0.8 / static_cast<double>(series.size());
    // SVG paints in document order, so the lines wait here until the bars of the last series are
    // written.
    std::string lines;
    for (std::size_t s = 0; s < series.size(); ++s) {
        const char* colour = kColours[s % 2];
        out += "<g fill=\"" + std::string(colour) + "\">\n";
        for (std::size_t i = 0; i < count; ++i) {
            const double p = bars[s].bars[i].probability;
            if (p <= 0) continue;
            // A tenth of the slot stays free at each end. With two series and a slot of 100, the
            // bars are 40 wide and start at 10 and 50.
            const double left =
                kLeft + static_cast<double>(i) * slot + slot * 0.1 + static_cast<double>(s) * barW;
            out += "<rect x=\"" + Num(left) + "\" y=\"" + Num(y(p)) + "\" width=\"" + Num(barW) +
                   "\" height=\"" + Num(kTop + kPlotH - y(p)) + "\"/>\n";
        }
        out += "</g>\n";
        // The mean, dashed, and one deviation either side, dotted: drawn
        // over every bar.
        const DiceStats& st = series[s].stats;
        const auto vertical = [&, s](double value, const char* dash) {
            // One deviation from the mean can lie beyond the range of values; such a line is held
            // at the plot's edge instead of running into the margin.
            const double at = std::clamp(x(value), kLeft, kLeft + kPlotW);
            lines += "<line x1=\"" + Num(at) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(at) +
                     "\" y2=\"" + Num(kTop + kPlotH) + "\" stroke=\"" + kLineColours[s % 2] +
                     "\" stroke-width=\"1.5\" stroke-dasharray=\"" + dash + "\"/>\n";
        };
        vertical(st.mean, "6,3");
        vertical(st.mean - st.deviation, "2,3");
        vertical(st.mean + st.deviation, "2,3");
        // The legend.
        const double ly = kHeight - 40 + static_cast<double>(s) * 18;
        const std::string how =
            st.exact ? std::string(_("exact"))
                     : Fill(_("estimated from %1 rolls"), {std::to_string(st.samples)});
        out += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(ly - 10) +
               "\" width=\"12\" height=\"12\" fill=\"" + colour + "\"/>\n";
        // The expression and the translated text are escaped because either may hold characters
        // that XML reserves.
        out +=
            "<text x=\"" + Num(kLeft + 18) + "\" y=\"" + Num(ly) + "\">" +
            Escaped(series[s].expression) + " \u2014 " +
            Escaped(Fill(_("mean %1, deviation %2 (%3)"), {Num(st.mean), Num(st.deviation), how})) +
            "</text>\n";
    }
    out += lines;
    // Bars one value wide need no note, as their labels already name the value.
    if (width > 1)
        out += "<text x=\"" + Num(kLeft + kPlotW) + "\" y=\"" + Num(kTop - 10) +
               "\" text-anchor=\"end\">" +
               Escaped(Fill(_("values in ranges of %1"), {std::to_string(width)})) + "</text>\n";
    return out + "</svg>\n";
}
