// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "dice/DiceChart.h"
#include "dice/DiceLanguage.h"
#include "platform/Dialog.h"

class QBarSet;
class QChartView;
class QLabel;
class QLineEdit;

// The law of one expression, or of two side by side, as bars: each value's
// chance (ranges of equal width past kMaxChartBars values), the mean dashed
// and one deviation either side dotted, and under the pointer the chance of
// at least the value pointed at. Exact or estimated as --stats says. A
// modeless window of the Roll Log; it deletes itself when closed.
class CRollChartDlg : public CDialog {
    Q_OBJECT
  public:
    // Creates and shows the window; `saved` reads @name.
    CRollChartDlg(QWidget* parent, SavedRollLookup saved);

    // Puts the texts in the two lines and shows their chart.
    void ShowExpressions(const std::string& first, const std::string& second);
    // Shows the chart of what the lines hold; false, with the error shown
    // under them, when one does not read or cannot be charted.
    bool OnShow();
    // The bar of series `set` at `index` under the pointer, or none.
    void OnHovered(int set, int index, bool over);
    void OnCancel() override;
    void Retranslate() override;

    const std::vector<ChartSeries>& Series() const { return m_series; }
    void SetLookup(SavedRollLookup saved) { m_lookup = std::move(saved); }
    // The text of the second line.
    std::string Second() const;
    const ValueBars& Bars(std::size_t set) const { return m_bars.at(set); }

  protected:
    bool OnInitDialog() override;

  private:
    void BuildControls();
    void ShowChart();
    void ShowSummary();
    void ShowPointerHint();

    SavedRollLookup m_lookup;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QLabel* m_error = nullptr;
    QChartView* m_view = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_pointer = nullptr;
    std::vector<ChartSeries> m_series;
    std::vector<ValueBars> m_bars;
    std::vector<std::uint32_t> m_seeds;
};
