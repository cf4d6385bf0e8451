// Tavrin.exe's resources, linked into this program as into the window, read
// back through the calls the window, the loader and Explorer make.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "res/bitmap130.xpm"
#include "res/icon128.xpm"
#include "res/icon129.xpm"

namespace {

HMODULE Program() { return GetModuleHandleW(nullptr); }

// A picture as 0x00RRGGBB values, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Where the picture is transparent, a colour none of ours uses.
constexpr uint32_t kBehind = 0xFF00FF;

// The picture of an XPM (one character a pixel), kBehind where it is None.
Picture FromXpm(const char* const* xpm) {
    Picture picture;
    int colours = 0;
    int perPixel = 0;
    EXPECT_EQ(std::sscanf(xpm[0], "%d %d %d %d", &picture.width, &picture.height, &colours, &perPixel), 4);
    EXPECT_EQ(perPixel, 1);
    std::map<char, uint32_t> value;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const std::string colour = line.substr(line.find(" c ") + 3);
        value[line[0]] = colour == "None" ? kBehind : std::stoul(colour.substr(1), nullptr, 16);
    }
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(value.at(xpm[1 + colours + y][x]));
    return picture;
}

// A top-down 32-bit DIB section and a memory DC holding it.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i) bits_[i] = kBehind;
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    Picture Pixels() const {
        GdiFlush();
        Picture picture{width_, height_, {}};
        for (int i = 0; i < width_ * height_; ++i) picture.pixels.push_back(bits_[i] & 0xFFFFFF);
        return picture;
    }

private:
    int width_;
    int height_;
    HBITMAP bitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The size of an icon's colour image, and what it shows over kBehind.
Picture Drawn(HICON icon) {
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(icon, &info)) << GetLastError();
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    Canvas canvas(colour.bmWidth, colour.bmHeight);
    EXPECT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, icon, colour.bmWidth, colour.bmHeight, 0, nullptr, DI_NORMAL))
        << GetLastError();
    return canvas.Pixels();
}

// Pictures compared with the first differing pixel named, not thousands of values.
void ExpectSamePicture(const Picture& actual, const Picture& expected) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        ASSERT_EQ(actual.pixels[i], expected.pixels[i])
            << "first difference at x " << i % expected.width << ", y " << i / expected.width;
    }
}

std::vector<uint8_t> Resource(const wchar_t* name, const wchar_t* type) {
    HRSRC found = FindResourceW(Program(), name, type);
    if (!found) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(Program(), found)));
    return {data, data + SizeofResource(Program(), found)};
}

uint16_t Word(const std::vector<uint8_t>& data, size_t at) { return static_cast<uint16_t>(data[at] | data[at + 1] << 8); }

}  // namespace

TEST(ProgramResources, IconsAreOneSixteenColourImageOfTheirSizeShowingTheirXpm) {
    struct IconCase {
        int id;
        int size;
        Picture xpm;
    };
    const IconCase cases[] = {
        {128, 32, FromXpm(icon128_xpm)},
        {129, 16, FromXpm(icon129_xpm)},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE("icon " + std::to_string(c.id));
        // GRPICONDIR: reserved, type 1, count; then 14-byte entries of width,
        // height, colour count, reserved, planes, bits per pixel, size, id.
        const std::vector<uint8_t> group = Resource(MAKEINTRESOURCEW(c.id), RT_GROUP_ICON);
        ASSERT_EQ(group.size(), 6u + 14u);
        EXPECT_EQ(Word(group, 4), 1);
        EXPECT_EQ(group[6], c.size);
        EXPECT_EQ(group[7], c.size);
        EXPECT_EQ(group[8], 16) << "colours";
        EXPECT_EQ(Word(group, 12), 4) << "bits per pixel";

        // Width and height 0: the image at the size it was made.
        HICON icon = static_cast<HICON>(
            LoadImageW(Program(), MAKEINTRESOURCEW(c.id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << GetLastError();
        ExpectSamePicture(Drawn(icon), c.xpm);
        DestroyIcon(icon);
    }
}

TEST(ProgramResources, ExplorerShowsTheChipAtBothSizesNotWxWidgetsIcon) {
    // Explorer shows the image of the size it needs from the file's first
    // icon. (Wine's ExtractIconEx shrinks the 32 x 32 image for the small
    // icon instead of taking the 16 x 16 one; PrivateExtractIcons takes the
    // image of each size as Windows does.)
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    const std::pair<int, Picture> sizes[] = {{32, FromXpm(icon128_xpm)}, {16, FromXpm(icon129_xpm)}};
    for (const auto& [size, xpm] : sizes) {
        SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(size));
        HICON icon = nullptr;
        UINT id = 0;
        ASSERT_EQ(PrivateExtractIconsW(path, 0, size, size, &icon, &id, 1, LR_DEFAULTCOLOR), 1u);
        ExpectSamePicture(Drawn(icon), xpm);
        DestroyIcon(icon);
    }
}

TEST(ProgramResources, Bitmap130Is87By14At24BitsShowingTheLogoXpm) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(Program(), MAKEINTRESOURCEW(130), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, 87);
    EXPECT_EQ(dib.dsBm.bmHeight, 14);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);

    Canvas canvas(87, 14);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    EXPECT_TRUE(BitBlt(canvas.Dc(), 0, 0, 87, 14, source, 0, 0, SRCCOPY)) << GetLastError();
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    ExpectSamePicture(canvas.Pixels(), FromXpm(bitmap130_xpm));
}

TEST(ProgramResources, String101IsTheAboutItemOfTheSystemMenu) {
    // With a buffer size of 0, LoadString gives the text in the resource
    // itself and its length: nothing cut off, nothing added.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(Program(), 101, reinterpret_cast<wchar_t*>(&text), 0);
    ASSERT_GT(length, 0) << GetLastError();
    EXPECT_EQ(std::wstring(text, static_cast<size_t>(length)), L"バージョン情報 Quellmark(&A)...");
}

TEST(ProgramResources, VersionResourceIs1101AndNamesTavrinInJapanese) {
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data())) << GetLastError();
    auto query = [&](const std::wstring& name, UINT* length) {
        void* value = nullptr;
        *length = 0;
        EXPECT_TRUE(VerQueryValueW(block.data(), name.c_str(), &value, length)) << name;
        return value;
    };

    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // 1.1.0.1: major and minor in the high word, build and revision in the low.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const auto* translation = static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation", &length));
    ASSERT_EQ(length, 4u) << "one language and code page";
    EXPECT_EQ(translation[0], 0x0411) << "Japanese";
    EXPECT_EQ(translation[1], 1200) << "UTF-16";

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"ProductName", L"Tavrin"},
        {L"FileDescription", L"Tavrin"},
        {L"OriginalFilename", L"Tavrin.exe"},
        {L"InternalName", L"Tavrin.exe"},
        {L"FileVersion", L"1.1.0.1"},
        {L"ProductVersion", L"1.1.0.1"},
        {L"CompanyName", L"The Tavrin developers"},
        {L"LegalCopyright", L"© 2026 The Tavrin developers"},
    };
    for (const auto& [name, expected] : strings) {
        const auto* value = static_cast<const wchar_t*>(query(std::wstring(L"\\StringFileInfo\\041104b0\\") + name, &length));
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(std::wstring(value), expected) << name;
    }
}

TEST(ProgramResources, OneManifestBindsCommonControls6AndPerMonitorDpi) {
    std::vector<uintptr_t> ids;
    EnumResourceNamesW(
        Program(), RT_MANIFEST,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
            reinterpret_cast<std::vector<uintptr_t>*>(list)->push_back(reinterpret_cast<uintptr_t>(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    // 1 is the manifest the loader reads when it starts a program; wxWidgets'
    // own must not be there beside it.
    EXPECT_EQ(ids, std::vector<uintptr_t>{1});

    const std::vector<uint8_t> data = Resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    const std::string manifest(data.begin(), data.end());
    for (const char* part : {
             R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
             R"(processorArchitecture="amd64" publicKeyToken="6595b64144ccf1df" language="*")",
             R"(<requestedExecutionLevel level="asInvoker")",
             ">true/pm</dpiAware>",
             ">PerMonitorV2, PerMonitor</dpiAwareness>",
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
         }) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }

    // The loader acted on it: this program gets the common controls of the
    // version 6 assembly, not the system folder's version 5.
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr) << GetLastError();
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(controls, path, MAX_PATH), 0u);
    std::wstring file(path);
    CharLowerW(file.data());
    EXPECT_NE(file.find(L"\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
        << file;
    FreeLibrary(controls);

    // Wine makes every program per-monitor aware; only Windows tells this apart.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(ProgramResources, WxWidgetsFindsItsOwnCursorsAndBitmaps) {
    // The static wxWidgets library loads these by name from the program.
    const std::pair<const wchar_t*, const wchar_t*> named[] = {
        {L"WXCURSOR_HAND", RT_GROUP_CURSOR},
        {L"WXCURSOR_BLANK", RT_GROUP_CURSOR},
        {L"wxBITMAP_STD_COLOURS", RT_BITMAP},
        {L"csquery", RT_BITMAP},
    };
    for (const auto& [name, type] : named) {
        EXPECT_FALSE(Resource(name, type).empty()) << name;
    }
}
