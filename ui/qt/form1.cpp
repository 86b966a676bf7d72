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

namespace kargomer::ui {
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
  for (std::string_view item : ComboItems(row.name)) combo->addItem(FromUtf8(item));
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
  }
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    edit->setCursorPosition(0);
    // A combo box takes the focus for its line edit, so it is the one told.
    auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
    (combo != nullptr ? static_cast<QWidget*>(combo) : edit)->installEventFilter(this);
  }

  // Captions name the boxes for screen readers.
  for (const ControlRow& row : kControls) {
    if (row.caption == nullptr) continue;
    auto* label = qobject_cast<QLabel*>(widget(row.caption));
    label->setBuddy(widget(row.name));
    widget(row.name)->setAccessibleName(label->text());
  }

  const std::vector<const ControlRow*> order = InTabOrder();
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(widget(order[i - 1]->name), widget(order[i]->name));
  }

  auto* calculateButton = qobject_cast<QPushButton*>(widget(kCalculateButton));
  auto* aboutButton = qobject_cast<QPushButton*>(widget(kAboutButton));
  aboutButton->setAccessibleDescription(FromUtf8(kAboutDescription));
  connect(calculateButton, &QPushButton::clicked, this, [this] { Calculate(*this); });
  connect(aboutButton, &QPushButton::clicked, this, [this] { About(*this); });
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

QWidget* Form1::widget(std::string_view name) const { return findChild<QWidget*>(FromUtf8(name)); }

std::string Form1::text(std::string_view control) const {
  QWidget* box = widget(control);
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText().toStdString();
  return qobject_cast<QLineEdit*>(box)->text().toStdString();
}

void Form1::setText(std::string_view control, std::string_view text) {
  qobject_cast<QLineEdit*>(widget(control))->setText(FromUtf8(text));
}

void Form1::setToolTip(std::string_view control, std::string_view text) {
  ShowToolTip(widget(control), FromUtf8(text));
}

void Form1::showMessage(std::string_view text) { presentMessage_(FromUtf8(text)); }

void Form1::focus(std::string_view control) { widget(control)->setFocus(); }

NumberFormat Form1::numberFormat() const { return NumberFormatOf(QLocale::system()); }

}  // namespace kargomer::ui
