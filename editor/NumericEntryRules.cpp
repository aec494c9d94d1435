#include "NumericEntryRules.h"

#include "EditorColumns.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <locale.h>
 #include <wctype.h>
 #if JUCE_MAC
  #include <xlocale.h>
 #endif
#endif

namespace brisca::entry
{
namespace
{
constexpr int thresholdColumn = 5;


// The case tables of the C library depend on the process's locale, and in the "C" locale that
// hosts usually leave in place they only know ASCII. A UTF-8 locale of our own knows them all.
bool hasCase (juce::juce_wchar c)
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    static const locale_t unicode = [] {
        for (const char* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8", "UTF-8" })
            if (auto l = newlocale (LC_CTYPE_MASK, name, (locale_t) 0))
                return l;
        return (locale_t) 0;
    }();
    if (unicode != (locale_t) 0)
        return towupper_l ((wint_t) c, unicode) != towlower_l ((wint_t) c, unicode);
   #endif
    return juce::CharacterFunctions::toUpperCase (c) != juce::CharacterFunctions::toLowerCase (c);
}
} // namespace

const Row& row (int column)
{
    return editorColumns[juce::jlimit (0, numEditorColumns - 1, column)].entry;
}

juce::String preloadText (int column, double shownValue)
{
    if (row (column).integer)
        return juce::String ((int) shownValue);
    // printf's %g, but with a point whatever locale the host runs in.
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text.precision (6);
    text << shownValue;
    return juce::String (text.str());
}

bool isAcceptable (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (hasCase (*p))
            return false;
    return true;
}

double typedValue (int column, const juce::String& text)
{
    auto p = text.getCharPointer();
    double x = juce::CharacterFunctions::readDoubleValue (p);
    // A threshold is always a level below 0 dB: typing 6 means -6 dB.
    if (column == thresholdColumn && x > 0.0)
        x = -x;
    const auto& r = row (column);
    return std::min (r.max, std::max (r.min, x));
}

double normalised (int column, double x)
{
    return row (column).normalised (x);
}
} // namespace brisca::entry
