#include "shell/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/mouse_anchor.h"

namespace orvane::shell {
namespace {

std::string HelpPathFor(const std::string& install) {
    char help[kHelpPathSize];
    std::memset(help, 'x', sizeof help);
    BuildHelpPath(install.data(), install.size() + 1, help);
    return std::string(help, strnlen(help, sizeof help));
}

TEST(SettingsStore, HelpPathIsInstallPathThenFileName) {
    EXPECT_EQ(HelpPathFor("C:\\Program Files\\Orvane\\"), "C:\\Program Files\\Orvane\\OrvaneHelpFile.chm");
    // No separator is inserted.
    EXPECT_EQ(HelpPathFor("C:\\Orvane"), "C:\\OrvaneOrvaneHelpFile.chm");
    EXPECT_EQ(HelpPathFor(""), "OrvaneHelpFile.chm");
}

TEST(SettingsStore, HelpPathTooLongStaysEmpty) {
    const std::string fits(260 - sizeof kHelpFileName, 'a');
    EXPECT_EQ(HelpPathFor(fits).size(), 259u);
    EXPECT_EQ(HelpPathFor(fits + "a"), "");
    // 260 bytes with no terminator at all.
    char install[260];
    std::memset(install, 'b', sizeof install);
    char help[kHelpPathSize];
    BuildHelpPath(install, sizeof install, help);
    EXPECT_EQ(help[0], '\0');
    BuildHelpPath(nullptr, 0, help);
    EXPECT_EQ(help[0], '\0');
}

TEST(SettingsStore, StoredTextIsCutAndTerminated) {
    char text[256];
    const std::string shortText = "50% done";
    StoreText(text, shortText.c_str(), shortText.size() + 1);
    EXPECT_STREQ(text, "50% done");
    EXPECT_EQ(text[255], '\0');

    const std::string longText(300, 'q');
    StoreText(text, longText.data(), longText.size());
    EXPECT_EQ(std::strlen(text), 255u);

    // Exactly 256 bytes with no terminator (a value stored without its zero).
    const std::string unterminated(256, 'r');
    StoreText(text, unterminated.data(), unterminated.size());
    EXPECT_EQ(std::strlen(text), 255u);

    // Binary data: the string ends at the first zero, the rest is zero padding.
    const char binary[4] = {'A', 0, 'B', 'C'};
    StoreText(text, binary, sizeof binary);
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(text[2], '\0');
}

// A folder's path is kept whole or not at all: a cut one could name another folder.
TEST(SettingsStore, StoredFolderIsWholeOrEmpty) {
    const struct {
        std::string stored;
        bool kept;
    } cases[] = {
        {"C:\\Textures", true}, {"", true}, {std::string(255, 'd'), true}, {std::string(255, 'd') + '\0', true},
        {std::string(256, 'd'), false}, {std::string(4096, 'd'), false},
    };
    for (const auto& c : cases) {
        char folder[256];
        std::memset(folder, 'x', sizeof folder);
        EXPECT_EQ(StoreFolder(folder, c.stored.data(), c.stored.size()), c.kept) << c.stored.size();
        EXPECT_EQ(std::string(folder), c.kept ? std::string(c.stored.c_str()) : "") << c.stored.size();
        EXPECT_EQ(folder[255], '\0');
    }
}

TEST(MouseAnchor, TravelBeyondMouseSettingEnds) {
    MouseAnchor a;
    EXPECT_FALSE(MouseMoveEnds(a, 500, 400, 10));  // records the anchor
    EXPECT_FALSE(MouseMoveEnds(a, 506, 404, 10));  // 10 is not greater than 10
    EXPECT_TRUE(MouseMoveEnds(a, 507, 404, 10));
    EXPECT_TRUE(MouseMoveEnds(a, 494, 405, 10));   // 6 + 5 along the axes
    EXPECT_FALSE(MouseMoveEnds(a, 495, 395, 10));  // back within reach: the anchor never moved
    EXPECT_EQ(a.x, 500);
    EXPECT_EQ(a.y, 400);
}

TEST(MouseAnchor, ExtremeValues) {
    MouseAnchor a;
    MouseMoveEnds(a, INT32_MIN, INT32_MIN, 0);
    EXPECT_TRUE(MouseMoveEnds(a, INT32_MAX, INT32_MAX, INT32_MAX));
    MouseAnchor b;
    MouseMoveEnds(b, 0, 0, -5);
    EXPECT_TRUE(MouseMoveEnds(b, 0, 0, -5));  // a negative setting ends on any move
}

}  // namespace
}  // namespace orvane::shell
