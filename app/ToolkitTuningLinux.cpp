#include "app/ToolkitTuning.h"

#include <cctype>

#include <gtk/gtk.h>
#include <wx/msgdlg.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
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
    if (display && GDK_IS_X11_DISPLAY(display)) return ConnectionNumber(gdk_x11_display_get_xdisplay(display));
#endif
    return -1;
}

void MeasureShownRowOnly(wxWindow& choice) {
    GtkWidget* combo = static_cast<GtkWidget*>(choice.GetHandle());
    if (!GTK_IS_COMBO_BOX(combo)) return;
    if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(combo)); view && GTK_IS_CELL_VIEW(view))
        gtk_cell_view_set_fit_model(GTK_CELL_VIEW(view), FALSE);
}

void CancelPopupMenu(wxMenu& menu) {
    if (menu.m_menu && GTK_IS_MENU_SHELL(menu.m_menu)) gtk_menu_shell_cancel(GTK_MENU_SHELL(menu.m_menu));
}

void TurnOnVisualStyles() {}

// GTK has no system menu a program can extend: the window shows the item in
// a context menu instead.
bool AppendToSystemMenu(wxTopLevelWindow&, int, const wxString&) { return false; }

void ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style) {
    wxGenericMessageDialog box(parent, text, caption, style);
    box.ShowModal();
}

// The GTK chooser matches case-sensitively and would take "*.*" for names
// with a dot only. So "*.hex" becomes "*.[hH][eE][xX]" and "*.*" becomes "*".
std::string ChooserPattern(const std::string& pattern) {
    if (pattern == "*.*") return "*";
    std::string out;
    for (char c : pattern) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (lower == upper) out += c;
        else out += std::string("[") + lower + upper + "]";
    }
    return out;
}
