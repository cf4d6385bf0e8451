#include "platform/ComPortResolver.h"

#include <filesystem>

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/platform/FakeSysfs.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ComPortResolverPortNumber, AcceptsComOneToTwoHundredFiftyFive) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"COM1", 1},   {"COM9", 9},   {"COM10", 10}, {"COM255", 255}, {"COM0", 0},  {"COM256", 0},
        {"COM01", 0},  {"COM", 0},    {"COM3 ", 0},  {"COM-3", 0},    {"COM+3", 0}, {"com3", 0},
        {"LPT1", 0},   {"COM1000", 0}, {"", 0},      {"XCOM3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ComPortResolver::PortNumber(c.name), c.number) << c.name;
}

class ComPortResolverTest : public ::testing::Test {
protected:
    // A /dev with two USB adapters (numbered out of order), a modem, a
    // built-in UART node with no UART behind it, and names that are no ports;
    // sysfs knows ttyS0 as an empty UART address.
    void SetUp() override {
        std::filesystem::create_directory(devRoot);
        for (const char* node : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyUSB", "ttyUSBx", "tty0", "null"})
            dir.Write(std::string("dev/") + node, "");
        sys.AddBuiltInUart("ttyS0", 0, true);
    }

    std::string Dev(const std::string& node) const { return devRoot + "/" + node; }
    ComPortResolver Resolver(const std::string& ini = "") const { return ComPortResolver(ini, devRoot, sys.SysRoot()); }

    TempDir dir;
    const std::string devRoot = dir.File("dev");
    FakeSysfs sys{dir.File("root")};
};

TEST_F(ComPortResolverTest, NumbersUsbAdaptersFirstThenModemsEachByNumber) {
    ComPortResolver resolver = Resolver();
    EXPECT_EQ(resolver.ListPorts(), (std::vector<std::string>{Dev("ttyUSB2"), Dev("ttyUSB10"), Dev("ttyACM0")}));
    EXPECT_EQ(resolver.Resolve("COM1"), Dev("ttyUSB2"));
    EXPECT_EQ(resolver.Resolve("COM2"), Dev("ttyUSB10"));
    EXPECT_EQ(resolver.Resolve("COM3"), Dev("ttyACM0"));
    EXPECT_EQ(resolver.Resolve("COM4"), std::nullopt) << "ttyS0 has no UART behind it";
    EXPECT_EQ(resolver.Resolve("COM255"), std::nullopt);
}

TEST_F(ComPortResolverTest, BuiltInUartsCountWhenSysfsShowsAUartBehindThem) {
    const struct {
        const char* tty;
        std::optional<int> type;  // the serial core's UART type; absent: no attribute
        bool bound;               // a driver serves the port's device
        bool listed;
    } cases[] = {
        {"ttyS1", 4, true, true},              // a 16550A
        {"ttyS2", 0, true, false},             // PORT_UNKNOWN: nothing at that address
        {"ttyS3", std::nullopt, true, true},   // a driver without the type attribute
        {"ttyS4", std::nullopt, false, false}, // no driver
        {"ttyS5", 4, false, true},             // the type decides where it is given
    };
    std::vector<std::string> expected = {Dev("ttyUSB2"), Dev("ttyUSB10"), Dev("ttyACM0")};
    for (const auto& c : cases) {
        dir.Write(std::string("dev/") + c.tty, "");
        sys.AddBuiltInUart(c.tty, c.type, c.bound);
        if (c.listed) expected.push_back(Dev(c.tty));
    }
    dir.Write("dev/ttyS6", "");  // a node that sysfs does not know
    EXPECT_EQ(Resolver().ListPorts(), expected);
}

TEST_F(ComPortResolverTest, ListingOpensNoPort) {
    // Opening a real UART raises DTR and RTS and resets what is attached.
    dir.Write("dev/ttyS1", "");
    sys.AddBuiltInUart("ttyS1", 4, true);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, devRoot.c_str(), IN_OPEN), 0);
    EXPECT_EQ(Resolver().ListPorts().size(), 4u);
    EXPECT_EQ(Resolver().Resolve("COM4"), Dev("ttyS1"));

    alignas(inotify_event) char events[4096];
    const ssize_t length = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        EXPECT_NE(event->mask & IN_ISDIR, 0u) << "opened " << (event->len ? event->name : "?");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    close(watch);
}

TEST_F(ComPortResolverTest, PortsSectionOfTheSettingsFileComesFirst) {
    const std::string ini = dir.Write("Kelvane.ini",
                                          "[Setting]\nCOM1=/wrong/section\n"
                                          "[Ports]\nCOM1=/dev/serial/by-id/usb-board\ncom7 = /dev/ttyS7\nCOM2=\n");
    ComPortResolver resolver = Resolver(ini);
    EXPECT_EQ(resolver.Resolve("COM1"), "/dev/serial/by-id/usb-board");
    EXPECT_EQ(resolver.Resolve("COM7"), "/dev/ttyS7") << "keys compare without case";
    EXPECT_EQ(resolver.Resolve("COM2"), Dev("ttyUSB10")) << "an empty value maps nothing";
    EXPECT_EQ(resolver.Resolve("COM3"), Dev("ttyACM0"));
}

// The device list resolves 255 names through one resolver: the settings
// file is read once, when the resolver is made, not once per name.
TEST_F(ComPortResolverTest, SettingsFileIsReadOnceForAllNames) {
    const std::string ini = dir.Write("Kelvane.ini", "[Ports]\nCOM1=/dev/first\n");
    ComPortResolver resolver(ini, devRoot);
    dir.Write("Kelvane.ini", "[Ports]\nCOM1=/dev/second\nCOM2=/dev/second\n");
    EXPECT_EQ(resolver.Resolve("COM1"), "/dev/first");
    EXPECT_EQ(resolver.Resolve("COM2"), Dev("ttyUSB10"));
    EXPECT_EQ(ComPortResolver(ini, devRoot).Resolve("COM1"), "/dev/second");
}

TEST_F(ComPortResolverTest, MissingSettingsFileFallsBackToTheList) {
    ComPortResolver resolver = Resolver(dir.File("no-such.ini"));
    EXPECT_EQ(resolver.Resolve("COM1"), Dev("ttyUSB2"));
}

TEST_F(ComPortResolverTest, APathStandsAsItIsAndOtherNamesResolveToNothing) {
    ComPortResolver resolver = Resolver();
    EXPECT_EQ(resolver.Resolve("/dev/pts/3"), "/dev/pts/3");
    for (const char* name : {"", "COM0", "COM256", "ttyUSB2", "dev/ttyUSB2", "ZQ-KV mega88"})
        EXPECT_EQ(resolver.Resolve(name), std::nullopt) << name;
}

// The system's open would end a path at its NUL and open the device its
// start names. A [Ports] value that holds one names no device, and the
// numbered ports do not stand in for it either.
TEST_F(ComPortResolverTest, APortsValueHoldingANulNamesNoDevice) {
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"after a whole path", Dev("ttyUSB2") + nul + "junk"},
        {"at the end", Dev("ttyUSB2") + nul},
        {"first", nul + Dev("ttyUSB2")},
        {"alone", nul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ini = dir.Write("Kelvane.ini", "[Ports]\nCOM1=" + c.value + "\nCOM2=" + Dev("ttyACM0") + "\n");
        const ComPortResolver resolver = Resolver(ini);
        EXPECT_EQ(resolver.Resolve("COM1"), std::nullopt);
        EXPECT_EQ(resolver.Resolve("COM2"), Dev("ttyACM0"));
        EXPECT_EQ(resolver.Resolve("COM3"), Dev("ttyACM0")) << "the list is unchanged";
    }
    EXPECT_EQ(Resolver().Resolve(Dev("ttyUSB2") + nul + "junk"), std::nullopt) << "a path given as the entry";
}

TEST(ComPortResolverEmptyDev, ResolvesNothing) {
    TempDir dir;
    ComPortResolver resolver("", dir.File("missing"));
    EXPECT_TRUE(resolver.ListPorts().empty());
    EXPECT_EQ(resolver.Resolve("COM1"), std::nullopt);
}

}  // namespace
