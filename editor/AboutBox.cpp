/*
 * Builds the about box text in Japanese, Chinese or English and shows it as a modal alert.
 * aboutBoxText chooses the title form and credit labels for a language. userAboutBoxText uses the
 * preferred language but drops to English when canShowText says the text cannot be drawn.
 * showAboutBox builds the box from that text and runs it.
 */
#include "AboutBox.h"

#include "InterfaceTypeface.h"

namespace brisca
{
namespace
{
// Who made Brisca. The notice below stays in English whatever the interface language.
const char* const maker = "HALVANE-AUDIO";
// The distributor comes from a build macro.
const char* const distributor = BRISCA_MAKER_DOMAIN;
// The macro is pasted into the literal at compile time, so it must expand to a string literal.
const char* const closingNotice = "Brisca is free software by HALVANE-AUDIO under the GNU GPL v3, "
                                  "distributed by " BRISCA_MAKER_DOMAIN ", built with JUCE.";

struct CreditLabels
{
    const char* soundDesign;
    const char* uiDesign;
    const char* development;
    const char* distribution;
};

// Any value that is not Japanese or Chinese, English included, falls through to the English
// labels.
CreditLabels labelsFor (InterfaceLanguage language)
{
    switch (language)
    {
        case InterfaceLanguage::japanese:
            return { u8"サウンドデザイン : ", u8"UIデザイン : ", u8"開発 : ", u8"販売 : " };
        case InterfaceLanguage::chinese:
            return { u8"声音设计 : ", u8"UI设计 : ", u8"发展 : ", u8"销售 : " };
        case InterfaceLanguage::english:
            break;
    }
    return { "Sound design : ", "UI Design : ", "Development : ", "Distribute : " };
}

} // namespace

AboutBoxText aboutBoxText (InterfaceLanguage language, const juce::String& name)
{
    juce::String title;
    // The Japanese title puts the name before its suffix; the Chinese title puts its prefix before
    // the name.
    switch (language)
    {
        case InterfaceLanguage::japanese: title = name + juce::String::fromUTF8 (u8"について"); break;
        case InterfaceLanguage::chinese: title = juce::String::fromUTF8 (u8"关于") + name; break;
        case InterfaceLanguage::english: title = "About " + name; break;
    }

    const auto labels = labelsFor (language);
    // The labels hold UTF-8 bytes, hence fromUTF8. The version string comes from a macro.
    const juce::String message = juce::String ("Version:" BRISCA_VERSION_STRING "\n")
                                 + "\n"
                                 + juce::String::fromUTF8 (labels.soundDesign) + maker + "\n"
                                 + juce::String::fromUTF8 (labels.uiDesign) + maker + "\n"
                                 + juce::String::fromUTF8 (labels.development) + maker + "\n"
                                 + juce::String::fromUTF8 (labels.distribution) + distributor + "\n"
                                 + "\n"
                                 + closingNotice;
    return { title, message };
}

std::unique_ptr<juce::AlertWindow> makeAboutBox (const AboutBoxText& text)
{
    auto box = std::make_unique<juce::AlertWindow> (text.title, text.message, juce::MessageBoxIconType::NoIcon);
    // runModalLoop returns 1 when this button closes the box.
    box->addButton ("  OK  ", 1);
    return box;
}

AboutBoxText userAboutBoxText (const juce::String& name)
{
    const auto language = interfaceLanguageFor (preferredLanguageCode());
    auto text = aboutBoxText (language, name);
    // Title and message are checked together, and the whole text switches to English if any glyph
    // is missing.
    return canShowText (language, text.title + text.message) ? text : aboutBoxText (InterfaceLanguage::english, name);
}

void showAboutBox (const juce::String& name)
{
    // The temporary box lives until the loop returns and is destroyed right after.
    makeAboutBox (userAboutBoxText (name))->runModalLoop();
}
} // namespace brisca
