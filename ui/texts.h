#pragma once

// Texts the window shows outside its layout table, UTF-8.

#include <string_view>

namespace kargomer::ui {

// The main window's caption, and what "?" says it does for screen readers.
inline constexpr std::string_view kWindowTitle = "Каргомер";
inline constexpr std::string_view kAboutDescription = "О программе";

// What a search engine shows of the web page beneath its title.
inline constexpr std::string_view kPageDescription =
    "Каргомер считает, сколько стальных труб без упаковки войдет в полувагон и сколько тонн они весят.";

// How the web page tells a screen reader the results of a calculation: each
// result box's caption, kSpokenCaptionEnd, its text, then kSpokenResultEnd,
// the two one after another with a space between.
inline constexpr std::string_view kSpokenCaptionEnd = ": ";
inline constexpr std::string_view kSpokenResultEnd = ".";

// The title of every message box.
inline constexpr std::string_view kApplicationTitle = "каргомер";

// Why the program ends at once, where the system cannot open its window.
inline constexpr std::string_view kWindowCreationFailed = "Не удалось открыть окно программы.";
// After it, in the Windows program: the system's error code follows, then a full stop.
inline constexpr std::string_view kWindowsErrorCode = "Код ошибки Windows:";

// The scope of the calculation, then two spaces and who made it.
inline constexpr std::string_view kAboutMessage =
    "Каргомер полувагонов трубами диаметром от 32 до 219 без упаковки.  "
    "© 2026 Участники проекта «Каргомер».";

}  // namespace kargomer::ui
