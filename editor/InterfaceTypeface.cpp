/*
 * Makes a CJK face the default sans-serif for Chinese or Japanese, and tells whether dialog text
 * can be drawn. On Linux and BSD both functions depend on findCjkTypeface. Elsewhere the faces are
 * fixed system names, and canShowText always answers true.
 */
#include "InterfaceTypeface.h"

#include "PreferredLanguage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include "LinuxCjkTypeface.h"
#endif

namespace brisca
{
void applyLanguageTypeface (const juce::String& languageCode)
{
    const auto language = interfaceLanguageFor (languageCode);
    if (language == InterfaceLanguage::english)
        return;
    const bool chinese = language == InterfaceLanguage::chinese;
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();

   #if JUCE_LINUX || JUCE_BSD
    // The macOS faces do not exist here: take whatever CJK face the system has.
    const auto face = findCjkTypeface (chinese);
    // With no CJK face found, the default stays as it is.
    if (face.name.isEmpty())
        return;
    lookAndFeel.setDefaultSansSerifTypefaceName (face.name);
    // A face loaded from its file is installed too, because the framework cannot find it by name.
    if (face.loaded != nullptr)
        lookAndFeel.setDefaultSansSerifTypeface (face.loaded);
   #elif JUCE_WINDOWS
    lookAndFeel.setDefaultSansSerifTypefaceName (chinese ? "Microsoft YaHei" : "Meiryo");
   #else
    lookAndFeel.setDefaultSansSerifTypefaceName (chinese ? "PingFang SC" : "Arial Unicode MS");
   #endif
}

bool canShowText (InterfaceLanguage language, const juce::String& text)
{
    if (language == InterfaceLanguage::english)
        return true;
   #if JUCE_LINUX || JUCE_BSD
    return findCjkTypeface (language == InterfaceLanguage::chinese).covers (text);
   #else
    juce::ignoreUnused (text);
    return true; // the system faces named above carry these scripts
   #endif
}
} // namespace brisca
