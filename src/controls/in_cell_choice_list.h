#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/grid.h>

/// A list of rows in columns (a grid without row labels, whole rows selected, grid lines
/// drawn) whose cells may offer a choice of texts that the user picks in the cell itself: a
/// click on such a cell opens its choice. The pick handler hears of the user's picks only,
/// never of texts that code sets, so a page can apply exactly what the user changed. Every
/// other cell is read-only. User-interface thread only.
class InCellChoiceList : public wxGrid {
public:
    /// What the user picked: the cell, the place of the text among its choices (-1 when the
    /// text is not among them) and the text.
    struct Pick {
        int row;
        int column;
        int index;
        std::string text;
    };
    using PickHandler = std::function<void(const Pick&)>;

    InCellChoiceList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    /// The columns and their titles; the list then has no rows.
    void SetColumns(const std::vector<std::string>& titles);
    /// Column widths in pixels, from the first column on.
    void SetColumnWidths(const std::vector<int>& widths);
    /// Removes every row (an open choice closes without a pick).
    void DeleteAllRows();
    /// Appends a row with the texts of its first cells, in bold when `bold`; its index.
    int AppendRow(const std::vector<std::string>& texts, bool bold = false);
    /// The cell shows `shown` and offers `choices` to pick from.
    void SetCellChoices(int row, int column, const std::vector<std::string>& choices,
                        const std::string& shown);
    bool HasChoices(int row, int column) const;
    const std::vector<std::string>& GetCellChoices(int row, int column) const;
    std::string GetCellText(int row, int column) const;
    int GetRowCount() const { return GetNumberRows(); }

    void SetPickHandler(PickHandler handler) { m_onPick = std::move(handler); }

    /// Opens the choice of a cell as a click on it does; false for a cell without one.
    bool OpenChoice(int row, int column);
    /// The open choice's window, null when none is open.
    wxWindow* GetOpenChoiceWindow() const;

    /// Scrolls as wxGrid does, once the closed choices are gone (DropClosedChoices).
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    void OnCellLeftClick(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);
    /// wxGrid keeps a closed choice as a hidden child of its cells' window and moves every
    /// child as it scrolls, which GTK refuses for a hidden one: each closed choice goes (it is
    /// made again when next opened). The cursor's own stays while its choice is open or being
    /// closed, and one that closed while it held the focus, from inside its own key (Enter
    /// and Tab move the cursor and may scroll), stays until a later idle turn; none goes while
    /// it holds the focus.
    void DropClosedChoices();

    std::map<std::pair<int, int>, std::vector<std::string>> m_choices;
    std::set<std::pair<int, int>> m_closedThisTurn;
    PickHandler m_onPick;
};
