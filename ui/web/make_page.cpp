// Writes a page of the web edition from its template, with the window put
// in from the layout table:  kargomer_make_page TEMPLATE OUTPUT
// Run at build time under node. The template's places:
//   {{title}}         the window's caption
//   {{description}}   what a search engine shows of the page
//   {{window}}        the controls (WindowMarkup)
//   {{window-style}}  their places and sizes (WindowStyle)
//   {{message}}       one message box (MessageMarkup)

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "ui/texts.h"
#include "ui/web/window_markup.h"

namespace {

void ReplaceAll(std::string& text, std::string_view place, const std::string& content) {
  for (std::size_t at = text.find(place); at != std::string::npos;
       at = text.find(place, at + content.size())) {
    text.replace(at, place.size(), content);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kargomer_make_page TEMPLATE OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (!input) {
    std::fprintf(stderr, "kargomer_make_page: cannot read %s\n", argv[1]);
    return 1;
  }
  namespace ui = kargomer::ui;
  const std::array<std::pair<std::string_view, std::string>, 5> places = {{
      {"{{title}}", std::string(ui::kWindowTitle)},
      {"{{description}}", std::string(ui::kPageDescription)},
      {"{{window}}", ui::web::WindowMarkup()},
      {"{{window-style}}", ui::web::WindowStyle()},
      {"{{message}}", ui::web::MessageMarkup()},
  }};
  for (const auto& [place, content] : places) ReplaceAll(page, place, content);
  std::ofstream output(argv[2], std::ios::binary);
  output << page;
  if (!output.flush()) {
    std::fprintf(stderr, "kargomer_make_page: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
