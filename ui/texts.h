#pragma once

// Texts the window shows in its message boxes, UTF-8.

namespace kargomer::ui {

// The title of every message box.
inline constexpr char kApplicationTitle[] = "каргомер";

// The scope of the calculation, then two spaces and who made it.
inline constexpr char kAboutMessage[] =
    "Каргомер полувагонов трубами диаметром от 32 до 219 без упаковки.  "
    "© 2026 Участники проекта «Каргомер».";

}  // namespace kargomer::ui
