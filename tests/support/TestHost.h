// The main window's core with recording hooks instead of widgets, for tests
// and in virtual time: a tick of timer 1 passes whenever the open port has
// stayed quiet for `quietMs` real milliseconds (or at once with no port), so
// a 3-second reply countdown runs out in well under a second of test time
// while a board that answers is never cut short.
#pragma once

#ifndef _WIN32
#include <poll.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "programming/QuellmarkCore.h"
#include "programming/ProgressPercent.h"

class TestHost : public CQuellmarkCore {
public:
    struct Progress {
        std::string caption;
        int total = 0;
        std::vector<int> positions;
        std::vector<int> percents;
        bool destroyed = false;
    };

    // Everything the window would show, in order: "message:<icon>:<text>",
    // "progress:<caption>:<total>", "enable:0|1", "progress-end".
    std::vector<std::string> events;
    std::vector<std::string> messages;  // message texts only
    std::vector<MessageIcon> icons;
    std::vector<MessageId> ids;
    std::vector<Progress> progresses;
    std::vector<DeviceEntry> deviceList;
    int selected = -1;
    bool runFromReset = false;
    bool windowEnabled = true;
    int switchPortDialogResult = 0;
    int switchPortDialogRuns = 0;
    int32_t restoredLeft = 0, restoredTop = 0;
    int quietMs = 20;
    long ticks = 0;
    long pumps = 0;
    // Runs at the start of every pump: a seam for what happens while a run
    // waits (a file rewritten, a line pulled).
    std::function<void()> duringPump;

    void SelectEntry(const std::string& text) {
        deviceList = {{text, 0}};
        selected = 0;
    }

    void ShowMessage(const std::string& text, MessageIcon icon, MessageId id) override {
        static const char* names[] = {"warning", "error", "information"};
        events.push_back(std::string("message:") + names[static_cast<int>(icon)] + ":" + text);
        messages.push_back(text);
        icons.push_back(icon);
        ids.push_back(id);
    }
    void PumpMessage() override {
        ++pumps;
        if (duringPump) duringPump();
        // Only Linux gives a descriptor to wait on (PollFd is -1 on Windows):
        // there every pump is a tick, as with no port.
#ifndef _WIN32
        const int fd = m_link.PollFd();
        if (fd >= 0) {
            // Data waiting: no time passes. A hung-up line counts as quiet.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, quietMs) > 0 && (p.revents & POLLIN) && !(p.revents & (POLLHUP | POLLERR)))
                return;
            if (p.revents & (POLLHUP | POLLERR)) ::poll(nullptr, 0, 1);
        }
#endif
        ++ticks;
        OnTimerTick();
    }
    void FillDeviceList(const std::vector<DeviceEntry>& entries) override {
        deviceList = entries;
        selected = entries.empty() ? -1 : 0;
    }
    std::string SelectedDeviceText() override {
        return selected >= 0 && selected < static_cast<int>(deviceList.size()) ? deviceList[selected].text : "";
    }
    int SelectedDeviceItem() override {
        return selected >= 0 && selected < static_cast<int>(deviceList.size()) ? deviceList[selected].item : -1;
    }
    bool IsRunFromResetChecked() override { return runFromReset; }
    void EnableMainWindow(bool enable) override {
        windowEnabled = enable;
        events.push_back(enable ? "enable:1" : "enable:0");
    }
    std::unique_ptr<ProgressDisplay> CreateProgressDlg(int total, const std::string& caption) override {
        progresses.push_back({caption, total, {}, {}, false});
        events.push_back("progress:" + caption + ":" + std::to_string(total));
        return std::make_unique<Display>(*this, progresses.size() - 1);
    }
    int RunSwitchPortDialog() override {
        ++switchPortDialogRuns;
        return switchPortDialogResult;
    }
    void GetRestoredWindowPosition(int32_t& left, int32_t& top) override {
        left = restoredLeft;
        top = restoredTop;
    }

private:
    class Display : public ProgressDisplay {
    public:
        Display(TestHost& host, size_t index) : m_host(host), m_index(index) {}
        ~Display() override {
            m_host.progresses[m_index].destroyed = true;
            m_host.events.push_back("progress-end");
        }
        void SetProgress(int position) override {
            Progress& p = m_host.progresses[m_index];
            p.positions.push_back(position);
            p.percents.push_back(ProgressPercent(position, p.total));
        }

    private:
        TestHost& m_host;
        size_t m_index;
    };
};
