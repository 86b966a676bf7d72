#pragma once

// The window as the page hands it to the module: the texts of its boxes and
// the browser's separators in, and what a command does to the window out,
// recorded in order for the page to play back. A browser cannot wait inside
// a command for a message to be dismissed, so the page shows the messages
// one after another afterwards, then writes the texts and moves the focus,
// in the order the command asked for them.
//
// Both directions are UTF-8 fields, each ended by kFieldEnd, which no text
// of the window holds (shell.js ends them alike):
//   in:  decimal separator, group separator, then every control's text in
//        the layout table's order (empty for labels and buttons);
//   out: one field per step: its kind (a PageStep letter), then for all but
//        a message and an announcement the control (IndexOf as a letter
//        from 'A'), then a text.

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "ui/form1_view.h"
#include "ui/layout.h"

namespace kargomer::ui::web {

inline constexpr char kFieldEnd = '\x1e';
inline constexpr char kFirstControlLetter = 'A';

enum class PageStep : char {
  Message = 'm',
  Text = 't',
  ToolTip = 'p',
  Focus = 'f',
  SelectAll = 's',
  Announce = 'a',  // what the page's live region says from now on
};

class PageView final : public Form1View {
 public:
  // From the fields the page sent; missing ones read as empty.
  explicit PageView(std::string_view fields);

  [[nodiscard]] std::string text(Control control) const override;
  void setText(Control control, std::string_view text) override;
  void setToolTip(Control control, std::string_view text) override;
  void showMessage(std::string_view text) override;
  void focus(Control control) override;
  void selectAll(Control control) override;
  [[nodiscard]] NumberFormat numberFormat() const override { return format_; }

  // Whether a command wrote the box's text since this view was made.
  [[nodiscard]] bool wrote(Control control) const { return written_.test(IndexOf(control)); }

  // Gives the page's live region a text to say, or none.
  void announce(std::string_view text) override;

  // Every step so far, in order, as the page reads them.
  [[nodiscard]] const std::string& steps() const { return steps_; }

 private:
  void record(PageStep step, std::optional<Control> control, std::string_view text);

  NumberFormat format_;
  std::array<std::string, kControls.size()> texts_;
  std::bitset<kControls.size()> written_;
  std::string steps_;
};

// A press of a control as the page makes it: the command's steps; after a
// press of «РАСЧЕТ» that wrote no results the live region says nothing, its
// message being the dialog's, and keeps no results of an earlier press.
void PressInPage(PageView& view, Control control);

}  // namespace kargomer::ui::web
