// The settings table: the stored settings keep their registry names, order, kinds, defaults and
// ranges; every number is brought into its range in one place; the Windows dialog's control map
// agrees with the table and the dialog template; defaults and look-ups.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "shell/win32/dialog_controls.h"

namespace orvane::shell {
namespace {

// What stored registry keys and the Setup dialog rely on. New settings may follow these rows.
TEST(SettingsTable, StoredSettingsKeepTheirNamesOrderDefaultsAndRanges) {
    struct Row {
        const char* name;
        SettingKind kind;
        std::int32_t defaultValue;
        const char* defaultText;
        std::int32_t minValue, maxValue;
        const char* unit;
        int control, valueLabel;
    } const expected[] = {
        {"Speed", SettingKind::ScrollBar, 70, nullptr, 1, 100, "", 1003, 1012},
        {"Fullness", SettingKind::ScrollBar, 60, nullptr, 1, 128, "", 1006, 1013},
        {"Mouse", SettingKind::ScrollBar, 10, nullptr, 1, 100, "pixels", 1007, 1014},
        {"ShowTime", SettingKind::ScrollBar, 5, nullptr, 1, 60, "minutes", 1016, 1015},
        {"Blend", SettingKind::Checkbox, 0, nullptr, 0, 1, "", 1021, 0},
        {"Show3DText", SettingKind::Checkbox, 1, nullptr, 0, 1, "", 1020, 0},
        {"TimeMode", SettingKind::Checkbox, 1, nullptr, 0, 1, "", 1024, 0},
        {"Text", SettingKind::Text, 0, "Orvane v1.2 (c)", 0, 255, "", 1018, 0},
    };
    ASSERT_GE(kSettingCount, std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Row& e = expected[i];
        const SettingInfo& s = kSettingTable[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(s.name, e.name);
        EXPECT_EQ(s.kind, e.kind);
        if (e.defaultText) {
            EXPECT_STREQ(s.defaultText, e.defaultText);
        } else {
            EXPECT_EQ(s.defaultValue, e.defaultValue);
        }
        EXPECT_EQ(s.minValue, e.minValue);
        EXPECT_EQ(s.maxValue, e.maxValue);
        EXPECT_STREQ(s.unit, e.unit);
        EXPECT_EQ(ControlsOf(s).control, e.control);
        EXPECT_EQ(ControlsOf(s).valueLabel, e.valueLabel);
    }
    // The Windows saver offers every setting; a screen saver host of another system, or a web
    // page, has no use for a mouse threshold of its own.
    for (const SettingInfo& s : kSettingTable) EXPECT_TRUE(UsedBy(s, kFrontEndWindows)) << s.name;
    EXPECT_FALSE(UsedBy(*FindSettingByName("Mouse"), kFrontEndX11));
    EXPECT_FALSE(UsedBy(*FindSettingByName("Mouse"), kFrontEndWeb));
}

TEST(SettingsTable, DefaultsAndLookUps) {
    SaverSettings s;
    std::memset(s.Text, 'z', sizeof s.Text);
    SetDefaults(s);
    EXPECT_EQ(s.Speed, 70);
    EXPECT_EQ(s.Fullness, 60);
    EXPECT_EQ(s.Mouse, 10);
    EXPECT_EQ(s.ShowTime, 5);
    EXPECT_EQ(s.Blend, 0);
    EXPECT_EQ(s.Show3DText, 1);
    EXPECT_EQ(s.TimeMode, 1);
    EXPECT_STREQ(s.Text, "Orvane v1.2 (c)");
    EXPECT_EQ(s.Text[sizeof s.Text - 1], '\0') << "the rest of the buffer is zero padding";

    for (const SettingInfo& info : kSettingTable) {
        EXPECT_EQ(::FindSettingByControl(ControlsOf(info).control), &info);
        EXPECT_EQ(FindSettingByName(info.name), &info);
    }
    EXPECT_EQ(::FindSettingByControl(IDC_SPEED_VALUE), nullptr) << "a value label edits nothing";
    EXPECT_EQ(::FindSettingByControl(IDC_RESET), nullptr);
    EXPECT_EQ(FindSettingByName("speed"), nullptr) << "registry names are matched exactly";
}

// Stored values, options and page controls of any 32-bit value come out in the table's ranges,
// and the rows that changed are named; in-range values and the text are left alone.
TEST(SettingsTable, ClampSettingsBringsEveryNumberIntoItsRange) {
    constexpr std::int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    constexpr std::int32_t kTextHundred = 0x00303031;  // the REG_SZ "100" read as a 4-byte number
    const struct {
        SaverSettings in;
        SaverSettings out;
        std::uint32_t changed;  // bit i: row i
    } cases[] = {
        {{70, 60, 10, 5, 0, 1, 1, {}}, {70, 60, 10, 5, 0, 1, 1, {}}, 0},
        {{1, 1, 1, 1, 0, 0, 0, {}}, {1, 1, 1, 1, 0, 0, 0, {}}, 0},
        {{100, 128, 100, 60, 1, 1, 1, {}}, {100, 128, 100, 60, 1, 1, 1, {}}, 0},
        {{0, 0, 0, 0, -1, 2, 9, {}}, {1, 1, 1, 1, 0, 1, 1, {}}, 0x7F},
        {{kTextHundred, kMax, -5, -60, kMin, kMax, 5, {}}, {100, 128, 1, 1, 0, 1, 1, {}}, 0x7F},
        {{101, 129, 101, 61, 1, 1, 1, {}}, {100, 128, 100, 60, 1, 1, 1, {}}, 0x0F},
        {{70, 0x7fffffff, 10, 5, 0, 1, 1, {}}, {70, 128, 10, 5, 0, 1, 1, {}}, 0x02},
    };
    for (const auto& c : cases) {
        SaverSettings s = c.in;
        std::strcpy(s.Text, "kept");
        EXPECT_EQ(ClampSettings(s), c.changed) << c.in.Speed << " " << c.in.Fullness;
        for (const SettingInfo& info : kSettingTable) {
            if (info.number) {
                EXPECT_EQ(s.*info.number, c.out.*info.number) << info.name << " from " << c.in.*info.number;
            }
        }
        EXPECT_STREQ(s.Text, "kept");
    }
    const SettingInfo& fullness = *FindSettingByName("Fullness");
    EXPECT_EQ(ClampSetting(fullness, -7), 1);
    EXPECT_EQ(ClampSetting(fullness, 129), 128);
    EXPECT_EQ(ClampSetting(fullness, 64), 64);
}

// ---- the dialog template ----

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TemplateControl {
    std::string keyword;  // SCROLLBAR, CTEXT, LTEXT, AUTOCHECKBOX, EDITTEXT, ...
    std::string text;     // the quoted text, if the statement has one
    int id;
};

// The controls of resources/setup_dialog.rc with their ids resolved through setup_dialog_ids.h.
std::vector<TemplateControl> ReadTemplate() {
    const std::string dir = ORVANE_SOURCE_DIR "/resources/";
    std::map<std::string, int> ids = {{"IDOK", 1}, {"IDCANCEL", 2}, {"-1", -1}};
    const std::regex define(R"(#define\s+(\w+)\s+(\d+))");
    const std::string header = ReadFile(dir + "setup_dialog_ids.h");
    for (std::sregex_iterator m(header.begin(), header.end(), define), end; m != end; ++m)
        ids[(*m)[1]] = std::stoi((*m)[2]);

    std::vector<TemplateControl> controls;
    // KEYWORD ["text",] ID, x, y, ...
    const std::regex statement(R"re(^\s*([A-Z]+)\s+(?:"([^"]*)"\s*,\s*)?([-\w]+)\s*,)re");
    std::istringstream rc(ReadFile(dir + "setup_dialog.rc"));
    bool inside = false;
    for (std::string line; std::getline(rc, line);) {
        if (line.rfind("BEGIN", 0) == 0) inside = true;
        if (line.rfind("END", 0) == 0) inside = false;
        std::smatch m;
        if (!inside || !std::regex_search(line, m, statement)) continue;
        const auto id = ids.find(m[3]);
        EXPECT_NE(id, ids.end()) << "unknown id in: " << line;
        controls.push_back({m[1], m[2], id == ids.end() ? 0 : id->second});
    }
    return controls;
}

const TemplateControl* ControlWithId(const std::vector<TemplateControl>& controls, int id) {
    for (const TemplateControl& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

TEST(SettingsTable, AgreesWithTheDialogTemplate) {
    const std::vector<TemplateControl> controls = ReadTemplate();
    ASSERT_GT(controls.size(), 20u) << "the template was not read";
    const std::map<SettingKind, std::string> keywordOf = {{SettingKind::ScrollBar, "SCROLLBAR"},
                                                          {SettingKind::Checkbox, "AUTOCHECKBOX"},
                                                          {SettingKind::Text, "EDITTEXT"},
                                                          {SettingKind::Folder, "EDITTEXT"}};

    for (const SettingInfo& s : kSettingTable) {
        SCOPED_TRACE(s.name);
        const TemplateControl* control = ControlWithId(controls, ControlsOf(s).control);
        ASSERT_NE(control, nullptr) << "no control " << ControlsOf(s).control;
        EXPECT_EQ(control->keyword, keywordOf.at(s.kind));
        if (s.kind == SettingKind::Checkbox) {
            EXPECT_EQ(control->text, s.title);
        }
        if (s.kind == SettingKind::Folder) {
            // A folder's field sits in a group named after it, with its Browse… button.
            bool grouped = false, browse = false;
            for (const TemplateControl& c : controls) {
                grouped |= c.keyword == "GROUPBOX" && c.text == std::string(s.title) + ":";
                browse |= c.keyword == "PUSHBUTTON" && c.text == "&Browse\\205";
            }
            EXPECT_TRUE(grouped) << "no group \"" << s.title << ":\"";
            EXPECT_TRUE(browse) << "no button \"&Browse\\205\" (Browse and the ellipsis of the dialog's code page)";
        }
        if (s.kind == SettingKind::ScrollBar) {
            const TemplateControl* label = ControlWithId(controls, ControlsOf(s).valueLabel);
            ASSERT_NE(label, nullptr) << "no value label " << ControlsOf(s).valueLabel;
            EXPECT_EQ(label->keyword, "CTEXT");
            bool titled = false;
            for (const TemplateControl& c : controls)
                titled |= c.keyword == "LTEXT" && c.text == std::string(s.title) + ":";
            EXPECT_TRUE(titled) << "no label \"" << s.title << ":\"";
        }
    }
    // Every control that edits something has its row.
    for (const TemplateControl& c : controls) {
        if (c.keyword == "SCROLLBAR" || c.keyword == "AUTOCHECKBOX" || c.keyword == "EDITTEXT") {
            EXPECT_NE(::FindSettingByControl(c.id), nullptr) << c.keyword << " " << c.id << " has no setting";
        }
    }
}

}  // namespace
}  // namespace orvane::shell
