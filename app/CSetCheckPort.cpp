/*
 * Lets the user pick a device and one of its switch port pins, and hands the choice back as the
 * modal result. The constructor fills the device list, sizes both lists and the dialog, and
 * preselects the given device. The port list depends on the device list, so it is refilled after
 * each device change. Closing or cancelling ends with 0, while the set button ends with a code
 * made from both selections.
 */
#include "app/CSetCheckPort.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "app/DialogLayout.h"
#include "app/Resource.h"
#include "app/WindowManagerHints.h"
#include "programming/DeviceTable.h"
#include "programming/SwitchPortPins.h"

wxBEGIN_EVENT_TABLE(CSetCheckPort, wxDialog)
    EVT_BUTTON(wxID_OK, CSetCheckPort::OnIgnore)
    EVT_BUTTON(wxID_CANCEL, CSetCheckPort::OnIgnore)
    EVT_CLOSE(CSetCheckPort::OnClose)
    EVT_CHOICE(IDC_COMBO_DEVICE, CSetCheckPort::OnSelchangeDevice)
    EVT_BUTTON(IDC_BUTTON_CANCEL, CSetCheckPort::OnCancel)
    EVT_BUTTON(IDC_BUTTON_SET, CSetCheckPort::OnSet)
wxEND_EVENT_TABLE()

CSetCheckPort::CSetCheckPort(wxWindow* parent, int device) {
    wxDialog::Create(parent, wxID_ANY, U8("ブートローダ設定"), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW);
    SetFont(DialogFont(10, "MS UI Gothic"));
    SetClientSize(DluSize(this, 151, 90));
    m_comboDevice = new wxChoice(this, IDC_COMBO_DEVICE, DluPos(this, 60, 14),
                                 wxSize(DluSize(this, 72, 0).x, -1));
    auto* deviceLabel = new wxStaticText(this, wxID_ANY, U8("デバイス"), DluPos(this, 14, 17), DluSize(this, 26, 8));
    auto* portLabel =
        new wxStaticText(this, wxID_ANY, U8("切替えポート"), DluPos(this, 13, 39), DluSize(this, 40, 8));
    m_comboPort = new wxChoice(this, IDC_COMBO_PORT, DluPos(this, 60, 35), wxSize(DluSize(this, 72, 0).x, -1));
    new wxButton(this, IDC_BUTTON_SET, U8("設定"), DluPos(this, 32, 64), DluSize(this, 40, 15));
    new wxButton(this, IDC_BUTTON_CANCEL, U8("キャンセル"), DluPos(this, 78, 64), DluSize(this, 40, 15));
    // A modal dialog that could be minimised would hide the window it blocks.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) OfferOnlyMoveAndClose(*this, true);
        event.Skip();
    });
    // Enter and Esc do not end the dialog.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    // Table rows count from 1 here and list entries from 0, so entry 0 stands for row 1.
    for (int row = 1; row <= SWITCH_PORT_DEVICES; ++row) m_comboDevice->Append(U8(DeviceTable[row].name));
    // The lists as wide as their longest entry (the four board names differ
    // only at their end), and the dialog as wide as the lists need.
    for (int entry = 0; entry < SWITCH_PORT_DEVICES; ++entry)
        for (const char* pin : SwitchPortNames(entry)) m_comboPort->Append(pin);
    // The port list holds the pins of every device at this point, so the width fits whichever is
    // chosen later; RefillPortList clears them below.
    const int listWidth = std::max({m_comboDevice->GetSize().x, m_comboDevice->GetBestSize().x,
                                    m_comboPort->GetBestSize().x});
    m_comboDevice->SetSize(listWidth, -1);
    m_comboPort->SetSize(listWidth, -1);
    // The right margin of the unwidened layout: 151 - (60 + 72) = 19 dialog units, in pixels.
    const int margin = DluSize(this, 151, 0).x - (DluPos(this, 60, 0).x + DluSize(this, 72, 0).x);
    SetClientSize(std::max(GetClientSize().x, m_comboDevice->GetRect().GetRight() + margin), GetClientSize().y);
    for (auto [label, list] : {std::pair{deviceLabel, m_comboDevice}, std::pair{portLabel, m_comboPort}})
        CentreLabelOn(label, list);
    // Turns the device number into a list entry: 3 selects entry 2, while -1, 0 or a number past
    // the last row falls back to the first.
    m_comboDevice->SetSelection(device > 0 && device <= SWITCH_PORT_DEVICES ? device - 1 : 0);
    RefillPortList();
    CentreOnParent();
}

void CSetCheckPort::RefillPortList() {
    m_comboPort->Clear();
    const int entry = m_comboDevice->GetSelection();
    if (entry < 0) return;
    const auto& names = SwitchPortNames(entry);
    // A device without pins leaves the list empty and nothing selected.
    if (names.empty()) return;
    for (const char* name : names) m_comboPort->Append(name);
    m_comboPort->SetSelection(SwitchPortPreselected(entry));
}

void CSetCheckPort::OnSelchangeDevice(wxCommandEvent&) {
    RefillPortList();
}

void CSetCheckPort::OnClose(wxCloseEvent&) {
    EndModal(0);
}

void CSetCheckPort::OnCancel(wxCommandEvent&) {
    EndModal(0);
}

void CSetCheckPort::OnSet(wxCommandEvent&) {
    // Both arguments are zero-based list positions, so the device here is one less than the number
    // the constructor takes.
    EndModal(EncodeSwitchPortResult(m_comboDevice->GetSelection(), m_comboPort->GetSelection()));
}
