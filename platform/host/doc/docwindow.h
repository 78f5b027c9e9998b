// The host's document windows, headless: the open document's window with its file, its view
// (page or scroll) and its current page. The front window is the last one opened.
#pragma once
#include <string>

namespace host::docwindow {

// Opens a window on the document at `path` (empty: a document never saved); returns its number.
int Open(const std::string& path);
// Closes the front window; false when none is open.
bool CloseFront();
void CloseAll();
int Count();
// The front window's view; false when none is open.
bool SetView(bool pageView, int currentPage);

} // namespace host::docwindow
