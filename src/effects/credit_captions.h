// The credit lines of the credits effect, in one place for the effect and for the data generator's
// preview of them.
#pragma once

#include "gfx/picture_quad.h"

// First byte of a line that starts a new page; drawn as the font's glyph in front of the word.
inline constexpr char kPageMarker = '\xF9';

// The credit lines, centred on their rows; "\371" is kPageMarker (octal, so no letter joins the escape).
// Handles are the members' (invented) nicknames.
inline constexpr CaptionEntry creditCaptions[20] = {
    {0, 30, 10, 1, "\371code"},
    {0, 90, 10, 28, "quillfrost"},
    {0, 120, 10, 32, "zintor"},
    {0, 150, 10, 36, "ozmek"},
    {0, 60, 10, 56, "by"},
    {0, 25, 10, 60, "\371gfx"},
    {0, 30, 10, 62, ""},
    {0, 65, 10, 62, "kribbel"},
    {0, 95, 10, 62, "fenmox"},
    {0, 125, 11, 0, "yurz"},
    {0, 152, 11, 0, "drovn"},
    {0, 60, 11, 28, "\371music"},
    {0, 90, 11, 32, "by"},
    {0, 120, 11, 36, "sulvak"},
    {0, 30, 11, 46, "\371shit"},
    {0, 60, 11, 50, "\371is"},
    {0, 90, 11, 54, "\371in"},
    {0, 120, 11, 56, "\371the"},
    {0, 150, 11, 60, "\371pelquin"},
    {0, 0, 0, 0, nullptr},
};
