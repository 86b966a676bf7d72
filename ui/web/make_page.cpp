// Writes a file of the web edition from its template, with the window put
// in from the layout table:  kargomer_make_page TEMPLATE OUTPUT [LATER...]
// Run at build time under node. The template's places:
//   {{title}}            the window's caption
//   {{description}}      what a search engine shows of the page
//   {{window}}           the controls (WindowMarkup)
//   {{window-geometry}}  the numbers the style places them by (WindowGeometry)
//   {{narrow-screen}}    the widest desktop window that scales the window up
//   {{message}}          one message box (MessageMarkup)
//   {{light-face}}, {{dark-face}}  the window's face in either scheme
// LATER names the places that a later step fills; any other place in the
// template is a mistake, and fails the build rather than reach a browser.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/texts.h"
#include "ui/web/window_markup.h"

namespace {

using Places = std::array<std::pair<std::string_view, std::string>, 8>;

void Fill(std::string& text, std::string_view name, const std::string& content) {
  const std::string place = "{{" + std::string(name) + "}}";
  for (std::size_t at = text.find(place); at != std::string::npos;
       at = text.find(place, at + content.size())) {
    text.replace(at, place.size(), content);
  }
}

// The name of the first place in text that is neither filled here nor
// left for later, if any.
std::optional<std::string_view> UnknownPlace(std::string_view text, const Places& places,
                                             std::span<char* const> later) {
  for (std::size_t at = text.find("{{"); at != std::string_view::npos; at = text.find("{{", at + 2)) {
    const std::size_t end = std::min(text.find("}}", at), text.size());
    const std::string_view name(text.data() + at + 2, end - at - 2);
    const auto filled = [&](const auto& each) { return each.first == name; };
    const auto left = [&](const char* each) { return name == each; };
    if (std::none_of(places.begin(), places.end(), filled) &&
        std::none_of(later.begin(), later.end(), left)) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: kargomer_make_page TEMPLATE OUTPUT [LATER...]\n", stderr);
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (!input) {
    std::fprintf(stderr, "kargomer_make_page: cannot read %s\n", argv[1]);
    return 1;
  }
  namespace ui = kargomer::ui;
  const Places places = {{
      {"title", std::string(ui::kWindowTitle)},
      {"description", std::string(ui::kPageDescription)},
      {"window", ui::web::WindowMarkup()},
      {"window-geometry", ui::web::WindowGeometry()},
      {"narrow-screen", std::to_string(ui::web::kNarrowScreenPixels)},
      {"message", ui::web::MessageMarkup()},
      {"light-face", std::string(ui::web::kLightFace)},
      {"dark-face", std::string(ui::web::kDarkFace)},
  }};
  const std::span<char* const> later(argv + 3, argv + argc);
  if (const auto unknown = UnknownPlace(page, places, later)) {
    std::fprintf(stderr, "kargomer_make_page: %s has an unknown place {{%.*s}}\n", argv[1],
                 static_cast<int>(unknown->size()), unknown->data());
    return 1;
  }
  for (const auto& [name, content] : places) Fill(page, name, content);
  std::ofstream output(argv[2], std::ios::binary);
  output << page;
  if (!output.flush()) {
    std::fprintf(stderr, "kargomer_make_page: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
