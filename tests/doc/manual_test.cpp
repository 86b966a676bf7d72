// The manual pages quote the window's warnings as the window shows them,
// doubled spaces and all, in the order the calculation reports them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "calc/load_calculation.h"

namespace kargomer {
namespace {

using enum LoadWarning;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class ManualPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ManualPage, QuotesEveryWarningInTheOrderReported) {
  const std::string path = std::string(KARGOMER_DOC_DIR) + "/" + GetParam();
  const std::string page = ReadFile(path);
  ASSERT_FALSE(page.empty()) << "cannot read " << path;
  std::string::size_type previous = 0;
  for (LoadWarning warning :
       {DiameterBelowMinimum, DiameterBelowTwoWalls, LengthAboveWagon, DiameterAboveMaximum}) {
    // Quoted, so that roff keeps the text's spaces as they are.
    const std::string line = "\n.B \"" + std::string(WarningText(warning)) + "\"\n";
    const std::string::size_type at = page.find(line);
    ASSERT_NE(at, std::string::npos) << GetParam() << " lacks the line" << line;
    EXPECT_GT(at, previous) << GetParam() << " lists" << line << "out of order";
    previous = at;
  }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndRussian, ManualPage,
                         ::testing::Values("kargomer.1.in", "kargomer.ru.1.in"), [](const auto& info) {
                           return std::string(info.param) == "kargomer.1.in" ? "English" : "Russian";
                         });

}  // namespace
}  // namespace kargomer
