#include "ui/qt/form1.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/qt/combo_style.h"
#include "ui/qt/fonts.h"
#include "ui/qt/message_box.h"
#include "ui/qt/number_format.h"
#include "ui/qt/utf8.h"
#include "ui/texts.h"

namespace kargomer::ui::qt {
namespace {

QRect Geometry(const ControlRow& row) {
  return {ToPixels(row.left), ToPixels(row.top), ToPixels(row.width), ToPixels(row.height)};
}

QLabel* MakeLabel(const ControlRow& row, QWidget* parent) {
  auto* label = new QLabel(FromUtf8(row.text), parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (row.kind == ControlKind::HeadingLabel) label->setFont(HeadingFont());
  return label;
}

QLineEdit* MakeTextBox(const ControlRow& row, QWidget* parent) {
  auto* box = new QLineEdit(FromUtf8(row.text), parent);
  box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return box;
}

QComboBox* MakeComboBox(const ControlRow& row, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  auto* style = new ComboStyle;
  style->setParent(combo);
  combo->setStyle(style);
  combo->setEditable(true);
  // The text compared is exactly what was typed: nothing is completed,
  // case-folded, or added to the fixed list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  combo->setDuplicatesEnabled(true);
  for (std::string_view item : ComboItems(row.id)) combo->addItem(FromUtf8(item));
  combo->setCurrentIndex(combo->findText(FromUtf8(row.text), Qt::MatchExactly | Qt::MatchCaseSensitive));
  return combo;
}

QPushButton* MakeButton(const ControlRow& row, QWidget* parent) {
  auto* button = new QPushButton(FromUtf8(row.text), parent);
  // Enter and Space press the focused button; no button is the window's
  // default, so Enter in an entry box does nothing.
  button->setAutoDefault(true);
  button->setDefault(false);
  return button;
}

QWidget* MakeControl(const ControlRow& row, QWidget* parent) {
  switch (row.kind) {
    case ControlKind::Label:
    case ControlKind::HeadingLabel:
      return MakeLabel(row, parent);
    case ControlKind::TextBox:
      return MakeTextBox(row, parent);
    case ControlKind::ComboBox:
      return MakeComboBox(row, parent);
    case ControlKind::Button:
      return MakeButton(row, parent);
  }
  return nullptr;
}

// Screen readers read a box's tooltip as its description.
void ShowToolTip(QWidget* box, const QString& tip) {
  box->setToolTip(tip);
  box->setAccessibleDescription(tip);
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      presentMessage_([this](const QString& text) { ShowMessageBox(this, text); }) {
  setObjectName("form1");
  setWindowTitle(FromUtf8(kWindowTitle));
  setFont(ControlFont());
  setFixedSize(ToPixels(kClientWidthTwips), ToPixels(kClientHeightTwips));
  // A result's tooltip answers a glance, also while another window is active.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  buildControls();
  ExplainInitialResults(*this);
  widget(kFirstFocus)->setFocus();
  if (const QScreen* screen = this->screen()) {
    // The frame is not known before the window manager has mapped it, so
    // the client area is what gets centred.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }
}

void Form1::setMessagePresenter(MessagePresenter presenter) { presentMessage_ = std::move(presenter); }

void Form1::buildControls() {
  for (const ControlRow& row : kControls) {
    QWidget* made = MakeControl(row, this);
    made->setObjectName(row.name);
    made->setGeometry(Geometry(row));
    controls_[IndexOf(row.id)] = made;
    if (QLineEdit* edit = lineEdit(row.id)) {
      edit->setCursorPosition(0);
      // A combo box takes the focus for its line edit, so it is the one told.
      made->installEventFilter(this);
    }
    if (auto* button = qobject_cast<QPushButton*>(made)) {
      connect(button, &QPushButton::clicked, this, [this, id = row.id] { Press(*this, id); });
    }
  }

  // Captions name the boxes for screen readers.
  for (const ControlRow& row : kControls) {
    if (!row.caption) continue;
    auto* label = qobject_cast<QLabel*>(widget(*row.caption));
    label->setBuddy(widget(row.id));
    widget(row.id)->setAccessibleName(label->text());
  }

  const std::vector<Control> order = InTabOrder();
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(widget(order[i - 1]), widget(order[i]));

  widget(kAboutButton)->setAccessibleDescription(FromUtf8(kAboutDescription));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // A box without focus shows its text from the first letter.
  if (event->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) edit = combo->lineEdit();
    if (edit != nullptr) edit->setCursorPosition(0);
  }
  return QWidget::eventFilter(watched, event);
}

QLineEdit* Form1::lineEdit(Control control) const {
  QWidget* box = widget(control);
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
  return qobject_cast<QLineEdit*>(box);
}

std::string Form1::text(Control control) const { return lineEdit(control)->text().toStdString(); }

void Form1::setText(Control control, std::string_view text) { lineEdit(control)->setText(FromUtf8(text)); }

void Form1::setToolTip(Control control, std::string_view text) {
  ShowToolTip(widget(control), FromUtf8(text));
}

void Form1::showMessage(std::string_view text) { presentMessage_(FromUtf8(text)); }

void Form1::focus(Control control) { widget(control)->setFocus(); }

void Form1::selectAll(Control control) { lineEdit(control)->selectAll(); }

void Form1::announce(std::string_view text) { announcer_.announce(FromUtf8(text)); }

NumberFormat Form1::numberFormat() const { return NumberFormatOf(QLocale::system()); }

}  // namespace kargomer::ui::qt
