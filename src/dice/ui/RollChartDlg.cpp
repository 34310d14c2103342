// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/ui/RollChartDlg.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cstdio>

#include "dice/DiceStats.h"
#include "dice/ui/RollChartTemplate.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Charts the chances of one or two dice expressions as bars. OnShow reads the two lines, parses
// each and works out its statistics, and replaces m_series only when every filled line succeeded;
// ShowChart then groups the values into m_bars and builds a new QChart, and ShowSummary writes the
// mean and deviation. m_bars runs parallel to m_series, so the set number that a hover brings
// picks from both. BuildControls has to run before any of these, as they write to the widgets it
// makes. Retranslate draws again from m_series without parsing.
const QColor kColours[] = {QColor(0x3b, 0x6f, 0xb6), QColor(0xd9, 0x82, 0x2b)};
// The mean and deviation lines, darker, to stand out over the bars.
const QColor kLineColours[] = {QColor(0x16, 0x34, 0x5e), QColor(0x7a, 0x3f, 0x06)};

// Zero and chances from 0.001 up get one decimal, smaller ones the scientific form, because one
// decimal would show them as 0.0%. So 0.125 gives "12.5%" and 0.0004 gives "4.00e-02%".
std::string Percent(double p) {
    char text[32];
    std::snprintf(text, sizeof text, p >= 0.001 || p == 0 ? "%.1f%%" : "%.2e%%", p * 100);
    return text;
}

std::string Figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A bar of one value reads "7", a bar grouping several reads "7..9".
std::string BarText(const ValueBar& bar) {
    return bar.from == bar.to ? std::to_string(bar.from)
                              : std::to_string(bar.from) + ".." + std::to_string(bar.to);
}

// Plain text, so that an expression or message is shown as it stands and not taken for markup by
// QLabel's automatic format. The id becomes the object name, by which Retranslate finds the label
// again.
QLabel* MakeLabel(QWidget* parent, int id, const std::string& text) {
    auto* label = new QLabel(ToQt(text), parent);
    label->setObjectName(QString::number(id));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The lookup is stored before Create makes the window, so it is there for the first ParseDice.
// With WA_DeleteOnClose the object goes when its window closes, so a pointer kept elsewhere must
// not outlive that.
CRollChartDlg::CRollChartDlg(QWidget* parent, SavedRollLookup saved)
    : CDialog(RollChartTemplate(), parent), m_lookup(std::move(saved)) {
    setObjectName(QString::number(IDD_ROLL_CHART));
    setAttribute(Qt::WA_DeleteOnClose);
    Create(parent);
}

bool CRollChartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setWindowTitle(ToQt(_("Roll Chart")));
    BuildControls();
    return true;
}

// The widgets are children of the dialog, which deletes them. Their object names are the ids of
// the template header, which Retranslate relies on to find those that have no member.
void CRollChartDlg::BuildControls() {
    MakeResizable(240, 160);

    QLabel* firstLabel = MakeLabel(this, IDC_ROLLCHART_FIRST_LABEL, _("&Expression:"));
    m_first = new QLineEdit(this);
    m_first->setObjectName(QString::number(IDC_ROLLCHART_FIRST));
    m_first->setAccessibleName(ToQt(_("Expression to chart")));
    m_first->setMaxLength(static_cast<int>(kMaxDiceTextLength));
    firstLabel->setBuddy(m_first);
    QLabel* secondLabel = MakeLabel(this, IDC_ROLLCHART_SECOND_LABEL, _("Be&side it:"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QString::number(IDC_ROLLCHART_SECOND));
    m_second->setAccessibleName(ToQt(_("Expression to chart beside it")));
    m_second->setPlaceholderText(QStringLiteral("3d6"));
    m_second->setMaxLength(static_cast<int>(kMaxDiceTextLength));
    secondLabel->setBuddy(m_second);
    auto* show = new QPushButton(ToQt(_("&Show")), this);
    show->setObjectName(QString::number(IDC_ROLLCHART_SHOW));
    show->setAccessibleName(ToQt(_("Show the chart")));
    // In a QDialog an auto-default button is pressed by Enter; here Enter in either line already
    // calls OnShow through returnPressed, and would chart twice.
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, [this] { OnShow(); });
    connect(m_first, &QLineEdit::returnPressed, this, [this] { OnShow(); });
    connect(m_second, &QLineEdit::returnPressed, this, [this] { OnShow(); });

    m_error = MakeLabel(this, IDC_ROLLCHART_ERROR, "");
    m_error->setAccessibleName(ToQt(_("Chart error")));
    m_error->setWordWrap(true);
    // A hidden widget takes no room in the layout, so the chart moves down only while there is an
    // error to read.
    m_error->hide();

    m_view = new QChartView(this);
    m_view->setObjectName(QString::number(IDC_ROLLCHART_VIEW));
    m_view->setAccessibleName(ToQt(_("Chart of the chances")));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Given in dialog units, so that the least height grows with the dialog's font.
    m_view->setMinimumHeight(MapDialogRect(0, 0, 0, 100).height());
    m_view->setFocusPolicy(Qt::StrongFocus);

    m_summary = MakeLabel(this, IDC_ROLLCHART_SUMMARY, "");
    m_summary->setAccessibleName(ToQt(_("Mean and deviation")));
    m_summary->setWordWrap(true);
    m_pointer = MakeLabel(this, IDC_ROLLCHART_POINTER, "");
    m_pointer->setAccessibleName(ToQt(_("Chance under the pointer")));
    ShowPointerHint();

    auto* close = new QPushButton(ToQt(_("Close")), this);
    close->setObjectName(QString::number(IDC_ROLLCHART_CLOSE));
    close->setAccessibleName(ToQt(_("Close")));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CRollChartDlg::OnCancel);

    auto* lines = new QHBoxLayout;
    lines->addWidget(firstLabel);
    lines->addWidget(m_first, 1);
    lines->addWidget(secondLabel);
    lines->addWidget(m_second, 1);
    lines->addWidget(show);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pointer, 1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lines);
    layout->addWidget(m_error);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_summary);
    layout->addLayout(bottom);
    setTabOrder(m_first, m_second);
    setTabOrder(m_second, show);
    setTabOrder(show, m_view);
    setTabOrder(m_view, close);
}

// With both texts empty OnShow is left out, so a window opened blank does not start with the
// request to type an expression.
void CRollChartDlg::ShowExpressions(const std::string& first, const std::string& second) {
    m_first->setText(ToQt(first));
    m_second->setText(ToQt(second));
    if (!first.empty() || !second.empty()) OnShow();
    m_first->setFocus(Qt::OtherFocusReason);
}

// Results gather in locals and reach the members only after the loop, so a line that fails leaves
// the former chart in place with the error above it. An empty line is skipped: the second
// expression can be charted alone, and is then series 0.
bool CRollChartDlg::OnShow() {
    std::vector<ChartSeries> series;
    std::vector<std::uint32_t> seeds;
    for (QLineEdit* line : {m_first, m_second}) {
        const std::string text = FromQt(line->text().trimmed());
        if (text.empty()) continue;
        DiceParseError parseError;
        const std::optional<DiceExpr> expr = ParseDice(text, parseError, m_lookup);
        std::string error;
        if (!expr) error = DiceErrorLine(text, parseError);
        std::optional<DiceStats> stats;
        // An expression that parses may still have no statistics; the reason is then in error, as
        // it is for one that does not parse.
        if (expr) stats = ComputeDiceStats(*expr, error);
        if (!stats) {
            m_error->setText(ToQt(error));
            m_error->show();
            line->setFocus(Qt::OtherFocusReason);
            // Only a parse error has a place in the text. It counts from 1, and 0 means that there
            // is none.
            if (expr || parseError.position == 0) return false;
            // The position counts in the std::string, the cursor in QChars, so the part before the
            // error is converted and measured. Position 5 in plain ASCII leaves four characters
            // and puts the cursor at 4; the min keeps a position past the end within the text.
            line->setCursorPosition(
                static_cast<int>(ToQt(std::string_view(text).substr(
                                          0, std::min(parseError.position - 1, text.size())))
                                     .size()));
            return false;
        }
        // The series is named by the parsed expression written out again, not by the text as
        // typed.
        series.push_back({FormatDice(*expr), std::move(*stats)});
        seeds.push_back(1);
    }
    if (series.empty()) {
        m_error->setText(
            ToQt(_("Type an expression to chart, and another beside it if you like.")));
        m_error->show();
        return false;
    }
    m_error->hide();
    m_series = std::move(series);
    m_seeds = std::move(seeds);
    ShowChart();
    ShowSummary();
    ShowPointerHint();
    return true;
}

void CRollChartDlg::ShowChart() {
    // hi below lo means that no series has given values yet. For 3d6 beside 1d20 the first pass
    // gives 3 and 18, the second widens them to 1 and 20.
    long long lo = 0, hi = -1;
    for (const ChartSeries& s : m_series) {
        if (s.stats.probabilities.empty()) continue;
        const long long a = s.stats.probabilities.front().first;
        const long long b = s.stats.probabilities.back().first;
        lo = hi < lo ? a : std::min(lo, a);
        hi = std::max(hi, b);
    }
    // Each series is grouped over the same lo and hi, so a bar's index means the same values in
    // both and one category axis, named from the first series, serves the two.
    m_bars.clear();
    for (const ChartSeries& s : m_series)
        m_bars.push_back(GroupValues(s.stats, lo, hi, kMaxChartBars));

    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* bars = new QBarSeries;
    double top = 0;
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        auto* set = new QBarSet(ToQt(m_series[s].expression));
        set->setColor(kColours[s % 2]);
        for (const ValueBar& bar : m_bars[s].bars) {
            set->append(bar.probability);
            top = std::max(top, bar.probability);
        }
        // Captured by value: the handler runs long after the loop, when the pointer meets a bar.
        const int index = static_cast<int>(s);
        connect(set, &QBarSet::hovered, this,
                [this, index](bool over, int at) { OnHovered(index, at, over); });
        bars->append(set);
    }
    chart->addSeries(bars);
    auto* values = new QBarCategoryAxis;
    QStringList categories;
    if (!m_bars.empty())
        for (const ValueBar& bar : m_bars.front().bars) categories << ToQt(BarText(bar));
    values->append(categories);
    values->setTitleText(ToQt(_("Value")));
    chart->addAxis(values, Qt::AlignBottom);
    bars->attachAxis(values);
    auto* chances = new QValueAxis;
    // Leaves 5% of air above the tallest bar; with no bar above zero it falls back to 0..1, so
    // that the axis never has an empty range.
    chances->setRange(0, top > 0 ? top * 1.05 : 1);
    chances->setLabelFormat(QStringLiteral("%.3f"));
    chances->setTitleText(ToQt(_("Chance")));
    chart->addAxis(chances, Qt::AlignLeft);
    bars->attachAxis(chances);

    // The mean and one deviation either side, on an axis of bar places.
    const auto count = static_cast<double>(categories.size());
    // Bars stand at whole places from 0 and reach half a place to each side. A category axis
    // cannot hold a mean between two values, so this hidden axis over the same width does.
    auto* places = new QValueAxis;
    places->setRange(-0.5, count - 0.5);
    places->setVisible(false);
    chart->addAxis(places, Qt::AlignBottom);
    const long long width = m_bars.empty() ? 1 : m_bars.front().width;
    // Turns a value into a bar place. With lo 3 and width 1, 10.5 becomes 7.5, midway between the
    // bars of 10 and 11. With lo 1 and width 2, the bar 1..2 has its centre at 1.5, which becomes
    // 0. The clamp keeps a deviation that reaches past the values at the chart's edge.
    const auto place = [&](double value) {
        return std::clamp(
            (value - static_cast<double>(lo) + 0.5) / static_cast<double>(width) - 0.5, -0.5,
            count - 0.5);
    };
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        const DiceStats& st = m_series[s].stats;
        const double marks[] = {st.mean, st.mean - st.deviation, st.mean + st.deviation};
        // Mark 0 is the mean, thicker and dashed; 1 and 2 are the deviations, thinner and dotted.
        for (int m = 0; m < 3; ++m) {
            auto* line = new QLineSeries;
            line->append(place(marks[m]), 0);
            line->append(place(marks[m]), top * 1.05);
            QPen pen(kLineColours[s % 2]);
            pen.setWidthF(m == 0 ? 2 : 1.5);
            pen.setStyle(m == 0 ? Qt::DashLine : Qt::DotLine);
            line->setPen(pen);
            // The series has to be in the chart before an axis can be attached to it.
            chart->addSeries(line);
            line->attachAxis(places);
            line->attachAxis(chances);
        }
    }
    // The legend names the bars only.
    chart->legend()->setAlignment(Qt::AlignBottom);
    for (QLegendMarker* marker : chart->legend()->markers())
        if (marker->series() != bars) marker->setVisible(false);
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    // A chart view owns the chart it was given first; later ones are ours.
    if (old && old->parent() == nullptr) delete old;
}

void CRollChartDlg::ShowSummary() {
    QStringList lines;
    for (const ChartSeries& s : m_series) {
        const std::string how = s.stats.exact ? std::string(_("exact"))
                                              : Fill(_("estimated from %1 rolls seeded with %2"),
                                                     {std::to_string(s.stats.samples), "1"});
        lines << ToQt(Fill(_("%1: mean %2, deviation %3 (%4); dashed the mean, dotted one "
                             "deviation either side"),
                           {s.expression, Figure(s.stats.mean), Figure(s.stats.deviation), how}));
    }
    m_summary->setText(lines.join(QLatin1Char('\n')));
}

void CRollChartDlg::ShowPointerHint() {
    m_pointer->setText(ToQt(_("Point at a bar for the chance of at least its value.")));
}

// Qt also calls this when the pointer leaves a bar, with over false, which brings the hint back.
// Both indexes are checked against the present series and bars before use, and one outside them
// shows the hint too.
void CRollChartDlg::OnHovered(int set, int index, bool over) {
    if (!over || set < 0 || static_cast<std::size_t>(set) >= m_series.size() || index < 0 ||
        static_cast<std::size_t>(index) >= m_bars[static_cast<std::size_t>(set)].bars.size()) {
        ShowPointerHint();
        return;
    }
    const ChartSeries& s = m_series[static_cast<std::size_t>(set)];
    const ValueBar& bar =
        m_bars[static_cast<std::size_t>(set)].bars[static_cast<std::size_t>(index)];
    // For a bar 7..9 the first chance is that of 7 or more, taken from the full statistics, and
    // the second that of the whole bar.
    m_pointer->setText(ToQt(
        Fill(_("%1: at least %2: %3 (%4 exactly %5)"),
             {s.expression, std::to_string(bar.from), Percent(ChanceAtLeast(s.stats, bar.from)),
              BarText(bar), Percent(bar.probability)})));
}

void CRollChartDlg::Retranslate() {
    CDialog::Retranslate();
    // Without m_first BuildControls has not run, and there is nothing to label.
    if (!m_first) return;
    setWindowTitle(ToQt(_("Roll Chart")));
    // N_ marks these texts for translation, and Tr translates them below at each call, in the
    // language then chosen.
    const std::pair<int, const char*> labels[] = {{IDC_ROLLCHART_FIRST_LABEL, N_("&Expression:")},
                                                  {IDC_ROLLCHART_SECOND_LABEL, N_("Be&side it:")}};
    for (const auto& [id, text] : labels)
        if (auto* l = findChild<QLabel*>(QString::number(id))) l->setText(ToQt(Tr(text)));
    const std::pair<int, std::pair<const char*, const char*>> buttons[] = {
        {IDC_ROLLCHART_SHOW, {N_("&Show"), N_("Show the chart")}},
        {IDC_ROLLCHART_CLOSE, {N_("Close"), N_("Close")}}};
    for (const auto& [id, texts] : buttons) {
        if (auto* b = findChild<QPushButton*>(QString::number(id))) {
            b->setText(ToQt(Tr(texts.first)));
            b->setAccessibleName(ToQt(Tr(texts.second)));
        }
    }
    m_first->setAccessibleName(ToQt(_("Expression to chart")));
    m_second->setAccessibleName(ToQt(_("Expression to chart beside it")));
    m_error->setAccessibleName(ToQt(_("Chart error")));
    m_view->setAccessibleName(ToQt(_("Chart of the chances")));
    m_summary->setAccessibleName(ToQt(_("Mean and deviation")));
    m_pointer->setAccessibleName(ToQt(_("Chance under the pointer")));
    // Axis titles and summary were translated when they were made, so both are made again; the
    // statistics in m_series are reused, and the roll under the pointer gives way to the hint.
    if (!m_series.empty()) {
        ShowChart();
        ShowSummary();
    }
    ShowPointerHint();
}

std::string CRollChartDlg::Second() const { return FromQt(m_second->text().trimmed()); }

void CRollChartDlg::OnCancel() { DestroyWindow(); }
