#include "platform/ComPortResolver.h"

#include <filesystem>

#include <gtest/gtest.h>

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
    // built-in UART node with no UART behind it, and names that are no ports.
    void SetUp() override {
        std::filesystem::create_directory(devRoot);
        for (const char* node : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyUSB", "ttyUSBx", "tty0", "null"})
            dir.Write(std::string("dev/") + node, "");
    }

    std::string Dev(const std::string& node) const { return devRoot + "/" + node; }

    TempDir dir;
    const std::string devRoot = dir.File("dev");
};

TEST_F(ComPortResolverTest, NumbersUsbAdaptersFirstThenModemsEachByNumber) {
    ComPortResolver resolver("", devRoot);
    EXPECT_EQ(resolver.ListPorts(), (std::vector<std::string>{Dev("ttyUSB2"), Dev("ttyUSB10"), Dev("ttyACM0")}));
    EXPECT_EQ(resolver.Resolve("COM1"), Dev("ttyUSB2"));
    EXPECT_EQ(resolver.Resolve("COM2"), Dev("ttyUSB10"));
    EXPECT_EQ(resolver.Resolve("COM3"), Dev("ttyACM0"));
    EXPECT_EQ(resolver.Resolve("COM4"), std::nullopt) << "ttyS0 has no UART behind it";
    EXPECT_EQ(resolver.Resolve("COM255"), std::nullopt);
}

TEST_F(ComPortResolverTest, PortsSectionOfTheSettingsFileComesFirst) {
    const std::string ini = dir.Write("Kelvane.ini",
                                          "[Setting]\nCOM1=/wrong/section\n"
                                          "[Ports]\nCOM1=/dev/serial/by-id/usb-board\ncom7 = /dev/ttyS7\nCOM2=\n");
    ComPortResolver resolver(ini, devRoot);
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
    ComPortResolver resolver(dir.File("no-such.ini"), devRoot);
    EXPECT_EQ(resolver.Resolve("COM1"), Dev("ttyUSB2"));
}

TEST_F(ComPortResolverTest, APathStandsAsItIsAndOtherNamesResolveToNothing) {
    ComPortResolver resolver("", devRoot);
    EXPECT_EQ(resolver.Resolve("/dev/pts/3"), "/dev/pts/3");
    for (const char* name : {"", "COM0", "COM256", "ttyUSB2", "dev/ttyUSB2", "ZQ-KV mega88"})
        EXPECT_EQ(resolver.Resolve(name), std::nullopt) << name;
}

TEST(ComPortResolverEmptyDev, ResolvesNothing) {
    TempDir dir;
    ComPortResolver resolver("", dir.File("missing"));
    EXPECT_TRUE(resolver.ListPorts().empty());
    EXPECT_EQ(resolver.Resolve("COM1"), std::nullopt);
}

}  // namespace
