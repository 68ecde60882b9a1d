#pragma once
// Text in a Windows code page (Shift-JIS is 932) to and from UTF-8, refusing instead of
// guessing: a byte sequence the code page has no character for, or a character it cannot
// hold, gives no text at all rather than a "?" or a look-alike.
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The number Windows gives UTF-8; as a "code page" it means the text is UTF-8.
inline constexpr unsigned kUtf8 = 65001;
inline constexpr unsigned kShiftJis = 932;
// ISO 8859-1: every byte is the character of that number.
inline constexpr unsigned kLatin1 = 28591;

// Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

// bytes in codePage as UTF-8; nothing when a sequence does not decode (or the code page
// is unknown here).
std::optional<std::string> ToUtf8(unsigned codePage, std::string_view bytes);

// bytes in codePage as UTF-8, each byte that starts no character of it read as U+FFFD.
std::string ToUtf8BestEffort(unsigned codePage, std::string_view bytes);

// utf8 in codePage; nothing when utf8 is no UTF-8 or a character has no form of its own
// in the code page (a look-alike that reads back as another character counts as none).
std::optional<std::string> FromUtf8(unsigned codePage, std::string_view utf8);

// The system's 8-bit code page, which text that is no UTF-8 is read in: Windows' ANSI
// code page (kUtf8 where the system is set to UTF-8); elsewhere Shift-JIS, the code page
// of the settings files that come over from Windows.
unsigned SystemCodePage();

// What a new settings file, or one of ASCII only, is written in: the ANSI code page on
// Windows, UTF-8 elsewhere.
unsigned NewFileCodePage();

// The Windows number of a character set as a locale names it ("SHIFT_JIS", "ISO-8859-15",
// "CP1251", "UTF-8"), case ignored; 0 for one not known here.
unsigned CodePageOfCodeset(std::string_view codeset);

// The code page of the user's own 8-bit text: Windows' ANSI code page; elsewhere the
// locale's character set (kUtf8 on a UTF-8 desktop, 0 when it has no number here).
unsigned LocaleCodePage();

}  // namespace codepage
