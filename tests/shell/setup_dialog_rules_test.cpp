// The Setup dialog's scroll steps, enable rules and Reset, without the window system.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/setup_dialog_rules.h"

namespace orvane::shell {
namespace {

struct ScrollCase {
    int code, position, minimum, maximum, track, expected;
};

TEST(SetupDialogRules, ScrollStepsStopAtTheRangeEnds) {
    const ScrollCase cases[] = {
        {kScrollLineRight, 70, 1, 100, 0, 71},    {kScrollLineLeft, 70, 1, 100, 0, 69},
        {kScrollLineLeft, 1, 1, 100, 0, 1},       {kScrollLineRight, 60, 1, 60, 0, 60},
        {kScrollPageRight, 125, 1, 128, 0, 128},  // not 135
        {kScrollPageLeft, 4, 1, 100, 0, 1},       {kScrollPageLeft, 11, 1, 100, 0, 1},
        {kScrollPageRight, 90, 1, 100, 0, 100},   {kScrollPageLeft, 50, 1, 60, 0, 40},
        {kScrollThumbTrack, 5, 1, 60, 42, 42},
        // Codes that do not move the thumb, whatever the track position says.
        {kScrollThumbPosition, 5, 1, 60, 42, 5},  {kScrollLeft, 5, 1, 60, 42, 5},
        {kScrollRight, 5, 1, 60, 42, 5},          {kScrollEnd, 5, 1, 60, 42, 5},
        {99, 5, 1, 60, 42, 5},
        // A stored value outside the range (no settings key: 0) is brought in by the first step.
        {kScrollLineLeft, 0, 1, 100, 0, 1},
    };
    for (const ScrollCase& c : cases) {
        EXPECT_EQ(ScrollTarget(c.code, c.position, c.minimum, c.maximum, c.track), c.expected)
            << "code " << c.code << " from " << c.position << " in " << c.minimum << ".." << c.maximum;
    }
}

SaverSettings With(int show, int time) {
    SaverSettings s;
    s.Show3DText = show;
    s.TimeMode = time;
    return s;
}

// Opening the dialog runs both rules in order.
TextControlEnables Opened(const SaverSettings& s) {
    TextControlEnables e{true, true};
    ApplyShowTextRule(s, e);
    ApplyTimeModeRule(s, e);
    return e;
}

TEST(SetupDialogRules, OpeningEnablesTheTextOnlyForUserText) {
    struct Case {
        int show, time;
        bool blend, text;
    } const cases[] = {
        {1, 1, true, false}, {1, 0, true, true}, {0, 1, false, false}, {0, 0, false, false},
        {2, 1, true, true},  // only Show3DText exactly 1 lets Time Mode decide
        {1, 5, true, true},  // Time Mode neither 0 nor 1 leaves the field as the first rule set it
    };
    for (const Case& c : cases) {
        const TextControlEnables e = Opened(With(c.show, c.time));
        EXPECT_EQ(e.blend, c.blend) << c.show << "," << c.time;
        EXPECT_EQ(e.text, c.text) << c.show << "," << c.time;
    }
}

TEST(SetupDialogRules, RecheckingTheTextEnablesTheFieldDespiteTimeMode) {
    SaverSettings s = With(1, 1);
    TextControlEnables e = Opened(s);
    ASSERT_FALSE(e.text);
    s.Show3DText = 0;
    ApplyShowTextRule(s, e);
    EXPECT_FALSE(e.blend);
    EXPECT_FALSE(e.text);
    s.TimeMode = 0;  // with the text off Time Mode changes nothing
    ApplyTimeModeRule(s, e);
    EXPECT_FALSE(e.text);
    s.TimeMode = 1;
    ApplyTimeModeRule(s, e);
    s.Show3DText = 1;
    ApplyShowTextRule(s, e);
    EXPECT_TRUE(e.blend);
    EXPECT_TRUE(e.text) << "re-checking Display 3D Text does not consult Time Mode";
    EXPECT_FALSE(Opened(s).text) << "reopening applies Time Mode again";
}

TEST(SetupDialogRules, ResetRestoresTheFourScrollSettingsAndClearsTheProgramsFolder) {
    SaverSettings s;
    s.Speed = 3;
    s.Fullness = 128;
    s.Mouse = 99;
    s.ShowTime = 1;
    s.Blend = 1;
    s.Show3DText = 0;
    s.TimeMode = 0;
    std::strcpy(s.Text, "kept");
    std::strcpy(s.Programs, "C:\\Textures");
    s.Embedded = 0;
    ResetSettings(s);
    EXPECT_EQ(s.Speed, 70);
    EXPECT_EQ(s.Fullness, 60);
    EXPECT_EQ(s.Mouse, 10);
    EXPECT_EQ(s.ShowTime, 5);
    EXPECT_EQ(s.Blend, 1);
    EXPECT_EQ(s.Show3DText, 0);
    EXPECT_EQ(s.TimeMode, 0);
    EXPECT_STREQ(s.Text, "kept");
    EXPECT_STREQ(s.Programs, "");
    EXPECT_EQ(s.Embedded, 0);
}

}  // namespace
}  // namespace orvane::shell
