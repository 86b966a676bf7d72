#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kargomer::ui::win32 {

// What the system has of a face in the Cyrillic character set, as the font
// mapper sees it: nothing, a scalable face, or a bitmap face in the sizes
// of its strikes. (Asking the mapper for a scalable face by a precision
// flag does not tell: Wine ignores the flag.)
struct CyrillicFace {
  bool scalable = false;
  std::vector<int> strikeEmPixels;  // a bitmap face's sizes, as each strike's em height
};

CyrillicFace FindCyrillicFace(HDC dc, const std::wstring& face);

// The system's scalable sans-serif faces of variable pitch and the regular
// width that have Cyrillic, by name in alphabetical order: no narrow or
// condensed cut, which is another design.
std::vector<std::wstring> CyrillicScalableSansFaces(HDC dc);

}  // namespace kargomer::ui::win32
