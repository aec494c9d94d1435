/*
 * Builds the texts of the new-version dialog in English, Japanese or Chinese, wraps them in a
 * modal AlertWindow and runs it. userUpdateDialogText takes the user's language and falls back to
 * English when the interface faces cannot show the texts. showUpdateDialog runs all of this on the
 * message thread and opens the maker's page when the first button is chosen.
 */
#include "UpdateDialog.h"

#include "InterfaceTypeface.h"

namespace brisca
{
UpdateDialogText updateDialogText (InterfaceLanguage language, const juce::String& name)
{
    switch (language)
    {
        case InterfaceLanguage::japanese:
            return { juce::String::fromUTF8 (u8"新しいバージョンの") + name + juce::String::fromUTF8 (u8"がリリースされています"),
                     juce::String::fromUTF8 (u8"Webサイトから新しいバージョンを入手しますか？ "), juce::String::fromUTF8 (u8"はい"), juce::String::fromUTF8 (u8"いいえ") };
        case InterfaceLanguage::chinese:
            return { juce::String::fromUTF8 (u8"新") + name + juce::String::fromUTF8 (u8"发布"), juce::String::fromUTF8 (u8"你想获得新版本吗？"), juce::String::fromUTF8 (u8"是的"),
                     juce::String::fromUTF8 (u8"没有") };
        case InterfaceLanguage::english:
            break;
    }
    // English is reached from its own case and also from any enum value that the switch does not
    // list.
    return { "New " + name + " is released", "Do you want to get the new version ? ", "Yes, open the webpage",
             "No, check later" };
}

std::unique_ptr<juce::AlertWindow> makeUpdateDialog (const UpdateDialogText& text)
{
    auto dialog = std::make_unique<juce::AlertWindow> (text.title, text.message, juce::MessageBoxIconType::WarningIcon);
    // showUpdateDialog tests for result code 1, so a change to these codes has to be made there
    // too.
    dialog->addButton (text.openSite, 1);
    dialog->addButton (text.later, 2);
    return dialog;
}

juce::URL makerWebSite()
{
    return juce::URL ("https://" BRISCA_MAKER_DOMAIN "/");
}

UpdateDialogText userUpdateDialogText (const juce::String& name)
{
    const auto language = interfaceLanguageFor (preferredLanguageCode());
    auto text = updateDialogText (language, name);
    // The four strings are checked as one, so if any one of them cannot be shown the whole dialog
    // goes back to English and no languages are mixed.
    return canShowText (language, text.title + text.message + text.openSite + text.later)
               ? text
               : updateDialogText (InterfaceLanguage::english, name);
}

void showUpdateDialog (const juce::String& name)
{
    // The AlertWindow is a temporary that the unique_ptr owns, and it is destroyed once the modal
    // loop has given its result.
    const int result = makeUpdateDialog (userUpdateDialogText (name))->runModalLoop();
    // A browser that does not open is not worth a message.
    if (result == 1)
        makerWebSite().launchInDefaultBrowser();
}
} // namespace brisca
