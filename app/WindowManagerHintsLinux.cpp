#include "app/WindowManagerHints.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace {

gboolean OnDeleteEmission(GSignalInvocationHint*, guint count, const GValue* params, gpointer data) {
    if (count > 0 && G_VALUE_HOLDS_OBJECT(&params[0]))
        static_cast<DisabledCloseWatch*>(data)->Heard(g_value_get_object(&params[0]));
    return TRUE;  // stay installed
}

GdkWindow* GdkWindowOf(wxTopLevelWindow& window) {
    GtkWidget* widget = window.GetHandle();
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

}  // namespace

void OfferOnlyMoveAndClose(wxTopLevelWindow& window, bool closable) {
    // The Motif hints that window managers read for the functions they offer;
    // the window must be realized to carry them.
    GdkWindow* gdk = GdkWindowOf(window);
    if (!gdk) return;
    gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | (closable ? GDK_FUNC_CLOSE : 0)));
}

bool FrameOrigin(wxTopLevelWindow& window, int& x, int& y) {
    GdkWindow* gdk = GdkWindowOf(window);
    if (!gdk) return false;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    x = frame.x;
    y = frame.y;
    return true;
}

DisabledCloseWatch::DisabledCloseWatch(wxTopLevelWindow& window, std::function<void()> onRequest)
    : m_window(window), m_onRequest(std::move(onRequest)) {
    // An emission hook runs before the signal's handlers, wxGTK's among them,
    // which ignores the request while the window is insensitive.
    m_nSignal = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
    m_nHook = g_signal_add_emission_hook(m_nSignal, 0, OnDeleteEmission, this, nullptr);
}

DisabledCloseWatch::~DisabledCloseWatch() {
    if (m_nHook) g_signal_remove_emission_hook(m_nSignal, m_nHook);
}

void DisabledCloseWatch::Heard(const void* widget) {
    if (widget == m_window.GetHandle() && !m_window.IsEnabled()) m_onRequest();
}
