/*
 * Runs a grid whose cells stay read-only until they are given texts to choose from, and turns
 * edits of those cells into picks. Columns come first, then rows, then choices, since
 * SetCellChoices ignores a cell that does not exist yet. A click leads through OpenChoice to the
 * cell's editor, and its change event through OnCellChanged to the pick handler. The map
 * m_choices, keyed by row and column, also tells DropClosedChoices which editors to look at, while
 * m_closedThisTurn holds back those that closed with the focus.
 */
#include "controls/in_cell_choice_list.h"

#include <algorithm>

#include "controls/idle_destroy.h"
#include "controls/wx_text.h"

namespace {

// GetCellChoices returns a reference, so its empty answer has to outlive the call.
const std::vector<std::string> kNoChoices;

bool HoldsFocus(wxWindow* window) {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == window || window->IsDescendant(focus));
}

}  // namespace

InCellChoiceList::InCellChoiceList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_SUNKEN) {
    CreateGrid(0, 0, wxGridSelectRows);
    SetRowLabelSize(0);
    EnableGridLines(true);
    DisableDragRowSize();
    DisableDragGridSize();
    SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetCellHighlightPenWidth(0);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &InCellChoiceList::OnCellLeftClick, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &InCellChoiceList::OnCellChanged, this);
    Bind(wxEVT_GRID_EDITOR_HIDDEN, [this](wxGridEvent& event) {
        event.Skip();
        // A choice that still holds the focus as it closes is closing from inside one of its
        // own events (Enter or Tab, which move the cursor and may scroll): it may not go
        // before they return.
        wxWindow* const open = GetOpenChoiceWindow();
        if (!open || !HoldsFocus(open)) return;
        // Only the first closing asks for the clearing; later ones join the set and are cleared
        // with it.
        if (m_closedThisTurn.empty()) controls::RunWhenIdle(this, [this] { m_closedThisTurn.clear(); });
        m_closedThisTurn.insert({event.GetRow(), event.GetCol()});
    });
}

void InCellChoiceList::SetColumns(const std::vector<std::string>& titles) {
    // Goes before the columns, so that an open editor is closed and m_choices emptied while their
    // cells still exist.
    DeleteAllRows();
    if (GetNumberCols() > 0) DeleteCols(0, GetNumberCols());
    AppendCols(static_cast<int>(titles.size()));
    for (std::size_t c = 0; c < titles.size(); ++c) SetColLabelValue(static_cast<int>(c), ToWx(titles[c]));
}

void InCellChoiceList::SetColumnWidths(const std::vector<int>& widths) {
    const int columns = std::min(GetNumberCols(), static_cast<int>(widths.size()));
    // Negative widths become 0, which hides the column, because wxGrid reads -1 as a request to
    // fit the label. Columns beyond the given widths keep theirs.
    for (int c = 0; c < columns; ++c) SetColSize(c, std::max(0, widths[static_cast<std::size_t>(c)]));
}

void InCellChoiceList::DeleteAllRows() {
    if (IsCellEditControlEnabled()) {
        HideCellEditControl();
        EnableCellEditControl(false);
    }
    // The keys are positions, not row identities: an entry left here would give its choices to
    // whichever new row takes the same index.
    m_choices.clear();
    if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
}

int InCellChoiceList::AppendRow(const std::vector<std::string>& texts, bool bold) {
    AppendRows(1);
    const int row = GetNumberRows() - 1;
    for (int c = 0; c < GetNumberCols(); ++c) {
        if (static_cast<std::size_t>(c) < texts.size())
            SetCellValue(row, c, ToWx(texts[static_cast<std::size_t>(c)]));
        // Each cell starts read-only, and SetCellChoices lifts that for its one cell. Missing
        // texts leave cells empty, and surplus ones are ignored.
        SetReadOnly(row, c, true);
        if (bold) SetCellFont(row, c, GetDefaultCellFont().Bold());
    }
    return row;
}

void InCellChoiceList::SetCellChoices(int row, int column, const std::vector<std::string>& choices,
                                      const std::string& shown) {
    if (row < 0 || row >= GetNumberRows() || column < 0 || column >= GetNumberCols()) return;
    wxArrayString items;
    for (const std::string& choice : choices) items.Add(ToWx(choice));
    // The grid takes over the editor, so it is not deleted here. The false argument bars typing a
    // text outside the list.
    SetCellEditor(row, column, new wxGridCellChoiceEditor(items, false));
    SetCellValue(row, column, ToWx(shown));
    SetReadOnly(row, column, false);
    m_choices[{row, column}] = choices;
}

bool InCellChoiceList::HasChoices(int row, int column) const {
    return m_choices.contains({row, column});
}

const std::vector<std::string>& InCellChoiceList::GetCellChoices(int row, int column) const {
    const auto it = m_choices.find({row, column});
    return it == m_choices.end() ? kNoChoices : it->second;
}

std::string InCellChoiceList::GetCellText(int row, int column) const {
    if (row < 0 || row >= GetNumberRows() || column < 0 || column >= GetNumberCols()) return {};
    return FromWx(GetCellValue(row, column));
}

bool InCellChoiceList::OpenChoice(int row, int column) {
    if (!HasChoices(row, column)) return false;
    // The grid edits the cell under its cursor, so the cursor has to move before editing is
    // enabled.
    SetGridCursor(row, column);
    MakeCellVisible(row, column);
    EnableCellEditControl(true);
    return IsCellEditControlShown();
}

wxWindow* InCellChoiceList::GetOpenChoiceWindow() const {
    if (!IsCellEditControlShown()) return nullptr;
    wxGridCellEditor* editor = GetCellEditor(GetGridCursorRow(), GetGridCursorCol());
    wxWindow* window = editor ? editor->GetWindow() : nullptr;
    // GetCellEditor hands out a counted reference that must be given back. The window belongs to
    // the editor, which the grid still holds.
    if (editor) editor->DecRef();
    return window;
}

void InCellChoiceList::ScrollWindow(int dx, int dy, const wxRect* rect) {
    DropClosedChoices();
    wxGrid::ScrollWindow(dx, dy, rect);
}

void InCellChoiceList::DropClosedChoices() {
    for (const auto& [cell, choices] : m_choices) {
        const auto [row, column] = cell;
        if (row >= GetNumberRows() || column >= GetNumberCols()) continue;
        const bool cursor = row == GetGridCursorRow() && column == GetGridCursorCol();
        // Asks whether editing is enabled, not whether the editor is shown: a choice in the middle
        // of closing can be hidden already and still be in use.
        if (cursor && IsCellEditControlEnabled()) continue;
        if (m_closedThisTurn.contains(cell)) continue;
        wxGridCellEditor* editor = GetCellEditor(row, column);
        // IsCreated comes first because an editor that was never opened has no window to ask.
        // Destroy removes the control but leaves the editor object, which can create it again.
        if (editor->IsCreated() && !editor->GetWindow()->IsShown() && !HoldsFocus(editor->GetWindow()))
            editor->Destroy();
        editor->DecRef();
    }
}

void InCellChoiceList::OnCellLeftClick(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow(), column = event.GetCol();
    // Waits until the grid has finished with the click that Skip passes on. The rows may change
    // meanwhile, so OpenChoice checks the cell again.
    if (HasChoices(row, column)) CallAfter([this, row, column] { OpenChoice(row, column); });
}

void InCellChoiceList::OnCellChanged(wxGridEvent& event) {
    const int row = event.GetRow(), column = event.GetCol();
    const std::vector<std::string>& choices = GetCellChoices(row, column);
    const std::string text = GetCellText(row, column);
    const auto it = std::find(choices.begin(), choices.end(), text);
    // Repeated texts give the first place: "B" among "A", "B", "B" is 1.
    const int index = it == choices.end() ? -1 : static_cast<int>(it - choices.begin());
    if (m_onPick) m_onPick(Pick{row, column, index, text});
}
