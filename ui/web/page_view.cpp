/*
 * Lets a window command run against stored strings instead of live widgets. The constructor takes
 * its fields by position, so both separators must come before the control texts; the command then
 * reads those copies, and each change it asks for becomes one more field in steps_.
 */
#include "ui/web/page_view.h"

#include "ui/commands.h"

namespace kargomer::ui::web {
namespace {

// Takes the next field off the front of the text.
std::string_view NextField(std::string_view& fields) {
  const std::size_t end = fields.find(kFieldEnd);
  const std::string_view field = fields.substr(0, end);
  // A field with no end mark takes all that is left. The test for npos matters: npos + 1 wraps to
  // 0, which would remove nothing and give the same field again for every later control.
  fields.remove_prefix(end == std::string_view::npos ? fields.size() : end + 1);
  return field;
}

}  // namespace

PageView::PageView(std::string_view fields) {
  format_.decimalSeparator = NextField(fields);
  format_.groupSeparator = NextField(fields);
  for (std::string& text : texts_) text = NextField(fields);
}

std::string PageView::text(Control control) const { return texts_.at(IndexOf(control)); }

void PageView::setText(Control control, std::string_view text) {
  // Kept here too, so a command that reads the box back gets its new text before the page has
  // played any step.
  texts_.at(IndexOf(control)) = text;
  written_.set(IndexOf(control));
  record(PageStep::Text, control, text);
}

void PageView::setToolTip(Control control, std::string_view text) {
  record(PageStep::ToolTip, control, text);
}

void PageView::showMessage(std::string_view text) { record(PageStep::Message, std::nullopt, text); }

void PageView::focus(Control control) { record(PageStep::Focus, control, {}); }

void PageView::selectAll(Control control) { record(PageStep::SelectAll, control, {}); }

void PageView::announce(std::string_view text) { record(PageStep::Announce, std::nullopt, text); }

void PageView::record(PageStep step, std::optional<Control> control, std::string_view text) {
  steps_ += static_cast<char>(step);
  // Index 2 gives 'C': setting that control to "5" records "tC5" and the end mark.
  if (control) steps_ += static_cast<char>(kFirstControlLetter + IndexOf(*control));
  steps_ += text;
  steps_ += kFieldEnd;
}

void PressInPage(PageView& view, Control control) {
  Press(view, control);
  // The live region keeps what it last said: a press that wrote no results
  // empties it.
  const bool results = view.wrote(kPipeCountBox) && view.wrote(kTonnageBox);
  if (control == kCalculateButton && !results) view.announce("");
}

}  // namespace kargomer::ui::web
