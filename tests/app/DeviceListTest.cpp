// The communication-device list of the main window over a fake sysfs tree
// whose FTDI ports are pseudo-terminals.
#include <gtest/gtest.h>

#include "app/Resource.h"
#include "link/DeviceDetection.h"
#include "tests/support/gui/GuiSupport.h"
#include "tests/support/ftdi/FtdiBoards.h"

// Readable failure output.
void PrintTo(const DeviceEntry& e, std::ostream* out) { *out << "{" << e.text << ", " << e.item << "}"; }

namespace {

// Reads the list back as text and item data. The client data pointer carries the device number
// itself, not an address, so it is cast to an integer and must not be dereferenced.
std::vector<DeviceEntry> ListOf(CQuellmarkDlg& d) {
    std::vector<DeviceEntry> out;
    wxChoice* list = d.m_comboCommDevice;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        out.push_back({list->GetString(i).utf8_string(),
                       static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(i)))});
    return out;
}

// The boards, then COM1 to COM255 with item data 0.
std::vector<DeviceEntry> Expected(std::vector<DeviceEntry> boards) {
    // The COM entries follow the boards, so COMn sits at index boards.size() + n - 1: with no
    // board COM1 is entry 0, with two boards it is entry 2.
    for (int n = 1; n <= 255; ++n) boards.push_back({"COM" + std::to_string(n), 0});
    return boards;
}

// The texts are compared whole, so the CR LF pairs count. The name is the entry text of the board
// type found more than once.
std::string Duplicates(const std::string& name) {
    return "複数台の " + name +
           " が検出されました。正常にアクセスできない可能性があります。\r\n\r\n"
           "一度すべてを切り離した後、必要な一台のみを接続してください。";
}

// One set of attached boards and what the window makes of it. The boards are given in the order
// the list shows them, which need not be the order of the serials.
struct ListCase {
    const char* what;
    std::vector<std::string> serials;  // FTDI boards in device-index order
    std::vector<DeviceEntry> boards;
    // Follows the item data of the first entry, so it is 0 when that entry is COM1.
    int device;                        // m_nDevice afterwards
    std::vector<std::string> warnings;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.what; }

class DeviceList : public ::testing::TestWithParam<ListCase> {};

}  // namespace

// The boards are added before Run because the list is filled while the window starts. They share
// one USB description, so the entry names can only come from the serials.
TEST_P(DeviceList, StartUpListsTheBoardsFoundOnceThenTheComPorts) {
    const ListCase& c = GetParam();
    FtdiBoards ftdi;
    for (const std::string& serial : c.serials) ftdi.Add(serial, "FT232R USB UART");
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&](CQuellmarkDlg& d) {
        EXPECT_EQ(ListOf(d), Expected(c.boards));
        EXPECT_EQ(d.m_comboCommDevice->GetSelection(), 0);
        EXPECT_EQ(d.m_nDevice, c.device);
    });
    EXPECT_EQ(answers.Texts(), c.warnings);
    // Runs zero times when no warning is expected; the comparison of the texts above is what fixes
    // the number of boxes.
    for (const DialogAnswerer::Box& box : answers.boxes) {
        EXPECT_EQ(box.caption, "Tavrin");
        EXPECT_EQ(box.icon, wxICON_WARNING);
    }
}

// Two boards of one type are left out of the list and give a single warning, not one per board. A
// mega168 beside them is still listed and becomes the selected device, 2.
INSTANTIATE_TEST_SUITE_P(
    Boards, DeviceList,
    ::testing::Values(ListCase{"NoBoard", {}, {}, 0, {}},
                      ListCase{"OneMega168", {"ZQKV0168"}, {{"ZQ-KV mega168", 2}}, 2, {}},
                      ListCase{"Mega328BeforeMega88InIndexOrder",
                               {"ZQKV0328", "ZQKV0088"},
                               {{"ZQ-KV mega88", 1}, {"ZQ-KV mega328", 3}},
                               1,
                               {}},
                      ListCase{"TwoMega88", {"ZQKV0088", "ZQKV0088"}, {}, 0, {Duplicates("ZQ-KV mega88")}},
                      ListCase{"TwoMega88AndAMega168",
                               {"ZQKV0088", "ZQKV0168", "ZQKV0088"},
                               {{"ZQ-KV mega168", 2}},
                               2,
                               {Duplicates("ZQ-KV mega88")}}),
    CaseName());

// Entries are found by text, so the test does not depend on where the boards stand in the list.
TEST(DeviceListChoice, SelectionChangeSetsTheDevice) {
    FtdiBoards ftdi;
    ftdi.Add("ZQKV0128", "FT232R USB UART");
    ftdi.Add("ZQKV0088", "FT232R USB UART");
    DialogAnswerer answers;
    WindowRun run;
    run.Run([](CQuellmarkDlg& d) {
        const struct {
            const char* entry;
            int device;
        } choices[] = {{"COM7", 0}, {"ZQ-KV mega128", 4}, {"COM255", 0}, {"ZQ-KV mega88", 1}};
        // COM ports and boards alternate, so the expected device changes from step to step (0, 4,
        // 0, 1) and a stale value would show.
        for (const auto& c : choices) {
            SCOPED_TRACE(c.entry);
            Choose(d.m_comboCommDevice, d.m_comboCommDevice->FindString(c.entry));
            EXPECT_EQ(d.m_nDevice, c.device);
        }
    });
}

// Starts with no board attached and adds one while the window is open, so only the click on Detect
// can bring it into the list.
TEST(DeviceListChoice, DetectRebuildsTheListAndSelectsTheFirstEntryAgain) {
    FtdiBoards ftdi;
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&ftdi](CQuellmarkDlg& d) {
        Choose(d.m_comboCommDevice, d.m_comboCommDevice->FindString("COM7"));
        ftdi.Add("ZQKV0328", "FT232R USB UART");
        Click(d, IDC_BUTTON_DETECT);
        EXPECT_EQ(ListOf(d), Expected({{"ZQ-KV mega328", 3}}));
        EXPECT_EQ(d.m_comboCommDevice->GetSelection(), 0);
        EXPECT_EQ(d.m_nDevice, 3);

        // Second round with nothing newly attached: the list must come out the same, with no entry
        // doubled. Choosing COM3 first sets the device to 0, so the 3 afterwards comes from the
        // detection.
        Choose(d.m_comboCommDevice, d.m_comboCommDevice->FindString("COM3"));
        EXPECT_EQ(d.m_nDevice, 0);
        Click(d, IDC_BUTTON_DETECT);
        EXPECT_EQ(ListOf(d), Expected({{"ZQ-KV mega328", 3}}));
        EXPECT_EQ(d.m_comboCommDevice->GetSelection(), 0);
        EXPECT_EQ(d.m_nDevice, 3);
    });
    EXPECT_TRUE(answers.boxes.empty());
}

// The tip joins the path of the pseudo-terminal behind the port with the USB ids, the description
// and the serial. The path is known only once the board is added, hence the reference kept from
// Add.
TEST(DeviceListChoice, TheTooltipTellsWhichDeviceTheSelectedEntryOpens) {
    FtdiBoards ftdi;
    PtyPair& board = ftdi.Add("ZQKV0128", "ZQ-KV mega128");
    DialogAnswerer answers;
    WindowRun run;
    run.Run([&board](CQuellmarkDlg& d) {
        const std::string boardTip = board.SlavePath() + " (USB 0403:6001, ZQ-KV mega128, S/N ZQKV0128)";
        EXPECT_EQ(d.m_comboCommDevice->GetToolTipText().utf8_string(), boardTip) << "set when the list is filled";
        const struct {
            const char* entry;
            std::string tip;
        } choices[] = {{"COM255", ""}, {"ZQ-KV mega128", boardTip}};
        for (const auto& c : choices) {
            SCOPED_TRACE(c.entry);
            Choose(d.m_comboCommDevice, d.m_comboCommDevice->FindString(c.entry));
            EXPECT_EQ(d.m_comboCommDevice->GetToolTipText().utf8_string(), c.tip);
            EXPECT_EQ(d.m_comboCommDevice->GetStringSelection().utf8_string(), c.entry) << "the list's text stays";
        }
    });
}
