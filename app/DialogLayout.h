// Placing controls the way a dialog template does: positions and sizes in
// dialog units of the dialog's own font, converted once the font is set.
#pragma once

#include <algorithm>

#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

// Japanese literals must be taken as UTF-8: in a wx GUI program LC_CTYPE
// stays "C" and a narrow literal would convert to an empty string.
inline wxString U8(const char* text) { return wxString::FromUTF8(text); }

inline wxPoint DluPos(wxWindow* dialog, int x, int y) {
    return dialog->ConvertDialogToPixels(wxPoint(x, y));
}

inline wxSize DluSize(wxWindow* dialog, int cx, int cy) {
    return dialog->ConvertDialogToPixels(wxSize(cx, cy));
}

// The template fonts are Windows faces; fontconfig substitutes a Japanese
// Gothic face when they are missing.
inline wxFont DialogFont(int points, const char* face) {
    return wxFont(wxFontInfo(points).FaceName(face));
}

// Grows a text control to its text where the substituted font is wider than
// the template's face, so that no label is clipped; it never shrinks.
template <typename Control>
Control* FitText(Control* control) {
    const wxSize best = control->GetBestSize();
    const wxSize now = control->GetSize();
    control->SetSize(wxSize(std::max(now.x, best.x), std::max(now.y, best.y)));
    return control;
}

// Centres a label vertically on the control it names. The template places
// both by their tops for Windows' metrics; GTK's entries, lists and buttons
// are taller, which left the labels sitting high.
inline void CentreLabelOn(wxWindow* label, const wxWindow* control) {
    const wxRect box = control->GetRect();
    label->Move(label->GetPosition().x, box.y + (box.height - label->GetSize().y) / 2);
}
