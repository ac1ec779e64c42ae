#pragma once

class wxKeyEvent;

/// The Enter and Esc hook of the pages: the keys end nothing on the page. They go on (the event
/// is skipped) only to an editor the page has open (`editorOpen`) and, Enter alone, to a focused
/// image button, which use them; every other key goes on untouched.
void HandlePageEnterEsc(wxKeyEvent& event, bool editorOpen);

/// True when the window with the focus is a text control (a label being edited in a tree).
bool IsTextControlFocused();
