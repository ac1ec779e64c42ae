#include "platform/ui/wx/notebook_tabs.h"

#include <wx/notebook.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace ui {

int NotebookWidthForAllTabs(wxNotebook& notebook) {
#ifdef __WXGTK__
    // wx makes every notebook scrollable, and a scrollable notebook asks only for the room of
    // its widest tab and the arrows: the width every tab needs is its minimum without scrolling.
    if (auto* widget = notebook.GetHandle(); widget && GTK_IS_NOTEBOOK(widget)) {
        GtkNotebook* gtk = GTK_NOTEBOOK(widget);
        const gboolean scrollable = gtk_notebook_get_scrollable(gtk);
        gtk_notebook_set_scrollable(gtk, FALSE);
        gint minimum = 0;
        gtk_widget_get_preferred_width(widget, &minimum, nullptr);
        gtk_notebook_set_scrollable(gtk, scrollable);
        return minimum;
    }
#endif
    return notebook.GetSize().GetWidth();
}

}  // namespace ui
