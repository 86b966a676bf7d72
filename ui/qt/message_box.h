#pragma once

class QString;
class QWidget;

namespace kargomer::ui::qt {

// The one form of message the program shows: the text, a single OK button,
// no icon, the application title. Modal to the whole application; returns
// when the user presses OK, Enter, Space or Esc, or closes the box: by a
// key, once the key is let go.
void ShowMessageBox(QWidget* parent, const QString& text);

}  // namespace kargomer::ui::qt
