/*
 * Builds the whole box in its constructor, setting the font before any position or size because
 * dialog units scale with it; the children belong to the dialog, which deletes them.
 */
#include "app/CAboutDlg.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/DialogLayout.h"
#include "res/Version.h"
#include "app/WindowManagerHints.h"
#include "res/icon128.xpm"

CAboutDlg::CAboutDlg()
    : wxDialog(nullptr, wxID_ANY, U8("バージョン情報 Tavrin"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    SetFont(DialogFont(9, "MS UI Gothic"));
    SetClientSize(DluSize(this, 235, 55));
    new wxStaticBitmap(this, wxID_ANY, wxBitmap(icon128_xpm), DluPos(this, 11, 17), DluSize(this, 20, 20));
    new wxStaticText(this, wxID_ANY, "Tavrin Version " TAVRIN_VERSION, DluPos(this, 40, 11),
                     DluSize(this, 119, 8), wxST_NO_AUTORESIZE);
    new wxStaticText(this, wxID_ANY, U8("AVR ブートローダ経由のファームウェア書き込みツール"),
                     DluPos(this, 40, 29), DluSize(this, 174, 8), wxST_NO_AUTORESIZE);
    // No handler is bound here, since wxDialog itself ends a modal dialog on wxID_OK.
    auto* ok = new wxButton(this, wxID_OK, "OK", DluPos(this, 178, 7), DluSize(this, 50, 16));
    ok->SetDefault();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // The event also comes on hiding, so the hints are applied on showing only.
        if (event.IsShown()) OfferOnlyMoveAndClose(*this, true);
        event.Skip();
    });
    CentreOnScreen();
}
