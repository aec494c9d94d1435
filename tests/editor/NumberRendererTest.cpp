/*
 * Checks the editor's number renderer by drawing each case into one transparent image and the
 * glyphs it should produce into another, then comparing the pixels. drawGlyph places a single
 * glyph from the picture strips, so an expected image is just a list of characters with their x
 * positions. A second test repeats one case under a decimal-comma C locale, which CommaLocale sets
 * up and puts back, to show the renderer still draws a point.
 */
#include "EditorPictures.h"
#include "EditorTestSupport.h"
#include "ScratchFolder.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <vector>

// The segment-digit renderer: formatting, cutting, right alignment in 16 px cells, the 8 px
// point and unknown characters shown as 0. Each case is compared with the glyphs placed by hand
// at the positions worked out from the cell rules.
namespace
{
struct Glyph
{
    char c;
    int x;
};

struct Case
{
    const char* name;
    double value;
    bool asInteger;
    // cells is the field width in 16 px cells, and x and y are its left edge and top. A shorter
    // text is pushed right by whole cells: '7' in three cells at x 131 lands at 131 + 2 × 16 =
    // 163.
    int cells, x, y;
    std::vector<Glyph> expected;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const Case cases[] = {
    { "minus twenty in five cells", -20.0, false, 5, 12, 376, { { '-', 12 }, { '2', 28 }, { '0', 44 }, { '.', 60 }, { '0', 68 } } },
    { "single digit right-aligned", 7.0, true, 3, 131, 376, { { '7', 163 } } },
    { "held peak 99.9", 99.9, false, 4, 636, 7, { { '9', 636 }, { '9', 652 }, { '.', 668 }, { '9', 676 } } },
    { "100.0 cut to four characters", 100.0, false, 4, 636, 7, { { '1', 636 }, { '0', 652 }, { '0', 668 }, { '.', 684 } } },
    { "integer truncates", 99.9, true, 3, 221, 376, { { '9', 237 }, { '9', 253 } } },
    { "four-digit frequency", 2000.0, true, 4, 293, 376, { { '2', 293 }, { '0', 309 }, { '0', 325 }, { '0', 341 } } },
    { "long number cut at its end", 12345.6, false, 5, 12, 376, { { '1', 12 }, { '2', 28 }, { '3', 44 }, { '4', 60 }, { '5', 76 } } },
    { "not a number as three zeros", nan, false, 5, 12, 376, { { '0', 44 }, { '0', 60 }, { '0', 76 } } },
    { "infinity as three zeros", inf, false, 5, 483, 376, { { '0', 515 }, { '0', 531 }, { '0', 547 } } },
    { "not a number as an integer shows 0", nan, true, 3, 985, 376, { { '0', 1017 } } },
};

// Picture 10 is read as a vertical strip of 16 × 22 cells, with digit n at row n and the minus
// sign at row 10; the point is a separate picture drawn at its own size.
void drawGlyph (juce::Graphics& g, char c, int x, int y)
{
    if (c == '.')
    {
        g.drawImageAt (brisca::picture (2), x, y);
        return;
    }
    const int glyph = c == '-' ? 10 : c - '0';
    g.drawImage (brisca::picture (10), x, y, 16, 22, 0, 22 * glyph, 16, 22);
}
// Switches the C library's number formatting to German (decimal comma), as hosts that call
// setlocale (LC_ALL, "") do for German users; compiles the locale into a scratch folder when the
// system has not generated it. Restores the previous setting.
class CommaLocale
{
public:
    // The string that setlocale returns can be overwritten by later calls, so it is copied into
    // previous before the locale changes.
    CommaLocale() : previous (std::setlocale (LC_NUMERIC, nullptr))
    {
        if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr)
            return;
        const auto folder = scratch.path().getFullPathName();
        const auto command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        // std::system returns 0 only when localedef succeeded; LOCPATH then makes the C library
        // look in the scratch folder, and the second setlocale may still fail, which active()
        // reports.
        if (std::system (command.toRawUTF8()) == 0 && setenv ("LOCPATH", folder.toRawUTF8(), 1) == 0)
            std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        std::setlocale (LC_NUMERIC, previous.c_str());
        unsetenv ("LOCPATH");
    }
    bool active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    std::string previous;
    // Declared after previous, so the folder exists before the constructor body runs and is
    // destroyed only after the destructor body has put the locale back.
    ScratchFolder scratch { "brisca-locale" };
};
} // namespace

using NumberRenderer = EditorTest;

TEST_F (NumberRenderer, PlacesGlyphsByTheCellRules)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image drawn (juce::Image::ARGB, 1045, 410, true), expected (juce::Image::ARGB, 1045, 410, true);
        {
            juce::Graphics g (drawn);
            editor->setNumberDisplay (g, c.x, c.y, c.asInteger, c.cells, c.value);
        }
        {
            juce::Graphics g (expected);
            for (auto glyph : c.expected)
                drawGlyph (g, glyph.c, glyph.x, c.y);
        }
        EXPECT_TRUE (samePixels (drawn, drawn.getBounds(), expected, {}));
    }
}

TEST_F (NumberRenderer, DrawsAPointWhateverTheHostsLocale)
{
    CommaLocale comma;
    if (! comma.active())
        GTEST_SKIP() << "no German locale to switch to (localedef missing?)";
    juce::Image drawn (juce::Image::ARGB, 1045, 410, true), expected (juce::Image::ARGB, 1045, 410, true);
    {
        juce::Graphics g (drawn);
        // Under the comma locale the C library would format -12.5 as "-12,5", yet the expected
        // glyphs keep the 8 px point at 60 and the 5 at 68.
        editor->setNumberDisplay (g, 12, 376, false, 5, -12.5);
    }
    {
        juce::Graphics g (expected);
        for (auto glyph : { Glyph { '-', 12 }, Glyph { '1', 28 }, Glyph { '2', 44 }, Glyph { '.', 60 }, Glyph { '5', 68 } })
            drawGlyph (g, glyph.c, glyph.x, 376);
    }
    EXPECT_TRUE (samePixels (drawn, drawn.getBounds(), expected, {}));
}
