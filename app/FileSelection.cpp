// Choosing the Flash and EEPROM files and showing their address ranges.
// The range display measures the file (no image is made) and enables the
// group's program button only while the file reads without error.
#include <cinttypes>
#include <cstdio>

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "app/CQuellmarkDlg.h"
#include "app/DialogLayout.h"
#include "app/DisplayText.h"
#include "app/ToolkitTuning.h"
#include "image/ReadImageFile.h"
#include "programming/DeviceTable.h"

namespace {

// The open-file dialog's wildcard: label|patterns pairs, the labels as they
// are, the patterns as the chooser should match them. The trailing '|' of
// the stored text ends the list.
wxString Wildcard(const std::string& pairs) {
    std::string text;
    size_t field = 0;
    for (size_t start = 0; start < pairs.size(); ++field) {
        size_t end = pairs.find('|', start);
        if (end == std::string::npos) end = pairs.size();
        const std::string part = pairs.substr(start, end - start);
        if (field > 0) text += '|';
        if (field % 2 == 0) {
            text += part;
        } else {
            for (size_t from = 0; from <= part.size();) {
                size_t to = part.find(';', from);
                if (to == std::string::npos) to = part.size();
                if (from > 0) text += ';';
                text += ChooserPattern(part.substr(from, to - from));
                from = to + 1;
            }
        }
        start = end + 1;
    }
    return wxString::FromUTF8(text);
}

// The folder part of what the edit holds, with its trailing separator;
// empty when the edit is empty or the folder is too long to be one.
wxString InitialFolder(const wxString& editText) {
    if (editText.empty()) return {};
    wxString folder = wxFileName(editText).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    return folder.length() > 259 ? wxString() : folder;
}

std::string Hex(const char* format, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The caret at the first character, so that the start of a long path shows.
// With the focus the whole text is selected (GTK puts the caret at the first
// argument's end of the selection); without it nothing is: a GTK entry would
// show its selection unfocused, which a Windows edit never does.
void ShowPathInEdit(wxTextCtrl* edit, const std::string& path) {
    edit->ChangeValue(DisplayText(path));
    if (edit->HasFocus()) edit->SetSelection(0, edit->GetLastPosition());
    else edit->SetInsertionPoint(0);
}

}  // namespace

namespace {

// Asks for an existing file; empty when the dialog is cancelled.
std::string ChooseFile(const std::string& filter, wxTextCtrl* edit) {
    wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, InitialFolder(edit->GetValue()), wxEmptyString,
                        Wildcard(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().utf8_string();
}

}  // namespace

void CQuellmarkDlg::OnBrowseFlash() {
    const std::string path = ChooseFile("Flash ファイル (" + m_strFlashExt + ")|" + m_strFlashExt +
                                            "|すべてのファイル (*.*)|*.*|",
                                        m_editFlashFile);
    // The path is kept only when the file reads.
    if (!path.empty() && ShowFlashRange(path) == 1) m_strFlashFile = path;
}

void CQuellmarkDlg::OnBrowseEeprom() {
    const std::string path = ChooseFile("EEPROM ファイル (" + m_strEepromExt + ")|" + m_strEepromExt +
                                            "|HEX ファイル (" + m_strFlashExt + ")|" + m_strFlashExt +
                                            "|すべてのファイル (*.*)|*.*|",
                                        m_editEepromFile);
    if (!path.empty() && ShowEepromRange(path) == 1) m_strEepromFile = path;
}

namespace {

struct RangeGroup {
    wxTextCtrl* edit;
    wxStaticText* start;
    wxStaticText* dash;
    wxStaticText* end;
    wxButton* program;
    const char* format;
};

// Shows the path and, when the file reads, its range; returns whether it read.
int ShowRange(MessageSink& sink, const RangeGroup& g, const std::string& path, uint32_t& highest) {
    ShowPathInEdit(g.edit, path);
    uint32_t size = 0, lowest = 0;
    highest = 0;
    if (path.empty() || ReadImageFile(sink, path, nullptr, size, lowest, highest) == 0) {
        g.start->SetLabel(wxEmptyString);
        g.dash->SetLabel(wxEmptyString);
        g.end->SetLabel(wxEmptyString);
        g.program->Enable(false);
        return 0;
    }
    g.start->SetLabel(Hex(g.format, lowest));
    g.end->SetLabel(Hex(g.format, highest));
    g.dash->SetLabel("-");
    return 1;
}

}  // namespace

int CQuellmarkDlg::ShowFlashRange(const std::string& path) {
    uint32_t highest = 0;
    const RangeGroup group{m_editFlashFile, m_staticFlashStart, m_staticFlashDash, m_staticFlashEnd,
                           m_buttonProgramFlash, "%06" PRIX32};
    if (!ShowRange(*this, group, path, highest)) return 0;
    if (IsDeviceRow(m_nDevice) && highest > static_cast<uint32_t>(DeviceTable[m_nDevice].flashLast))
        ShowRangeExceeded(path, RangeKind::Flash);
    m_buttonProgramFlash->Enable(true);
    return 1;
}

int CQuellmarkDlg::ShowEepromRange(const std::string& path) {
    uint32_t highest = 0;
    const RangeGroup group{m_editEepromFile, m_staticEepromStart, m_staticEepromDash,
                           m_staticEepromEnd, m_buttonProgramEeprom, "%05" PRIX32};
    if (!ShowRange(*this, group, path, highest)) return 0;
    // Only a detected board's entry carries a device index; with a COM entry
    // the EEPROM size of the board is not known from the list.
    if (SelectedDeviceItem() > 0 && IsDeviceRow(m_nDevice) &&
        highest > static_cast<uint32_t>(DeviceTable[m_nDevice].eepromSize - 1))
        ShowRangeExceeded(path, RangeKind::Eeprom);
    m_buttonProgramEeprom->Enable(true);
    return 1;
}

void CQuellmarkDlg::ShowRangeExceeded(const std::string& path, RangeKind kind) {
    const DeviceInfo& row = DeviceTable[IsDeviceRow(m_nDevice) ? m_nDevice : 0];
    const bool flash = kind == RangeKind::Flash;
    const uint32_t last = flash ? static_cast<uint32_t>(row.flashLast)
                                : static_cast<uint32_t>(row.eepromSize - 1);
    const std::string text = std::string(row.name) + " : " + path +
                             "\r\n\r\n指定のファイルは、プログラム可能範囲を超えています。\r\n\r\n" +
                             (flash ? "Flash" : "EEPROM") + "プログラム可能範囲は 00000～" +
                             Hex("%05" PRIX32, last) + " (バイト) です。";
    ShowMessage(text, MessageIcon::Warning, {MessageCode::RangeExceeded});
}
