/*
 * Calls GTK and Xlib directly on what lies beneath wxWidgets; where the expected object is missing
 * or of another kind, nothing is done, or -1 returned.
 */
#include "app/ToolkitTuning.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/window.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

void TurnOffAnimations() {
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
}

int DisplayConnectionFd() {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    // A build with X11 support can still run on Wayland, hence the run-time test; Xlib keeps
    // owning the descriptor, so callers must not close it.
    if (display && GDK_IS_X11_DISPLAY(display)) return ConnectionNumber(gdk_x11_display_get_xdisplay(display));
#endif
    return -1;
}

void MeasureShownRowOnly(wxWindow& choice) {
    GtkWidget* combo = static_cast<GtkWidget*>(choice.GetHandle());
    if (!GTK_IS_COMBO_BOX(combo)) return;
    // A combo box with a text entry has that entry as its child, not a cell view.
    if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(combo)); view && GTK_IS_CELL_VIEW(view))
        gtk_cell_view_set_fit_model(GTK_CELL_VIEW(view), FALSE);
}

void CancelPopupMenu(wxMenu& menu) {
    if (menu.m_menu && GTK_IS_MENU_SHELL(menu.m_menu)) gtk_menu_shell_cancel(GTK_MENU_SHELL(menu.m_menu));
}
