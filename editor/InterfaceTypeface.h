#pragma once

#include "PreferredLanguage.h"

#include <juce_core/juce_core.h>

namespace brisca
{
// For a Chinese or Japanese first language, makes a face with those scripts the default
// sans-serif typeface of the framework's default look-and-feel, so every dialog of this
// process can show its texts; other languages change nothing. Never undone.
void applyLanguageTypeface (const juce::String& languageCode);

// Whether the dialogs can show `text`, written in `language`, with a glyph for every character.
// The framework has no glyph fallback on Linux: without a face for the script it would draw
// empty boxes, and then the dialogs speak English instead.
bool canShowText (InterfaceLanguage language, const juce::String& text);
} // namespace brisca
