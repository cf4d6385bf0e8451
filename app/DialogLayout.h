// Placing controls the way a dialog template does: positions and sizes in
// dialog units of the dialog's own font, converted once the font is set.
#pragma once

#include <algorithm>
#include <initializer_list>

#include <wx/clntdata.h>
#include <wx/font.h>
#include <wx/renderer.h>
#include <wx/string.h>
#include <wx/window.h>

// Japanese literals must be taken as UTF-8: in a wx GUI program LC_CTYPE
// stays "C" and a narrow literal would convert to an empty string.
inline wxString U8(const char* text) { return wxString::FromUTF8(text); }

// How much larger than the system's dialog units this dialog lays out its
// controls (FitDialogUnits); kept with the dialog, which deletes it.
class DialogUnitScale : public wxClientData {
public:
    explicit DialogUnitScale(double scale) : m_scale(scale) {}
    double Scale() const { return m_scale; }

private:
    double m_scale;
};

inline double DluScaleOf(wxWindow* dialog) {
    const auto* scale = dynamic_cast<DialogUnitScale*>(dialog->GetClientObject());
    return scale ? scale->Scale() : 1.0;
}

inline wxPoint DluPos(wxWindow* dialog, int x, int y) {
    const double scale = DluScaleOf(dialog);
    const wxPoint p = dialog->ConvertDialogToPixels(wxPoint(x, y));
    return wxPoint(static_cast<int>(p.x * scale + 0.5), static_cast<int>(p.y * scale + 0.5));
}

inline wxSize DluSize(wxWindow* dialog, int cx, int cy) {
    const double scale = DluScaleOf(dialog);
    const wxSize s = dialog->ConvertDialogToPixels(wxSize(cx, cy));
    return wxSize(static_cast<int>(s.x * scale + 0.5), static_cast<int>(s.y * scale + 0.5));
}

// A label of the template and the room it has up to the next control to its
// right, in dialog units; `indicator` for a check box's or radio button's
// text, which follows its box.
struct LabelRoom {
    const char* text;
    int room;
    bool indicator = false;
};

// Dialog units are the font's average Latin letter width, but Japanese
// characters are full width: with a face whose Latin letters are narrow
// for its size (the IPA Gothic that stands in for "MS UI Gothic" under Wine),
// the template leaves a label less room than its text needs, and the next
// control covers the text's end. Then every position and size of `dialog`
// grows by one factor, the least that gives each label of `labels` its whole
// text: the template's proportions hold and nothing is cut. Call it after
// the dialog's font is set and before anything is placed.
inline void FitDialogUnits(wxWindow* dialog, std::initializer_list<LabelRoom> labels) {
    const int box = wxRendererNative::Get().GetCheckBoxSize(dialog).x + dialog->FromDIP(6);
    double scale = 1.0;
    for (const LabelRoom& label : labels) {
        const int needed = dialog->GetTextExtent(U8(label.text)).x + (label.indicator ? box : 0);
        const int room = dialog->ConvertDialogToPixels(wxSize(label.room, 0)).x;
        if (room > 0) scale = std::max(scale, static_cast<double>(needed) / room);
    }
    if (scale > 1.0) dialog->SetClientObject(new DialogUnitScale(scale));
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
