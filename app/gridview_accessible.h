// The grid's objects for a screen reader (its captions, row numbers and cells with their text and
// editable state) and the events that tell of a result or of rows that came and went.
#pragma once

class GridView;

namespace a11y {

// Puts the grid's own accessible objects in place; the grid does it when the first one is made.
void InstallGridAccessible();

// The grid's current cell, as focused, for a reader (after the focus came back to the grid, or
// after a command that changed the cell under it).
void TellCurrentCell(GridView* grid);
// The rows of the grid changed (added, cleared, removed): the current cell's text is told, and the
// cell as focused.
void TellRowsChanged(GridView* grid);
// The description of the current cell changed (it carries the calculation's result).
void TellResult(GridView* grid);

}  // namespace a11y
